// Windows: the class registry, creation over SDL windows, destruction,
// showing, the user data slot, the frame that the outer size includes, the
// module handle and the mouse cursor.
#include "context.h"
#include "events.h"
#include "failures.h"
#include "input.h"
#include "journal.h"
#include "queue.h"
#include "signals.h"
#include "state.h"
#include "xerrors.h"

#include <SDL_syswm.h>

#include <algorithm>

using namespace pegdrop::platform;

namespace {

const char* const CannotCreate = "cannot create the window";

// What RegisterClassExA gives for success: the program names its class only by its name.
constexpr ATOM RegisteredClass = 0xC000;

// Off the step of the layer's own handles, so it never equals one of them.
const uintptr_t ArrowCursor = 0x10003;

// The frame AdjustWindowRectEx adds and CreateWindowExA takes off again: a
// captioned window's (the program's framed one); a popup has none. The
// program's windows have no menu, and their extended styles add no frame.
constexpr int FrameSide = 8;      // left, right and bottom border
constexpr int CaptionHeight = 23; // the caption bar above the top border

RECT frameInsets(DWORD style) {
    if ((style & WS_CAPTION) != WS_CAPTION) {
        return RECT{0, 0, 0, 0};
    }
    return RECT{FrameSide, FrameSide + CaptionHeight, FrameSide, FrameSide};
}

// A topmost popup as large as the screen's mode is a fullscreen window.
bool coversScreen(DWORD style, DWORD exStyle, int width, int height) {
    if (!(style & WS_POPUP) || !(exStyle & WS_EX_TOPMOST)) {
        return false;
    }
    LayerState& state = layer();
    SDL_DisplayMode mode = state.switchedMode;
    if (!state.displaySwitched && SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return false;
    }
    return mode.w == width && mode.h == height;
}

Uint32 sdlFlagsFor(DWORD style, DWORD exStyle, bool fullscreen) {
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
    if (style & WS_THICKFRAME) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if ((style & WS_CAPTION) != WS_CAPTION) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if (exStyle & WS_EX_TOPMOST) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    if (fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN;
    }
    return flags;
}

// Whether the X keyboard focus is on this window.
bool hasKeyboardFocus(const WindowRecord& record) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(record.sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(info.info.x11.display, &focus, &revert);
    return focus == info.info.x11.window;
}

bool otherWindowShown(HWND window) {
    for (const auto& entry : layer().windows) {
        if (entry.second.handle != window &&
            (SDL_GetWindowFlags(entry.second.sdlWindow) & SDL_WINDOW_SHOWN)) {
            return true;
        }
    }
    return false;
}

HWND createWindow(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                  int width, int height, LPVOID param) {
    const ClassRecord* windowClass = findClass(className);
    if (injectedFailure("CreateWindowExA", CannotCreate)) {
        return NULL;
    }
    if (!windowClass) {
        reportFailure(CannotCreate, "no window class of that name is registered");
        return NULL;
    }
    if (!ensureSdl()) {
        reportSdlFailure(CannotCreate);
        return NULL;
    }
    LayerState& state = layer();
    const RECT insets = frameInsets(style);
    const int clientWidth = std::max(1, width - static_cast<int>(insets.left + insets.right));
    const int clientHeight = std::max(1, height - static_cast<int>(insets.top + insets.bottom));
    const bool fullscreen = coversScreen(style, exStyle, width, height);

    SDL_Window* sdlWindow = createGlWindow(windowName ? windowName : "", x, y, clientWidth,
                                           clientHeight, sdlFlagsFor(style, exStyle, fullscreen));
    if (!sdlWindow) {
        reportSdlFailure(CannotCreate);
        releaseSdlIfIdle();
        return NULL;
    }
    if (fullscreen && state.displaySwitched &&
        SDL_SetWindowDisplayMode(sdlWindow, &state.switchedMode) != 0) {
        reportSdlFailure("cannot give the window the switched display mode");
    }

    WindowRecord record{};
    record.handle = handleFrom<HWND>(newHandleValue());
    record.sdlWindow = sdlWindow;
    record.sdlId = SDL_GetWindowID(sdlWindow);
    record.className = className;
    record.procedure = windowClass->procedure;
    record.x = x;
    record.y = y;
    record.visual = visualTraitsOf(sdlWindow);
    record.lastSizeKind = static_cast<WPARAM>(-1);
    const HWND handle = record.handle;
    state.windows[handleValue(handle)] = record;
    noteScreenHeld();

    // The program's procedure reads only the creation parameter, and never refuses.
    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    sendToWindow(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create));
    sendToWindow(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    // As on Windows, the first size message comes before any context can be current.
    sendSize(state.windows[handleValue(handle)], SIZE_RESTORED, clientWidth, clientHeight);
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
    if (injectedFailure("RegisterClassExA", what)) {
        // refused; already reported
    } else if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA) || !name ||
               name[0] == '\0' || !windowClass->lpfnWndProc) {
        reportFailure(what, "the class record is incomplete");
    } else if (findClass(name)) {
        reportFailure(what, "a class of that name is already registered");
    } else {
        layer().classes[name] = ClassRecord{windowClass->lpfnWndProc, windowClass->hInstance};
        atom = RegisteredClass;
    }
    journalCall("RegisterClassExA", 0, atom,
                [&](TestCall& call) { call.className = name ? name : ""; });
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    BOOL done = FALSE;
    const ClassRecord* record = findClass(className);
    if (record && record->instance == instance) {
        LayerState& state = layer();
        bool inUse = false;
        for (const auto& entry : state.windows) {
            inUse = inUse || entry.second.className == className;
        }
        // As on Windows, a class cannot go while windows of it exist.
        if (!inUse) {
            state.classes.erase(className);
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
    const RECT insets = frameInsets(style);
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
        LayerState& state = layer();
        const WindowRecord& record = state.windows.at(handleValue(window));
        // Keys typed from now until the next window is shown reach that window.
        if (hasKeyboardFocus(record) && !otherWindowShown(window)) {
            holdKeyboard(false);
        }
        if (Display* display = xDisplayOf(record.sdlWindow)) {
            XSync(display, False); // the keys sent to it before the focus moved
        }
        takeKeysSdlHas();
        dropCurrentOn(record);
        SDL_DestroyWindow(record.sdlWindow);
        // A pending WM_QUIT goes with its window; its keyboard input stays for the next.
        dropQueuedMessages(window);
        if (state.activeWindow == window) {
            state.activeWindow = NULL;
        }
        state.windows.erase(handleValue(window));
        noteScreenHeld();
        releaseSdlIfIdle();
        done = TRUE;
    }
    journalCall("DestroyWindow", handleValue(window), done);
    return done;
}

