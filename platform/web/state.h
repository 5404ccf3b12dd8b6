// The browser backend's own state and the helpers its files share. The page
// has one canvas, so the backend has at most one window at a time; the
// program runs on the page's one thread, so nothing is locked.
#pragma once

#include "records.h"

#include <windows.h>

namespace pegdrop::web {

struct WebState {
    HWND window;          // the window on the canvas, null while none
    bool sizeUnsent;      // WM_SIZE still to be sent for the canvas's real size
    bool altDown[2];      // the left and right Alt keys, for system keys
    bool displaySwitched; // the canvas is fullscreen because the program asked
    bool pageHidden;
    bool contextLost;
    bool contextGone; // lost and not given back in time: no context can be made
    bool objectsLost; // the context lost its GPU objects since it was made
    int context;      // the html5 WebGL context handle, 0 while none
    int contextSlot;  // the core's context it serves
};

WebState& webState();

// The canvas's size in device pixels: what the window's client area is.
void canvasSize(int& width, int& height);
// Fullscreen drawn at the screen's resolution (drawscale.cpp): routes the GL
// layer's viewport through the scale from the program's pixels to the backing
// store's, once its table is bound; rescaleViewport sets it again after the
// backing store changed with the program's size unchanged.
void drawAtBackingResolution();
void rescaleViewport();
// A yield with a window procedure on the stack would break the unwinding that
// lets the loop block (indirect calls are not instrumented): ends the program.
void checkYieldAllowed(const char* where);

} // namespace pegdrop::web
