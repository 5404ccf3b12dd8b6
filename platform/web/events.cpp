// The message queue. Posted messages wait here; what the page gathers between
// two looks (keys, visibility, fullscreen, the WebGL context) is taken in at
// each look. Only WaitMessage blocks: it yields to the page until something
// comes. PeekMessageA never yields: the frame's buffer swap does, once a frame.
#include "keys.h"
#include "state.h"

#include <emscripten.h>

#include <cstring>

using namespace pegdrop::web;

namespace {

// The page's events, oldest first: their kinds as numbered in the page's script.
enum PageEvent {
    NoEvent = 0,
    KeyDown = 1,
    KeyUp = 2,
    PageHidden = 3,
    PageShown = 4,
    FullscreenLeft = 5, // left by the browser, not by the program
    ContextLost = 6,
    ContextRestored = 7,
    ContextGone = 8, // lost and not given back in time
    Resized = 9,
};

EM_JS(int, webNextEvent, (int* repeat, char* code, int codeSize), {
    const event = pegdropPage.takeEvent();
    if (!event)
        return 0;
    HEAP32[repeat >> 2] = event.repeat;
    stringToUTF8(event.code, code, codeSize);
    return event.kind;
});
EM_JS(int, webEventsWaiting, (), { return pegdropPage.eventsWaiting(); });
EM_ASYNC_JS(void, webWaitForEvent, (), { await pegdropPage.waitForEvent(); });

constexpr LPARAM KeyRepeatBit = LPARAM(1) << 30; // the key was down before
constexpr LPARAM KeyUpBits = (LPARAM(1) << 30) | (LPARAM(1) << 31);

void postKey(UINT message, int virtualKey, LPARAM flags) {
    const HWND window = webState().window.handle;
    if (virtualKey != 0 && webState().window.used && webState().window.shown) {
        postToQueue(window, message, static_cast<WPARAM>(virtualKey), 1 | flags);
    }
}

// Frames run only while the page can be seen and its context works.
void sendVisibility() {
    WebState& state = webState();
    WebWindow& window = state.window;
    if (!window.used || !window.shown) {
        return;
    }
    if (state.pageHidden || state.contextLost) {
        sendSize(window, SIZE_MINIMIZED, 0, 0);
    } else {
        int width = 0;
        int height = 0;
        canvasSize(width, height);
        sendSize(window, SIZE_RESTORED, width, height);
    }
}

// Ends the current message loop with the program still running: the shell
// builds the window again in the same mode, with new GL state.
void rebuildWindow() {
    if (webState().window.used) {
        postToQueue(webState().window.handle, WM_QUIT, 0, 0);
    }
}

void takePageEvent(int kind, int repeat, const char* code) {
    WebState& state = webState();
    switch (kind) {
    case KeyDown:
        postKey(WM_KEYDOWN, virtualKeyForCode(code), repeat ? KeyRepeatBit : 0);
        break;
    case KeyUp:
        postKey(WM_KEYUP, virtualKeyForCode(code), KeyUpBits);
        break;
    case PageHidden:
        state.pageHidden = true;
        sendVisibility();
        break;
    case PageShown:
        state.pageHidden = false;
        sendVisibility();
        break;
    case FullscreenLeft:
        // The browser keeps Escape for itself in fullscreen and leaves it: that
        // is the user asking for the window, so it is F1's mode toggle.
        if (state.displaySwitched) {
            state.displaySwitched = false;
            postKey(WM_KEYDOWN, VK_F1, 0);
            postKey(WM_KEYUP, VK_F1, KeyUpBits);
        }
        break;
    case ContextLost:
        state.contextLost = true;
        state.objectsLost = true;
        sendVisibility();
        break;
    case ContextRestored:
        if (state.contextLost && !state.contextGone) {
            state.contextLost = false;
            sendVisibility();
            rebuildWindow();
        }
        break;
    case ContextGone:
        if (state.contextLost) {
            state.contextGone = true;
            reportFailure("WebGL", "the context was lost and not given back within 5 s");
            rebuildWindow(); // the next opening fails: the program says so and ends
        }
        break;
    case Resized:
        sendVisibility();
        break;
    default:
        break;
    }
}

} // namespace

namespace pegdrop::web {

bool postToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WebState& state = webState();
    if (!findWindow(window)) {
        reportFailure("PostMessageA", "no such window");
        return false;
    }
    if (state.queued == QueueCapacity) {
        reportFailure("PostMessageA", "the message queue is full");
        return false;
    }
    MSG& entry = state.queue[state.queued++];
    entry = MSG{};
    entry.hwnd = window;
    entry.message = message;
    entry.wParam = wParam;
    entry.lParam = lParam;
    entry.time = GetTickCount();
    state.newArrivals = true;
    return true;
}

void dropQueuedMessages(HWND window) {
    WebState& state = webState();
    int kept = 0;
    for (int i = 0; i < state.queued; ++i) {
        if (state.queue[i].hwnd != window) {
            state.queue[kept++] = state.queue[i];
        }
    }
    state.queued = kept;
}

void translatePageEvents() {
    int repeat = 0;
    char code[32];
    for (;;) {
        code[0] = '\0';
        const int kind = webNextEvent(&repeat, code, sizeof code);
        if (kind == NoEvent) {
            break;
        }
        takePageEvent(kind, repeat, code);
    }
    WebWindow& window = webState().window;
    if (window.used && window.shown && window.sizeUnsent) {
        window.sizeUnsent = false;
        window.lastSizeKind = ~WPARAM(0); // whatever it was, send it
        sendVisibility();
    }
}

bool pageEventsWaiting() {
    return webEventsWaiting() != 0;
}

} // namespace pegdrop::web

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return postToQueue(window, message, wParam, lParam) ? TRUE : FALSE;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlag) {
    WebState& state = webState();
    translatePageEvents();
    state.newArrivals = false;
    for (int i = 0; i < state.queued; ++i) {
        const MSG& entry = state.queue[i];
        const bool windowMatches = !window || entry.hwnd == window;
        const bool rangeMatches = (filterMin == 0 && filterMax == 0) ||
                                  (entry.message >= filterMin && entry.message <= filterMax);
        if (!windowMatches || !rangeMatches) {
            continue;
        }
        *message = entry;
        if (removeFlag & PM_REMOVE) {
            std::memmove(&state.queue[i], &state.queue[i + 1],
                         sizeof(MSG) * static_cast<size_t>(state.queued - i - 1));
            --state.queued;
        }
        return TRUE;
    }
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (!message || !findWindow(message->hwnd)) {
        return 0;
    }
    return sendToWindow(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL WaitMessage() {
    checkYieldAllowed("WaitMessage");
    WebState& state = webState();
    while (!state.newArrivals && !pageEventsWaiting()) {
        webWaitForEvent();
    }
    return TRUE;
}
