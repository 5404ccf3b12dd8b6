// --power's arithmetic: the noncentral chi-square tail and the balls it gives.
#include "power.h"
#include "stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// One degree of freedom: X = (Z + sqrt(lambda))^2, so P(X > c) is two
// normal tails, written with the C library's erfc (a reference here only).
double oneDofTail(double c, double lambda) {
    const double a = std::sqrt(c), m = std::sqrt(lambda);
    return 0.5 * std::erfc((a - m) / std::sqrt(2.0)) + 0.5 * std::erfc((a + m) / std::sqrt(2.0));
}

TEST(Power, NoncentralTailAgainstItsClosedFormAtOneDegree) {
    for (double c : {0.5, 3.841458820694124, 10.0}) {
        for (double lambda : {0.0, 0.3, 4.0, 13.6, 60.0}) {
            EXPECT_NEAR(noncentralChiSquareTail(c, 1, lambda), oneDofTail(c, lambda), 1e-12)
                << c << " " << lambda;
        }
    }
    EXPECT_NEAR(noncentralChiSquareTail(12.59158724374398, 6, 0.0), 0.05, 1e-12);
}

struct NeedCase {
    const char* name;
    std::vector<double> drawn, tested;
    double balls; // infinity: never
};

TEST(Power, BallsFromTwoDistributions) {
    const std::vector<NeedCase> cases = {
        // Six degrees of freedom at 80 % and 5 %: lambda 13.6243 (Cohen's table 13.62).
        {"three bins of 0.2 against seven even ones",
         {0.2, 0.1, 0.1, 0.2, 0.1, 0.1, 0.2},
         {1 / 7.0, 1 / 7.0, 1 / 7.0, 1 / 7.0, 1 / 7.0, 1 / 7.0, 1 / 7.0},
         std::ceil(13.624286116805212 /
                   (3 * std::pow(0.2 - 1 / 7.0, 2) * 7 + 4 * std::pow(0.1 - 1 / 7.0, 2) * 7))},
        {"the same",
         {0.5, 0.5, 0, 0, 0, 0, 0},
         {0.5, 0.5, 0, 0, 0, 0, 0},
         std::numeric_limits<double>::infinity()},
        {"a bin only the drawn one fills",
         {0.5, 0.4, 0.1, 0, 0, 0, 0},
         {0.5, 0.5, 0, 0, 0, 0, 0},
         1.0},
    };
    for (const NeedCase& c : cases) {
        const PowerNeed need = powerNeed(c.drawn.data(), c.tested.data());
        EXPECT_TRUE(need.known) << c.name;
        EXPECT_EQ(need.balls, c.balls) << c.name;
    }
    const PowerNeed w = powerNeed(cases[0].drawn.data(), cases[0].tested.data());
    EXPECT_NEAR(w.noncentrality, 13.6243, 1e-4);
    // At that many balls the noncentral tail passes 0.8, one ball fewer not.
    const double c = 12.59158724374398;
    EXPECT_GE(noncentralChiSquareTail(c, 6, w.balls * w.w2), 0.8);
    EXPECT_LT(noncentralChiSquareTail(c, 6, (w.balls - 1) * w.w2), 0.8);
}

} // namespace
