// The page's events as messages: what the page gathers between two looks at
// the queue (keys, visibility, fullscreen, the WebGL context) is taken in at
// each look. Only the wait blocks: it yields to the page until something
// comes. A look never yields: the frame's buffer swap does, once a frame.
#include "backend.h"
#include "failures.h"
#include "keys.h"
#include "queue.h"
#include "pageprotocol.h"
#include "state.h"

#include <cstdlib>
#include <cstring>

using namespace pegdrop::platform;
using namespace pegdrop::web;

namespace {

// The shown window, or null: keys typed meanwhile wait for the next one.
HWND keyTarget() {
    const WindowEntry* window = findWindow(webState().window);
    return window && window->shown ? window->handle : NULL;
}

// A key of the page as a key message; the page's events carry no modifiers,
// so the Alt keys are followed here.
void takeKey(const char* code, bool down, bool repeat) {
    WebState& state = webState();
    const int virtualKey = virtualKeyForCode(code);
    if (virtualKey == 0) {
        return;
    }
    const bool altLeft = std::strcmp(code, "AltLeft") == 0;
    const bool altRight = std::strcmp(code, "AltRight") == 0;
    if (altLeft || altRight) {
        state.altDown[altLeft ? 0 : 1] = down;
    }
    const bool otherAlt = altLeft ? state.altDown[1] : altRight ? state.altDown[0] : false;
    const bool altHeld = (altLeft || altRight) ? otherAlt : state.altDown[0] || state.altDown[1];
    queueKey(keyTarget(), virtualKey, down, altHeld, repeat);
}

// Frames run only while the page can be seen and its context works.
void sendVisibility() {
    WebState& state = webState();
    WindowEntry* window = findWindow(state.window);
    if (!window || !window->shown) {
        return;
    }
    if (state.pageHidden || state.contextLost) {
        sendSize(*window, SIZE_MINIMIZED, 0, 0);
    } else {
        int width = 0;
        int height = 0;
        canvasSize(width, height);
        sendSize(*window, SIZE_RESTORED, width, height);
    }
}

// Ends the current message loop with the program still running: the shell
// builds the window again in the same mode, with new GL state.
void rebuildWindow() {
    if (findWindow(webState().window)) {
        postToQueue(webState().window, WM_QUIT, 0, 0);
    }
}

void takePageEvent(PageEvent kind, int repeat, const char* code) {
    WebState& state = webState();
    switch (kind) {
    case PageEvent::KeyDown:
        takeKey(code, true, repeat != 0);
        break;
    case PageEvent::KeyUp:
        takeKey(code, false, false);
        break;
    case PageEvent::PageHidden:
        state.pageHidden = true;
        sendVisibility();
        break;
    case PageEvent::PageShown:
        state.pageHidden = false;
        sendVisibility();
        break;
    case PageEvent::FullscreenLeft:
        // The browser keeps Escape for itself in fullscreen and leaves it: that
        // is the user asking for the window, so it is F1's mode toggle.
        if (state.displaySwitched) {
            state.displaySwitched = false;
            queueKey(keyTarget(), VK_F1, true, false, false);
            queueKey(keyTarget(), VK_F1, false, false, false);
        }
        break;
    case PageEvent::ContextLost:
        state.contextLost = true;
        state.objectsLost = true;
        sendVisibility();
        break;
    case PageEvent::ContextRestored:
        if (state.contextLost && !state.contextGone) {
            state.contextLost = false;
            sendVisibility();
            rebuildWindow();
        }
        break;
    case PageEvent::ContextGone:
        if (state.contextLost) {
            state.contextGone = true;
            reportFailure("WebGL", "the context was lost and not given back within 5 s");
            rebuildWindow(); // the next opening fails: the program says so and ends
        }
        break;
    case PageEvent::Resized:
        sendVisibility();
        rescaleViewport();
        break;
    default:
        break;
    }
}

// Takes what the page has gathered as messages; true if it had anything.
bool translatePageEvents() {
    int repeat = 0;
    char code[32];
    bool taken = false;
    for (;;) {
        code[0] = '\0';
        const auto kind = static_cast<PageEvent>(webNextEvent(&repeat, code, sizeof code));
        if (kind == PageEvent::None) {
            break;
        }
        taken = true;
        takePageEvent(kind, repeat, code);
    }
    WebState& state = webState();
    WindowEntry* window = findWindow(state.window);
    if (window && window->shown && state.sizeUnsent) {
        state.sizeUnsent = false;
        window->lastSizeKind = ~WPARAM(0); // whatever it was, send it
        sendVisibility();
    }
    return taken;
}

} // namespace

namespace pegdrop::platform::backend {

bool pump() {
    return translatePageEvents();
}

void wait() {
    checkYieldAllowed("WaitMessage");
    while (webEventsWaiting() == 0) {
        webWaitForEvent();
    }
}

bool closeSignalCommand(MSG&, HWND, bool) {
    return false;
}

} // namespace pegdrop::platform::backend
