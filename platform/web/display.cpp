// The display mode and the cursor. A switched mode is the canvas in
// fullscreen with a backing store of the mode's size, shown scaled to the
// screen with its aspect kept, as a switched 4:3 mode looks on a wide screen.
#include "state.h"

#include <emscripten.h>

using namespace pegdrop::web;

namespace {

// Resolves to 1 once the canvas is fullscreen, 0 when the browser refuses
// (no user activation, a frame without the permission).
EM_ASYNC_JS(int, webEnterFullscreen, (int width, int height),
            { return await pegdropPage.enterFullscreen(width, height); });
EM_JS(void, webLeaveFullscreen, (), { pegdropPage.leaveFullscreen(); });
EM_JS(void, webSetCursorHidden, (int hidden), { pegdropPage.setCursorHidden(hidden); });
EM_JS(void, webCanvasSize, (int* width, int* height), {
    const size = pegdropPage.canvasSize();
    HEAP32[width >> 2] = size[0];
    HEAP32[height >> 2] = size[1];
});

} // namespace

void pegdrop::web::canvasSize(int& width, int& height) {
    webCanvasSize(&width, &height);
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD /*flags: CDS_FULLSCREEN or 0, alike here*/) {
    WebState& state = webState();
    if (!mode) {
        if (state.displaySwitched) {
            state.displaySwitched = false;
            webLeaveFullscreen();
        }
        return DISP_CHANGE_SUCCESSFUL;
    }
    const DWORD needed = DM_PELSWIDTH | DM_PELSHEIGHT;
    if ((mode->dmFields & needed) != needed || mode->dmPelsWidth == 0 || mode->dmPelsHeight == 0 ||
        mode->dmPelsWidth > 8192 || mode->dmPelsHeight > 8192) {
        reportFailure("ChangeDisplaySettingsA", "no such display mode");
        return DISP_CHANGE_BADMODE;
    }
    if ((mode->dmFields & DM_BITSPERPEL) && mode->dmBitsPerPel != 32) {
        reportFailure("ChangeDisplaySettingsA", "the page shows 32 bits per pixel only");
        return DISP_CHANGE_BADMODE;
    }
    checkYieldAllowed("ChangeDisplaySettingsA");
    if (!webEnterFullscreen(static_cast<int>(mode->dmPelsWidth),
                            static_cast<int>(mode->dmPelsHeight))) {
        reportFailure("ChangeDisplaySettingsA", "the browser refused fullscreen");
        return DISP_CHANGE_FAILED;
    }
    state.displaySwitched = true;
    return DISP_CHANGE_SUCCESSFUL;
}

int ShowCursor(BOOL show) {
    WebState& state = webState();
    state.cursorCount += show ? 1 : -1;
    webSetCursorHidden(state.cursorCount < 0 ? 1 : 0); // shown while the count is not negative
    return state.cursorCount;
}
