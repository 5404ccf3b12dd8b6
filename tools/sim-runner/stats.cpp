#include "stats.h"

#include "portablemath.h"

#include <cmath>
#include <limits>

const double IdealSd = std::sqrt(1.5);

double idealShare(int bin) {
    return IdealWeights[bin] / 64.0;
}

BinStats binStats(const int64_t counts[BinCount]) {
    BinStats s;
    double sum = 0.0, squares = 0.0;
    for (int k = 0; k < BinCount; ++k) {
        s.total += counts[k];
        sum += double(k) * counts[k];
        squares += double(k) * k * counts[k];
    }
    if (s.total == 0) {
        return s;
    }
    const double n = double(s.total);
    s.mean = sum / n;
    const double variance = squares / n - s.mean * s.mean;
    s.sd = std::sqrt(variance > 0.0 ? variance : 0.0);
    for (int k = 0; k < BinCount; ++k) {
        const double expected = n * idealShare(k);
        const double gap = counts[k] - expected;
        s.chi2 += gap * gap / expected;
        s.roughChi2 = s.roughChi2 || expected < 5.0;
    }
    s.p = chiSquareUpperTail(s.chi2, s.dof);
    return s;
}

namespace {

constexpr double Epsilon = 1e-16;
constexpr double Tiny = 1e-300;
constexpr int MaxTerms = 10000;

// P(a, x) by its power series; converges fast for x < a + 1.
double lowerSeries(double a, double x, double logPrefix) {
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < MaxTerms; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * Epsilon) {
            break;
        }
    }
    return sum * portableExp(logPrefix);
}

// Q(a, x) / exp(logPrefix) by its continued fraction, evaluated with the
// modified Lentz method.
double upperFraction(double a, double x) {
    double b = x + 1.0 - a;
    double c = 1.0 / Tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < MaxTerms; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        d = std::fabs(d) < Tiny ? Tiny : d;
        c = b + an / c;
        c = std::fabs(c) < Tiny ? Tiny : c;
        d = 1.0 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1.0) < Epsilon) {
            break;
        }
    }
    return h;
}

} // namespace

double regularisedGammaQ(double a, double x) {
    if (!(a > 0.0) || !(x >= 0.0)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (x == 0.0) {
        return 1.0;
    }
    if (std::isinf(x)) {
        return 0.0;
    }
    const double logPrefix = a * portableLog(x) - x - portableLogGamma(a);
    if (x < a + 1.0) {
        return 1.0 - lowerSeries(a, x, logPrefix);
    }
    return portableExp(logPrefix) * upperFraction(a, x);
}

double logRegularisedGammaQ(double a, double x) {
    if (!(a > 0.0) || !(x >= 0.0) || x == 0.0 || std::isinf(x)) {
        return portableLog(regularisedGammaQ(a, x));
    }
    const double logPrefix = a * portableLog(x) - x - portableLogGamma(a);
    if (x < a + 1.0) {
        return portableLog(1.0 - lowerSeries(a, x, logPrefix)); // Q is not small here
    }
    return logPrefix + portableLog(upperFraction(a, x));
}

double chiSquareUpperTail(double chi2, int dof) {
    return regularisedGammaQ(dof / 2.0, chi2 / 2.0);
}

double log10ChiSquareUpperTail(double chi2, int dof) {
    return logRegularisedGammaQ(dof / 2.0, chi2 / 2.0) / 2.302585092994045684;
}
