// ChangeDisplaySettingsA around the backend's switch: a record that names no
// mode is refused here, the forced failures and the journal.
#include "backend.h"
#include "failures.h"
#include "journal.h"

#include <cstddef>

using namespace pegdrop::platform;

namespace {

// Every request names its width, height and depth.
bool namesItsMode(const DEVMODEA& mode) {
    const DWORD named = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return mode.dmSize >= offsetof(DEVMODEA, dmPelsHeight) + sizeof(DWORD) &&
           (mode.dmFields & named) == named;
}

} // namespace

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    LONG result;
    if (mode) {
        recordRequest(*mode);
    }
    if (injectedFailure("ChangeDisplaySettingsA",
                        mode ? "cannot switch the display mode"
                             : "cannot restore the desktop's display mode")) {
        result = mode ? DISP_CHANGE_BADMODE : DISP_CHANGE_FAILED;
    } else if (mode && !namesItsMode(*mode)) {
        reportFailure("cannot switch the display mode",
                      "the mode record does not name a width, height and depth");
        result = DISP_CHANGE_BADPARAM;
    } else {
        result = mode ? backend::switchMode(*mode) : backend::restoreMode();
    }
    journalCall("ChangeDisplaySettingsA", 0, result, [&](TestCall& call) {
        call.mode = mode ? JournalMode{false, mode->dmPelsWidth, mode->dmPelsHeight,
                                       mode->dmBitsPerPel, flags}
                         : JournalMode{true, 0, 0, 0, flags};
    });
    return result;
}
