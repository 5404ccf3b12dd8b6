// The default handling of messages a window procedure passes on.
#include "layer.h"

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    journalCall("DefWindowProcA", handleValue(window),
                {message, static_cast<int64_t>(wParam), lParam}, 0);
    WindowRecord* record = findWindow(window);
    if (!record) {
        return 0;
    }
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4) { // Alt+F4 asks to close, like the close button
            sendToWindow(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are the system's own; the command is in the rest.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            sendToWindow(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            SDL_MinimizeWindow(record->sdlWindow);
            break;
        case SC_MAXIMIZE:
            SDL_MaximizeWindow(record->sdlWindow);
            break;
        case SC_RESTORE:
            SDL_RestoreWindow(record->sdlWindow);
            break;
        default: // the screen saver and monitor power are left to the desktop
            break;
        }
        return 0;
    default:
        return 0;
    }
}
