// The null backend's surfaces: a window's client size in memory, shown at
// once, with the frame a desktop's captioned window has.
#include "backend.h"
#include "windowborder.h"
#include "state.h"

using namespace pegdrop::platform;

namespace pegdrop::platform::backend {

RECT frameInsets(DWORD style) {
    return desktopFrameInsets(style);
}

bool createSurface(WindowEntry& window, SurfaceRequest& request) {
    null::surfaceOf(window) = null::Surface{request.clientWidth, request.clientHeight, 0};
    return true;
}

void destroySurface(WindowEntry& window) {
    null::NullState& null = null::state();
    for (int i = 0; i < null.eventCount; ++i) {
        if (null.events[i].window == window.handle && null.events[i].kind != null::EventKind::Key) {
            null.events[i].window = NULL; // its window events go with it
        }
    }
    null::surfaceOf(window) = null::Surface{};
}

void windowGone() {}

WPARAM showSurface(WindowEntry& window, int& width, int& height) {
    const null::Surface& surface = null::surfaceOf(window);
    width = surface.width;
    height = surface.height;
    return SIZE_RESTORED;
}

void surfaceShown(WindowEntry&) {}

void applyCursor(bool) {}

} // namespace pegdrop::platform::backend
