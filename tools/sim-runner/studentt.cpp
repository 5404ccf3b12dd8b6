#include "studentt.h"

#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;

// atan(x) for x >= 0: halved as atan(x) = 2 atan(x / (1 + sqrt(1 + x^2)))
// until below 1/8, then its power series.
double arcTangent(double x) {
    int halvings = 0;
    while (x > 0.125) {
        x = x / (1.0 + std::sqrt(1.0 + x * x));
        ++halvings;
    }
    const double x2 = x * x;
    double power = x, sum = 0.0;
    for (int k = 0; k < 40; ++k) {
        const double term = power / (2 * k + 1);
        sum += k % 2 == 0 ? term : -term;
        if (term < 1e-18 * sum) {
            break;
        }
        power *= x2;
    }
    return std::ldexp(sum, halvings);
}

} // namespace

double studentTCentral(double t, uint64_t dof) {
    // The finite series for whole degrees of freedom, with theta = atan(t / sqrt(dof)).
    const double n = double(dof);
    const double root = std::sqrt(n + t * t);
    const double sine = t / root, cosine = std::sqrt(n) / root;
    const double cosine2 = n / (n + t * t);
    if (dof % 2 == 0) {
        double term = 1.0, sum = 1.0;
        for (uint64_t j = 1; 2 * j + 2 <= dof; ++j) {
            term *= double(2 * j - 1) / double(2 * j) * cosine2;
            sum += term;
        }
        return sine * sum;
    }
    double term = cosine, sum = dof > 1 ? cosine : 0.0;
    for (uint64_t j = 1; 2 * j + 3 <= dof; ++j) {
        term *= double(2 * j) / double(2 * j + 1) * cosine2;
        sum += term;
    }
    return 2.0 / Pi * (arcTangent(t / std::sqrt(n)) + sine * sum);
}

double studentT975(uint64_t dof) {
    if (dof > 1000) {
        // Fisher's expansion about the normal quantile; its error there is
        // below 1e-15, and the series would take dof / 2 terms.
        const double z = 1.959963984540054, n = double(dof);
        const double z2 = z * z, z3 = z2 * z, z5 = z3 * z2, z7 = z5 * z2, z9 = z7 * z2;
        const double g1 = (z3 + z) / 4.0;
        const double g2 = (5.0 * z5 + 16.0 * z3 + 3.0 * z) / 96.0;
        const double g3 = (3.0 * z7 + 19.0 * z5 + 17.0 * z3 - 15.0 * z) / 384.0;
        const double g4 =
            (79.0 * z9 + 776.0 * z7 + 1482.0 * z5 - 1920.0 * z3 - 945.0 * z) / 92160.0;
        return z + (g1 + (g2 + (g3 + g4 / n) / n) / n) / n;
    }
    // Bisection on P(|T| <= t) = 0.95 down to neighbouring doubles.
    double low = 0.0, high = 64.0;
    while (true) {
        const double middle = 0.5 * (low + high);
        if (middle <= low || middle >= high) {
            return middle;
        }
        (studentTCentral(middle, dof) < 0.95 ? low : high) = middle;
    }
}
