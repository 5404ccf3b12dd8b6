// This board's own distribution against the real simulation, ball by ball:
// in real runs every ball must end where the table of drop positions says
// for its drop position, its slot's parity and the list entry it was
// released at, and the tables must be left as they were.
#include "boardcache.h"
#include "boardshares.h"
#include "fit.h"
#include "jobs.h"
#include "portablemath.h"

#include "ballpass.h"
#include "board.h"
#include "drawsource.h"
#include "scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

void drawBall(const Ball&) {}

namespace {

// cachedBoardShares is tested within the process here: no kept files.
[[maybe_unused]] const bool noKeptBoards = (useBoardCacheFolder(""), true);

int fixedDraw = 0;
int giveFixedDraw() {
    return fixedDraw;
}

// The drop x and y placeAtDrop gives for each remainder of its draws, so
// that a ball's drop position is read back from where it was placed.
struct DropIndex {
    std::map<float, int> x, y;
};

DropIndex dropIndex() {
    const DrawSource saved = placementDraw;
    placementDraw = giveFixedDraw;
    DropIndex index;
    for (int draw = 0; draw < 200; ++draw) {
        Ball ball{};
        fixedDraw = draw;
        placeAtDrop(ball); // x from draw % 200, y from draw % 100
        index.x[ball.x] = draw;
        index.y[ball.y] = draw % 100;
    }
    placementDraw = saved;
    return index;
}

int binOf(float x) {
    for (int k = 0; k < BinCount; ++k) {
        if (binEdge(k) < x && x < binEdge(k + 1)) {
            return k;
        }
    }
    return -1;
}

struct RealRun {
    std::vector<uint32_t> times;
    uint32_t seed;
    int balls;
};

class BoardAgainstRealRuns : public testing::TestWithParam<RealRun> {};

TEST_P(BoardAgainstRealRuns, EveryBallEndsWhereItsDropPositionAndSlotSay) {
    const RealRun c = GetParam();
    const DropIndex index = dropIndex();
    std::map<size_t, std::vector<DropOutcome>> outcomes; // by list entry, as releases need them
    startRun(c.seed, Generator::Common);
    struct Flight {
        int position;
        size_t phase;
    };
    Flight flights[BallCapacity] = {};
    uint8_t active[BallCapacity] = {};
    int released = 0, checked = 0, mismatched = 0, branched = 0;
    for (uint64_t frame = 0; capturedTotal < c.balls; ++frame) {
        const size_t phase = size_t(frame % c.times.size());
        runHeadlessFrame(c.times[phase]);
        for (int s = 0; s < BallCapacity; ++s) {
            const Ball& ball = balls[s];
            if (ball.active == active[s]) {
                continue;
            }
            active[s] = ball.active;
            if (ball.active == 1) {
                flights[s] = Flight{index.x.at(ball.x) * 100 + index.y.at(ball.y), phase};
                ++released;
                if (outcomes.count(phase) == 0) {
                    // The simulation's tables must come back untouched.
                    Ball before[BallCapacity];
                    std::memcpy(before, balls, sizeof before);
                    const int32_t countedBefore = capturedTotal;
                    const DrawSource drawBefore = placementDraw;
                    outcomes[phase] = dropOutcomes(c.times, phase, defaultJobs());
                    ASSERT_EQ(std::memcmp(before, balls, sizeof before), 0);
                    ASSERT_EQ(countedBefore, capturedTotal);
                    ASSERT_EQ(drawBefore, placementDraw);
                }
                continue;
            }
            const DropOutcome& want = outcomes.at(flights[s].phase)[size_t(flights[s].position)];
            const int got = binOf(ball.x);
            ++checked;
            branched += want.bin[0] != want.bin[1];
            if (got != want.bin[s % 2]) {
                ++mismatched;
                if (mismatched <= 5) {
                    ADD_FAILURE() << "ball from position " << flights[s].position << " in slot "
                                  << s << " released at list entry " << flights[s].phase
                                  << " ended in " << got << ", the table says "
                                  << int(want.bin[s % 2]);
                }
            }
        }
    }
    EXPECT_EQ(mismatched, 0) << "of " << checked << " balls";
    EXPECT_GE(checked, c.balls);
    EXPECT_GT(branched, 0) << "no ball met a slot-dependent position: the parity went untested";
    std::printf("      %d balls released, %d checked, %d from slot-dependent positions, "
                "%zu list entries\n",
                released, checked, branched, outcomes.size());
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, BoardAgainstRealRuns,
                         testing::Values(RealRun{{16}, 1, 30000}, RealRun{{50}, 2, 30000},
                                         RealRun{{4}, 3, 8000}, RealRun{{100}, 4, 30000},
                                         RealRun{{16, 17, 33, 1}, 5, 30000},
                                         RealRun{{16, 17, 33}, 6, 20000}),
                         [](const testing::TestParamInfo<RealRun>& info) {
                             std::string name;
                             for (uint32_t ms : info.param.times) {
                                 name += (name.empty() ? "" : "_") + std::to_string(ms);
                             }
                             return name + "ms";
                         });

TEST(BoardShares, NotAvailableWhereNoBallFallsOrTooManyEntriesStartReleases) {
    EXPECT_FALSE(boardShares({0}, Generator::Common).available);
    EXPECT_FALSE(boardShares({0, 0, 0}, Generator::Common).available);
    // 7 and 11 ms frames in turn, 40 entries: releases fall on more than 8 of them.
    std::vector<uint32_t> times;
    for (int i = 0; i < 40; ++i) {
        times.push_back(i % 2 == 0 ? 7 : 11);
    }
    const BoardShares many = boardShares(times, Generator::Common);
    EXPECT_FALSE(many.available);
    EXPECT_NE(many.unavailable.find("more than 8"), std::string::npos) << many.unavailable;
    // Frames of mostly 0 ms: a flight would take millions of them.
    std::vector<uint32_t> still(999, 0);
    still.push_back(1);
    const BoardShares slow = boardShares(still, Generator::Common);
    EXPECT_FALSE(slow.available);
    EXPECT_NE(slow.unavailable.find("would take too long"), std::string::npos) << slow.unavailable;
    const BoardShares two = boardShares({16, 17, 33, 1}, Generator::Common);
    ASSERT_TRUE(two.available) << two.unavailable;
    EXPECT_EQ(two.phases, 2);
}

// The positions are followed in pieces on worker threads: every number of
// threads gives the same bits, and one thread (the pieces on the calling
// thread, one after the other) leaves that thread's tables as they were.
TEST(BoardShares, AreTheSameBitsOnEveryNumberOfThreads) {
    const std::vector<std::vector<uint32_t>> lists = {{50}, {33, 17}};
    for (const std::vector<uint32_t>& times : lists) {
        startRun(5, Generator::Common);
        for (int f = 0; f < 300; ++f) {
            runHeadlessFrame(16);
        }
        Ball before[BallCapacity];
        std::memcpy(before, balls, sizeof before);
        const int32_t countedBefore = capturedTotal;
        const float clockBefore = emitClock;
        const BoardShares one = boardShares(times, Generator::Common, 1);
        ASSERT_EQ(std::memcmp(before, balls, sizeof before), 0);
        ASSERT_EQ(countedBefore, capturedTotal);
        ASSERT_EQ(clockBefore, emitClock);
        ASSERT_TRUE(one.available) << one.unavailable;
        for (unsigned jobs : {2u, 7u, defaultJobs()}) {
            const BoardShares many = boardShares(times, Generator::Common, jobs);
            EXPECT_EQ(std::memcmp(one.share, many.share, sizeof one.share), 0) << jobs;
            EXPECT_EQ(std::memcmp(&one.lostShare, &many.lostShare, sizeof one.lostShare), 0);
            EXPECT_EQ(
                std::memcmp(&one.evenSlotShare, &many.evenSlotShare, sizeof one.evenSlotShare), 0);
            EXPECT_EQ(std::memcmp(&one.sd, &many.sd, sizeof one.sd), 0);
        }
    }
}

TEST(BoardShares, StopWhenToldBetweenPiecesAndAreNotKeptThen) {
    int asked = 0;
    const BoardShares stopped =
        boardShares({16}, Generator::Common, 3, [&asked] { return ++asked < 2; });
    EXPECT_TRUE(stopped.interrupted);
    EXPECT_FALSE(stopped.available);
    EXPECT_EQ(asked, 2);
    // A stopped computation is not remembered: the next one is whole.
    EXPECT_TRUE(cachedBoardShares({16}, Generator::Common, 3, [] { return false; }).interrupted);
    const BoardShares whole = cachedBoardShares({16}, Generator::Common, defaultJobs());
    EXPECT_TRUE(whole.available && !whole.interrupted);
    // Once known, it is given without asking (nothing to stop).
    EXPECT_TRUE(cachedBoardShares({16}, Generator::Common, 1, [] { return false; }).available);
}

TEST(BoardShares, SharesAreOfTheBallsCountedAndTheSlotShareIsReported) {
    const BoardShares b = cachedBoardShares({16}, Generator::Common, defaultJobs());
    ASSERT_TRUE(b.available);
    double sum = 0.0;
    for (double share : b.share) {
        sum += share;
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);
    EXPECT_GT(b.lostShare, 0.0);                      // a few leave past the edges at 16 ms
    EXPECT_NEAR(b.branchedShare, 77.0 / 20000, 4e-4); // the balls dropped above the top peg
    EXPECT_NEAR(b.evenSlotShare, 0.5, 0.05);
    EXPECT_LT(b.shareError, 1e-5);
    EXPECT_EQ(b.positions, 20000);
}

TEST(BoardShares, AreTheDropPositionsOutcomesWeightedAsTheGeneratorGivesThem) {
    // The weights counted draw by draw over everything the common generator
    // yields (0 to 32767): 164 or 163 draws give each x, 328 or 327 each y.
    double xWeight[200] = {}, yWeight[100] = {};
    for (int draw = 0; draw <= 32767; ++draw) {
        xWeight[draw % 200] += 1.0 / 32768;
        yWeight[draw % 100] += 1.0 / 32768;
    }
    const BoardShares b = cachedBoardShares({16}, Generator::Common, defaultJobs());
    const std::vector<DropOutcome> outcomes = dropOutcomes({16}, 0, defaultJobs());
    double released[BinCount + 1] = {}; // the bins, then lost
    for (int p = 0; p < DropPositions; ++p) {
        const double w = xWeight[p / 100] * yWeight[p % 100];
        for (int parity = 0; parity < 2; ++parity) {
            const int bin = outcomes[size_t(p)].bin[parity];
            ASSERT_GE(bin, -1) << "position " << p << " never ends";
            released[bin >= 0 ? bin : BinCount] +=
                w * (parity == 0 ? b.evenSlotShare : 1.0 - b.evenSlotShare);
        }
    }
    const double counted = 1.0 - released[BinCount];
    for (int k = 0; k < BinCount; ++k) {
        EXPECT_NEAR(b.share[k], released[k] / counted, 1e-12) << "bin " << k;
    }
    EXPECT_NEAR(b.lostShare, released[BinCount], 1e-12);
}

TEST(Fit, WilsonIntervalsPValueTextAndBinsTheDistributionNeverFills) {
    // Textbook values: 0 of 10 and 5 of 10 at 95 %.
    const Interval none = wilsonInterval(0, 10), half = wilsonInterval(5, 10);
    EXPECT_EQ(none.low, 0.0);
    EXPECT_NEAR(none.high, 0.27753, 1e-5);
    EXPECT_NEAR(half.low, 0.23659, 1e-5);
    EXPECT_NEAR(half.high, 0.76341, 1e-5);
    EXPECT_EQ(pValueText(0.01234567, -1.9085), "p 0.01235");
    EXPECT_EQ(pValueText(0.0, -2538.1066), "p 7.823e-2539");
    EXPECT_EQ(pValueText(0.0, -1000.00001), "p 1e-1000"); // a mantissa that rounds to 10
    // A bin the distribution never fills leaves the test; a ball in it is impossible.
    const double shares[BinCount] = {0.0, 0.1, 0.2, 0.4, 0.2, 0.1, 0.0};
    const int64_t fits[BinCount] = {0, 10, 20, 40, 20, 10, 0};
    const Fit f = fitCounts(fits, shares);
    EXPECT_EQ(f.dof, 4);
    EXPECT_EQ(f.chi2, 0.0);
    EXPECT_EQ(f.p, 1.0);
    const int64_t impossible[BinCount] = {1, 10, 20, 40, 20, 10, 0};
    const Fit g = fitCounts(impossible, shares);
    EXPECT_TRUE(std::isinf(g.chi2) && std::isinf(g.g));
    EXPECT_EQ(g.p, 0.0);
}

TEST(PortableMath, AgreesWithTheLibraryToAFewUnitsInTheLastPlace) {
    for (double x : {1e-300, 1e-10, 0.1, 0.5, 0.70710678, 1.0, 1.0000001, 2.0, 10.0, 1e10, 1e300}) {
        EXPECT_NEAR(portableLog(x), std::log(x), 4e-16 * std::fmax(1.0, std::fabs(std::log(x))))
            << x;
    }
    for (double x : {-745.0, -700.0, -1.0, -1e-9, 0.0, 1e-9, 0.5, 1.0, 10.0, 700.0}) {
        EXPECT_NEAR(portableExp(x) / std::exp(x), 1.0, 1e-15) << x;
    }
    EXPECT_EQ(portableExp(-800.0), 0.0);
    EXPECT_TRUE(std::isinf(portableExp(800.0)));
    for (double a : {0.5, 1.0, 1.5, 2.0, 3.0, 3.5, 10.0, 50.5}) {
        EXPECT_NEAR(portableLogGamma(a), std::lgamma(a), 1e-13 * std::fmax(1.0, std::lgamma(a)))
            << a;
    }
}

} // namespace
