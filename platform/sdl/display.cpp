// Display modes. A switch succeeds only for a mode the display offers; SDL
// applies it to the fullscreen window made after it while that window is shown,
// and gives the desktop its own mode back when the window goes (the program
// switches before making its window and restores after destroying it).
#include "backend.h"
#include "failures.h"
#include "signals.h"
#include "state.h"

#include <string>

using namespace pegdrop::platform;

namespace {

const char* const CannotSwitch = "cannot switch the display mode";

// X reports 24-bit modes whose pixels take 32 bits: they serve a 32 bpp request.
bool depthMatches(Uint32 format, DWORD bitsPerPixel) {
    const DWORD bits = SDL_BITSPERPIXEL(format);
    return bits == bitsPerPixel ||
           (bitsPerPixel == 32 && bits == 24 && SDL_BYTESPERPIXEL(format) == 4);
}

} // namespace

LONG pegdrop::platform::backend::restoreMode() {
    SdlState& state = sdl();
    if (state.displaySwitched) {
        state.displaySwitched = false;
        noteScreenHeld();
    }
    releaseSdlIfIdle();
    return DISP_CHANGE_SUCCESSFUL;
}

// The flags ask for nothing more than the record (the program's one,
// CDS_FULLSCREEN, only says the switch is for a while).
LONG pegdrop::platform::backend::switchMode(const DEVMODEA& mode) {
    if (!ensureSdl()) {
        reportSdlFailure(CannotSwitch);
        return DISP_CHANGE_FAILED;
    }
    const int width = static_cast<int>(mode.dmPelsWidth);
    const int height = static_cast<int>(mode.dmPelsHeight);
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode offered{};
        if (SDL_GetDisplayMode(0, i, &offered) == 0 && offered.w == width && offered.h == height &&
            depthMatches(offered.format, mode.dmBitsPerPel)) {
            SdlState& state = sdl();
            state.displaySwitched = true;
            state.switchedMode = offered;
            noteScreenHeld();
            return DISP_CHANGE_SUCCESSFUL;
        }
    }
    const std::string reason = "the display offers no mode of " + std::to_string(width) + "x" +
                               std::to_string(height) + " at " + std::to_string(mode.dmBitsPerPel) +
                               " bits a pixel";
    reportFailure(CannotSwitch, reason.c_str());
    releaseSdlIfIdle(); // a refused switch changes nothing
    return DISP_CHANGE_BADMODE;
}
