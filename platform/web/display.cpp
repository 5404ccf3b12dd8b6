// The display mode. A switched mode is the canvas in fullscreen with a
// backing store of the mode's size, shown scaled to the screen with its
// aspect kept, as a switched 4:3 mode looks on a wide screen.
#include "backend.h"
#include "failures.h"
#include "state.h"

#include <emscripten.h>

#include <cstdio>

using namespace pegdrop::platform;
using namespace pegdrop::web;

namespace {

// Resolves to 1 once the canvas is fullscreen, 0 when the browser refuses
// (no user activation, a frame without the permission).
EM_ASYNC_JS(int, webEnterFullscreen, (int width, int height),
            { return await pegdropPage.enterFullscreen(width, height); });
EM_JS(void, webLeaveFullscreen, (), { pegdropPage.leaveFullscreen(); });
} // namespace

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
        std::snprintf(reason, sizeof reason, "the page offers no mode of %lux%lu",
                      static_cast<unsigned long>(mode->dmPelsWidth),
                      static_cast<unsigned long>(mode->dmPelsHeight));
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
