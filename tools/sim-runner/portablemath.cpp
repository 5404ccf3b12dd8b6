#include "portablemath.h"

#include <cmath>
#include <limits>

namespace {

// ln 2 in two parts: the high one has trailing zero bits, so that n * high is
// exact for every exponent n.
constexpr double Ln2High = 6.93147180369123816490e-01;
constexpr double Ln2Low = 1.90821492927058770002e-10;
constexpr double Sqrt1_2 = 0.70710678118654752440;
constexpr double LogSqrtPi = 0.57236494292470008707; // ln sqrt(pi)

} // namespace

double portableLog(double x) {
    if (std::isnan(x) || x < 0.0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (x == 0.0) {
        return -std::numeric_limits<double>::infinity();
    }
    if (std::isinf(x)) {
        return x;
    }
    int exponent = 0;
    double m = std::frexp(x, &exponent); // x = m 2^exponent, m in [0.5, 1)
    if (m < Sqrt1_2) {
        m *= 2.0;
        --exponent;
    }
    // ln m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...), |s| < 0.172.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double term = s, sum = 0.0;
    for (int k = 1; k < 60; k += 2) {
        const double add = term / k;
        if (add == 0.0 || std::fabs(add) < 1e-18 * std::fabs(sum)) {
            break;
        }
        sum += add;
        term *= s2;
    }
    return exponent * Ln2High + (exponent * Ln2Low + 2.0 * sum);
}

double portableExp(double x) {
    if (std::isnan(x)) {
        return x;
    }
    if (x > 709.8) {
        return std::numeric_limits<double>::infinity();
    }
    if (x < -745.2) {
        return 0.0;
    }
    // x = n ln 2 + r, |r| <= ln 2 / 2; e^r by its series.
    const double n = std::nearbyint(x / (Ln2High + Ln2Low));
    const double r = (x - n * Ln2High) - n * Ln2Low;
    double term = 1.0, sum = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= r / k;
        sum += term;
        if (std::fabs(term) < 1e-18 * sum) {
            break;
        }
    }
    // Two steps keep the scale inside the range of a double's exponent.
    const int half = int(n) / 2;
    return std::ldexp(std::ldexp(sum, half), int(n) - half);
}

double portableLogGamma(double a) {
    const double twice = 2.0 * a;
    if (!(a > 0.0) || twice != std::floor(twice) || a > 1e6) {
        return std::lgamma(a);
    }
    // Gamma(n) = (n - 1)!, Gamma(n + 1/2) = sqrt(pi) (1/2)(3/2)...(n - 1/2).
    const bool whole = a == std::floor(a);
    double sum = whole ? 0.0 : LogSqrtPi;
    for (double k = whole ? 1.0 : 0.5; k < a; k += 1.0) {
        sum += portableLog(k);
    }
    return sum;
}
