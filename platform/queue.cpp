// The per-thread message queue: posting, peeking with a window filter,
// dispatch, and waiting in SDL for the next input without using the processor.
#include "layer.h"

#include <algorithm>
#include <condition_variable>

namespace {

// Wakes a thread that waits while SDL is not running (no window open).
std::condition_variable_any arrivals;

bool matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
    if (window == handleFrom<HWND>(static_cast<uintptr_t>(-1))) {
        if (message.hwnd) {
            return false; // -1 asks for the thread's own messages only
        }
    } else if (window && message.hwnd != window) {
        return false;
    }
    return (filterMin == 0 && filterMax == 0) ||
           (message.message >= filterMin && message.message <= filterMax);
}

void pumpSdl() {
    if (!layer().sdlUp) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        translateEvent(event);
    }
}

MessageQueue& ownQueue() {
    return layer().queues[std::this_thread::get_id()];
}

// A close signal waiting for a window: the close command of the calling
// thread's active window (or its first one), if the peek's filter takes it.
bool signalledClose(MSG& close, HWND window, UINT filterMin, UINT filterMax) {
    if (!closeSignalPending()) {
        return false;
    }
    LayerState& state = layer();
    const std::thread::id self = std::this_thread::get_id();
    const WindowRecord* target = findWindow(window ? window : state.activeWindow);
    if (!window && !(target && target->owner == self)) {
        target = nullptr;
        for (const auto& entry : state.windows) {
            if (entry.second.owner == self) {
                target = &entry.second;
                break;
            }
        }
    }
    if (!target || target->owner != self) {
        return false;
    }
    close = MSG{target->handle, WM_SYSCOMMAND, SC_CLOSE, 0, GetTickCount(), POINT{0, 0}};
    return matches(close, window, filterMin, filterMax);
}

} // namespace

bool postToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LayerState& state = layer();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    std::thread::id owner = std::this_thread::get_id();
    if (window) {
        const WindowRecord* record = findWindow(window);
        if (!record) {
            return false;
        }
        owner = record->owner;
    }
    MessageQueue& queue = state.queues[owner];
    queue.messages.push_back(MSG{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}});
    queue.newArrivals = true;
    if (owner != std::this_thread::get_id() && state.sdlUp) {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT; // ends the owner's SDL_WaitEvent
        SDL_PushEvent(&wake);
    }
    arrivals.notify_all();
    return true;
}

void wakeWaitingThreads() {
    LayerState& state = layer();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    if (state.sdlUp) {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT; // ends SDL_WaitEvent
        SDL_PushEvent(&wake);
    }
    arrivals.notify_all();
}

void dropQueuedMessages(HWND window) {
    LayerState& state = layer();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    for (auto& entry : state.queues) {
        auto& messages = entry.second.messages;
        messages.erase(std::remove_if(messages.begin(), messages.end(),
                                      [window](const MSG& m) { return m.hwnd == window; }),
                       messages.end());
    }
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const BOOL done = postToQueue(window, message, wParam, lParam) ? TRUE : FALSE;
    journalCall("PostMessageA", handleValue(window),
                {message, static_cast<int64_t>(wParam), lParam}, done);
    return done;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlag) {
    pumpSdl(); // input and size changes become messages first
    LayerState& state = layer();
    bool found = false;
    {
        std::lock_guard<std::recursive_mutex> guard(state.lock);
        MessageQueue& queue = ownQueue();
        queue.newArrivals = false; // seen: WaitMessage now waits for the next one
        MSG close;
        // Taken first, as the user's close comes before what the program posted itself.
        if (signalledClose(close, window, filterMin, filterMax)) {
            *message = close;
            if (removeFlag & PM_REMOVE) {
                takeCloseSignal();
            }
            found = true;
        }
        auto taken = std::find_if(queue.messages.begin(), queue.messages.end(), [&](const MSG& m) {
            return matches(m, window, filterMin, filterMax);
        });
        if (!found && taken != queue.messages.end()) {
            *message = *taken;
            if (removeFlag & PM_REMOVE) {
                queue.messages.erase(taken);
            }
            found = true;
        }
    }
    if (found) { // only takes are journaled: an idle loop peeks once per frame
        journalCall("PeekMessageA", handleValue(window),
                    {message->message, static_cast<int64_t>(message->wParam), message->lParam},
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
        journalCall("DispatchMessageA", handleValue(message->hwnd),
                    {message->message, static_cast<int64_t>(message->wParam), message->lParam},
                    result);
    }
    return result;
}

BOOL WaitMessage() {
    LayerState& state = layer();
    BOOL done = TRUE;
    for (;;) {
        {
            std::unique_lock<std::recursive_mutex> guard(state.lock);
            MSG close;
            const auto arrived = [&close] {
                return ownQueue().newArrivals || signalledClose(close, NULL, 0, 0);
            };
            if (!state.sdlUp) {
                arrivals.wait(guard, arrived);
            }
            if (arrived()) {
                break;
            }
        }
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) {
            done = FALSE;
            break;
        }
        if (translateEvent(event)) { // a sent size message counts as well as a posted one
            break;
        }
    }
    journalCall("WaitMessage", 0, {}, done);
    return done;
}
