#include "fit.h"

#include "numbers.h"
#include "portablemath.h"
#include "stats.h"

#include <cmath>
#include <limits>

namespace {

constexpr double Z95 = 1.959963984540054; // the normal distribution's 97.5 % point

} // namespace

Fit fitCounts(const int64_t counts[BinCount], const double share[BinCount]) {
    Fit fit;
    int64_t total = 0;
    for (int k = 0; k < BinCount; ++k) {
        total += counts[k];
    }
    if (total == 0) {
        return fit;
    }
    fit.known = true;
    const double n = double(total);
    int filled = 0;
    bool impossible = false;
    for (int k = 0; k < BinCount; ++k) {
        const double expected = n * share[k];
        if (!(expected > 0.0)) {
            impossible = impossible || counts[k] > 0;
            continue;
        }
        ++filled;
        const double gap = double(counts[k]) - expected;
        fit.chi2 += gap * gap / expected;
        fit.g += counts[k] > 0 ? 2.0 * double(counts[k]) * portableLog(double(counts[k]) / expected)
                               : 0.0;
        fit.rough = fit.rough || expected < 5.0;
    }
    fit.dof = filled - 1;
    if (impossible) {
        fit.chi2 = fit.g = std::numeric_limits<double>::infinity();
    }
    if (fit.dof < 1) {
        return fit; // one bin only: nothing to test, p stays 1
    }
    // Rounding can leave G a hair below 0 for counts exactly as expected.
    fit.g = fit.g > 0.0 ? fit.g : 0.0;
    fit.p = chiSquareUpperTail(fit.chi2, fit.dof);
    fit.log10P = log10ChiSquareUpperTail(fit.chi2, fit.dof);
    fit.gP = chiSquareUpperTail(fit.g, fit.dof);
    fit.gLog10P = log10ChiSquareUpperTail(fit.g, fit.dof);
    return fit;
}

Shares idealShares() {
    Shares ideal;
    for (int k = 0; k < BinCount; ++k) {
        ideal.share[k] = idealShare(k);
    }
    return ideal;
}

Interval wilsonInterval(int64_t count, int64_t total) {
    if (total <= 0) {
        return Interval{0.0, 1.0};
    }
    const double n = double(total);
    const double share = double(count) / n;
    const double z2 = Z95 * Z95;
    const double centre = (share + z2 / (2.0 * n)) / (1.0 + z2 / n);
    const double half =
        Z95 / (1.0 + z2 / n) * std::sqrt(share * (1.0 - share) / n + z2 / (4.0 * n * n));
    // The interval always contains the share; rounding may not keep it inside
    // [0, 1], nor give exactly 0 for an empty bin and 1 for a full one.
    return Interval{count == 0 ? 0.0 : std::fmax(0.0, centre - half),
                    count == total ? 1.0 : std::fmin(1.0, centre + half)};
}

std::string pValueText(double p, double log10P) {
    if (p >= 1e-300 || !std::isfinite(log10P)) {
        return format("p %.4g", p);
    }
    double exponent = std::floor(log10P);
    double mantissa = portableExp((log10P - exponent) * 2.302585092994045684);
    if (mantissa >= 9.9995) { // would print as 10
        mantissa = 1.0;
        exponent += 1.0;
    }
    return format("p %.4ge%.0f", mantissa, exponent);
}
