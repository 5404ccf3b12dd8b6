// What a frame sends to the GPU through the layer, and the benchmark's floor:
// the bytes uploaded a frame stay within budget, a frame that repeats the
// last one's primitives uploads no indices, and a recorded frame replayed
// straight to WebGL draws the same picture with the same uploads.
#include "comparecases.h"
#include "gl11/host.h"
#include "replay.h"

#include "board.h"
#include "seam.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace gl11;

namespace {

bool instancesExpected() {
    const char* instancing = std::getenv("PEGDROP_WEBGL_INSTANCING");
    return !instancing || std::strcmp(instancing, "off") != 0;
}

class FrameTest : public ::testing::Test {
  protected:
    // The threshold fixed: frames drawn one way, not as the layer's timing
    // of Mesa's frames would choose.
    void SetUp() override {
        setGlLayerInstancedRun(DefaultInstancedRunVertices);
        ASSERT_TRUE(openGlWindow(gl));
    }
    void TearDown() override {
        shutdownScene();
        closeGlWindow(gl);
        setGlLayerInstancedRun(-1);
    }
    // One frame as the shell runs it: update, draw, the swap's flush.
    GlLayerStats frame(uint32_t millis) {
        updateScene(millis);
        drawScene();
        flushGlLayer();
        endGlFrameCapture();
        SDL_GL_SwapWindow(gl.window);
        return takeGlLayerStats();
    }
    GlWindow gl;
};

struct UploadCase {
    const char* name;
    int balls;
    uint32_t frameMillis;
};

class UploadTest : public FrameTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(UploadTest, AFrameUploadsAtMostSixMegabytes) {
    const UploadCase& u = GetParam();
    startCompareScene({u.name, u.balls, 0, 0, 0.0f, 0});
    for (int i = 0; i < 5; ++i) {
        frame(u.frameMillis);
    }
    const int inFlight = [] {
        int count = 0;
        for (const Ball& ball : balls) {
            count += ball.active == 1 ? 1 : 0;
        }
        return count;
    }();
    const GlLayerStats stats = frame(u.frameMillis);
    const uint64_t total = stats.vertexBytes + stats.indexBytes + stats.uniformBytes;
    std::printf("%s: %d balls drawn, %u vertices, %llu bytes uploaded (vertices %llu, indices "
                "%llu, uniforms %llu), %u draws\n",
                u.name, inFlight, stats.vertices, static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(stats.vertexBytes),
                static_cast<unsigned long long>(stats.indexBytes),
                static_cast<unsigned long long>(stats.uniformBytes), stats.draws);
    EXPECT_LE(total, 6000000u);
    // Mesa's contexts draw instances: a kept shape under a translation uploads
    // its offset and colour, not its vertices.
    if (instancesExpected()) {
        EXPECT_LE(total, 100000u) << "kept shapes drawn as instances";
    }
    EXPECT_LE(stats.draws, 8u) << "one draw per state change and 65536 vertices";
    if (u.frameMillis == 0) {
        EXPECT_EQ(stats.indexBytes, 0u) << "the same primitives as the frame before";
        EXPECT_EQ(stats.uniformBytes, 0u) << "the same state as the frame before";
    }
}

INSTANTIATE_TEST_SUITE_P(Pools, UploadTest,
                         ::testing::Values(UploadCase{"NoBall", 0, 16},
                                           UploadCase{"SeventyBalls", 70, 16},
                                           UploadCase{"FullPool", BallCapacity, 16},
                                           UploadCase{"FullPoolStill", BallCapacity, 0}),
                         [](const ::testing::TestParamInfo<UploadCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FrameTest, AReplayedFrameDrawsTheSamePictureWithTheSameUploads) {
    startCompareScene({"FullPool", BallCapacity, 0, 0, 0.0f, 0});
    frame(16);
    ASSERT_FALSE(glFrameCaptured());
    captureGlFrame();
    const GlLayerStats recorded = frame(16);
    ASSERT_TRUE(glFrameCaptured());
    const Frame original = readBackBuffer();

    // Other frames in between: other balls, other bars, then the replay.
    for (int i = 0; i < 30; ++i) {
        frame(16);
    }
    ASSERT_FALSE(readBackBuffer().rgb == original.rgb) << "the frames in between look the same";
    takeGlLayerStats();
    const GlLayerStats replayed = replayGlFrame();
    EXPECT_TRUE(readBackBuffer().rgb == original.rgb);
    EXPECT_EQ(replayed.vertexBytes, recorded.vertexBytes);
    EXPECT_EQ(replayed.indexBytes, recorded.indexBytes);
    EXPECT_EQ(replayed.draws, recorded.draws);

    // The layer draws right after a replay, and a replay repeats.
    const GlLayerStats after = frame(16);
    EXPECT_GT(after.draws, 0u);
    replayGlFrame();
    EXPECT_TRUE(readBackBuffer().rgb == original.rgb);
    dropGlFrame();
    EXPECT_FALSE(glFrameCaptured());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameTest, AStagedFrameAsItsSingleBatchDrawsTheSamePictureInFewerDraws) {
    startCompareScene({"FullPool", BallCapacity, 0, 0, 0.0f, 0});
    const int chosen = glLayerInstancedRun();
    setGlLayerInstancedRun(INT_MAX); // every run staged: a frame of staged batches
    frame(16);
    captureGlFrame();
    const GlLayerStats recorded = frame(16);
    ASSERT_TRUE(glFrameCaptured());
    ASSERT_TRUE(singleBatchCaptured());
    const Frame original = readBackBuffer();
    for (int i = 0; i < 30; ++i) {
        frame(16);
    }
    ASSERT_FALSE(readBackBuffer().rgb == original.rgb) << "the frames in between look the same";
    const GlLayerStats single = replaySingleBatchFrame();
    EXPECT_TRUE(readBackBuffer().rgb == original.rgb);
    EXPECT_LT(single.draws, recorded.draws) << "batches of one state merged";
    EXPECT_GT(single.draws, 0u);

    // A frame with instanced draws has no single batch.
    setGlLayerInstancedRun(0);
    if (instancesExpected()) {
        captureGlFrame();
        frame(16);
        ASSERT_TRUE(glFrameCaptured());
        EXPECT_FALSE(singleBatchCaptured());
        EXPECT_EQ(replaySingleBatchFrame().draws, 0u);
    }
    setGlLayerInstancedRun(chosen);
    dropGlFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
