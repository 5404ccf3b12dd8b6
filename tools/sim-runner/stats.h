// The counts of one board beside the ideal one: each of the six rows below
// the top peg sends a ball left or right with probability 1/2, so the bins
// follow Binomial(6, 1/2).
#pragma once

#include "board.h"

#include <cstdint>

constexpr int IdealWeights[BinCount] = {1, 6, 15, 20, 15, 6, 1}; // over 64
constexpr double IdealMean = 3.0;
extern const double IdealSd; // sqrt(1.5)

double idealShare(int bin);

struct BinStats {
    int64_t total = 0;
    double mean = 0.0; // bin index; only meaningful with total > 0
    double sd = 0.0;
    double chi2 = 0.0; // Pearson's, against the ideal shares
    int dof = BinCount - 1;
    double p = 1.0;         // upper tail of chi2 on dof degrees of freedom
    bool roughChi2 = false; // some expected count below 5
};

BinStats binStats(const int64_t counts[BinCount]);

// Q(a, x) = Gamma(a, x) / Gamma(a), the regularised upper incomplete gamma
// function: the series for P = 1 - Q below x = a + 1, a continued fraction for
// Q above. NaN for a <= 0, x < 0 or NaN arguments.
double regularisedGammaQ(double a, double x);

// ln Q(a, x), also where Q itself is below the smallest double.
double logRegularisedGammaQ(double a, double x);

// P(X >= chi2) for X chi-square distributed with dof degrees of freedom.
double chiSquareUpperTail(double chi2, int dof);
// Its decimal logarithm, which stays finite where the tail underflows.
double log10ChiSquareUpperTail(double chi2, int dof);
