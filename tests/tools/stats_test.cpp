// The chi-square tail the runner prints: the regularised incomplete gamma
// function against published table values and closed forms.
#include "stats.h"

#include <gtest/gtest.h>

#include <cmath>

void drawBall(const Ball&) {}

namespace {

struct TableValue {
    double chi2; // as the tables print it, to three decimals
    int dof;
    double p; // upper tail
};

// Critical values of the chi-square distribution from the usual printed
// tables (upper-tail probabilities 0.99 to 0.001).
constexpr TableValue Table[] = {{3.841, 1, 0.05},     {6.635, 1, 0.01},    {10.828, 1, 0.001},
                                {0.004, 1, 0.95},     {5.991, 2, 0.05},    {9.210, 2, 0.01},
                                {12.592, 6, 0.05},    {16.812, 6, 0.01},   {22.458, 6, 0.001},
                                {10.645, 6, 0.10},    {1.635, 6, 0.95},    {0.872, 6, 0.99},
                                {18.307, 10, 0.05},   {23.209, 10, 0.01},  {43.773, 30, 0.05},
                                {124.342, 100, 0.05}, {77.929, 100, 0.95}, {135.807, 100, 0.01}};

TEST(ChiSquareTail, MatchesThePublishedTables) {
    for (const TableValue& t : Table) {
        // Three printed decimals move p by up to about 0.2 % of itself.
        EXPECT_NEAR(chiSquareUpperTail(t.chi2, t.dof), t.p, 0.006 * t.p)
            << "chi2 " << t.chi2 << " on " << t.dof;
    }
}

TEST(ChiSquareTail, MatchesTheClosedFormsOnBothSidesOfTheSwitch) {
    // Two degrees of freedom: exp(-x/2); six: exp(-x/2) (1 + x/2 + x^2/8).
    for (double x : {0.01, 0.5, 1.9, 2.0, 2.1, 5.0, 7.9, 8.1, 30.0, 200.0, 1000.0}) {
        const double h = x / 2.0;
        EXPECT_NEAR(chiSquareUpperTail(x, 2) / std::exp(-h), 1.0, 1e-12) << x;
        EXPECT_NEAR(chiSquareUpperTail(x, 6) / (std::exp(-h) * (1.0 + h + h * h / 2.0)), 1.0, 1e-12)
            << x;
    }
}

TEST(ChiSquareTail, EndsAndBadArguments) {
    EXPECT_EQ(chiSquareUpperTail(0.0, 6), 1.0);
    EXPECT_EQ(chiSquareUpperTail(INFINITY, 6), 0.0);
    EXPECT_EQ(chiSquareUpperTail(11722.0, 6), 0.0); // below the smallest double
    EXPECT_TRUE(std::isnan(regularisedGammaQ(0.0, 1.0)));
    EXPECT_TRUE(std::isnan(regularisedGammaQ(3.0, -1.0)));
    EXPECT_TRUE(std::isnan(regularisedGammaQ(3.0, NAN)));
}

TEST(IdealBoard, SharesMeanSdAndChiSquareOfCounts) {
    double sum = 0.0;
    for (int k = 0; k < BinCount; ++k) {
        sum += idealShare(k);
    }
    EXPECT_EQ(sum, 1.0);
    EXPECT_EQ(idealShare(3), 20.0 / 64.0);
    // Counts in exactly the ideal proportions: chi-square 0, p 1.
    const int64_t ideal[BinCount] = {10, 60, 150, 200, 150, 60, 10};
    BinStats s = binStats(ideal);
    EXPECT_EQ(s.total, 640);
    EXPECT_DOUBLE_EQ(s.mean, 3.0);
    EXPECT_DOUBLE_EQ(s.sd, std::sqrt(1.5));
    EXPECT_DOUBLE_EQ(s.chi2, 0.0);
    EXPECT_EQ(s.dof, 6);
    EXPECT_DOUBLE_EQ(s.p, 1.0);
    EXPECT_FALSE(s.roughChi2);
    // All in the centre: each other bin adds its expected count, the centre
    // (n - e)^2 / e.
    const int64_t centre[BinCount] = {0, 0, 0, 64, 0, 0, 0};
    s = binStats(centre);
    EXPECT_DOUBLE_EQ(s.sd, 0.0);
    EXPECT_NEAR(s.chi2, 44.0 + 44.0 * 44.0 / 20.0, 1e-9);
    EXPECT_TRUE(s.roughChi2); // one expected ball in each outer bin
}

} // namespace
