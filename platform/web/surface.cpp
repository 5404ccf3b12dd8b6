// The window class, the one window on the page's canvas, its user data, its
// device context and the default window procedure.
#include "state.h"

#include <emscripten.h>

#include <cstring>

using namespace pegdrop::web;

namespace {

constexpr UINT WmActivate = 0x0006; // the shell leaves it to default handling
constexpr WPARAM WaActive = 1;

// The canvas takes the client size in CSS pixels; its backing store has the
// device pixels, unless the program switched the display mode, which fixes it.
EM_JS(void, webShowCanvas, (int width, int height, const char* title),
      { pegdropPage.showCanvas(width, height, UTF8ToString(title)); });

HINSTANCE moduleInstance() {
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

} // namespace

namespace pegdrop::web {

WebState& webState() {
    static WebState state{};
    return state;
}

WebWindow* findWindow(HWND window) {
    WebWindow& record = webState().window;
    return window && record.used && record.handle == window ? &record : nullptr;
}

LRESULT sendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WebWindow* record = findWindow(window);
    if (!record) {
        return 0;
    }
    ++webState().dispatchDepth;
    const LRESULT result = record->procedure(window, message, wParam, lParam);
    --webState().dispatchDepth;
    return result;
}

void sendSize(WebWindow& window, WPARAM kind, int width, int height) {
    const LPARAM param = static_cast<LPARAM>((static_cast<DWORD>(height & 0xFFFF) << 16) |
                                             static_cast<DWORD>(width & 0xFFFF));
    if (!window.sizeUnsent && kind == window.lastSizeKind && param == window.lastSizeParam) {
        return;
    }
    window.sizeUnsent = false;
    window.lastSizeKind = kind;
    window.lastSizeParam = param;
    sendToWindow(window.handle, WM_SIZE, kind, param);
}

} // namespace pegdrop::web

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    return moduleName == NULL ? moduleInstance() : NULL; // only the program's own image
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    WebState& state = webState();
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) {
        reportFailure("RegisterClassExA", "no class name or no window procedure");
        return 0;
    }
    if (std::strlen(windowClass->lpszClassName) >= sizeof state.className) {
        reportFailure("RegisterClassExA", "class name too long");
        return 0;
    }
    if (state.classRegistered) {
        reportFailure("RegisterClassExA", "a class is registered already");
        return 0;
    }
    std::strcpy(state.className, windowClass->lpszClassName);
    state.classProcedure = windowClass->lpfnWndProc;
    state.classRegistered = true;
    return 1;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    WebState& state = webState();
    if (!className || !state.classRegistered || std::strcmp(className, state.className) != 0) {
        reportFailure("UnregisterClassA", "no such class");
        return FALSE;
    }
    if (state.window.used) {
        reportFailure("UnregisterClassA", "a window of the class still exists");
        return FALSE;
    }
    state.classRegistered = false;
    return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR) {
    static char arrow;
    return reinterpret_cast<HCURSOR>(&arrow); // the page's own arrow
}

// The canvas has no frame around it: client and outer size are the same.
BOOL AdjustWindowRectEx(RECT* rectangle, DWORD, BOOL, DWORD) {
    return rectangle ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD, int, int, int width,
                     int height, HWND, HMENU, HINSTANCE instance, LPVOID param) {
    WebState& state = webState();
    if (!state.classRegistered || !className || std::strcmp(className, state.className) != 0) {
        reportFailure("CreateWindowExA", "the window class is not registered");
        return NULL;
    }
    if (state.window.used) {
        reportFailure("CreateWindowExA", "the page's canvas has a window already");
        return NULL;
    }
    if (width <= 0 || height <= 0) {
        reportFailure("CreateWindowExA", "the window has no area");
        return NULL;
    }
    WebWindow& window = state.window;
    window = WebWindow{};
    window.used = true;
    window.handle = reinterpret_cast<HWND>(state.nextHandle += 0x10);
    window.procedure = state.classProcedure;
    window.sizeUnsent = true;
    webShowCanvas(width, height, windowName ? windowName : "");

    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.cx = width;
    create.cy = height;
    create.lpszName = windowName;
    create.lpszClass = className;
    const HWND handle = window.handle;
    if (sendToWindow(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        reportFailure("CreateWindowExA", "the window procedure refused WM_CREATE");
        DestroyWindow(handle);
        return NULL;
    }
    return handle;
}

BOOL DestroyWindow(HWND window) {
    WebWindow* record = findWindow(window);
    if (!record) {
        reportFailure("DestroyWindow", "no such window");
        return FALSE;
    }
    sendToWindow(window, WM_DESTROY, 0, 0);
    dropQueuedMessages(window);
    *record = WebWindow{}; // the canvas keeps the last frame until the next window
    return TRUE;
}

BOOL ShowWindow(HWND window, int) {
    WebWindow* record = findWindow(window);
    if (!record) {
        reportFailure("ShowWindow", "no such window");
        return FALSE;
    }
    const bool wasShown = record->shown;
    record->shown = true;
    if (!wasShown) {
        sendToWindow(window, WmActivate, WaActive, 0);
    }
    int width = 0;
    int height = 0;
    canvasSize(width, height);
    sendSize(*record, webState().pageHidden ? SIZE_MINIMIZED : SIZE_RESTORED,
             webState().pageHidden ? 0 : width, webState().pageHidden ? 0 : height);
    // The caller may set its view for the size it asked for once this returns:
    // the real size is sent again at the next look at the queue.
    record->sizeUnsent = true;
    return wasShown ? TRUE : FALSE;
}

HDC GetDC(HWND window) {
    if (!findWindow(window)) {
        reportFailure("GetDC", "no such window");
        return NULL;
    }
    return reinterpret_cast<HDC>(window); // the window's own DC: one per window
}

int ReleaseDC(HWND window, HDC deviceContext) {
    return findWindow(window) && reinterpret_cast<HWND>(deviceContext) == window ? 1 : 0;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    WebWindow* record = findWindow(window);
    if (!record || index != GWLP_USERDATA) {
        return 0;
    }
    return record->userData;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    WebWindow* record = findWindow(window);
    if (!record || index != GWLP_USERDATA) {
        reportFailure("SetWindowLongPtrA", "no such window or slot");
        return 0;
    }
    const LONG_PTR previous = record->userData;
    record->userData = value;
    return previous;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            sendToWindow(window, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    default:
        return 0;
    }
}
