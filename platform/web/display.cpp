// The display mode and the cursor. A switched mode is the page's drawing area
// in fullscreen: the program keeps the mode's size as its client area, while
// the canvas takes the screen's largest area of the mode's aspect, black bars
// beside it as a switched 4:3 mode looks on a wide screen, and is drawn at the
// screen's own pixels (drawscale.cpp).
#include "pageprotocol.h"
#include "weblayer.h"

using namespace pegdrop::web;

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
