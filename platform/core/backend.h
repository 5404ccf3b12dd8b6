// What a backend supplies to the shared layer (core/): primitives only, each
// defined in the backend's file named after its concern (events, ticks,
// surface, context, messagebox, display). Every call of windows.h is written
// once, in core/, over these.
#pragma once

#include "records.h"

#include <windows.h>

namespace pegdrop::platform::backend {

// events: the system's events as messages (keys through queueKey, size
// changes through sendSize, posts); true if any arose, or if a close signal's
// command waits (closeSignalCommand).
bool pump();
// Blocks until the system has something new; called only after pump found nothing.
void wait();
// The close command a signal asked for (WM_SYSCOMMAND/SC_CLOSE), taken before
// the queue's messages, for `window` or any window when null; taken only with
// `remove`.
bool closeSignalCommand(MSG& message, HWND window, bool remove);

// ticks: milliseconds from a monotonic clock, wrapping at 2^32.
DWORD ticks();

// surface: what a window is drawn on.
struct SurfaceRequest {
    const char* title;
    DWORD style, exStyle;
    int x, y;
    int clientWidth, clientHeight; // asked for; the backend may give what it has
};
// The frame AdjustWindowRectEx adds and CreateWindowExA takes off again.
RECT frameInsets(DWORD style);
// Makes the window's surface, hidden; false (its failure reported) if none.
bool createSurface(WindowEntry& window, SurfaceRequest& request);
// Before the layer forgets the window: the surface goes.
void destroySurface(WindowEntry& window);
// After the layer has forgotten a window: what no window needs any more stops.
void windowGone();
// Shows and activates the window; its size kind and client size.
WPARAM showSurface(WindowEntry& window, int& width, int& height);
// After the window's stray input is its own and its size sent.
void surfaceShown(WindowEntry& window);
void applyCursor(bool shown);

// context: why the window's one pixel format cannot serve a request that any
// double-buffered RGBA format could, or null when it can.
const char* formatRefusal(const WindowEntry& window, const PIXELFORMATDESCRIPTOR& request);
// The backend's rendering context for the core's context at `slot`, made for
// the window (which has its pixel format) and not made current; false when it
// cannot be made, its failure reported with `what`.
bool createContext(WindowEntry& window, int slot, const char* what);
// Makes the context at `slot` current on the window; false (reported with
// `what`) when it cannot: the core then makes nothing current.
bool makeCurrent(WindowEntry& window, int slot, const char* what);
void makeNothingCurrent();
// The context at `slot`, no longer current and gone from the core's table, goes.
void deleteContext(int slot);
// Shows the window's back buffer.
void swapBuffers(WindowEntry& window);
// After a swap and its hooks: where the system paces frames, the wait for the next.
void frameShown();

// messagebox: shows the box and waits for its answer (IDOK, IDYES, IDNO); 0
// when none can be shown (its failure reported).
int showBox(LPCSTR text, LPCSTR caption, UINT type);

// display: a switch to the mode the record names (its width, height and
// depth), granted only for a mode the display offers, and the desktop's own
// mode back.
LONG switchMode(const DEVMODEA& mode);
LONG restoreMode();

} // namespace pegdrop::platform::backend
