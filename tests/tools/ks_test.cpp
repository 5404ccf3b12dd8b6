// The Kolmogorov-Smirnov test of a study's per-run p against the uniform.
#include "ks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CdfCase {
    int n;
    double d;
    double cdf;
    double tolerance;
};

// P(D_n < d): the exact method's own published example, values the limit
// with Stephens' correction gives (to its accuracy), and the ends.
TEST(KolmogorovSmirnov, DistributionOfD) {
    const std::vector<CdfCase> cases = {
        {10, 0.274, 0.6284796154565043, 1e-14}, // the method's published example
        {1, 0.75, 0.5, 1e-14},                  // one value: D >= 1/2, P(D < d) = 2d - 1
        {100, 0.1, 0.7437, 5e-3},
        {5000, 0.01, 0.3027, 3e-3},
        {100000, 0.003, 0.6711, 1e-3}, // past the exact method's matrix: the limit
        {200, 0.0, 0.0, 0.0},
        {200, 1.0, 1.0, 0.0},
    };
    for (const CdfCase& c : cases) {
        EXPECT_NEAR(kolmogorovCdf(c.n, c.d), c.cdf, c.tolerance) << c.n << " " << c.d;
    }
}

struct SampleCase {
    std::vector<double> values;
    double d;
};

// D is the larger gap on either side of each step of the sample's distribution.
TEST(KolmogorovSmirnov, StatisticOfSmallSamples) {
    const std::vector<SampleCase> cases = {
        {{0.25, 0.75}, 0.25},        {{0.75, 0.25}, 0.25}, // in any order
        {{0.1, 0.2}, 0.8},                                 // all low: the gap above the last
        {{0.9, 0.95}, 0.9},                                // all high: the gap below the first
        {{0.5, 0.5, 0.5, 0.5}, 0.5},
    };
    for (const SampleCase& c : cases) {
        const KsTest test = ksAgainstUniform(c.values);
        EXPECT_TRUE(test.known);
        EXPECT_NEAR(test.d, c.d, 1e-15) << c.values.front();
        EXPECT_GE(test.p, 0.0);
        EXPECT_LE(test.p, 1.0);
    }
    EXPECT_FALSE(ksAgainstUniform({0.5}).known);
    // Evenly spread values fit the uniform; a pile at one end does not.
    std::vector<double> even, piled;
    for (int i = 0; i < 200; ++i) {
        even.push_back((i + 0.5) / 200);
        piled.push_back((i + 0.5) / 400);
    }
    EXPECT_GT(ksAgainstUniform(even).p, 0.999);
    EXPECT_LT(ksAgainstUniform(piled).p, 1e-20);
}

} // namespace
