// SDL events as the system's messages: keys are posted to the window, size
// changes are sent to its procedure at once, the close button becomes SC_CLOSE.
#include "layer.h"

#include <SDL_syswm.h>

using namespace pegdrop::platform;

namespace {

HWND keyTarget(Uint32 sdlId) {
    if (const WindowRecord* record = findWindowBySdlId(sdlId)) {
        return record->handle;
    }
    // SDL gives no window while none has the X focus; the active window takes the key.
    const HWND active = layer().activeWindow;
    return findWindow(active) ? active : NULL;
}

bool translateKey(const SDL_KeyboardEvent& key) {
    const bool wasDown = key.type == SDL_KEYDOWN && keyWasDown(key); // first: it takes the press
    const int virtualKey = virtualKeyFor(key.keysym.sym);
    const HWND target = keyTarget(key.windowID); // null: stray, for the next window
    if (virtualKey == 0) {
        return false;
    }
    const bool down = key.type == SDL_KEYDOWN;
    // Keys with Alt held, and F10, are system keys; the procedure passes them on.
    const bool system =
        (key.keysym.mod & KMOD_ALT) != 0 || virtualKey == VK_MENU || virtualKey == VK_F10;
    const UINT message =
        system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    // Of the key flags only the previous state: set on a key-down when the key
    // was already down (an auto-repeat), as the program tells presses by it.
    const LPARAM flags = wasDown ? static_cast<LPARAM>(KF_REPEAT) << 16 : 0;
    queueInput(target, message, static_cast<WPARAM>(virtualKey), flags);
    return target != NULL;
}

bool translateWindowEvent(const SDL_WindowEvent& event) {
    WindowRecord* record = findWindowBySdlId(event.windowID);
    if (!record) {
        return false;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record->sdlWindow, &width, &height);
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
        layer().activeWindow = record->handle;
        return false;
    default:
        return false;
    }
}

} // namespace

bool pegdrop::platform::translateEvent(const SDL_Event& event) {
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
