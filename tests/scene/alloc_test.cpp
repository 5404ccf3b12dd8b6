// Frames allocate nothing: after a warm-up, many frames of update, drawing and
// buffer swap make no heap allocation from our code (see allochooks.h for how
// that is counted).
#include "allochooks.h"
#include "scenario.h"
#include "scenefixture.h"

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
    putBallsInFlight(GetParam().ballsInFlight);
    // Lets Mesa build whatever it keeps for this state, as long as the counted
    // frames: balls released meanwhile may reach a drawing path first used
    // later (a run of copies long enough to be instanced over our GL layer).
    runFrames(300);
    const int32_t countedBefore = capturedTotal;

    startCountingAllocations();
    runFrames(300);
    const AllocationCount count = stopCountingAllocations();

    EXPECT_EQ(count.mallocs, 0);
    EXPECT_EQ(count.news, 0);
    EXPECT_TRUE(countBallsInFlight() > 0 || capturedTotal > countedBefore)
        << "the frames had no ball to draw";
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
