#include "draws.h"
#include "emit.h"
#include "fixture.h"
#include "grid.h"

#include <cstring>
#include <ostream>
#include <set>

namespace {

class EmitTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        parkAllSlots();
    }

    static int activeCount() {
        int n = 0;
        for (const Ball& ball : balls) {
            n += ball.active;
        }
        return n;
    }
};

struct SteadyCase {
    float frameMs;
    int releaseEvery; // the call that first takes the clock past a tenth of a second
};
std::ostream& operator<<(std::ostream& out, const SteadyCase& c) {
    return out << c.frameMs << " ms frames";
}

class SteadyFrames : public EmitTest, public ::testing::WithParamInterface<SteadyCase> {};

TEST_P(SteadyFrames, ReleaseOnTheFirstFramePastATenthThenStartAgainFromZero) {
    const SteadyCase c = GetParam();
    frameMillis = c.frameMs;
    std::vector<int> releases;
    float previous = 0.0f;
    for (int call = 1; call <= 3 * c.releaseEvery; ++call) {
        const int before = activeCount();
        emitBall();
        const int released = activeCount() - before;
        ASSERT_GE(released, 0);
        ASSERT_LE(released, 1);
        if (released == 1) {
            releases.push_back(call);
            EXPECT_EQ(emitClock, 0.0f);
        } else {
            EXPECT_GT(emitClock, previous);
            EXPECT_LE(emitClock, 0.1f);
        }
        previous = emitClock;
    }
    EXPECT_EQ(releases, (std::vector<int>{c.releaseEvery, 2 * c.releaseEvery, 3 * c.releaseEvery}));
    EXPECT_EQ(releasedTotal, 3);
}

INSTANTIATE_TEST_SUITE_P(EmitTest, SteadyFrames,
                         ::testing::Values(SteadyCase{10, 10}, SteadyCase{16, 7}, SteadyCase{17, 6},
                                           SteadyCase{25, 4}, SteadyCase{33, 4}, SteadyCase{50, 2},
                                           SteadyCase{100, 1}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.frameMs)) + "ms";
                         });

TEST_F(EmitTest, ReleaseTestLooksAtTheSumBeforeItIsNarrowed) {
    // For these frame times the clock stored at the release frame would be
    // exactly 0.1f, which does not pass; the double sum lies just above it.
    for (float frameMs : {10.0f, 25.0f, 50.0f, 100.0f}) {
        SCOPED_TRACE(frameMs);
        clearSimState();
        parkAllSlots();
        frameMillis = frameMs;
        while (true) {
            const float clock = emitClock;
            emitBall();
            if (activeCount() == 1) {
                const double sum =
                    static_cast<double>(frameMs) * static_cast<double>(0.001f) + clock;
                EXPECT_GT(sum, static_cast<double>(0.1f));
                EXPECT_EQ(static_cast<float>(sum), 0.1f);
                break;
            }
        }
    }
}

TEST_F(EmitTest, ZeroFrameFromAZeroClockChangesNothing) {
    Ball before[BallCapacity];
    std::memcpy(before, balls, sizeof balls);
    frameMillis = 0.0f;
    EXPECT_EQ(drawsMadeBy(3, emitBall), 0);
    EXPECT_EQ(emitClock, 0.0f);
    EXPECT_EQ(std::memcmp(before, balls, sizeof balls), 0);
}

TEST_F(EmitTest, LongFrameReleasesExactlyOneBall) {
    frameMillis = 1000.0f;
    EXPECT_EQ(drawsMadeBy(3, emitBall), 2);
    EXPECT_EQ(activeCount(), 1);
    EXPECT_EQ(balls[0].active, 1);
    EXPECT_EQ(emitClock, 0.0f);
}

TEST_F(EmitTest, CallWithoutReleaseDrawsNothing) {
    frameMillis = 16.0f;
    for (int call = 1; call <= 6; ++call) {
        EXPECT_EQ(drawsMadeBy(3, emitBall), 0) << "call " << call;
    }
    EXPECT_EQ(drawsMadeBy(3, emitBall), 2);
}

