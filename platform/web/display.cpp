// The display mode. A switched mode is the page's drawing area in fullscreen:
// the program keeps the mode's size as its client area, while the canvas takes
// the screen's largest area of the mode's aspect, black bars beside it as a
// switched 4:3 mode looks on a wide screen, and is drawn at the screen's own
// pixels (drawscale.cpp).
#include "backend.h"
#include "failures.h"
#include "pageprotocol.h"
#include "state.h"

using namespace pegdrop::platform;
using namespace pegdrop::web;

namespace {

const char* const CannotSwitch = "ChangeDisplaySettingsA";

} // namespace

LONG pegdrop::platform::backend::restoreMode() {
    WebState& state = webState();
    if (state.displaySwitched) {
        state.displaySwitched = false;
        webLeaveFullscreen();
    }
    return DISP_CHANGE_SUCCESSFUL;
}

LONG pegdrop::platform::backend::switchMode(const DEVMODEA& request) {
    WebState& state = webState();
    const DEVMODEA* mode = &request;
    if (mode->dmPelsWidth == 0 || mode->dmPelsHeight == 0 || mode->dmPelsWidth > 8192 ||
        mode->dmPelsHeight > 8192) {
        char reason[128];
        char number[24];
        size_t at = appendText(reason, sizeof reason, 0, "the page offers no mode of ");
        at = appendText(reason, sizeof reason, at, unsignedText(mode->dmPelsWidth, number));
        at = appendText(reason, sizeof reason, at, "x");
        appendText(reason, sizeof reason, at, unsignedText(mode->dmPelsHeight, number));
        reportFailure(CannotSwitch, reason);
        return DISP_CHANGE_BADMODE;
    }
    if (mode->dmBitsPerPel != 32) {
        reportFailure(CannotSwitch, "the page shows 32 bits per pixel only");
        return DISP_CHANGE_BADMODE;
    }
    checkYieldAllowed("ChangeDisplaySettingsA");
    if (!webEnterFullscreen(static_cast<int>(mode->dmPelsWidth),
                            static_cast<int>(mode->dmPelsHeight))) {
        reportFailure(CannotSwitch, "the browser refused fullscreen");
        return DISP_CHANGE_FAILED;
    }
    state.displaySwitched = true;
    return DISP_CHANGE_SUCCESSFUL;
}
