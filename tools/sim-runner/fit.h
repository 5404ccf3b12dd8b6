// How the counts of a run fit a distribution of the bins: Pearson's
// chi-square and the G statistic with their upper tails, and each bin's
// share with its 95 % interval.
#pragma once

#include "board.h"

#include <cstdint>
#include <string>

struct Fit {
    bool known = false; // some ball counted
    double chi2 = 0.0;
    double g = 0.0; // 2 sum O ln(O / E)
    int dof = 0;    // bins the distribution can fill, less one
    double p = 1.0; // upper tails on dof degrees of freedom, and their decimal logarithms
    double log10P = 0.0;
    double gP = 1.0;
    double gLog10P = 0.0;
    bool rough = false; // some expected count below 5
};

// A bin the distribution never fills leaves the test; a ball in one makes
// both statistics infinite and p 0.
Fit fitCounts(const int64_t counts[BinCount], const double share[BinCount]);

// The ideal board's shares, as an array for fitCounts.
struct Shares {
    double share[BinCount];
};
Shares idealShares();

// Wilson's score interval for a share count / total at 95 %; [0, 1] when total is 0.
struct Interval {
    double low;
    double high;
};
Interval wilsonInterval(int64_t count, int64_t total);

// "p 0.0123", or below 1e-300 from its logarithm, "p 3.236e-2540".
std::string pValueText(double p, double log10P);
