// The program's message queue: posting, the keyboard input kept apart from
// posted messages, the messages sent to a procedure directly, the key
// messages keys become and the tick count that stamps each message. The
// backends' events reach the program through these; the calls that take
// messages are loop.cpp's.
#include "queue.h"

#include "backend.h"
#include "failures.h"
#include "journal.h"

#include <cstring>

using namespace pegdrop::platform;

namespace {

// The tick is read when the message is queued, not when it is taken, so a message that waits keeps
// the time it came. The cursor position is always 0, 0.
MSG stamped(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{window, message, wParam, lParam, tickCount(), POINT{0, 0}};
}

} // namespace

bool MessageQueue::push(const MSG& message) {
    // A full queue is left as it was: the new message is refused and no older one is pushed out.
    if (count == QueueCapacity) {
        return false;
    }
    items[count++] = message;
    return true;
}

// The index must be from 0 to count - 1. With 5 messages, removing index 1 moves the 3 after it
// down one place; removing the last moves none.
void MessageQueue::removeAt(int index) {
    std::memmove(&items[index], &items[index + 1],
                 sizeof(MSG) * static_cast<size_t>(count - index - 1));
    --count;
}

bool pegdrop::platform::inRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool pegdrop::platform::postToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null handle is refused here too, since findWindow finds nothing for it.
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
    // Runs backwards, so each removal shifts only entries already checked.
    for (int i = state.posted.count; i-- > 0;) {
        if (state.posted.items[i].hwnd == window) {
            state.posted.removeAt(i);
        }
    }
    // Runs forwards, so the keys become stray in the order they were typed. After a removal the
    // next entry has moved into place i, so i advances only when an entry stays.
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
    // Stray input wakes nobody, because the calls that take messages do not look in that queue. A
    // flag already set by an earlier message is kept.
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
    // The KF_ flags belong to the high word, the repeat count to the low one. Releasing a key
    // without Alt gives KF_REPEAT and KF_UP, 0xC000, so lParam is 0xC0000001.
    const LPARAM lParam = static_cast<LPARAM>((flags << 16) | 1u);
    return queueInput(window, message, static_cast<WPARAM>(virtualKey), lParam);
}

void pegdrop::platform::deliverStrayInput(HWND window) {
    CoreState& state = core();
    for (int i = 0; i < state.strayInput.count; ++i) {
        MSG message = state.strayInput.items[i];
        // Only the window changes; the message keeps the time stamped when the key came.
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
    // Journaled before the call, so whatever the procedure does is recorded after it; the 0 is
    // therefore not the procedure's result.
    journalMessage("WindowProc", window, message, wParam, lParam, 0);
    CoreState& state = core();
    ++state.dispatchDepth;
    const LRESULT result = procedure(window, message, wParam, lParam);
    --state.dispatchDepth;
    return result;
}

bool pegdrop::platform::sendSize(WindowEntry& window, WPARAM kind, int width, int height) {
    // Width in the low 16 bits, height in the high: 640 by 480 becomes 0x01E00280.
    const LPARAM size = static_cast<LPARAM>((static_cast<DWORD>(height & 0xFFFF) << 16) |
                                            static_cast<DWORD>(width & 0xFFFF));
    if (kind == window.lastSizeKind && size == window.lastSizeParam) {
        return false;
    }
    // Stored before sending, as the procedure may itself cause a size change, which must be
    // compared with this one.
    window.lastSizeKind = kind;
    window.lastSizeParam = size;
    sendToWindow(window.handle, WM_SIZE, kind, size);
    return true;
}

DWORD pegdrop::platform::tickCount() {
    return adjustedTick(backend::ticks()); // wraps at 2^32, as Windows' count does
}
