// The sampled distribution of this board against the exact one where both
// apply, and what it is where only it applies.
#include "boardshares.h"
#include "jobs.h"

#include "board.h"
#include "scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int TestPasses = 4; // fewer than the default: the errors grow, the check holds as well

// Lists of two to four entries whose releases fall on 2 to 8 of them (each
// tried in turn until 20 are found): jittered frames as a program sees them.
std::vector<std::vector<uint32_t>> multiEntryLists() {
    const std::vector<std::vector<uint32_t>> tried = {
        {16, 17},         {16, 17, 33},     {15, 16},     {16, 16, 17},     {17, 16, 16, 16},
        {33, 16},         {16, 33, 17},     {10, 20},     {14, 18},         {16, 15, 17},
        {12, 16, 20},     {16, 17, 17, 16}, {20, 30},     {25, 16},         {16, 16, 16, 33},
        {18, 17},         {15, 17, 16, 16}, {13, 19},     {16, 20, 16},     {11, 17},
        {16, 17, 16, 33}, {19, 14, 16},     {21, 16, 11}, {16, 24},         {17, 17, 33},
        {9, 16, 23},      {16, 18, 14},     {30, 16, 16}, {16, 16, 17, 17}, {22, 12}};
    std::vector<std::vector<uint32_t>> found;
    for (const std::vector<uint32_t>& times : tried) {
        const BoardShares b = boardShares(times, Generator::Common, defaultJobs());
        if (b.available && b.phases > 1 && found.size() < 20) {
            found.push_back(times);
        }
    }
    return found;
}

std::string listText(const std::vector<uint32_t>& times) {
    std::string text;
    for (uint32_t ms : times) {
        text += (text.empty() ? "" : ",") + std::to_string(ms);
    }
    return text;
}

// Every share of 20 lists within 3 of its standard errors of the exact
// share, but for the few a sample's tail allows (0.4 of 140 expected); no
// gap past 4.5 errors, and the gaps' mean square near 1 (its standard error
// is 0.12 for 140 gaps), so that the errors are neither too small nor far
// too large.
TEST(SampledBoardShares, AgreeWithTheExactOnesOverTwentyLists) {
    const std::vector<std::vector<uint32_t>> lists = multiEntryLists();
    ASSERT_EQ(lists.size(), 20u);
    int beyond3 = 0, gaps = 0;
    double squares = 0.0, largest = 0.0;
    for (const std::vector<uint32_t>& times : lists) {
        const BoardShares exact = boardShares(times, Generator::Common, defaultJobs());
        const BoardShares sampled = sampledBoardShares(
            times, Generator::Common, SampleSettings{7, TestPasses}, defaultJobs());
        ASSERT_TRUE(sampled.available && sampled.sampled) << sampled.unavailable;
        EXPECT_EQ(sampled.phases, exact.phases) << listText(times);
        std::printf("%-12s %d entries:", listText(times).c_str(), exact.phases);
        for (int k = 0; k < BinCount; ++k) {
            ASSERT_GT(sampled.binError[k], 0.0) << listText(times) << " bin " << k;
            const double z = (sampled.share[k] - exact.share[k]) / sampled.binError[k];
            std::printf(" %+5.2f", z);
            beyond3 += std::fabs(z) > 3.0;
            largest = std::fmax(largest, std::fabs(z));
            squares += z * z;
            ++gaps;
        }
        std::printf("\n");
    }
    std::printf("%d gaps, mean square %.3f, %d beyond 3 errors, largest %.2f\n", gaps,
                squares / gaps, beyond3, largest);
    EXPECT_LE(beyond3, 2);
    EXPECT_LT(largest, 4.5);
    EXPECT_GT(squares / gaps, 0.6);
    EXPECT_LT(squares / gaps, 1.5);
}

// At one entry every position is followed from it in every pass: the exact
// shares, bit for bit. A list and a seed give the same bits on any number
// of threads, leave the thread's tables as they were, and another seed
// gives another sample.
TEST(SampledBoardShares, AreTheExactOnesAtOneEntryAndTheSameForAListAndSeed) {
    const BoardShares exact = boardShares({16}, Generator::Common, defaultJobs());
    const BoardShares one =
        sampledBoardShares({16}, Generator::Common, SampleSettings{3, 2}, defaultJobs());
    EXPECT_EQ(std::memcmp(exact.share, one.share, sizeof one.share), 0);
    EXPECT_EQ(one.phases, 1);

    const std::vector<uint32_t> times = {16, 17};
    startRun(5, Generator::Common);
    for (int f = 0; f < 300; ++f) {
        runHeadlessFrame(16);
    }
    Ball before[BallCapacity];
    std::memcpy(before, balls, sizeof before);
    const float clockBefore = emitClock;
    const BoardShares a = sampledBoardShares(times, Generator::Common, SampleSettings{9, 2}, 1);
    EXPECT_EQ(std::memcmp(before, balls, sizeof before), 0);
    EXPECT_EQ(clockBefore, emitClock);
    for (unsigned jobs : {3u, defaultJobs()}) {
        const BoardShares b =
            sampledBoardShares(times, Generator::Common, SampleSettings{9, 2}, jobs);
        EXPECT_EQ(std::memcmp(a.share, b.share, sizeof a.share), 0) << jobs;
        EXPECT_EQ(std::memcmp(a.binError, b.binError, sizeof a.binError), 0) << jobs;
        EXPECT_EQ(a.evenSlotShare, b.evenSlotShare);
    }
    const BoardShares other =
        sampledBoardShares(times, Generator::Common, SampleSettings{10, 2}, defaultJobs());
    EXPECT_NE(std::memcmp(a.share, other.share, sizeof a.share), 0);
    EXPECT_EQ(a.phases, 2);
    EXPECT_EQ(a.sampleSeed, 9u);
    EXPECT_EQ(a.passes, 2);
}

// Where the exact distribution is not available for the entries releases
// fall on, the sampled one is given; where no ball falls, neither is.
TEST(SampledBoardShares, StandInWhereReleasesFallOnTooManyEntries) {
    std::vector<uint32_t> times;
    for (int i = 0; i < 40; ++i) {
        times.push_back(i % 2 == 0 ? 7 : 11);
    }
    const BoardShares any = anyBoardShares(times, Generator::Common, defaultJobs());
    ASSERT_TRUE(any.available) << any.unavailable;
    EXPECT_TRUE(any.sampled);
    EXPECT_GT(any.phases, MaxBoardPhases);
    EXPECT_EQ(any.passes, SampleSettings{}.passes);
    double sum = 0.0;
    for (int k = 0; k < BinCount; ++k) {
        sum += any.share[k];
        EXPECT_GT(any.binError[k], 0.0);
        EXPECT_LT(any.binError[k], 0.01);
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_FALSE(anyBoardShares({0, 0}, Generator::Common).available);
    EXPECT_FALSE(sampledBoardShares({16}, Generator::Common, SampleSettings{1, 1}).available);
    int asked = 0;
    const BoardShares stopped = sampledBoardShares(times, Generator::Common, SampleSettings{1, 2},
                                                   3, [&asked] { return ++asked < 3; });
    EXPECT_TRUE(stopped.interrupted && !stopped.available);
}

} // namespace
