// The pass as a whole on the real board: drawing, the Euler step, capture
// and counting.
#include "scenario.h"
#include "fixture.h"

#include <cstring>
#include <ostream>

namespace {

class BallPassTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        layoutPegs();
        parkAllSlots();
    }
};

TEST_F(BallPassTest, ZeroFrameMovesNothingButDrawsEveryActiveBallInSlotOrder) {
    // Positions clear of every peg, so only the step could change them.
    putBall(2, 0.5f, -3.0f, 0.01f, -0.02f);
    putBall(5, -2.0f, -5.0f, -0.003f, 0.0f);
    putBall(9, 3.5f, -6.0f, 0.0f, -0.5f);
    putBall(4, 0.0f, -3.0f, 0.01f, 0.01f, 0);
    Ball before[BallCapacity];
    std::memcpy(before, balls, sizeof balls);
    frameMillis = 0.0f;
    stepBalls();
    EXPECT_EQ(std::memcmp(before, balls, sizeof balls), 0);
    ASSERT_EQ(drawCalls().size(), 3u);
    const int slots[] = {2, 5, 9};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(drawCalls()[i].slot, slots[i]);
        EXPECT_TRUE(sameBall(drawCalls()[i].ball, before[slots[i]]));
    }
}

TEST_F(BallPassTest, BallIsDrawnAfterItsContactsAndBeforeItsStep) {
    // Overlapping the top peg from the upper right while falling.
    putBall(0, 0.6f, 0.7f, 0.001f, -0.01f);
    frameMillis = 0.0f;
    stepBalls(); // contacts only: the state at the moment of the draw
    const Ball afterContacts = balls[0];
    ASSERT_NE(afterContacts.y, 0.7f);

    clearDrawCalls();
    putBall(0, 0.6f, 0.7f, 0.001f, -0.01f);
    frameMillis = 16.0f;
    stepBalls();
    ASSERT_EQ(drawCalls().size(), 1u);
    const Ball& drawn = drawCalls()[0].ball;
    EXPECT_EQ(drawn.x, afterContacts.x);
    EXPECT_EQ(drawn.y, afterContacts.y);
    EXPECT_EQ(drawn.vy, afterContacts.vy);
    // The step uses the velocity the contact left; gravity comes after it.
    EXPECT_EQ(balls[0].x, static_cast<float>(afterContacts.x + 16.0 * afterContacts.vx));
    EXPECT_EQ(balls[0].y, static_cast<float>(afterContacts.y + 16.0 * afterContacts.vy));
    EXPECT_EQ(balls[0].vy, static_cast<float>(afterContacts.vy - 16.0 * double(Gravity)));
}

class FreshBall : public BallPassTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(FreshBall, IsDrawnWhereItWasPlacedAndOnlyGainsDownwardSpeed) {
    std::srand(21);
    emitClock = 0.1f;
    updateSimulation(GetParam());
    ASSERT_EQ(balls[0].active, 1);
    const Ball placed = balls[0];
    stepBalls();
    ASSERT_EQ(drawCalls().size(), 1u);
    EXPECT_TRUE(sameBall(drawCalls()[0].ball, placed));
    EXPECT_EQ(balls[0].x, placed.x);
    EXPECT_EQ(balls[0].y, placed.y);
    EXPECT_EQ(balls[0].vx, 0.0f);
    EXPECT_EQ(balls[0].vy, static_cast<float>(-(frameMillis * double(Gravity))));
}

INSTANTIATE_TEST_SUITE_P(BallPassTest, FreshBall, ::testing::Values(1u, 16u, 100u, 1000u));

TEST_F(BallPassTest, CentreExactlyOnTheCaptureLineIsNotCaught) {
    // -6.25 - 16/64 is exactly -6.5, halfway between two last-row pegs.
    putBall(0, 0.5f, -6.25f, 0.0f, -1.0f / 64);
    frameMillis = 16.0f;
    stepBalls();
    EXPECT_EQ(balls[0].y, -6.5f);
    EXPECT_EQ(balls[0].active, 1);
    EXPECT_EQ(capturedTotal, 0);

    stepBalls();
    EXPECT_EQ(balls[0].active, 0);
    EXPECT_EQ(binCounts[3], 1);
}

