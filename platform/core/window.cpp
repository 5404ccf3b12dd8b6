// Window classes, windows and what the layer keeps for each: creation and
// its messages, destruction, showing, the user data slot, the device context,
// the frame the outer size includes, the default window procedure, the module
// handle and the cursor's counter. The backend makes and shows the surface.
#include "backend.h"
#include "failures.h"
#include "journal.h"
#include "records.h"
#include "queue.h"

#include <cstring>

using namespace pegdrop::platform;

namespace {

const char* const CannotCreate = "cannot create the window";

// What RegisterClassExA gives for success: the program names its class only by its name.
constexpr ATOM RegisteredClass = 0xC000;

// Off the step of the layer's own handles, so it never equals one of them.
const uintptr_t ArrowCursor = 0x10003;

WindowEntry* freeWindowSlot() {
    for (WindowEntry& entry : core().windows) {
        if (!entry.used) {
            return &entry;
        }
    }
    return nullptr;
}

int max1(int value) {
    return value < 1 ? 1 : value;
}

HWND createWindow(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                  int width, int height, LPVOID param) {
    const ClassEntry* windowClass = findClass(className);
    if (injectedFailure("CreateWindowExA", CannotCreate)) {
        return NULL;
    }
    if (!windowClass) {
        reportFailure(CannotCreate, "no window class of that name is registered");
        return NULL;
    }
    WindowEntry* slot = freeWindowSlot();
    if (!slot) {
        reportFailure(CannotCreate, "too many windows are open");
        return NULL;
    }
    const RECT insets = backend::frameInsets(style);
    backend::SurfaceRequest request{windowName ? windowName : "",
                                    style,
                                    exStyle,
                                    x,
                                    y,
                                    max1(width - static_cast<int>(insets.left + insets.right)),
                                    max1(height - static_cast<int>(insets.top + insets.bottom))};
    WindowEntry& window = *slot;
    window = WindowEntry{};
    window.handle = handleFrom<HWND>(newHandleValue());
    window.classSlot = static_cast<int>(windowClass - core().classes);
    window.procedure = windowClass->procedure;
    window.lastSizeKind = static_cast<WPARAM>(-1);
    window.used = true; // counted while its surface is made
    if (!backend::createSurface(window, request)) {
        window = WindowEntry{};
        backend::windowGone();
        return NULL;
    }
    const HWND handle = window.handle;

    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = windowClass->instance;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.dwExStyle = exStyle;
    create.lpszName = windowName;
    create.lpszClass = className;
    if (!sendToWindow(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        sendToWindow(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        reportFailure(CannotCreate, "the window procedure refused its creation");
        DestroyWindow(handle);
        return NULL;
    }
    // As on Windows, the first size message comes before any context can be current.
    if (WindowEntry* made = findWindow(handle)) {
        sendSize(*made, SIZE_RESTORED, request.clientWidth, request.clientHeight);
    }
    return handle;
}

} // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    // Only the program's own image, at the conventional load address of one:
    // non-null and always the same.
    return moduleName == NULL ? handleFrom<HMODULE>(0x400000) : NULL;
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    ATOM atom = 0;
    if (windowClass) {
        recordRequest(*windowClass);
    }
    const char* name = windowClass ? windowClass->lpszClassName : nullptr;
    const char* const what = "cannot register the window class";
    ClassEntry* slot = nullptr;
    for (ClassEntry& entry : core().classes) {
        slot = slot || entry.used ? slot : &entry;
    }
    if (injectedFailure("RegisterClassExA", what)) {
        // refused; already reported
    } else if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA) || !name ||
               name[0] == '\0' || !windowClass->lpfnWndProc) {
        reportFailure(what, "the class record is incomplete");
    } else if (std::strlen(name) >= ClassNameSize) {
        reportFailure(what, "the class name is too long");
    } else if (findClass(name)) {
        reportFailure(what, "a class of that name is already registered");
    } else if (!slot) {
        reportFailure(what, "too many classes are registered");
    } else {
        *slot = ClassEntry{true, {}, windowClass->lpfnWndProc, windowClass->hInstance};
        std::strcpy(slot->name, name);
        atom = RegisteredClass;
    }
    journalCall("RegisterClassExA", 0, atom,
                [&](TestCall& call) { call.className = name ? name : ""; });
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    BOOL done = FALSE;
    const ClassEntry* record = findClass(className);
    if (record && record->instance == instance) {
        const int classSlot = static_cast<int>(record - core().classes);
        bool inUse = false;
        for (const WindowEntry& entry : core().windows) {
            inUse = inUse || (entry.used && entry.classSlot == classSlot);
        }
        // As on Windows, a class cannot go while windows of it exist.
        if (!inUse) {
            core().classes[classSlot] = ClassEntry{};
            done = TRUE;
        }
    }
    journalCall("UnregisterClassA", 0, done,
                [&](TestCall& call) { call.className = className ? className : ""; });
    return done;
}

