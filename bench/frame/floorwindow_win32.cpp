// The floor's window on Windows: a plain Win32 window and a WGL context with
// the program's class style, window style and pixel format request.
#include "floorwindow.h"

#include <windows.h>

#include <cstring>

// Opens a window in steps that depend on each other: class, window, device context, pixel format,
// then WGL context. All handles sit in one record at file scope, so only one floor window can be
// open at a time. floorProcedure sets the closing flag in that record while pumpFloorWindow
// dispatches messages, and the pump then returns it inverted. closeFloorWindow skips null handles,
// so it also cleans up after a failed opening.
struct FloorWindow {
    HWND window;
    HDC deviceContext;
    HGLRC context;
    bool closing;
};

namespace {

const char FloorClass[] = "PegdropFloor";
FloorWindow floorWindow;

LRESULT CALLBACK floorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Returning 0 for WM_CLOSE keeps DefWindowProcA from destroying the window while its contexts
    // are still in use; closeFloorWindow destroys it later.
    if (message == WM_CLOSE || (message == WM_KEYDOWN && wParam == VK_ESCAPE)) {
        floorWindow.closing = true;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

FloorWindow* openFloorWindow() {
    const HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSEXA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    // CS_OWNDC gives the window a private device context, so the one fetched at opening, with its
    // pixel format, serves for every swap.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = floorProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.lpszClassName = FloorClass;
    if (!RegisterClassExA(&windowClass)) {
        return NULL;
    }
    RECT rectangle = {0, 0, 800, 600};
    // Grows the rectangle from client to outer size. Its left and top can turn negative, so the
    // size is taken as a difference: -8 to 808 would give 816.
    AdjustWindowRectEx(&rectangle, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW);
    FloorWindow& made = floorWindow;
    // Cleared before CreateWindowExA, which already sends messages to floorProcedure, and so that
    // no closing flag survives from an earlier opening.
    std::memset(&made, 0, sizeof made);
    made.window = CreateWindowExA(WS_EX_APPWINDOW, FloorClass, "Pegdrop frame benchmark floor",
                                  WS_OVERLAPPEDWINDOW, 0, 0, rectangle.right - rectangle.left,
                                  rectangle.bottom - rectangle.top, NULL, NULL, instance, NULL);
    made.deviceContext = made.window ? GetDC(made.window) : NULL;
    PIXELFORMATDESCRIPTOR request;
    std::memset(&request, 0, sizeof request);
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    request.cDepthBits = 16;
    request.cStencilBits = 1;
    request.iLayerType = PFD_MAIN_PLANE;
    const int format = made.deviceContext ? ChoosePixelFormat(made.deviceContext, &request) : 0;
    // The pixel format must be set before wglCreateContext; a format of 0 means that none was
    // found and leaves the context null.
    if (format != 0 && SetPixelFormat(made.deviceContext, format, &request)) {
        made.context = wglCreateContext(made.deviceContext);
    }
    if (!made.context || !wglMakeCurrent(made.deviceContext, made.context)) {
        closeFloorWindow(&made);
        return NULL;
    }
    ShowWindow(made.window, SW_SHOWNORMAL);
    return &made;
}

bool pumpFloorWindow(FloorWindow* window) {
    MSG message;
    while (PeekMessageA(&message, window->window, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
    return !window->closing;
}

void swapFloorWindow(FloorWindow* window) {
    SwapBuffers(window->deviceContext);
}

void closeFloorWindow(FloorWindow* window) {
    if (window->context) {
        wglMakeCurrent(window->deviceContext, NULL);
        wglDeleteContext(window->context);
        window->context = NULL;
    }
    if (window->deviceContext) {
        ReleaseDC(window->window, window->deviceContext);
        window->deviceContext = NULL;
    }
    if (window->window) {
        DestroyWindow(window->window);
        window->window = NULL;
    }
    // Comes after DestroyWindow, since a class with a live window cannot be unregistered. Without
    // it the next opening's RegisterClassExA would fail.
    UnregisterClassA(FloorClass, GetModuleHandleA(NULL));
}
