// The program's message queue: posting, peeking with a window filter,
// dispatch, and waiting without a timer for the X server's next input or a
// close signal, whichever comes first.
#include "layer.h"

#include <SDL_syswm.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <poll.h>

using namespace pegdrop::platform;

namespace {

// Input, size changes and a continue after a stop become messages; true if any arose.
bool pumpSdl() {
    bool arose = postContinuedNotice();
    SDL_Event event;
    while (layer().sdlUp && SDL_PollEvent(&event)) {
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
    LayerState& state = layer();
    const WindowRecord* target = findWindow(window ? window : state.activeWindow);
    if (!target && !window && !state.windows.empty()) {
        target = &state.windows.begin()->second;
    }
    if (!target) {
        return false;
    }
    close = MSG{target->handle, WM_SYSCOMMAND, SC_CLOSE, 0, GetTickCount(), POINT{0, 0}};
    return true;
}

// The X connection of SDL's windows; null while there is none.
Display* xDisplay() {
    for (const auto& entry : layer().windows) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(entry.second.sdlWindow, &info) && info.subsystem == SDL_SYSWM_X11) {
            return info.info.x11.display;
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
    } else if (layer().sdlUp) {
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

bool pegdrop::platform::postToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!findWindow(window)) {
        return false;
    }
    LayerState& state = layer();
    state.messages.push_back(MSG{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}});
    state.newArrivals = true;
    return true;
}

void pegdrop::platform::dropQueuedMessages(HWND window) {
    LayerState& state = layer();
    auto& messages = state.messages;
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [window](const MSG& m) { return m.hwnd == window; }),
                   messages.end());
    auto& input = state.input;
    for (auto message = input.begin(); message != input.end();) {
        if (message->hwnd == window) {
            state.strayInput.push_back(*message);
            state.strayInput.back().hwnd = NULL;
            message = input.erase(message);
        } else {
            ++message;
        }
    }
}

void pegdrop::platform::queueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LayerState& state = layer();
    const MSG queued{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
    if (window && findWindow(window)) {
        state.input.push_back(queued);
        state.newArrivals = true;
    } else {
        state.strayInput.push_back(MSG{NULL, message, wParam, lParam, queued.time, POINT{0, 0}});
    }
}

void pegdrop::platform::takeKeysSdlHas() {
    if (!layer().sdlUp) {
        return;
    }
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP) == 1) {
        translateEvent(event);
    }
}

void pegdrop::platform::deliverStrayInput(HWND window) {
    LayerState& state = layer();
    for (MSG message : state.strayInput) {
        message.hwnd = window;
        state.input.push_back(message);
        state.newArrivals = true;
    }
    state.strayInput.clear();
    releaseKeyboard(); // the holder's keys came later; the active window takes them
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const BOOL done = postToQueue(window, message, wParam, lParam) ? TRUE : FALSE;
    journalMessage("PostMessageA", window, message, wParam, lParam, done);
    return done;
}

// Every caller takes messages of any number: the range is not looked at.
BOOL PeekMessageA(MSG* message, HWND window, UINT, UINT, UINT removeFlag) {
    pumpSdl(); // input and size changes become messages first
    LayerState& state = layer();
    state.newArrivals = false; // seen: WaitMessage now waits for the next one
    bool found = false;
    MSG close;
    // Taken first, as the user's close comes before what the program posted itself.
    if (signalledClose(close, window)) {
        *message = close;
        if (removeFlag & PM_REMOVE) {
            takeCloseSignal();
        }
        found = true;
    } else {
        // Posted messages first, then keyboard input, as on Windows.
        for (std::deque<MSG>* queue : {&state.messages, &state.input}) {
            auto taken = std::find_if(queue->begin(), queue->end(), [window](const MSG& m) {
                return !window || m.hwnd == window;
            });
            if (taken != queue->end()) {
                *message = *taken;
                if (removeFlag & PM_REMOVE) {
                    queue->erase(taken);
                }
                found = true;
                break;
            }
        }
    }
    if (found) { // only takes are journaled: an idle loop peeks once per frame
        journalMessage("PeekMessageA", window, message->message, message->wParam, message->lParam,
                       TRUE);
    }
    return found ? TRUE : FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
    LRESULT result = 0;
    if (message) {
        if (const WindowRecord* record = findWindow(message->hwnd)) {
            const WNDPROC procedure = record->procedure;
            result = procedure(message->hwnd, message->message, message->wParam, message->lParam);
        }
        journalMessage("DispatchMessageA", message->hwnd, message->message, message->wParam,
                       message->lParam, result);
    }
    return result;
}

// Returns once a message has come since the last look at the queue: posted,
// sent by the layer (a size change) or a close signal's.
BOOL WaitMessage() {
    MSG close;
    while (!layer().newArrivals && !signalledClose(close, NULL) && !pumpSdl()) {
        waitForInput();
    }
    journalCall("WaitMessage", 0, TRUE);
    return TRUE;
}
