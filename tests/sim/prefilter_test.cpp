// The ball pass skips the square root when one component alone already
// keeps the ball out of reach. That shortcut must change no bit: here the
// pass is compared with a contact that always forms the distance.
#include "fixture.h"
#include "ballreference.h"
#include "scenario.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <random>
#include <vector>

namespace {

float narrow(double value) {
    return static_cast<float>(value);
}

class PrefilterTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        parkAllSlots();
    }

    // Contacts alone: free slots with no frame time are only pushed. Puts the
    // samples into the pool, runs one pass and checks each against the reference.
    // Each sample goes into the slot of its index in a pool-sized batch, so
    // that even and odd slots both come up.
    static int checkSamples(const std::vector<Ball>& samples, ReferencePass& reference) {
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
                const Ball expected = reference.contactsOf(samples[first + i], int(i));
                EXPECT_TRUE(sameBall(expected, ball))
                    << "ball at " << samples[first + i].x << ", " << samples[first + i].y
                    << " moving " << samples[first + i].vx << ", " << samples[first + i].vy
                    << " in slot " << i;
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
    ReferencePass reference;
    const int contacts = checkSamples(samples, reference);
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
    ReferencePass reference;
    const int contacts = checkSamples(samples, reference);
    EXPECT_GT(contacts, 0);
    EXPECT_GT(reference.centredContacts, 0); // straight above and below, within reach
}

TEST_F(PrefilterTest, SameBitsAsTheFullFormulaForCentresStraightAboveOrBelowAPeg) {
    // Where the ball is stepped aside before its push-out: every peg of the
    // board, at heights from a hair to just out of reach, above and below,
    // and with the ball's x one step off the peg's on either side.
    layoutPegs();
    const float rsum = narrow(double(0.075f) + 0.2f);
    const float heights[] = {1e-30f, 1e-6f, 0.05f, 0.2f, 0.27f, std::nextafter(rsum, 0.0f), rsum};
    std::vector<Ball> samples;
    for (int i = 0; i < pegCount; ++i) {
        const Peg& peg = pegs[i];
        const float xs[] = {peg.x, std::nextafter(peg.x, -1.0f), std::nextafter(peg.x, 1.0f)};
        for (float x : xs) {
            for (float h : heights) {
                for (float y : {peg.y + h, peg.y - h}) {
                    for (float vx : {0.0f, 0.003f}) {
                        // Even and odd slots in turn for the same ball.
                        samples.push_back(Ball{x, y, 0.0f, vx, -0.02f, 0.0f, 0.075f, 0});
                        samples.push_back(samples.back());
                    }
                }
            }
        }
    }
    ReferencePass reference;
    checkSamples(samples, reference);
    EXPECT_GT(reference.centredContacts, 800);
}

TEST_F(PrefilterTest, SameBitsAsTheFullFormulaThroughALongRun) {
    // The real frames: emission, then the pass. Each slot's state after its
    // contacts is seen at its draw (balls in flight) or after the pass (free
    // slots), and must match the reference applied to the state before.
    startRun(99);
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> frameTime(0, 40);
    Ball before[BallCapacity];
    ReferencePass reference;
    int contacts = 0;
    for (int frame = 0; frame < 10000; ++frame) {
        updateSimulation(frame % 500 == 499 ? 1000u : frameTime(random));
        std::memcpy(before, balls, sizeof balls);
        clearDrawCalls();
        stepBalls();
        size_t call = 0;
        for (int i = 0; i < BallCapacity; ++i) {
            const Ball expected = reference.contactsOf(before[i], i);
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
    EXPECT_GT(reference.centredContacts, 0); // some balls were dropped exactly above the top peg
}

} // namespace
