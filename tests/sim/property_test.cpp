// Thousands of frames of arbitrary length, from nothing to the longest count
// the shell can measure: the state must stay sound throughout.
#include "fixture.h"
#include "scenario.h"

#include <cmath>
#include <cstring>
#include <random>

namespace {

using PropertyTest = SimTest;

uint32_t randomFrameTime(std::mt19937& random) {
    std::uniform_int_distribution<int> kind(0, 9);
    switch (kind(random)) {
    case 0:
    case 1:
        return 0;
    case 2:
        return std::uniform_int_distribution<uint32_t>(34, 1000)(random);
    case 3:
        return std::uniform_int_distribution<uint32_t>(1001, 65536)(random);
    case 4:
        return std::uniform_int_distribution<uint32_t>(65537, 4294967295u)(random);
    default:
        return std::uniform_int_distribution<uint32_t>(1, 33)(random);
    }
}

::testing::AssertionResult soundSlot(const Ball& b) {
    using ::testing::AssertionFailure;
    if (!(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.vx) && std::isfinite(b.vy))) {
        return AssertionFailure() << "not finite";
    }
    if (b.z != 0.0f || b.vz != 0.0f) {
        return AssertionFailure() << "left the plane";
    }
    if (b.active == 1 && b.y < -6.5f) {
        return AssertionFailure() << "in flight below the capture line";
    }
    if (b.active != 0 && b.active != 1) {
        return AssertionFailure() << "active is " << int(b.active);
    }
    // A free slot rests above the board, out of every peg's reach.
    if (b.active == 0 && (b.y < 1.5f || b.vx != 0.0f || b.vy != 0.0f)) {
        return AssertionFailure() << "free slot not at rest: y " << b.y;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(PropertyTest, RandomFrameTimesKeepTheStateSound) {
    layoutPegs();
    for (unsigned seed : {1u, 31337u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        resetBalls();
        std::mt19937 random(seed);
        int32_t lastCounts[BinCount];
        std::memcpy(lastCounts, binCounts, sizeof binCounts);
        int32_t lastTotal = capturedTotal;
        for (int frame = 0; frame < 5000; ++frame) {
            updateSimulation(frame == 0 ? 4294967295u : randomFrameTime(random));
            ASSERT_GE(frameMillis, 0.0f);
            ASSERT_TRUE(std::isfinite(emitClock));
            const int inFlight = countBallsInFlight();
            clearDrawCalls();
            stepBalls();
            ASSERT_EQ(drawCalls().size(), static_cast<size_t>(inFlight)) << "frame " << frame;
            for (int i = 0; i < BallCapacity; ++i) {
                ASSERT_TRUE(soundSlot(balls[i])) << "frame " << frame << " slot " << i;
            }
            ASSERT_EQ(capturedTotal, binSum());
            ASSERT_GE(capturedTotal, lastTotal);
            for (int k = 0; k < BinCount; ++k) {
                ASSERT_GE(binCounts[k], lastCounts[k]);
            }
            std::memcpy(lastCounts, binCounts, sizeof binCounts);
            lastTotal = capturedTotal;
        }
    }
    EXPECT_GT(capturedTotal, 100);
}

} // namespace
