// Test controls of the test page only (never linked into the shipped page):
// what the browser tests read of the program, called from the page's script,
// over the backend's shared test controls (testcontrol.h).
#include "board.h"
#include "fixedscene.h"
#include "records.h"
#include "scene.h"
#include "seam.h"
#include "testcontrol.h"

#include <emscripten.h>

#include "gl11/host.h"
#include "replay.h"

namespace {

float longestFrameMillis;
double lastFrameBytes = -1; // uploaded by the GL layer in the last frame
// Every frame's time as the simulation had it, summed: what the page's own
// record of the frame times is checked against.
double framesSwapped = 0;
double frameMillisSum = 0;
double frameMillisSquares = 0;

// After each buffer swap: the simulation's frame time, so a test can tell
// that no frame took the time the page was hidden.
void afterSwap() {
    if (frameMillis > longestFrameMillis) {
        longestFrameMillis = frameMillis;
    }
    framesSwapped += 1;
    frameMillisSum += frameMillis;
    frameMillisSquares += double(frameMillis) * frameMillis;
    endGlFrameCapture(); // the swap ends a frame being recorded for the benchmark's floor
    const gl11::GlLayerStats stats = gl11::takeGlLayerStats();
    lastFrameBytes = static_cast<double>(stats.vertexBytes + stats.indexBytes + stats.uniformBytes);
}

// Set as the page's program starts, before its first frame.
[[maybe_unused]] const bool swapsWatched = (testOnSwap(afterSwap), true);

} // namespace

extern "C" {

// The clock stopped: every frame is 0 ms, so nothing moves, is released or counted.
EMSCRIPTEN_KEEPALIVE void pegdropTestFreezeClock() {
    testStopClock(true);
}
// The fixed picture of the board: the clock stops (frames of 0 ms) and the
// pool and counts are set as the native picture has them.
EMSCRIPTEN_KEEPALIVE void pegdropTestFixScene(int balls) {
    pegdropTestFreezeClock();
    setFixedScene(balls);
}
EMSCRIPTEN_KEEPALIVE double pegdropTestFrameBytes() {
    return lastFrameBytes;
}
EMSCRIPTEN_KEEPALIVE int pegdropTestDraws() {
    return 1;
}
// The benchmark's floor: the next frame's WebGL calls recorded, then issued
// again on their own (with the program waiting in a hidden page meanwhile).
EMSCRIPTEN_KEEPALIVE void pegdropTestCaptureFrame() {
    captureGlFrame();
}
EMSCRIPTEN_KEEPALIVE int pegdropTestFrameCaptured() {
    return glFrameCaptured() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void pegdropTestReplayFrame() {
    replayGlFrame();
}
// The captured frame as its single batch (benchmark floor); 0 when it has none.
EMSCRIPTEN_KEEPALIVE int pegdropTestReplaySingleBatch() {
    return replaySingleBatchFrame().draws > 0 ? 1 : 0;
}
// The GL layer instances runs of copies from this many vertices (the
// benchmark's --instanced-run).
EMSCRIPTEN_KEEPALIVE void pegdropTestInstancedRun(int vertices) {
    gl11::setGlLayerInstancedRun(vertices);
}

EMSCRIPTEN_KEEPALIVE int pegdropTestCaptured() {
    return capturedTotal;
}
EMSCRIPTEN_KEEPALIVE int pegdropTestBin(int bin) {
    return bin >= 0 && bin < BinCount ? binCounts[bin] : -1;
}
EMSCRIPTEN_KEEPALIVE int pegdropTestKeyDown(int virtualKey) {
    return sceneKeys && virtualKey >= 0 && virtualKey < 256 ? sceneKeys->down[virtualKey] : -1;
}
// The client size of the last WM_SIZE (width in the low 16 bits), 0 if none.
EMSCRIPTEN_KEEPALIVE int pegdropTestLastSize() {
    const pegdrop::platform::WindowEntry* window = pegdrop::platform::firstWindow();
    return window ? static_cast<int>(window->lastSizeParam) : 0;
}
// The frames swapped so far, the sum of their frame times and of their squares.
EMSCRIPTEN_KEEPALIVE double pegdropTestFramesSwapped() {
    return framesSwapped;
}
EMSCRIPTEN_KEEPALIVE double pegdropTestFrameMillisSum() {
    return frameMillisSum;
}
EMSCRIPTEN_KEEPALIVE double pegdropTestFrameMillisSquares() {
    return frameMillisSquares;
}
EMSCRIPTEN_KEEPALIVE double pegdropTestTakeLongestFrame() {
    const double longest = longestFrameMillis;
    longestFrameMillis = 0;
    return longest;
}
}