TEST_F(BallPassTest, CaughtBallIsParkedWithItsLastXAndNotDrawnAgain) {
    putBall(3, 0.5f, -6.4f, 0.001f, -0.01f);
    frameMillis = 16.0f;
    stepBalls();
    const Ball& ball = balls[3];
    EXPECT_EQ(ball.active, 0);
    EXPECT_EQ(ball.x, static_cast<float>(0.5f + 16.0 * 0.001f));
    EXPECT_EQ(ball.y, 2.0f);
    EXPECT_EQ(ball.z, 0.0f);
    EXPECT_EQ(ball.vx, 0.0f);
    EXPECT_EQ(ball.vy, 0.0f);
    EXPECT_EQ(ball.vz, 0.0f);
    EXPECT_EQ(binCounts[3], 1);
    EXPECT_EQ(capturedTotal, 1);
    ASSERT_EQ(drawCalls().size(), 1u);
    EXPECT_EQ(drawCalls()[0].ball.y, -6.4f); // drawn before its final step

    clearDrawCalls();
    stepBalls();
    EXPECT_TRUE(drawCalls().empty());
    EXPECT_EQ(capturedTotal, 1);
}

struct BinCase {
    float x;
    int bin; // -1: counted nowhere
};
std::ostream& operator<<(std::ostream& out, const BinCase& c) {
    return out << "x " << c.x << " bin " << c.bin;
}

class BinMembership : public BallPassTest, public ::testing::WithParamInterface<BinCase> {};

TEST_P(BinMembership, CountsStrictlyBetweenTwoEdges) {
    // From y = -6 a tenth of a unit per millisecond for 10 ms crosses the last
    // row within the step: the ball is caught at exactly this x, clear of the
    // pegs standing on the edges.
    const BinCase c = GetParam();
    putBall(0, c.x, -6.0f, 0.0f, -0.1f);
    frameMillis = 10.0f;
    stepBalls();
    EXPECT_EQ(balls[0].active, 0);
    EXPECT_EQ(balls[0].x, c.x);
    EXPECT_EQ(balls[0].y, 2.0f);
    for (int k = 0; k < BinCount; ++k) {
        EXPECT_EQ(binCounts[k], k == c.bin ? 1 : 0) << "bin " << k;
    }
    EXPECT_EQ(capturedTotal, c.bin >= 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(BallPassTest, BinMembership,
                         ::testing::Values(BinCase{0.5f, 3}, BinCase{0.25f, 3}, BinCase{-2.5f, 0},
                                           BinCase{3.5f, 6}, BinCase{-2.999f, 0},
                                           BinCase{3.999f, 6}, BinCase{-1.5f, 1}, BinCase{2.5f, 5},
                                           BinCase{-3.0f, -1}, BinCase{-2.0f, -1},
                                           BinCase{-1.0f, -1}, BinCase{0.0f, -1}, BinCase{1.0f, -1},
                                           BinCase{2.0f, -1}, BinCase{3.0f, -1}, BinCase{4.0f, -1},
                                           BinCase{-3.5f, -1}, BinCase{4.2f, -1},
                                           BinCase{-40.0f, -1}, BinCase{40.0f, -1}));

TEST_F(BallPassTest, LongFrameCrossesSeveralRowsWithoutContact) {
    // Between the top pegs' reach, falling a whole unit per millisecond.
    putBall(0, 0.25f, 0.0f, 0.0f, -1.0f);
    frameMillis = 10.0f;
    stepBalls();
    EXPECT_EQ(balls[0].active, 0);
    EXPECT_EQ(balls[0].x, 0.25f);
    EXPECT_EQ(binCounts[3], 1);
}

TEST_F(BallPassTest, CapturesInOnePassAddUpInTheirBins) {
    const float xs[] = {-2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f, 3.5f, 0.25f, 1.0f, 4.5f};
    for (int i = 0; i < 10; ++i) {
        putBall(10 + i, xs[i], -6.0f, 0.0f, -0.1f);
    }
    int32_t counts[BinCount] = {5, 0, 7, 1, 0, 0, 2};
    std::memcpy(binCounts, counts, sizeof counts);
    capturedTotal = 15;
    frameMillis = 10.0f;
    stepBalls();
    const int32_t expected[BinCount] = {6, 1, 8, 3, 1, 1, 3};
    for (int k = 0; k < BinCount; ++k) {
        EXPECT_EQ(binCounts[k], expected[k]) << "bin " << k;
    }
    EXPECT_EQ(capturedTotal, 23);
    EXPECT_EQ(capturedTotal, binSum());
}

TEST_F(BallPassTest, FreeSlotBelowTheBoardIsNeitherMovedNorCounted) {
    const Ball parked = putBall(6, 0.5f, -8.0f, 0.01f, -0.01f, 0);
    frameMillis = 16.0f;
    stepBalls();
    EXPECT_TRUE(sameBall(balls[6], parked));
    EXPECT_EQ(capturedTotal, 0);
    EXPECT_TRUE(drawCalls().empty());
}

} // namespace
