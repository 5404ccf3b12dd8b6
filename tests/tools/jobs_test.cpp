// Work on threads taken in order (forEachInOrder), the t quantiles of the
// summary's intervals, and the pooled comparison with a reference that gives
// some bin no share.
#include "jobs.h"
#include "studentt.h"
#include "summary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <set>
#include <thread>

void drawBall(const Ball&) {}

namespace {

struct Done {
    uint64_t index;
    std::thread::id thread;
};

class InOrder : public ::testing::TestWithParam<unsigned> {};

// Later indices finish first (the early ones sleep longest), yet take() sees
// every index once, in order, and never more than the window ahead of it runs.
// Index 0 is held until index 1 has begun: on more than one job that takes a
// second thread, however fast the first would have done them all.
TEST_P(InOrder, TakesEveryResultInIndexOrderWhateverFinishesFirst) {
    const unsigned jobs = GetParam();
    constexpr uint64_t Count = 120;
    std::atomic<uint64_t> taken{0}, furthestAhead{0};
    std::atomic<bool> secondBegun{false};
    std::vector<uint64_t> order;
    std::set<std::thread::id> threads;
    const bool all = forEachInOrder<Done>(
        Count, jobs,
        [&](uint64_t i) {
            const uint64_t ahead = i - taken.load();
            for (uint64_t seen = furthestAhead.load(); ahead > seen;) {
                furthestAhead.compare_exchange_weak(seen, ahead);
            }
            secondBegun = secondBegun || i == 1;
            // A deadline only: with one thread doing everything it would never end.
            const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (jobs > 1 && i == 0 && !secondBegun &&
                   std::chrono::steady_clock::now() < patience) {
                std::this_thread::yield();
            }
            std::this_thread::sleep_for(std::chrono::microseconds((Count - i) % 7 * 300));
            return Done{i, std::this_thread::get_id()};
        },
        [&](uint64_t i, Done&& done) {
            EXPECT_EQ(done.index, i);
            order.push_back(i);
            threads.insert(done.thread);
            taken = i + 1;
            return true;
        });
    EXPECT_TRUE(all);
    ASSERT_EQ(order.size(), Count);
    for (uint64_t i = 0; i < Count; ++i) {
        EXPECT_EQ(order[i], i);
    }
    if (jobs == 1) {
        EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    } else {
        EXPECT_GT(threads.size(), 1u);
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    }
    EXPECT_LE(furthestAhead.load(), uint64_t{jobs} * 4);
}

INSTANTIATE_TEST_SUITE_P(Jobs, InOrder, ::testing::Values(1u, 2u, 8u));

TEST(InOrderStop, AFalseFromTakeStartsNothingMoreAndIsReturned) {
    for (unsigned jobs : {1u, 4u}) {
        std::atomic<uint64_t> highest{0};
        uint64_t takes = 0;
        const bool all = forEachInOrder<uint64_t>(
            1000, jobs,
            [&](uint64_t i) {
                for (uint64_t seen = highest.load(); i > seen;) {
                    highest.compare_exchange_weak(seen, i);
                }
                return i;
            },
            [&](uint64_t i, uint64_t&&) {
                ++takes;
                return i < 10;
            });
        EXPECT_FALSE(all);
        EXPECT_EQ(takes, 11u) << jobs << " jobs";
        EXPECT_LE(highest.load(), 11u + 4u * jobs) << jobs << " jobs";
    }
}

// Published two-sided 95 % critical values of Student's t.
TEST(StudentT, QuantilesMatchThePublishedTables) {
    const std::pair<uint64_t, double> table[] = {
        {1, 12.706204736}, {2, 4.302652730},  {3, 3.182446305},   {5, 2.570581836},
        {10, 2.228138852}, {30, 2.042272456}, {100, 1.983971519}, {1000, 1.962339081}};
    for (const auto& [dof, t] : table) {
        EXPECT_NEAR(studentT975(dof), t, 1e-9) << dof << " degrees of freedom";
        EXPECT_NEAR(studentTCentral(studentT975(dof), dof), 0.95, 1e-12) << dof;
    }
    EXPECT_GT(studentT975(1000), studentT975(1001)); // where the two methods meet
}

RunTally tally(uint32_t seed, std::initializer_list<int64_t> counts) {
    RunTally t;
    t.seed = seed;
    int k = 0;
    for (int64_t count : counts) {
        t.counts[k++] = count;
        t.total += count;
    }
    return t;
}

TEST(Summary, ABinTheReferenceGivesNoShareCountsOnlyWhenABallLandsThere) {
    Reference narrow{"narrow", "a board with no outer bins", {0, 0.25, 0.25, 0, 0.25, 0.25, 0}};
    const StudySummary empty = summarise({tally(1, {0, 10, 10, 0, 10, 10, 0})}, narrow);
    EXPECT_EQ(empty.dof, 3);
    EXPECT_EQ(empty.chi2, 0.0);
    EXPECT_EQ(empty.p, 1.0);
    const StudySummary stray = summarise({tally(1, {1, 10, 10, 0, 10, 10, 0})}, narrow);
    EXPECT_EQ(stray.dof, 4);
    EXPECT_TRUE(std::isinf(stray.chi2));
    EXPECT_EQ(stray.p, 0.0);
}

TEST(Summary, IntervalsStayWithinZeroAndOne) {
    const StudySummary s = summarise(
        {tally(1, {0, 0, 0, 10, 0, 0, 0}), tally(2, {5, 0, 0, 5, 0, 0, 0})}, idealReference());
    ASSERT_TRUE(s.spreadKnown());
    EXPECT_EQ(s.low[0], 0.0);
    EXPECT_EQ(s.high[3], 1.0);
    EXPECT_DOUBLE_EQ(s.mean[0], 0.25);
}

} // namespace
