#include "window.h"

#include <cstring>

namespace {

PIXELFORMATDESCRIPTOR pixelFormatRequest(const WindowSettings& settings) {
    PIXELFORMATDESCRIPTOR request;
    std::memset(&request, 0, sizeof request);
    request.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = static_cast<BYTE>(settings.colourBits & 0xFF);
    request.cDepthBits = 16;
    request.cStencilBits = 1;
    request.iLayerType = PFD_MAIN_PLANE;
    return request;
}

// Gives the screen back after a fullscreen opening failed half-way, so that a
// failed opening leaves neither the switched mode nor a hidden cursor behind.
void restoreDesktop(WindowSettings& settings) {
    if (settings.fullscreen) {
        ChangeDisplaySettingsA(NULL, 0);
        ShowCursor(TRUE);
    }
}

// Undoes a half-made opening, newest first, and reports the failure.
int failOpening(AppWindow& window) {
    if (window.glContext) {
        wglDeleteContext(window.glContext);
        window.glContext = NULL;
    }
    if (window.deviceContext) {
        ReleaseDC(window.windowHandle, window.deviceContext);
        window.deviceContext = NULL;
    }
    if (window.windowHandle) {
        DestroyWindow(window.windowHandle);
        window.windowHandle = NULL;
    }
    restoreDesktop(window.settings);
    return 0;
}

} // namespace

int switchDisplayMode(int32_t width, int32_t height, int32_t colourBits) {
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof(DEVMODEA);
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = static_cast<DWORD>(colourBits);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL ? 1 : 0;
}

int openWindow(AppWindow& window) {
    WindowSettings& settings = window.settings;
    const PIXELFORMATDESCRIPTOR request = pixelFormatRequest(settings);
    RECT rectangle = {0, 0, settings.width, settings.height};
    DWORD exStyle = WS_EX_APPWINDOW;
    DWORD style = WS_OVERLAPPEDWINDOW;

    if (settings.fullscreen == 1) {
        if (switchDisplayMode(settings.width, settings.height, settings.colourBits)) {
            ShowCursor(FALSE);
            exStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
            style = WS_POPUP;
        } else {
            MessageBoxA(NULL, "Mode Switch Failed.\nRunning In Windowed Mode.", "Error",
                        MB_OK | MB_ICONEXCLAMATION);
            settings.fullscreen = 0;
            // The outer size stays width x height: the rectangle is not grown.
        }
    } else {
        AdjustWindowRectEx(&rectangle, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW);
    }

    window.windowHandle =
        CreateWindowExA(exStyle, settings.appClass->className, settings.title, style, 0, 0,
                        rectangle.right - rectangle.left, rectangle.bottom - rectangle.top, NULL,
                        NULL, settings.appClass->instance, &window);
    if (!window.windowHandle) {
        return failOpening(window);
    }
    window.deviceContext = GetDC(window.windowHandle);
    if (!window.deviceContext) {
        return failOpening(window);
    }
    const int format = ChoosePixelFormat(window.deviceContext, &request);
    if (format == 0 || !SetPixelFormat(window.deviceContext, format, &request)) {
        return failOpening(window);
    }
    window.glContext = wglCreateContext(window.deviceContext);
    if (!window.glContext) {
        return failOpening(window);
    }
    if (!wglMakeCurrent(window.deviceContext, window.glContext)) {
        return failOpening(window);
    }

    ShowWindow(window.windowHandle, SW_SHOWNORMAL);
    window.visible = 1;
    reshapeView(settings.width, settings.height);
    std::memset(window.keys->down, 0, sizeof window.keys->down);
    std::memset(window.keys->pressed, 0, sizeof window.keys->pressed);
    window.lastTick = GetTickCount();
    return 1;
}

void closeWindow(AppWindow& window) {
    if (window.windowHandle) {
        if (window.deviceContext) {
            wglMakeCurrent(window.deviceContext, NULL);
            if (window.glContext) {
                wglDeleteContext(window.glContext);
                window.glContext = NULL;
            }
            ReleaseDC(window.windowHandle, window.deviceContext);
            window.deviceContext = NULL;
        }
        DestroyWindow(window.windowHandle);
        window.windowHandle = NULL;
    }
    restoreDesktop(window.settings);
}
