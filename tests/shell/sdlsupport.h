// The X server's view of the SDL backend's windows, for the tests that need
// the real SDL layer and X, beside the shared helpers (support.h).
#pragma once

#include "support.h"
#include "testsdl.h"

struct ServerGeometry {
    int x, y, width, height;
    bool mapped;
};

// Asked of the X server by xwininfo, as any other client would see it.
ServerGeometry serverGeometry(HWND window);
// A window manager's close request (WM_DELETE_WINDOW) from a client of its own.
void sendCloseRequest(HWND window);
// The X window behind a window handle, 0 if there is none.
unsigned long xWindowOf(HWND window);
// A window manager's iconify and restore (ICCCM 4.1.4): the window unmapped or
// mapped again by a client of its own. Takes the X window, so any thread may call it.
bool mapFromOutside(unsigned long xWindow, bool mapped);
// Returns once everything the X server has sent the layer so far is in Xlib's queue.
void syncWithServer(HWND window);
// Returns true once the program's thread (the process's first) is seen
// blocked in poll() on two sources with no timeout, as WaitMessage waits for
// the X connection and the layer's wake-up pipe (open once close or continue
// signals are caught, as the program does; Xlib's own waits watch one);
// false if it is not within `patience` (a loop that never waits). Any thread
// may call it: it reads the thread's state from /proc, as a debugger would.
bool waitUntilTheLoopWaits(int patienceMs = 20000);
