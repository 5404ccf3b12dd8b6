// The program's message queue: posting, the keyboard input kept apart from
// posted messages, taking with the window and range filters, dispatch, the
// messages sent to a procedure directly and the tick count that stamps each
// message. The backend's pump turns the system's events into these.
#include "queue.h"

#include "backend.h"
#include "failures.h"
#include "journal.h"

#include <cstring>

using namespace pegdrop::platform;

namespace {

MSG stamped(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
}

// Index of the first message for `window` (any when null) in the range, -1 if none.
int findTaken(const MessageQueue& queue, HWND window, UINT first, UINT last) {
    for (int i = 0; i < queue.count; ++i) {
        const MSG& entry = queue.items[i];
        if ((!window || entry.hwnd == window) && inRange(entry.message, first, last)) {
            return i;
        }
    }
    return -1;
}

} // namespace

bool MessageQueue::push(const MSG& message) {
    if (count == QueueCapacity) {
        return false;
    }
    items[count++] = message;
    return true;
}

void MessageQueue::removeAt(int index) {
    std::memmove(&items[index], &items[index + 1],
                 sizeof(MSG) * static_cast<size_t>(count - index - 1));
    --count;
}

bool pegdrop::platform::inRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool pegdrop::platform::postToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!findWindow(window)) {
        return false;
    }
    CoreState& state = core();
    if (!state.posted.push(stamped(window, message, wParam, lParam))) {
        reportFailure("cannot post the message", "the message queue is full");
        return false;
    }
    state.newArrivals = true;
    return true;
}

void pegdrop::platform::dropQueuedMessages(HWND window) {
    CoreState& state = core();
    for (int i = state.posted.count; i-- > 0;) {
        if (state.posted.items[i].hwnd == window) {
            state.posted.removeAt(i);
        }
    }
    for (int i = 0; i < state.input.count;) {
        if (state.input.items[i].hwnd == window) {
            MSG stray = state.input.items[i];
            stray.hwnd = NULL;
            state.strayInput.push(stray);
            state.input.removeAt(i);
        } else {
            ++i;
        }
    }
}

bool pegdrop::platform::queueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CoreState& state = core();
    const bool taken = window && findWindow(window);
    MSG queued = stamped(taken ? window : NULL, message, wParam, lParam);
    if (!(taken ? state.input : state.strayInput).push(queued)) {
        reportFailure("cannot keep the keyboard input", "the input queue is full");
        return false;
    }
    state.newArrivals = state.newArrivals || taken;
    return taken;
}

bool pegdrop::platform::queueKey(HWND window, int virtualKey, bool down, bool altHeld,
                                 bool wasDown) {
    const bool system = altHeld || virtualKey == VK_MENU || virtualKey == VK_F10;
    const UINT message =
        system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    DWORD flags = 0;
    if (altHeld) {
        flags |= KF_ALTDOWN;
    }
    if (wasDown || !down) {
        flags |= KF_REPEAT;
    }
    if (!down) {
        flags |= KF_UP;
    }
    const LPARAM lParam = static_cast<LPARAM>((flags << 16) | 1u);
    return queueInput(window, message, static_cast<WPARAM>(virtualKey), lParam);
}

void pegdrop::platform::deliverStrayInput(HWND window) {
    CoreState& state = core();
    for (int i = 0; i < state.strayInput.count; ++i) {
        MSG message = state.strayInput.items[i];
        message.hwnd = window;
        if (state.input.push(message)) {
            state.newArrivals = true;
        }
    }
    state.strayInput.count = 0;
}

LRESULT pegdrop::platform::sendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowEntry* record = findWindow(window);
    if (!record) {
        return 0;
    }
    const WNDPROC procedure = record->procedure; // the record may go while the procedure runs
    journalMessage("WindowProc", window, message, wParam, lParam, 0);
    CoreState& state = core();
    ++state.dispatchDepth;
    const LRESULT result = procedure(window, message, wParam, lParam);
    --state.dispatchDepth;
    return result;
}

bool pegdrop::platform::sendSize(WindowEntry& window, WPARAM kind, int width, int height) {
    const LPARAM size = static_cast<LPARAM>((static_cast<DWORD>(height & 0xFFFF) << 16) |
                                            static_cast<DWORD>(width & 0xFFFF));
    if (kind == window.lastSizeKind && size == window.lastSizeParam) {
        return false;
    }
    window.lastSizeKind = kind;
    window.lastSizeParam = size;
    sendToWindow(window.handle, WM_SIZE, kind, size);
    return true;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const BOOL done = postToQueue(window, message, wParam, lParam) ? TRUE : FALSE;
    journalMessage("PostMessageA", window, message, wParam, lParam, done);
    return done;
}

// The system's own messages first (a close signal's command), then posted
// messages, then keyboard input, as on Windows; each filtered by window and
// by the range of message numbers.
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT removeFlag) {
    backend::pump(); // input and size changes become messages first
    CoreState& state = core();
    state.newArrivals = false; // seen: WaitMessage now waits for the next one
    const bool remove = (removeFlag & PM_REMOVE) != 0;
    bool found = false;
    MSG prior;
    if (backend::priorMessage(prior, window, false) && inRange(prior.message, first, last)) {
        backend::priorMessage(prior, window, remove);
        *message = prior;
        found = true;
    } else {
        for (MessageQueue* queue : {&state.posted, &state.input}) {
            const int taken = findTaken(*queue, window, first, last);
            if (taken >= 0) {
                *message = queue->items[taken];
                if (remove) {
                    queue->removeAt(taken);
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
        if (const WindowEntry* record = findWindow(message->hwnd)) {
            const WNDPROC procedure = record->procedure;
            CoreState& state = core();
            ++state.dispatchDepth;
            result = procedure(message->hwnd, message->message, message->wParam, message->lParam);
            --state.dispatchDepth;
        }
        journalMessage("DispatchMessageA", message->hwnd, message->message, message->wParam,
                       message->lParam, result);
    }
    return result;
}

// Returns once a message has come since the last look at the queue: posted,
// sent by the layer (a size change) or the system's own.
BOOL WaitMessage() {
    while (!core().newArrivals && !backend::pump()) {
        backend::wait();
    }
    journalCall("WaitMessage", 0, TRUE);
    return TRUE;
}

// Wraps at 2^32, as Windows' count does.
DWORD GetTickCount() {
    return adjustedTick(backend::ticks());
}
