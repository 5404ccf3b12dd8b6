// One drop in 200 puts a ball exactly above the top peg. Such a ball must
// roll off like any other and free its slot; and so must the board keep
// counting over runs far longer than anyone watches.
#include "fixture.h"
#include "grid.h"
#include "scenario.h"

#include <cmath>

namespace {

constexpr float FrameMillis = 16.0f;

struct DropCase {
    int slot;
    float y; // from the drop grid: lowest, middle, highest
};

std::ostream& operator<<(std::ostream& out, const DropCase& c) {
    return out << "slot " << c.slot << " from y " << c.y;
}

class DroppedAboveTheTopPeg : public SimTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DroppedAboveTheTopPeg, RollsOffToItsSlotsSideAndIsCounted) {
    const DropCase c = GetParam();
    layoutPegs();
    parkAllSlots();
    ASSERT_EQ(gridX(99), pegs[0].x); // the drop the generator gives one time in 200
    putBall(c.slot, gridX(99), c.y, 0.0f, 0.0f);
    frameMillis = FrameMillis;
    int frames = 0;
    float xBelowTopPeg = pegs[0].x;
    while (balls[c.slot].active == 1 && frames < 1500) {
        const float yBefore = balls[c.slot].y;
        stepBalls();
        clearDrawCalls();
        ++frames;
        if (yBefore >= pegs[0].y && balls[c.slot].y < pegs[0].y) {
            xBelowTopPeg = balls[c.slot].x; // first time past the top peg's centre
        }
    }
    EXPECT_EQ(balls[c.slot].active, 0) << "still in flight after " << frames << " frames at "
                                       << balls[c.slot].x << ", " << balls[c.slot].y;
    EXPECT_EQ(capturedTotal, 1);
    // Even slots roll off to the right, odd ones to the left, and clear of
    // the peg: a step aside of a float is not enough to pass it.
    const float side = c.slot % 2 == 0 ? 1.0f : -1.0f;
    EXPECT_GT(side * (xBelowTopPeg - pegs[0].x), 0.1f) << "frames " << frames;
}

INSTANTIATE_TEST_SUITE_P(CentredBall, DroppedAboveTheTopPeg,
                         ::testing::Values(DropCase{0, gridY(0)}, DropCase{1, gridY(0)},
                                           DropCase{2, gridY(49)}, DropCase{3, gridY(49)},
                                           DropCase{498, gridY(99)}, DropCase{499, gridY(99)}));

using LongRun = SimTest;

// The sanitized build runs the pass some 25 times slower; it makes a tenth of
// the run, the plain and the Windows builds the whole of it.
#ifdef PEGDROP_SANITIZED
constexpr int LongRunFrames = 200000;
#else
constexpr int LongRunFrames = 2000000;
#endif

// The headless runner's seed 3, which once filled the pool with balls stuck
// on the top peg: frames of 16 ms from the program's own start-up, for about
// nine hours of frame time.
TEST_F(LongRun, KeepsCountingWithAFewBallsInFlight) {
    startRun(3);
    long releases = 0;
    int mostInFlight = 0;
    for (int frame = 1; frame <= LongRunFrames; ++frame) {
        runHeadlessFrame(16);
        releases += emitClock == 0.0f; // with 16 ms frames the clock is 0 only after a release
        clearDrawCalls();
        if (frame % 10000 != 0) {
            continue;
        }
        const int inFlight = countBallsInFlight();
        mostInFlight = inFlight > mostInFlight ? inFlight : mostInFlight;
        ASSERT_EQ(capturedTotal, binSum()) << "frame " << frame;
        // Every release is in flight, counted, or caught outside the bins
        // (on an edge or beyond the outer ones), which hardly ever happens.
        const long uncounted = releases - inFlight - capturedTotal;
        ASSERT_GE(uncounted, 0) << "frame " << frame;
        ASSERT_LE(uncounted, releases / 1000) << "frame " << frame;
        for (int i = 0; i < BallCapacity; ++i) {
            const Ball& b = balls[i];
            ASSERT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.vx) &&
                        std::isfinite(b.vy))
                << "frame " << frame << " slot " << i;
        }
        if (frame == LongRunFrames / 2) {
            EXPECT_LT(inFlight, 150);
        }
    }
    // A release every 7th frame; each ball takes well under 150 of them.
    EXPECT_EQ(releases, LongRunFrames / 7);
    EXPECT_LT(mostInFlight, 150);
    EXPECT_GT(capturedTotal, LongRunFrames / 7 - 150 - releases / 1000);
}

} // namespace