BOOL AdjustWindowRectEx(RECT* rectangle, DWORD style, BOOL, DWORD) {
    if (!rectangle) {
        return FALSE;
    }
    const RECT insets = backend::frameInsets(style);
    rectangle->left -= insets.left;
    rectangle->top -= insets.top;
    rectangle->right += insets.right;
    rectangle->bottom += insets.bottom;
    journalCall("AdjustWindowRectEx", 0, TRUE);
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, LPVOID param) {
    const HWND handle =
        createWindow(exStyle, className, windowName, style, x, y, width, height, param);
    journalCall("CreateWindowExA", 0, handleValue(handle), [&](TestCall& call) {
        call.window = JournalWindow{exStyle, style, x, y, width, height};
        call.className = className ? className : "";
        call.title = windowName ? windowName : "";
    });
    return handle;
}

BOOL DestroyWindow(HWND window) {
    BOOL done = FALSE;
    if (findWindow(window)) {
        sendToWindow(window, WM_DESTROY, 0, 0);
        if (WindowEntry* record = findWindow(window)) {
            backend::destroySurface(*record);
            // A pending WM_QUIT goes with its window; its keyboard input stays for the next.
            dropQueuedMessages(window);
            CoreState& state = core();
            if (state.activeWindow == window) {
                state.activeWindow = NULL;
            }
            *record = WindowEntry{};
            backend::windowGone();
            done = TRUE;
        }
    }
    journalCall("DestroyWindow", handleValue(window), done);
    return done;
}

// Every command shows the window normally and activates it, as SW_SHOWNORMAL,
// the program's one, does.
BOOL ShowWindow(HWND window, int command) {
    WindowEntry* record = findWindow(window);
    BOOL wasVisible = FALSE;
    if (record) {
        wasVisible = record->shown ? TRUE : FALSE;
        int width = 0;
        int height = 0;
        const WPARAM kind = backend::showSurface(*record, width, height);
        record->shown = true;
        record->minimized = kind == SIZE_MINIMIZED;
        record->maximized = false;
        core().activeWindow = window;
        deliverStrayInput(window);
        record->lastSizeKind = static_cast<WPARAM>(-1); // the size is always sent
        sendSize(*record, kind, width, height);
        if (WindowEntry* shown = findWindow(window)) {
            backend::surfaceShown(*shown);
        }
    }
    journalCall("ShowWindow", handleValue(window), wasVisible,
                [&](TestCall& call) { call.showCommand = command; });
    return wasVisible;
}

// The user data slot is the only window value the program keeps.
LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    const WindowEntry* record = findWindow(window);
    return record && index == GWLP_USERDATA ? record->userData : 0;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    WindowEntry* record = findWindow(window);
    LONG_PTR previous = 0;
    if (record && index == GWLP_USERDATA) {
        previous = record->userData;
        record->userData = value;
    }
    journalCall("SetWindowLongPtrA", handleValue(window), previous);
    return previous;
}

HDC GetDC(HWND window) {
    HDC deviceContext = NULL;
    WindowEntry* record = findWindow(window);
    if (!injectedFailure("GetDC", "cannot get the window's device context") && record) {
        // Each window has its own DC, so every GetDC gives the same handle back.
        if (!record->deviceContext) {
            record->deviceContext = handleFrom<HDC>(newHandleValue());
        }
        record->deviceHolds += 1;
        deviceContext = record->deviceContext;
    }
    journalCall("GetDC", handleValue(window), handleValue(deviceContext));
    return deviceContext;
}

int ReleaseDC(HWND window, HDC deviceContext) {
    int released = 0;
    WindowEntry* record = findWindow(window);
    if (record && deviceContext && record->deviceContext == deviceContext &&
        record->deviceHolds > 0) {
        record->deviceHolds -= 1;
        released = 1;
    }
    journalCall("ReleaseDC", handleValue(window), released);
    return released;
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

int ShowCursor(BOOL show) {
    CoreState& state = core();
    state.cursorCount += show ? 1 : -1;
    backend::applyCursor(state.cursorCount >= 0);
    journalCall("ShowCursor", 0, state.cursorCount,
                [&](TestCall& call) { call.cursorShown = show; });
    return state.cursorCount;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    // Only the system's arrow, which every backend shows anyway.
    const HCURSOR cursor =
        instance == NULL && cursorName == IDC_ARROW ? handleFrom<HCURSOR>(ArrowCursor) : NULL;
    journalCall("LoadCursorA", handleValue(instance), handleValue(cursor));
    return cursor;
}
