#include "draws.h"
#include "fixture.h"
#include "grid.h"

#include <cstring>

namespace {

using BoardTest = SimTest;

struct Row {
    float y;
    float firstX;
    int firstIndex;
    int count;
};

// Eight rows one unit apart, each centred on x = 0.5 and half a unit wider
// on both sides than the row above.
constexpr Row Rows[] = {
    {0.5f, 0.5f, 0, 1},    {-0.5f, 0.0f, 1, 2},   {-1.5f, -0.5f, 3, 3},  {-2.5f, -1.0f, 6, 4},
    {-3.5f, -1.5f, 10, 5}, {-4.5f, -2.0f, 15, 6}, {-5.5f, -2.5f, 21, 7}, {-6.5f, -3.0f, 28, 8},
};

TEST_F(BoardTest, LayoutPlacesAllPegsRowByRowLeftToRight) {
    layoutPegs();
    ASSERT_EQ(pegCount, 36);
    for (const Row& row : Rows) {
        for (int j = 0; j < row.count; ++j) {
            const Peg& peg = pegs[row.firstIndex + j];
            SCOPED_TRACE(row.firstIndex + j);
            EXPECT_EQ(peg.radius, 0.2f);
            EXPECT_EQ(peg.x, row.firstX + j);
            EXPECT_EQ(peg.y, row.y);
            EXPECT_EQ(peg.z, 0.0f);
        }
    }
}

TEST_F(BoardTest, BinEdgesAreTheLastRowFromMinusThreeToFour) {
    layoutPegs();
    for (int k = 0; k <= BinCount; ++k) {
        EXPECT_EQ(binEdge(k), static_cast<float>(k - 3)) << "edge " << k;
    }
}

TEST_F(BoardTest, SecondLayoutRewritesTheSameBoard) {
    layoutPegs();
    Peg first[PegCapacity];
    std::memcpy(first, pegs, sizeof pegs);
    pegs[7].x = 99.0f;
    layoutPegs();
    EXPECT_EQ(pegCount, 36);
    EXPECT_EQ(std::memcmp(first, pegs, sizeof pegs), 0);
}

TEST_F(BoardTest, ResetFreesEverySlotOnTheDropGrid) {
    for (Ball& ball : balls) {
        ball = Ball{9.0f, -9.0f, 1.0f, 0.5f, -0.5f, 0.25f, 3.0f, 1};
    }
    for (unsigned seed : {1u, 2u, 12345u, 4000000000u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        resetBalls();
        for (const Ball& ball : balls) {
            EXPECT_EQ(ball.active, 0);
            EXPECT_EQ(ball.z, 0.0f);
            EXPECT_EQ(ball.vx, 0.0f);
            EXPECT_EQ(ball.vy, 0.0f);
            EXPECT_EQ(ball.vz, 0.0f);
            EXPECT_EQ(ball.radius, 0.075f);
            const int kx = gridIndexX(ball.x);
            const int ky = gridIndexY(ball.y);
            ASSERT_GE(kx, 0);
            ASSERT_LE(kx, 199);
            ASSERT_GE(ky, 0);
            ASSERT_LE(ky, 99);
            EXPECT_EQ(ball.x, gridX(kx));
            EXPECT_EQ(ball.y, gridY(ky));
        }
    }
}

TEST_F(BoardTest, DropGridEndsAtItsStatedValues) {
    // Not centred on 0.5: 0.198 below it, 0.2 above it.
    EXPECT_FLOAT_EQ(gridX(0), 0.302f);
    EXPECT_EQ(gridX(99), 0.5f);
    EXPECT_EQ(gridX(199), 0.7f);
    EXPECT_FLOAT_EQ(gridY(0), 1.51f);
    EXPECT_EQ(gridY(49), 2.0f);
    EXPECT_EQ(gridY(99), 2.5f);
    for (int k = 1; k < 200; ++k) {
        EXPECT_LT(gridX(k - 1), gridX(k));
    }
}

TEST_F(BoardTest, ResetDrawsSlotBySlotXBeforeY) {
    const unsigned seed = 777;
    EXPECT_EQ(drawsMadeBy(seed, resetBalls), 1000);

    const std::vector<int> pool = drawPool(seed, 1000);
    std::srand(seed);
    resetBalls();
    for (int i = 0; i < BallCapacity; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gridIndexX(balls[i].x), pool[2 * i] % 200);
        EXPECT_EQ(gridIndexY(balls[i].y), pool[2 * i + 1] % 100);
    }
}

TEST_F(BoardTest, SameSeedGivesTheSamePool) {
    std::srand(42);
    resetBalls();
    Ball first[BallCapacity];
    std::memcpy(first, balls, sizeof balls);

    std::srand(43);
    resetBalls();
    EXPECT_NE(std::memcmp(first, balls, sizeof balls), 0);

    std::srand(42);
    resetBalls();
    EXPECT_EQ(std::memcmp(first, balls, sizeof balls), 0);
}

TEST_F(BoardTest, PlacementDrawsTwiceAndLeavesActiveAlone) {
    for (uint8_t active : {uint8_t{0}, uint8_t{1}}) {
        Ball ball{5.0f, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f, active};
        EXPECT_EQ(drawsMadeBy(9, [&] { placeAtDrop(ball); }), 2);
        EXPECT_EQ(ball.active, active);
        EXPECT_EQ(ball.radius, 0.075f);
        EXPECT_EQ(ball.vx, 0.0f);
    }
    EXPECT_EQ(drawsMadeBy(9, layoutPegs), 0);
}

TEST_F(BoardTest, SetupLeavesCountersClockAndFrameTimeAlone) {
    const int32_t counts[BinCount] = {1, 2, 3, 4, 5, 6, 7};
    std::memcpy(binCounts, counts, sizeof counts);
    capturedTotal = 28;
    emitClock = 0.25f;
    frameMillis = 17.0f;

    layoutPegs();
    resetBalls();
    layoutPegs();

    EXPECT_EQ(std::memcmp(binCounts, counts, sizeof counts), 0);
    EXPECT_EQ(capturedTotal, 28);
    EXPECT_EQ(emitClock, 0.25f);
    EXPECT_EQ(frameMillis, 17.0f);
}

TEST_F(BoardTest, RestPositionsAfterResetTouchNoPeg) {
    // A free slot still takes part in the contact pass, so its rest position
    // must be out of reach: the pass then leaves the whole pool as it was.
    layoutPegs();
    std::srand(5);
    resetBalls();
    Ball before[BallCapacity];
    std::memcpy(before, balls, sizeof balls);
    frameMillis = 16.0f;
    stepBalls();
    EXPECT_EQ(std::memcmp(before, balls, sizeof balls), 0);
    EXPECT_TRUE(drawCalls().empty());
}

} // namespace
