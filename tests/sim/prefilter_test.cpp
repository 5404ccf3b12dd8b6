// The ball pass skips the square root when one component alone already
// keeps the ball out of reach. That shortcut must change no bit: here the
// pass is compared with a contact that always forms the distance.
#include "emit.h"
#include "fixture.h"
#include "frametime.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <random>
#include <vector>

namespace {

float narrow(double value) {
    return static_cast<float>(value);
}

// The contact written straight from its formulas, root always taken.
void referenceContact(Ball& ball, const Peg& peg) {
    const float dx = narrow(double(peg.x) - ball.x);
    const float dy = narrow(double(peg.y) - ball.y);
    const float d = narrow(std::sqrt(double(dx) * dx + double(dy) * dy));
    const float rsum = narrow(double(ball.radius) + peg.radius);
    if (!(d < rsum)) {
        return;
    }
    if (d == 0.0f) {
        ball.y = narrow(double(ball.y) + rsum);
    } else {
        ball.x = narrow(ball.x - double(rsum) * dx / d);
        ball.y = narrow(ball.y - double(rsum) * dy / d);
    }
    const Vec3 m = {narrow(double(ball.x) - peg.x), narrow(double(ball.y) - peg.y), 0.0f};
    const float l = narrow(std::sqrt(dot2(m, m)));
    const Vec3 n = {narrow(m.x / double(l)), narrow(m.y / double(l)), 0.0f};
    const Vec3 u = {-ball.vx, -ball.vy, 0.0f};
    const float s = narrow(dot2(n, u));
    ball.vx = narrow((2.0 * s * n.x - u.x) * double(BounceDamping));
    ball.vy = narrow((2.0 * s * n.y - u.y) * double(BounceDamping));
}

Ball referenceContacts(Ball ball) {
    for (int i = 0; i < pegCount; ++i) {
        referenceContact(ball, pegs[i]);
    }
    return ball;
}

class PrefilterTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        parkAllSlots();
    }

    // Contacts alone: free slots with no frame time are only pushed. Puts the
    // samples into the pool, runs one pass and checks each against the reference.
    static int checkSamples(const std::vector<Ball>& samples) {
        int contacts = 0;
        for (size_t first = 0; first < samples.size(); first += BallCapacity) {
            parkAllSlots();
            const size_t count = std::min<size_t>(BallCapacity, samples.size() - first);
            for (size_t i = 0; i < count; ++i) {
                balls[i] = samples[first + i];
                balls[i].active = 0;
            }
            frameMillis = 0.0f;
            stepBalls();
            for (size_t i = 0; i < count; ++i) {
                const Ball& ball = balls[i];
                const Ball expected = referenceContacts(samples[first + i]);
                EXPECT_TRUE(sameBall(expected, ball))
                    << "ball at " << samples[first + i].x << ", " << samples[first + i].y
                    << " moving " << samples[first + i].vx << ", " << samples[first + i].vy;
                contacts += !sameBall(expected, samples[first + i]);
            }
        }
        return contacts;
    }
};

TEST_F(PrefilterTest, SameBitsAsTheFullFormulaAroundEveryPeg) {
    layoutPegs();
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> pegIndex(0, 35);
    std::uniform_real_distribution<float> offset(-0.35f, 0.35f);
    std::uniform_real_distribution<float> speed(-0.05f, 0.05f);
    std::vector<Ball> samples;
    for (int sample = 0; sample < 200000; ++sample) {
        const Peg& peg = pegs[pegIndex(random)];
        samples.push_back(Ball{peg.x + offset(random), peg.y + offset(random), 0.0f, speed(random),
                               speed(random), 0.0f, 0.075f, 0});
    }
    const int contacts = checkSamples(samples);
    EXPECT_GT(contacts, 50000); // most samples really hit a peg
}

TEST_F(PrefilterTest, SameBitsAsTheFullFormulaOnTheEdgeOfReach) {
    // Components at, just inside and just outside the sum of the radii, with
    // the other component zero, tiny or small: where a shortcut would slip.
    pegs[0] = Peg{0.2f, 0.0f, 0.0f, 0.0f};
    pegCount = 1;
    const float rsum = narrow(double(0.075f) + 0.2f);
    const float reach[] = {rsum, std::nextafter(rsum, 0.0f), std::nextafter(rsum, 1.0f),
                           std::nextafter(std::nextafter(rsum, 0.0f), 0.0f)};
    const float across[] = {0.0f, 1e-30f, 1e-8f, 1e-5f, 1e-4f, 3e-3f, 0.01f};
    std::vector<Ball> samples;
    for (float r : reach) {
        for (float a : across) {
            for (int signs = 0; signs < 8; ++signs) {
                float dx = (signs & 1) ? -r : r;
                float dy = (signs & 2) ? -a : a;
                if (signs & 4) {
                    std::swap(dx, dy);
                }
                samples.push_back(Ball{-dx, -dy, 0.0f, 0.01f, -0.02f, 0.0f, 0.075f, 0});
            }
        }
    }
    const int contacts = checkSamples(samples);
    EXPECT_GT(contacts, 0);
}

TEST_F(PrefilterTest, SameBitsAsTheFullFormulaThroughALongRun) {
    // The real frames: emission, then the pass. Each slot's state after its
    // contacts is seen at its draw (balls in flight) or after the pass (free
    // slots), and must match the reference applied to the state before.
    layoutPegs();
    std::srand(99);
    resetBalls();
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> frameTime(0, 40);
    Ball before[BallCapacity];
    int contacts = 0;
    for (int frame = 0; frame < 10000; ++frame) {
        frameMillis = toFrameMillis(frame % 500 == 499 ? 1000u : frameTime(random));
        emitBall();
        std::memcpy(before, balls, sizeof balls);
        clearDrawCalls();
        stepBalls();
        size_t call = 0;
        for (int i = 0; i < BallCapacity; ++i) {
            const Ball expected = referenceContacts(before[i]);
            contacts += !sameBall(expected, before[i]);
            if (before[i].active == 1) {
                ASSERT_LT(call, drawCalls().size());
                ASSERT_EQ(drawCalls()[call].slot, i);
                ASSERT_TRUE(sameBall(expected, drawCalls()[call].ball))
                    << "frame " << frame << " slot " << i;
                ++call;
            } else {
                ASSERT_TRUE(sameBall(expected, balls[i])) << "frame " << frame << " slot " << i;
            }
        }
        ASSERT_EQ(call, drawCalls().size());
    }
    EXPECT_GT(capturedTotal, 100);
    EXPECT_GT(contacts, 1000);
}

} // namespace