TEST_F(EmitTest, ReleasedBallIsPlacedAtADropPositionXDrawnFirst) {
    putBall(0, -4.0f, -9.0f, 0.3f, -0.7f, 1);
    balls[1] = Ball{-4.0f, -9.0f, 2.0f, 0.3f, -0.7f, 0.1f, 1.0f, 0};
    emitClock = 0.095f;
    frameMillis = 16.0f;
    const std::vector<int> pool = drawPool(11, 2);
    std::srand(11);
    emitBall();
    const Ball& ball = balls[1];
    EXPECT_EQ(ball.active, 1);
    EXPECT_EQ(ball.x, gridX(pool[0] % 200));
    EXPECT_EQ(ball.y, gridY(pool[1] % 100));
    EXPECT_EQ(ball.z, 0.0f);
    EXPECT_EQ(ball.vx, 0.0f);
    EXPECT_EQ(ball.vy, 0.0f);
    EXPECT_EQ(ball.vz, 0.0f);
    EXPECT_EQ(ball.radius, 0.075f);
    EXPECT_EQ(balls[0].x, -4.0f); // the busy slot before it is untouched
}

struct FreeSlotCase {
    std::set<int> freeSlots;
    int expected;
};
std::ostream& operator<<(std::ostream& out, const FreeSlotCase& c) {
    return out << c.freeSlots.size() << " free slots, expected " << c.expected;
}

class LowestFreeSlot : public EmitTest, public ::testing::WithParamInterface<FreeSlotCase> {};

TEST_P(LowestFreeSlot, IsTheOneReleased) {
    const FreeSlotCase& c = GetParam();
    for (int i = 0; i < BallCapacity; ++i) {
        balls[i].active = c.freeSlots.count(i) ? 0 : 1;
    }
    frameMillis = 200.0f;
    emitBall();
    EXPECT_EQ(balls[c.expected].active, 1);
    for (int slot : c.freeSlots) {
        if (slot != c.expected) {
            EXPECT_EQ(balls[slot].active, 0) << "slot " << slot;
        }
    }
}

std::set<int> allSlotsFrom(int first) {
    std::set<int> slots;
    for (int i = first; i < BallCapacity; ++i) {
        slots.insert(i);
    }
    return slots;
}

INSTANTIATE_TEST_SUITE_P(EmitTest, LowestFreeSlot,
                         ::testing::Values(FreeSlotCase{allSlotsFrom(0), 0},
                                           FreeSlotCase{allSlotsFrom(3), 3},
                                           FreeSlotCase{{1, 3}, 1}, FreeSlotCase{{499}, 499}));

TEST_F(EmitTest, FullPoolKeepsGatheringUntilASlotIsFreed) {
    for (Ball& ball : balls) {
        ball.active = 1;
    }
    frameMillis = 16.0f;
    float previous = 0.0f;
    for (int call = 1; call <= 12; ++call) {
        EXPECT_EQ(drawsMadeBy(3, emitBall), 0);
        EXPECT_NEAR(emitClock - previous, 0.016f, 1e-6f);
        previous = emitClock;
    }
    EXPECT_GT(emitClock, 0.19f);
    EXPECT_EQ(activeCount(), BallCapacity);
    EXPECT_EQ(releasedTotal, 0); // a full pool releases nothing

    balls[7].active = 0;
    balls[3].active = 0;
    EXPECT_EQ(drawsMadeBy(3, emitBall), 2);
    EXPECT_EQ(balls[3].active, 1);
    EXPECT_EQ(balls[7].active, 0);
    EXPECT_EQ(emitClock, 0.0f);
    EXPECT_EQ(releasedTotal, 1);

    emitBall(); // the clock started again from zero
    EXPECT_EQ(balls[7].active, 0);
}

} // namespace
