// SDL events as the system's messages: keys are queued for the window, size
// changes are sent to its procedure at once, the close button becomes
// SC_CLOSE, a close signal's command comes before the queue's messages.
// Waiting needs no timer: it returns with the X server's next input or a
// signal, whichever comes first.
#include "events.h"

#include "backend.h"
#include "input.h"
#include "queue.h"
#include "signals.h"
#include "state.h"
#include "xerrors.h"

#include <SDL_syswm.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <poll.h>

using namespace pegdrop::platform;

namespace {

bool translateWindowEvent(const SDL_WindowEvent& event) {
    WindowEntry* record = findWindowBySdlId(event.windowID);
    if (!record) {
        return false;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(surfaceOf(*record).sdlWindow, &width, &height);
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        return postToQueue(record->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    case SDL_WINDOWEVENT_MINIMIZED:
        record->minimized = true;
        return sendSize(*record, SIZE_MINIMIZED, 0, 0);
    case SDL_WINDOWEVENT_MAXIMIZED:
        record->minimized = false;
        record->maximized = true;
        return sendSize(*record, SIZE_MAXIMIZED, width, height);
    case SDL_WINDOWEVENT_RESTORED:
        record->minimized = false;
        record->maximized = false;
        return sendSize(*record, SIZE_RESTORED, width, height);
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (record->minimized) {
            return false; // the size is sent again when the window comes back
        }
        return sendSize(*record, record->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, event.data1,
                        event.data2);
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        core().activeWindow = record->handle;
        return false;
    default:
        return false;
    }
}

// Turns one SDL event into sent or posted messages; true if any arose.
bool translateEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return translateKey(event.key);
    case SDL_WINDOWEVENT:
        return translateWindowEvent(event.window);
    case SDL_SYSWMEVENT:
        if (!event.syswm.msg) {
            return false;
        }
        noteWindowSystemEvent(*event.syswm.msg);
        return translateCarriedRelease(*event.syswm.msg);
    default:
        return false; // SDL_QUIT too: the close button arrives as a window event
    }
}

// After a SIGCONT: posts the resume notice to the active (else the first)
// window; true if posted. With no window yet the notice waits: a window
// opened later starts its clock at its opening anyway.
bool postContinuedNotice() {
    if (!continueSignalPending()) {
        return false;
    }
    const CoreState& state = core();
    HWND target = findWindow(state.activeWindow) ? state.activeWindow : NULL;
    if (!target && firstWindow()) {
        target = firstWindow()->handle;
    }
    if (!target) {
        return false;
    }
    takeContinueSignal();
    return postToQueue(target, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
}

// Input, size changes and a continue after a stop become messages; true if any arose.
bool pumpSdl() {
    bool arose = postContinuedNotice();
    SDL_Event event;
    while (sdl().sdlUp && SDL_PollEvent(&event)) {
        arose = translateEvent(event) || arose;
    }
    return arose;
}

// A close signal waiting for a window: the close command of the asked-for
// window, or with no filter of the active window (else the first one).
bool signalledClose(MSG& close, HWND window) {
    if (!closeSignalPending()) {
        return false;
    }
    const WindowEntry* target = findWindow(window ? window : core().activeWindow);
    if (!target && !window) {
        target = firstWindow();
    }
    if (!target) {
        return false;
    }
    close = MSG{target->handle, WM_SYSCOMMAND, SC_CLOSE, 0, tickCount(), POINT{0, 0}};
    return true;
}

// The X connection of SDL's windows; null while there is none.
Display* xDisplay() {
    for (const WindowEntry& entry : core().windows) {
        if (Display* display = entry.used ? xDisplayOf(surfaceOf(entry).sdlWindow) : nullptr) {
            return display;
        }
    }
    return nullptr;
}

// Blocks until the X server has sent something or a close signal has come. SDL
// has taken all the input it had read; events that Xlib has read since (while
// waiting for a reply) count as come, and the flush sends SDL's requests.
void waitForInput() {
    pollfd sources[2];
    nfds_t count = 0;
    if (Display* display = xDisplay()) {
        if (XEventsQueued(display, QueuedAfterFlush) > 0) {
            return;
        }
        sources[count++] = pollfd{ConnectionNumber(display), POLLIN, 0};
    } else if (sdl().sdlUp) {
        // Not on X: SDL's own wait, which a close signal does not end (the next input does).
        SDL_WaitEvent(nullptr);
        return;
    }
    if (closeSignalWakeup() >= 0) {
        sources[count++] = pollfd{closeSignalWakeup(), POLLIN, 0};
    }
    poll(sources, count, -1); // a signal that interrupts it ends it too
    drainCloseSignalWakeup();
}

} // namespace

void pegdrop::platform::takeKeysSdlHas() {
    if (!sdl().sdlUp) {
        return;
    }
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP) == 1) {
        translateEvent(event);
    }
}

namespace pegdrop::platform::backend {

// Input, size changes and a continue after a stop become messages; a close
// signal waiting for a window counts as come.
bool pump() {
    MSG close;
    const bool signalled = signalledClose(close, NULL);
    return pumpSdl() || signalled;
}

void wait() {
    waitForInput();
}

bool closeSignalCommand(MSG& message, HWND window, bool remove) {
    if (!signalledClose(message, window)) {
        return false;
    }
    if (remove) {
        takeCloseSignal();
    }
    return true;
}

} // namespace pegdrop::platform::backend
