// Frames allocate nothing: after a warm-up, many frames of update, drawing and
// buffer swap make no heap allocation from our code (see allochooks.h for how
// that is counted).
#include "allochooks.h"
#include "scenefixture.h"

#include <cmath>
#include <string>

namespace {

struct FrameCase {
    const char* name;
    int ballsInFlight; // placed over the board before the warm-up
    uint32_t frameMillis;
};

void PrintTo(const FrameCase& frames, std::ostream* os) {
    *os << frames.name;
}

class FrameAllocationTest : public SceneTest, public ::testing::WithParamInterface<FrameCase> {
  protected:
    void runFrames(int count) {
        for (int i = 0; i < count; ++i) {
            updateScene(GetParam().frameMillis);
            drawScene();
            SDL_GL_SwapWindow(gl.window);
        }
    }
};

TEST_P(FrameAllocationTest, FramesAllocateNothing) {
    // Spread over the board with the golden-ratio sequence: no two balls alike.
    for (int i = 0; i < GetParam().ballsInFlight; ++i) {
        Ball& ball = balls[i];
        ball.active = 1;
        ball.x = static_cast<float>(-2.9 + std::fmod(i * 0.6180339887, 1.0) * 6.8);
        ball.y = static_cast<float>(-6.0 + std::fmod(i * 0.7548776662, 1.0) * 7.5);
        ball.vx = static_cast<float>(std::fmod(i * 0.5698402910, 1.0) * 0.002 - 0.001);
    }
    runFrames(60); // lets Mesa build whatever it keeps for this state
    const int32_t countedBefore = capturedTotal;

    startCountingAllocations();
    runFrames(300);
    const AllocationCount count = stopCountingAllocations();

    EXPECT_EQ(count.mallocs, 0);
    EXPECT_EQ(count.news, 0);
    int inFlight = 0;
    for (const Ball& ball : balls) {
        inFlight += ball.active == 1 ? 1 : 0;
    }
    EXPECT_TRUE(inFlight > 0 || capturedTotal > countedBefore) << "the frames had no ball to draw";
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameAllocationTest,
                         ::testing::Values(FrameCase{"EmptyBoardSteadyFrames", 0, 16},
                                           FrameCase{"FullPool", BallCapacity, 16},
                                           FrameCase{"LongFrames", 40, 250},
                                           FrameCase{"StoppedClock", 40, 0}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
