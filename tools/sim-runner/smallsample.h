// Pearson's chi-square for samples too small for its chi-square tail: the
// exact p under the multinomial of the distribution's shares (every way the
// balls can fall into the bins enumerated, where there are few), otherwise
// a Monte-Carlo p from a fixed number of samples drawn from the shares with
// a fixed seed. Basic arithmetic only, so every build gives the same p.
#pragma once

#include "board.h"

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

constexpr uint64_t MonteCarloDraws = 10000;
constexpr uint32_t MonteCarloSeed = 1;
// Ways the balls can fall that are enumerated; more are sampled.
constexpr uint64_t MaxEnumeratedWays = 300000;

struct SmallSampleP {
    bool known = false; // some ball counted and two bins or more the shares fill
    bool exact = false; // enumerated; otherwise Monte Carlo
    double p = 1.0;     // P(X2 >= the counts' X2) under the shares
    uint64_t draws = 0; // Monte Carlo: samples drawn (and the seed)
    uint32_t seed = 0;
    double error = 0.0; // Monte Carlo: the standard error of p
};

// Whether the chi-square tail is not to be trusted for n balls: some bin
// expects fewer than 1, or more than a fifth of the bins fewer than 5
// (Cochran's rule), counting the bins the shares fill.
bool expectedCountsSmall(int64_t n, const double share[BinCount]);

// The null distribution of X2 for samples of n balls, built once and asked
// for many counts of that n.
class ChiSquareNull {
  public:
    // `enumerate`: false for Monte Carlo where enumerating would be cheap.
    ChiSquareNull(int64_t n, const double share[BinCount], bool enumerate = true);
    SmallSampleP p(const int64_t counts[BinCount]) const;
    bool exact() const { return exact_; }

  private:
    int64_t n_;
    double share_[BinCount];
    bool exact_ = false;
    SmallSampleP monteCarlo(SmallSampleP out, uint64_t above) const;
    mutable std::mutex lock_;
    mutable bool sorted_ = false;
    mutable int asked_ = 0;
    mutable std::vector<std::pair<double, double>> ways_; // exact: X2 and probability of each
    mutable std::vector<double> stat_;                    // ascending
    mutable std::vector<double> tail_;                    // exact: P(X2 >= stat_[i])
};

// The same for one sample (kept per n and shares in the process).
SmallSampleP smallSampleP(const int64_t counts[BinCount], const double share[BinCount]);

// X2 of counts of total n against the shares, over the bins they fill
// (infinite when a bin they never fill holds a ball).
double pearsonChi2(const int64_t counts[BinCount], int64_t n, const double share[BinCount]);

// The p a verdict at 5 % takes for counts against shares: the small-sample
// p where expected counts are small, else the chi-square tail.
struct VerdictP {
    bool known = false;
    bool small = false; // expected counts small: `smallP` decides
    SmallSampleP smallP;
    double p = 1.0;
};
VerdictP verdictP(const int64_t counts[BinCount], const double share[BinCount]);
