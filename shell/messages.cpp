#include "messages.h"

#include "window.h"

int32_t keepRunning;
int32_t fullscreenWanted;

LRESULT CALLBACK handleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_CREATE has stored it: whatever comes earlier (WM_NCCREATE,
    // WM_NCCALCSIZE, WM_GETMINMAXINFO) goes to the default procedure.
    AppWindow* app = reinterpret_cast<AppWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!app && message != WM_CREATE) {
        return DefWindowProcA(window, message, wParam, lParam);
    }

    switch (message) {
    case WM_CREATE: {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) {
            app->visible = 0;
            return 0;
        }
        if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
            if (!app->visible) {
                // Back from minimised: the time without frames is no frame's time,
                // or the first one would throw every ball in flight through the pegs.
                app->lastTick = GetTickCount();
            }
            app->visible = 1;
            reshapeView(LOWORD(lParam), HIWORD(lParam));
            return 0;
        }
        break;
    case WM_CLOSE:
        // The window is destroyed by closeWindow once the loop has ended.
        requestQuit(*app);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wParam <= 255) {
            app->keys->down[wParam] = message == WM_KEYDOWN ? 1 : 0;
            // An auto-repeat of a held key is no new press; a key-up leaves the
            // press for the frame to see.
            if (message == WM_KEYDOWN && (HIWORD(lParam) & KF_REPEAT) == 0) {
                app->keys->pressed[wParam] = 1;
            }
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // The whole wParam is compared: the low four bits are not masked off.
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) {
            return 0;
        }
        break;
    case WM_POWERBROADCAST:
        // Resumed from sleep (or, on Linux, continued after a stop): the frame
        // clock starts again, as after minimising.
        if (wParam == PBT_APMRESUMEAUTOMATIC) {
            app->lastTick = GetTickCount();
        }
        break;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
        // A move, a resize or a menu held the frames up in a modal loop of the
        // system's: that time is no frame's time either.
        app->lastTick = GetTickCount();
        break;
    case ModeToggleMessage:
        fullscreenWanted = fullscreenWanted == 1 ? 0 : 1;
        PostMessageA(window, WM_QUIT, 0, 0);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void requestQuit(AppWindow& window) {
    // Posted to the window, not the thread: the loop only takes this window's messages.
    PostMessageA(window.windowHandle, WM_QUIT, 0, 0);
    keepRunning = 0;
}

void requestModeToggle(AppWindow& window) {
    PostMessageA(window.windowHandle, ModeToggleMessage, 0, 0);
}
