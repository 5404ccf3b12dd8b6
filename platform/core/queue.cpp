// The program's message queue: posting, the keyboard input kept apart from
// posted messages, dispatch, the messages sent to a procedure directly, the
// default handling of what the procedure passes on, and the tick count that
// stamps each message.
#include "queue.h"

#include "journal.h"

#include <algorithm>
#include <time.h>

using namespace pegdrop::platform;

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

LRESULT pegdrop::platform::sendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowRecord* record = findWindow(window);
    if (!record) {
        return 0;
    }
    const WNDPROC procedure = record->procedure; // the record may go while the procedure runs
    journalMessage("WindowProc", window, message, wParam, lParam, 0);
    return procedure(window, message, wParam, lParam);
}

bool pegdrop::platform::sendSize(WindowRecord& window, WPARAM kind, int width, int height) {
    const LPARAM size = static_cast<LPARAM>(((height & 0xFFFF) << 16) | (width & 0xFFFF));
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

// The default handling of the messages the program's window procedure passes
// on: creation goes ahead, and the close command (the close button, Alt+F4)
// becomes WM_CLOSE. Everything else is left alone.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    journalMessage("DefWindowProcA", window, message, wParam, lParam, 0);
    if (!findWindow(window)) {
        return 0;
    }
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4) { // Alt+F4 asks to close, like the close button
            sendToWindow(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are the system's own; the command is in the rest.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            sendToWindow(window, WM_CLOSE, 0, 0);
        }
        return 0; // the screen saver and monitor power are left to the desktop
    default:
        return 0;
    }
}

// The millisecond tick counter. It runs from the system's monotonic clock, not
// from SDL, whose count starts again whenever SDL is started again.
// CLOCK_MONOTONIC does not count the time the machine is suspended (unlike
// CLOCK_BOOTTIME), so a suspend and resume is no long frame and needs no
// notice; a stop of the process is counted, and SIGCONT restarts the frame
// clock instead (signals.cpp).
DWORD GetTickCount() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t millis =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Wraps at 2^32, as Windows' count does.
    return static_cast<uint32_t>(millis) + tickOffset();
}
