// The page's canvas as the one window's surface: shown with the client size
// asked for, its size in device pixels, no frame around it, the cursor hidden on it while the
// counter is negative.
#include "backend.h"
#include "failures.h"
#include "pageprotocol.h"
#include "state.h"

using namespace pegdrop::platform;
using namespace pegdrop::web;

void pegdrop::web::canvasSize(int& width, int& height) {
    webCanvasSize(&width, &height);
}

namespace pegdrop::platform::backend {

// The canvas has no frame around it: client and outer size are the same.
RECT frameInsets(DWORD) {
    return RECT{0, 0, 0, 0};
}

bool createSurface(WindowEntry& window, SurfaceRequest& request) {
    WebState& state = webState();
    if (findWindow(state.window)) {
        reportFailure("cannot create the window", "the page's canvas has a window already");
        return false;
    }
    state.window = window.handle;
    state.sizeUnsent = true;
    webShowCanvas(request.clientWidth, request.clientHeight, request.title);
    return true;
}

void destroySurface(WindowEntry&) {
    webState().window = NULL; // the canvas keeps the last frame until the next window
}

void windowGone() {}

WPARAM showSurface(WindowEntry&, int& width, int& height) {
    if (webState().pageHidden) {
        width = 0;
        height = 0;
        return SIZE_MINIMIZED;
    }
    canvasSize(width, height);
    return SIZE_RESTORED;
}

// The caller may set its view for the size it asked for once ShowWindow
// returns: the real size is sent again at the next look at the queue.
void surfaceShown(WindowEntry&) {
    webState().sizeUnsent = true;
}

void applyCursor(bool shown) {
    webSetCursorHidden(shown ? 0 : 1);
}

} // namespace pegdrop::platform::backend
