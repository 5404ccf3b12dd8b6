// The null backend's display modes: a switch succeeds only for a mode of its
// table, and the desktop's mode is always given back.
#include "backend.h"
#include "failures.h"
#include "state.h"

#include <cstdio>

using namespace pegdrop::platform;
using namespace pegdrop::platform::null;

namespace {

const char* const CannotSwitch = "cannot switch the display mode";

} // namespace

LONG pegdrop::platform::backend::switchMode(const DEVMODEA& mode) {
    NullState& null = state();
    for (int i = 0; i < null.modeCount; ++i) {
        const DisplayMode& offered = null.modes[i];
        if (offered.width == mode.dmPelsWidth && offered.height == mode.dmPelsHeight &&
            offered.bitsPerPixel == mode.dmBitsPerPel) {
            null.displaySwitched = true;
            null.switchedMode = offered;
            return DISP_CHANGE_SUCCESSFUL;
        }
    }
    char reason[128];
    std::snprintf(
        reason, sizeof reason, "the display offers no mode of %lux%lu at %lu bits a pixel",
        static_cast<unsigned long>(mode.dmPelsWidth), static_cast<unsigned long>(mode.dmPelsHeight),
        static_cast<unsigned long>(mode.dmBitsPerPel));
    reportFailure(CannotSwitch, reason);
    return DISP_CHANGE_BADMODE;
}

LONG pegdrop::platform::backend::restoreMode() {
    state().displaySwitched = false;
    return DISP_CHANGE_SUCCESSFUL;
}
