// The default handling of the messages the program's window procedure passes
// on: creation goes ahead, and the close command (the close button, Alt+F4)
// becomes WM_CLOSE. Everything else is left alone.
#include "layer.h"

using namespace pegdrop::platform;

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
