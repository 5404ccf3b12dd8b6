// Windows: creation over SDL windows, destruction, showing, the user data slot
// and the frame that the outer size includes.
#include "layer.h"
#include "xerrors.h"

#include <SDL_syswm.h>

#include <algorithm>

using namespace pegdrop::platform;

namespace {

const char* const CannotCreate = "cannot create the window";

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

WindowRecord* pegdrop::platform::findWindow(HWND window) {
    LayerState& state = layer();
    auto found = state.windows.find(handleValue(window));
    return found == state.windows.end() ? nullptr : &found->second;
}

WindowRecord* pegdrop::platform::findWindowBySdlId(Uint32 id) {
    for (auto& entry : layer().windows) {
        if (entry.second.sdlId == id) {
            return &entry.second;
        }
    }
    return nullptr;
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
