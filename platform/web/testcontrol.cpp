// Test controls of the test page only (never linked into the shipped page):
// what the browser tests read of the program, called from the page's script.
#include "board.h"
#include "fixedscene.h"
#include "scene.h"
#include "seam.h"
#include "weblayer.h"

#include <emscripten.h>

#ifndef PEGDROP_WEB_STUB_GL
#include "gllayer.h"
#endif

namespace {

float longestFrameMillis;
bool clockFrozen;
DWORD frozenTick;
double lastFrameBytes = -1; // uploaded by the GL layer in the last frame

} // namespace

// Called by the buffer swap when defined: the simulation's frame time, so a
// test can tell that no frame took the time the page was hidden.
extern "C" void pegdropTestFrameHook() {
    if (frameMillis > longestFrameMillis) {
        longestFrameMillis = frameMillis;
    }
#ifndef PEGDROP_WEB_STUB_GL
    const GlLayerStats stats = takeGlLayerStats();
    lastFrameBytes = static_cast<double>(stats.vertexBytes + stats.indexBytes + stats.uniformBytes);
#endif
}

// Called by GetTickCount when defined: a frozen clock makes every frame 0 ms.
extern "C" DWORD pegdropTestTick(DWORD tick) {
    return clockFrozen ? frozenTick : tick;
}

extern "C" {

// The clock stopped: every frame is 0 ms, so nothing moves, is released or counted.
EMSCRIPTEN_KEEPALIVE void pegdropTestFreezeClock() {
    if (!clockFrozen) {
        frozenTick = GetTickCount();
        clockFrozen = true;
    }
}
// The fixed picture of the board: the clock stopped, the pool and counts as the native one's.
EMSCRIPTEN_KEEPALIVE void pegdropTestFixScene(int balls) {
    pegdropTestFreezeClock();
    setFixedScene(balls);
}
EMSCRIPTEN_KEEPALIVE double pegdropTestFrameBytes() {
    return lastFrameBytes;
}
#ifdef PEGDROP_WEB_STUB_GL
EMSCRIPTEN_KEEPALIVE int pegdropTestDraws() {
    return 0;
}
#else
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
#endif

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
    const pegdrop::web::WebWindow& window = pegdrop::web::webState().window;
    return window.used ? static_cast<int>(window.lastSizeParam) : 0;
}
EMSCRIPTEN_KEEPALIVE double pegdropTestTakeLongestFrame() {
    const double longest = longestFrameMillis;
    longestFrameMillis = 0;
    return longest;
}
}
