// The null backend's state. Its display offers one mode, the desktop's:
// 1024x768 at 32 bits a pixel, or the size PEGDROP_NULL_SCREEN gives
// ("800x600"), as an X server of that screen does; tests may set other modes.
#include "state.h"

#include <cstdio>
#include <cstdlib>

namespace pegdrop::platform::null {

namespace {

NullState started() {
    NullState start{};
    unsigned long width = 1024;
    unsigned long height = 768;
    const char* screen = std::getenv("PEGDROP_NULL_SCREEN");
    if (screen && std::sscanf(screen, "%lux%lu", &width, &height) != 2) {
        width = 1024;
        height = 768;
    }
    start.modes[0] = DisplayMode{static_cast<DWORD>(width), static_cast<DWORD>(height), 32};
    start.modeCount = 1;
    return start;
}

} // namespace

NullState& state() {
    static NullState nullState = started();
    return nullState;
}

Surface& surfaceOf(const WindowEntry& window) {
    return state().surfaces[slotOf(window)];
}

} // namespace pegdrop::platform::null
