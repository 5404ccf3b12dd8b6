// The null backend's events: only what the test controls pushed, taken in
// the order pushed. Nothing else can come, so a wait with nothing pushed
// would never end: it is reported and the program stopped.
#include "backend.h"
#include "failures.h"
#include "queue.h"
#include "state.h"

#include <cstdlib>

using namespace pegdrop::platform;
using namespace pegdrop::platform::null;

namespace {

bool translate(const PushedEvent& event) {
    WindowEntry* window = findWindow(event.window);
    if (event.kind == EventKind::Key) {
        queueKey(window ? event.window : core().activeWindow, event.virtualKey, event.down,
                 event.altHeld, event.repeat);
        return true;
    }
    if (!window) {
        return false;
    }
    Surface& surface = surfaceOf(*window);
    switch (event.kind) {
    case EventKind::CloseButton:
        return postToQueue(event.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    case EventKind::Minimized:
        window->minimized = true;
        return sendSize(*window, SIZE_MINIMIZED, 0, 0);
    case EventKind::Maximized:
        window->minimized = false;
        window->maximized = true;
        return sendSize(*window, SIZE_MAXIMIZED, surface.width, surface.height);
    case EventKind::Restored:
        window->minimized = false;
        window->maximized = false;
        return sendSize(*window, SIZE_RESTORED, surface.width, surface.height);
    case EventKind::Resized:
        surface.width = event.width;
        surface.height = event.height;
        return !window->minimized &&
               sendSize(*window, window->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, event.width,
                        event.height);
    case EventKind::Key:
        break;
    }
    return false;
}

} // namespace

namespace pegdrop::platform::backend {

bool pump() {
    NullState& null = state();
    bool arose = false;
    for (int i = 0; i < null.eventCount; ++i) {
        arose = translate(null.events[i]) || arose;
    }
    null.eventCount = 0;
    return arose;
}

void wait() {
    reportFailure("WaitMessage", "nothing can come on the null backend");
    std::abort();
}

bool closeSignalCommand(MSG&, HWND, bool) {
    return false;
}

} // namespace pegdrop::platform::backend
