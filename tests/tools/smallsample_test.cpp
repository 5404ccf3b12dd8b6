// The small-sample p of chi-square: exact where enumerated, Monte Carlo
// otherwise, and its size over many true samples.
#include "fit.h"
#include "smallsample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// This board's shares at 16 ms frames (--board-only --frame-ms 16): two
// bins expect under 5 balls up to 2700 balls.
const double Board16[BinCount] = {0.0016516469737849098, 0.043636796564549706, 0.23905630269612876,
                                  0.42450999006093227,   0.24661517578689012,  0.042709215316616424,
                                  0.0018211726004578137};

// A sample of n balls from the shares, drawn ball by ball with a generator
// of the test's own (not the one the Monte-Carlo p draws with).
std::vector<int64_t> trueSample(std::mt19937_64& draws, int64_t n, const double share[BinCount]) {
    std::vector<int64_t> counts(BinCount, 0);
    for (int64_t i = 0; i < n; ++i) {
        double u = std::uniform_real_distribution<double>(0.0, 1.0)(draws);
        int k = 0;
        while (k < BinCount - 1 && u >= share[k]) {
            u -= share[k];
            ++k;
        }
        ++counts[size_t(k)];
    }
    return counts;
}

struct HandCase {
    const char* name;
    std::vector<double> share;
    std::vector<int64_t> counts;
    double p;
};

// Cases small enough to work out by hand (the remaining bins 0).
TEST(SmallSampleP, ExactByHand) {
    const std::vector<HandCase> cases = {
        // Two even bins, two balls: X2 is 0 for 1-1 (P 1/2), 2 for 2-0 and 0-2 (1/4 each).
        {"one in each of two even bins", {0.5, 0.5}, {1, 1}, 1.0},
        {"both in one of two even bins", {0.5, 0.5}, {2, 0}, 0.5},
        // 0.8 / 0.2, three balls: 3-0 X2 0.75 P 0.512; 2-1 X2 0.0833 P 0.384; 1-2 X2 5.33 P 0.096;
        // 0-3 X2 12 P 0.008.
        {"the likeliest of four", {0.8, 0.2}, {2, 1}, 1.0},
        {"the second rarest", {0.8, 0.2}, {1, 2}, 0.104},
        {"the rarest", {0.8, 0.2}, {0, 3}, 0.008},
        {"a ball where the shares have none", {0.5, 0.5, 0.0}, {1, 0, 1}, 0.0},
    };
    for (const HandCase& c : cases) {
        double share[BinCount] = {};
        int64_t counts[BinCount] = {};
        for (size_t k = 0; k < c.share.size(); ++k) {
            share[k] = c.share[k];
            counts[k] = c.counts[k];
        }
        const SmallSampleP p = smallSampleP(counts, share);
        EXPECT_TRUE(p.exact) << c.name;
        EXPECT_NEAR(p.p, c.p, 1e-12) << c.name;
    }
}

// The two ways agree where both can be had (n = 15: 54264 ways), within
// three of the Monte-Carlo p's standard errors; above the enumeration's
// limit it is Monte Carlo with its draws and seed, the same bits every time.
TEST(SmallSampleP, MonteCarloAgreesWithTheExactPAndIsFixed) {
    std::mt19937_64 draws(11);
    for (int i = 0; i < 12; ++i) {
        const std::vector<int64_t> counts = trueSample(draws, 15, Board16);
        const ChiSquareNull exact(15, Board16);
        const ChiSquareNull sampled(15, Board16, false);
        ASSERT_TRUE(exact.exact());
        ASSERT_FALSE(sampled.exact());
        const SmallSampleP e = exact.p(counts.data()), m = sampled.p(counts.data());
        EXPECT_EQ(m.draws, MonteCarloDraws);
        EXPECT_NEAR(m.p, e.p, 3.0 * m.error + 1.0 / MonteCarloDraws) << i;
    }
    const int64_t counts[BinCount] = {2, 40, 236, 432, 244, 44, 2};
    const SmallSampleP a = smallSampleP(counts, Board16);
    EXPECT_FALSE(a.exact);
    EXPECT_EQ(a.seed, MonteCarloSeed);
    const ChiSquareNull again(1000, Board16);
    EXPECT_EQ(again.p(counts).p, a.p);
    EXPECT_EQ(a.p, 9970.0 / 10001.0); // pinned: every build draws the same samples
}

TEST(SmallSampleP, IsAskedForWhereExpectedCountsAreSmall) {
    EXPECT_TRUE(expectedCountsSmall(1000, Board16));  // two of seven under 5
    EXPECT_FALSE(expectedCountsSmall(3100, Board16)); // none under 5
    const double even[BinCount] = {0.25, 0.25, 0.25, 0.25, 0, 0, 0};
    EXPECT_FALSE(expectedCountsSmall(20, even));
    EXPECT_TRUE(expectedCountsSmall(19, even)); // all four under 5
    int64_t counts[BinCount] = {800, 2600, 0, 0, 0, 0, 0};
    const double two[BinCount] = {0.25, 0.75, 0, 0, 0, 0, 0};
    const VerdictP big = verdictP(counts, two);
    EXPECT_FALSE(big.small);
    EXPECT_EQ(big.p, fitCounts(counts, two).p);
}

// Over 4000 true samples of each size the p rejects at 5 % as often as it
// should: within three standard errors of the rate (0.34 %), where the
// chi-square tail rejects far more often.
TEST(SmallSampleP, RejectsFivePercentOfTrueSamples) {
    constexpr int Samples = 4000;
    const double error = std::sqrt(0.05 * 0.95 / Samples);
    std::mt19937_64 draws(2027);
    for (int64_t n : {20, 50, 100}) {
        const ChiSquareNull null(n, Board16);
        int rejected = 0, chi2Rejected = 0;
        for (int i = 0; i < Samples; ++i) {
            const std::vector<int64_t> counts = trueSample(draws, n, Board16);
            rejected += null.p(counts.data()).p <= 0.05;
            chi2Rejected += fitCounts(counts.data(), Board16).p <= 0.05;
        }
        const double rate = double(rejected) / Samples;
        std::printf("n %3lld: %s p rejects %.2f%% +- %.2f%%, the chi-square tail %.2f%%\n",
                    static_cast<long long>(n), null.exact() ? "exact" : "Monte-Carlo", 100.0 * rate,
                    100.0 * error, 100.0 * chi2Rejected / Samples);
        EXPECT_NEAR(rate, 0.05, 3.0 * error) << "n " << n;
    }
}

} // namespace
