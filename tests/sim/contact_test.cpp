// Contacts of a ball with a peg, each case on a board of its own so that
// only the pegs named in the test take part.
#include "fixture.h"

#include <cmath>
#include <limits>
#include <ostream>

namespace {

// The sum of the radii as the pass forms it: single-precision radii added in
// double precision and stored in single precision.
const float Rsum = static_cast<float>(static_cast<double>(0.075f) + 0.2f);

// The distance as the pass forms it: exact squares, double sum and root,
// narrowed when stored.
float narrowedDistance(float dx, float dy) {
    return static_cast<float>(
        std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

class ContactTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        parkAllSlots();
        frameMillis = 0.0f; // only contacts change a ball
    }

    static void usePegs(std::initializer_list<std::pair<float, float>> centres) {
        pegCount = 0;
        for (const auto& [x, y] : centres) {
            pegs[pegCount++] = Peg{0.2f, x, y, 0.0f};
        }
    }
};

TEST_F(ContactTest, CentreOnTheRadiusSumIsNoContactOneStepCloserIs) {
    usePegs({{0.0f, 0.0f}});
    // A diagonal offset whose narrowed distance is exactly rsum while neither
    // component alone reaches it; found by walking dy an ulp at a time.
    const float diagX = 0.165f;
    float inside = static_cast<float>(std::sqrt(static_cast<double>(Rsum) * Rsum - 0.165 * 0.165));
    while (narrowedDistance(diagX, inside) >= Rsum) {
        inside = std::nextafter(inside, 0.0f);
    }
    const float onRadius = std::nextafter(inside, 1.0f);
    ASSERT_EQ(narrowedDistance(diagX, onRadius), Rsum);
    // Unnarrowed, that distance is still short of rsum: only a distance stored
    // in single precision before the test makes this offset no contact.
    ASSERT_LT(std::sqrt(double(diagX) * diagX + double(onRadius) * onRadius), double(Rsum));

    struct Offset {
        float touchX, touchY, closerX, closerY;
    };
    const float closer = std::nextafter(Rsum, 0.0f);
    const Offset offsets[] = {
        {0.0f, Rsum, 0.0f, closer},       {0.0f, -Rsum, 0.0f, -closer},
        {Rsum, 0.0f, closer, 0.0f},       {-Rsum, 0.0f, -closer, 0.0f},
        {diagX, onRadius, diagX, inside}, {-diagX, -onRadius, -diagX, -inside},
    };
    for (const Offset& o : offsets) {
        SCOPED_TRACE(testing::Message() << "offset " << o.touchX << ", " << o.touchY);
        const Ball touching = putBall(0, o.touchX, o.touchY, 0.01f, -0.02f);
        stepBalls();
        EXPECT_EQ(balls[0].x, touching.x);
        EXPECT_EQ(balls[0].y, touching.y);
        EXPECT_EQ(balls[0].vx, touching.vx);
        EXPECT_EQ(balls[0].vy, touching.vy);

        putBall(0, o.closerX, o.closerY, 0.01f, -0.02f);
        stepBalls();
        EXPECT_NEAR(std::hypot(balls[0].x, balls[0].y), 2 * Rsum, 1e-6);
    }
}

struct CentredCase {
    float pegX, pegY;
    float offset; // height of the ball's centre above the peg's; below when negative
    float speed;  // towards the peg
    int slot;
};
std::ostream& operator<<(std::ostream& out, const CentredCase& c) {
    return out << "peg " << c.pegX << ", " << c.pegY << " offset " << c.offset << " speed "
               << c.speed << " slot " << c.slot;
}

class StraightAbove : public ContactTest, public ::testing::WithParamInterface<CentredCase> {};

// Straight above or below the peg, the ball first takes one float step to the
// right from an even slot, to the left from an odd one; from there on it is
// pushed, turned and damped exactly like a ball placed one step aside.
TEST_P(StraightAbove, StepsOneFloatAsideThenBouncesLikeABallPlacedThere) {
    const CentredCase c = GetParam();
    usePegs({{c.pegX, c.pegY}});
    const int side = c.slot % 2 == 0 ? 1 : -1;
    const float aside = std::nextafter(c.pegX, side * std::numeric_limits<float>::infinity());
    const float y = c.pegY + c.offset;
    const float vy = c.offset > 0.0f ? -c.speed : c.speed;
    putBall(c.slot, aside, y, 0.0f, vy);
    stepBalls();
    const Ball placedAside = balls[c.slot];

    putBall(c.slot, c.pegX, y, 0.0f, vy);
    stepBalls();
    const Ball& ball = balls[c.slot];
    EXPECT_TRUE(sameBall(ball, placedAside)) << "x " << ball.x << " vs " << placedAside.x << ", vx "
                                             << ball.vx << " vs " << placedAside.vx;
    // Still, to the eye, lifted (or lowered) by the radius sum and bounced
    // at a sixteenth; but now a little to its side, and drifting that way.
    EXPECT_GT(side * (ball.x - c.pegX), 0.0f);
    EXPECT_NEAR(ball.x, c.pegX, 1e-4);
    EXPECT_GT(side * ball.vx, 0.0f);
    const float away = c.offset > 0.0f ? 1.0f : -1.0f;
    EXPECT_FLOAT_EQ(ball.y, static_cast<float>(double(y) + away * double(Rsum)));
    EXPECT_FLOAT_EQ(ball.vy, -vy / 16);
}

INSTANTIATE_TEST_SUITE_P(ContactTest, StraightAbove,
                         ::testing::Values(CentredCase{0.5f, 0.5f, 0.05f, 0.001f, 0},
                                           CentredCase{0.5f, 0.5f, 0.05f, 0.001f, 1},
                                           CentredCase{0.5f, 0.5f, 0.27f, 0.125f, 498},
                                           CentredCase{0.5f, 0.5f, 0.01f, 0.003f, 499},
                                           CentredCase{1.0f, -2.5f, 0.2f, 0.01f, 2},
                                           CentredCase{1.0f, -2.5f, 0.2f, 0.01f, 3},
                                           CentredCase{-2.5f, -5.5f, -0.1f, 0.02f, 4},
                                           CentredCase{-2.5f, -5.5f, -0.1f, 0.02f, 7}));

struct OverlapCase {
    double angle; // direction from the peg to the ball, radians
    float distance;
    float vx, vy;
};
std::ostream& operator<<(std::ostream& out, const OverlapCase& c) {
    return out << "angle " << c.angle << " distance " << c.distance << " velocity " << c.vx << ", "
               << c.vy;
}

class Overlap : public ContactTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(Overlap, EndsAtDistancePlusRadiusSumOnTheSameLine) {
    const OverlapCase c = GetParam();
    const float px = 1.0f, py = -2.5f;
    usePegs({{px, py}});
    const float ox = static_cast<float>(c.distance * std::cos(c.angle));
    const float oy = static_cast<float>(c.distance * std::sin(c.angle));
    putBall(0, px + ox, py + oy, c.vx, c.vy);
    const double before = std::hypot(double(balls[0].x) - px, double(balls[0].y) - py);
    stepBalls();
    const double nx = double(balls[0].x) - px, ny = double(balls[0].y) - py;
    EXPECT_NEAR(std::hypot(nx, ny), before + Rsum, 2e-6);
    EXPECT_NEAR(ox * ny - oy * nx, 0.0, 2e-6 * c.distance); // same line...
    EXPECT_GT(ox * nx + oy * ny, 0.0);                      // ...same side
}

TEST_P(Overlap, ReflectsTheNormalComponentAndDampsTheWholeVelocity) {
    const OverlapCase c = GetParam();
    usePegs({{0.0f, 0.0f}});
    const double nx = std::cos(c.angle), ny = std::sin(c.angle);
    putBall(0, static_cast<float>(c.distance * nx), static_cast<float>(c.distance * ny), c.vx,
            c.vy);
    const double along = c.vx * nx + c.vy * ny, across = -c.vx * ny + c.vy * nx;
    stepBalls();
    const Ball& ball = balls[0];
    // Whether the ball was moving towards the peg or away from it, the
    // component along the normal leaves pointing away, at a sixteenth.
    EXPECT_NEAR(ball.vx * nx + ball.vy * ny, -along / 16, 1e-7);
    EXPECT_NEAR(-ball.vx * ny + ball.vy * nx, across / 16, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(
    ContactTest, Overlap,
    ::testing::Values(OverlapCase{0.3, 0.1f, 0.0f, 0.0f},        // at rest
                      OverlapCase{1.2, 0.2f, 0.003f, -0.02f},    // falling on it
                      OverlapCase{2.5, 0.27f, -0.01f, 0.004f},   // moving away
                      OverlapCase{-0.7, 0.05f, 0.02f, -0.02f},   // moving away, below it
                      OverlapCase{-2.0, 0.15f, 0.0f, 0.05f},     // approaching from below
                      OverlapCase{3.14159, 0.001f, 0.01f, 0.0f}, // moving away, left
                      OverlapCase{0.0, 0.274f, -0.04f, 0.0f}));  // head on from the right

TEST_F(ContactTest, TwoPegsAreMetInIndexOrderEachOnce) {
    // The first peg pushes the ball onto the second, which pushes it back
    // onto the first; that one is not looked at again in this pass.
    usePegs({{0.0f, 0.0f}, {0.5f, 0.0f}});
    putBall(0, 0.1f, 0.0f, -0.032f, 0.0f);
    stepBalls();
    EXPECT_NEAR(balls[0].x, 0.1f, 1e-6);
    EXPECT_EQ(balls[0].y, 0.0f);
    EXPECT_FLOAT_EQ(balls[0].vx, -0.032f / 256);
    EXPECT_EQ(balls[0].vy, 0.0f);

    // The other way round the ball first misses the peg at 0.5, then the
    // one at 0 pushes it onto it, and the pass is over.
    usePegs({{0.5f, 0.0f}, {0.0f, 0.0f}});
    putBall(0, 0.1f, 0.0f, -0.032f, 0.0f);
    stepBalls();
    EXPECT_NEAR(balls[0].x, 0.1f + Rsum, 1e-6);
    EXPECT_FLOAT_EQ(balls[0].vx, 0.032f / 16);
}

struct CentreCase {
    float pegX, pegY, vx, vy;
};
std::ostream& operator<<(std::ostream& out, const CentreCase& c) {
    return out << "peg " << c.pegX << ", " << c.pegY << " velocity " << c.vx << ", " << c.vy;
}

class OnThePegsCentre : public ContactTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(OnThePegsCentre, GoesStraightUpByTheRadiusSum) {
    const CentreCase c = GetParam();
    usePegs({{c.pegX, c.pegY}});
    putBall(0, c.pegX, c.pegY, c.vx, c.vy);
    stepBalls();
    const Ball& ball = balls[0];
    EXPECT_EQ(ball.x, c.pegX);
    EXPECT_EQ(ball.y, static_cast<float>(static_cast<double>(c.pegY) + Rsum));
    // Normal (0, 1): vertical component reversed, both damped.
    EXPECT_EQ(ball.vx, c.vx / 16);
    EXPECT_EQ(ball.vy, -c.vy / 16);
}

INSTANTIATE_TEST_SUITE_P(ContactTest, OnThePegsCentre,
                         ::testing::Values(CentreCase{0.0f, 0.0f, 0.0f, 0.0f},
                                           CentreCase{0.0f, 0.0f, 0.0f, -0.02f},
                                           CentreCase{1.0f, -2.5f, 0.016f, -0.032f},
                                           CentreCase{-3.0f, -6.5f, -0.01f, 0.01f}));

TEST_F(ContactTest, PegsPastTheCountTakeNoPart) {
    usePegs({{5.0f, 5.0f}});
    pegs[1] = Peg{0.2f, 0.0f, 0.0f, 0.0f};
    pegs[PegCapacity - 1] = Peg{0.2f, 0.0f, 0.0f, 0.0f};
    const Ball ball = putBall(0, 0.0f, 0.1f, 0.0f, -0.01f);
    stepBalls();
    EXPECT_EQ(balls[0].y, ball.y);
    EXPECT_EQ(balls[0].vy, ball.vy);
}

TEST_F(ContactTest, FreeSlotIsPushedOutButNeitherDrawnNorMoved) {
    usePegs({{0.0f, 0.0f}});
    putBall(7, 0.0f, 0.1f, 0.0f, 0.0f, 0);
    frameMillis = 16.0f;
    stepBalls();
    EXPECT_EQ(balls[7].active, 0);
    // Straight above the peg: stepped aside to the left, an odd slot, by far
    // less than anything the eye could see.
    EXPECT_LT(balls[7].x, 0.0f);
    EXPECT_GT(balls[7].x, -1e-30f);
    EXPECT_EQ(balls[7].y, static_cast<float>(0.1 + Rsum)); // pushed, not stepped
    EXPECT_EQ(balls[7].vx, 0.0f);
    EXPECT_EQ(balls[7].vy, 0.0f); // zero velocity reflects to zero, no gravity
    EXPECT_TRUE(drawCalls().empty());
}

} // namespace
