#include "runframe.h"

namespace {

// drawScene also moves the balls: the ball pass draws each one on its way.
void drawAndSwap(AppWindow& window) {
    drawScene();
    SwapBuffers(window.deviceContext);
}

} // namespace

void runFrameOf(AppWindow& window, uint32_t elapsedMillis) {
    updateScene(elapsedMillis);
    drawAndSwap(window);
}

void runTickedFrame(AppWindow& window) {
    const DWORD now = GetTickCount();
    // Unsigned 32-bit difference: right across a wrap of the tick counter.
    updateScene(static_cast<uint32_t>(now - window.lastTick));
    window.lastTick = now;
    drawAndSwap(window);
}
