// The web layer's own state and the helpers its files share. The page has
// one canvas, so the layer has at most one window at a time; the program runs
// on the page's one thread, so nothing is locked. Fixed tables only.
#pragma once

#include <windows.h>

#include <cstdint>

namespace pegdrop::web {

struct WebWindow {
    bool used;
    HWND handle;
    WNDPROC procedure;
    LONG_PTR userData;
    bool shown;
    int pixelFormat; // 0 until SetPixelFormat
    bool sizeUnsent; // WM_SIZE still to be sent for the canvas's real size
    WPARAM lastSizeKind;
    LPARAM lastSizeParam;
};

constexpr int QueueCapacity = 256;

struct WebState {
    char className[64];
    WNDPROC classProcedure;
    bool classRegistered;
    WebWindow window;
    MSG queue[QueueCapacity]; // posted, not yet taken, oldest first
    int queued;
    bool newArrivals; // posted since the last look: WaitMessage returns at once
    uintptr_t nextHandle;
    bool displaySwitched; // the canvas is fullscreen because the program asked
    int cursorCount;
    bool pageHidden;
    bool contextLost;
    bool contextGone;  // lost and not given back in time: no context can be made
    bool objectsLost;  // the context lost its GPU objects since it was made
    int context;       // the html5 WebGL context handle, 0 while none
    int dispatchDepth; // window procedure calls in progress
};

WebState& webState();

WebWindow* findWindow(HWND window);
// Calls the window procedure directly, as the system does for sent messages.
LRESULT sendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_SIZE unless it would repeat the last one.
void sendSize(WebWindow& window, WPARAM kind, int width, int height);
// The canvas's size in device pixels: what the window's client area is.
void canvasSize(int& width, int& height);
bool postToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void dropQueuedMessages(HWND window);
// Takes what the page has gathered (keys, visibility, fullscreen, context) as messages.
void translatePageEvents();
// Whether the page holds events not yet taken.
bool pageEventsWaiting();

// "pegdrop: <what>: <reason>" on the console, for each failure the layer meets.
void reportFailure(const char* what, const char* reason);
// A yield with a window procedure on the stack would break the unwinding that
// lets the loop block (indirect calls are not instrumented): ends the program.
void checkYieldAllowed(const char* where);

} // namespace pegdrop::web
