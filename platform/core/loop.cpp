// The calls of the program's message loop: posting, taking with the window
// and range filters, dispatch, the wait and the tick count. The system's own
// events become messages through the backend's pump first.
#include "backend.h"
#include "journal.h"
#include "queue.h"

using namespace pegdrop::platform;

namespace {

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
    MSG command;
    if (backend::closeSignalCommand(command, window, false) &&
        inRange(command.message, first, last)) {
        backend::closeSignalCommand(command, window, remove);
        *message = command;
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

DWORD GetTickCount() {
    return tickCount();
}