// Every command shows the window normally and activates it, as SW_SHOWNORMAL,
// the program's one, does.
BOOL ShowWindow(HWND window, int command) {
    WindowRecord* record = findWindow(window);
    BOOL wasVisible = FALSE;
    if (record) {
        SDL_Window* sdlWindow = record->sdlWindow;
        wasVisible = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
        SDL_ShowWindow(sdlWindow);
        if (!(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN)) {
            // No window manager may be there to place it: put it where it was asked for.
            SDL_SetWindowPosition(sdlWindow, record->x, record->y);
        }
        SDL_RaiseWindow(sdlWindow);
        SDL_SetWindowInputFocus(sdlWindow); // showing activates, as on Windows
        layer().activeWindow = window;
        if (Display* display = xDisplayOf(sdlWindow)) {
            XSync(display, False); // keys go to this window from now on
        }
        deliverStrayInput(window);
        record->minimized = false;
        record->maximized = false;
        record->lastSizeKind = static_cast<WPARAM>(-1); // the restored size is always sent
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(sdlWindow, &width, &height);
        sendSize(*record, SIZE_RESTORED, width, height);
    }
    journalCall("ShowWindow", handleValue(window), wasVisible,
                [&](TestCall& call) { call.showCommand = command; });
    return wasVisible;
}

// The user data slot is the only window value the program keeps.
LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    const WindowRecord* record = findWindow(window);
    return record && index == GWLP_USERDATA ? record->userData : 0;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    WindowRecord* record = findWindow(window);
    LONG_PTR previous = 0;
    if (record && index == GWLP_USERDATA) {
        previous = record->userData;
        record->userData = value;
    }
    journalCall("SetWindowLongPtrA", handleValue(window), previous);
    return previous;
}

int ShowCursor(BOOL show) {
    LayerState& state = layer();
    state.cursorCount += show ? 1 : -1;
    if (state.sdlUp) { // otherwise applied when SDL starts
        SDL_ShowCursor(state.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    journalCall("ShowCursor", 0, state.cursorCount,
                [&](TestCall& call) { call.cursorShown = show; });
    return state.cursorCount;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    // Only the system's arrow, which SDL shows anyway.
    const HCURSOR cursor =
        instance == NULL && cursorName == IDC_ARROW ? handleFrom<HCURSOR>(ArrowCursor) : NULL;
    journalCall("LoadCursorA", handleValue(instance), handleValue(cursor));
    return cursor;
}
