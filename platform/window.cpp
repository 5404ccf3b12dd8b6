// Windows: creation over SDL windows, destruction, showing, the user data slot
// and the frame that the outer size includes.
#include "layer.h"

#include <algorithm>

namespace {

const char* const CannotCreate = "cannot create the window";

bool hasFrame(DWORD style) {
    return (style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME)) != 0;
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

// Takes a window away without telling its procedure: creation was refused.
void discardWindow(HWND handle) {
    LayerState& state = layer();
    WindowRecord* record = findWindow(handle);
    if (!record) {
        return;
    }
    dropCurrentOn(*record);
    SDL_DestroyWindow(record->sdlWindow);
    dropQueuedMessages(handle);
    {
        std::lock_guard<std::recursive_mutex> guard(state.lock);
        if (state.activeWindow == handle) {
            state.activeWindow = NULL;
        }
        state.windows.erase(handleValue(handle));
    }
    noteScreenHeld();
    releaseSdlIfIdle();
}

HWND createWindow(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                  LPVOID param) {
    ClassRecord* windowClass = findClass(className);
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
    const RECT insets = frameInsets(style, exStyle, menu != NULL);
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
    record.owner = std::this_thread::get_id();
    record.sdlWindow = sdlWindow;
    record.sdlId = SDL_GetWindowID(sdlWindow);
    record.classAtom = windowClass->atom;
    record.procedure = windowClass->procedure;
    record.style = style;
    record.exStyle = exStyle;
    record.x = x;
    record.y = y;
    record.visual = visualTraitsOf(sdlWindow);
    record.lastSizeKind = static_cast<WPARAM>(-1);
    const HWND handle = record.handle;
    {
        std::lock_guard<std::recursive_mutex> guard(state.lock);
        state.windows[handleValue(handle)] = record;
    }
    noteScreenHeld();

    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    if (!sendToWindow(handle, WM_NCCREATE, 0, createParam)) {
        discardWindow(handle);
        return NULL;
    }
    if (sendToWindow(handle, WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(handle);
        return NULL;
    }
    // As on Windows, the first size message comes before any context can be current.
    if (WindowRecord* made = findWindow(handle)) {
        sendSize(*made, SIZE_RESTORED, clientWidth, clientHeight);
    }
    if (!findWindow(handle)) {
        return NULL;
    }
    if (style & WS_VISIBLE) {
        ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

} // namespace

WindowRecord* findWindow(HWND window) {
    LayerState& state = layer();
    auto found = state.windows.find(handleValue(window));
    return found == state.windows.end() ? nullptr : &found->second;
}

WindowRecord* findWindowBySdlId(Uint32 id) {
    for (auto& entry : layer().windows) {
        if (entry.second.sdlId == id) {
            return &entry.second;
        }
    }
    return nullptr;
}

RECT frameInsets(DWORD style, DWORD, bool menu) {
    RECT insets{0, 0, 0, 0};
    if (hasFrame(style)) {
        insets = RECT{FrameSide, FrameSide, FrameSide, FrameSide};
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
        insets.top += CaptionHeight;
    }
    if (menu) {
        insets.top += MenuHeight;
    }
    return insets;
}

BOOL AdjustWindowRectEx(RECT* rectangle, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rectangle) {
        return FALSE;
    }
    const RECT insets = frameInsets(style, exStyle, menu != FALSE);
    rectangle->left -= insets.left;
    rectangle->top -= insets.top;
    rectangle->right += insets.right;
    rectangle->bottom += insets.bottom;
    journalCall(
        "AdjustWindowRectEx", 0,
        {style, exStyle, rectangle->right - rectangle->left, rectangle->bottom - rectangle->top},
        TRUE);
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    const HWND handle = createWindow(exStyle, className, windowName, style, x, y, width, height,
                                     parent, menu, instance, param);
    const bool namedClass = reinterpret_cast<uintptr_t>(className) >= 0x10000;
    journalCall("CreateWindowExA", 0, {exStyle, style, x, y, width, height}, handleValue(handle),
                namedClass ? className : nullptr, windowName);
    return handle;
}

BOOL DestroyWindow(HWND window) {
    BOOL done = FALSE;
    if (findWindow(window)) {
        sendToWindow(window, WM_DESTROY, 0, 0);
        discardWindow(window); // also gone if the procedure destroyed it meanwhile
        done = TRUE;
    }
    journalCall("DestroyWindow", handleValue(window), {}, done);
    return done;
}

BOOL ShowWindow(HWND window, int command) {
    WindowRecord* record = findWindow(window);
    if (!record) {
        journalCall("ShowWindow", handleValue(window), {command}, FALSE);
        return FALSE;
    }
    SDL_Window* sdlWindow = record->sdlWindow;
    const BOOL wasVisible = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
    int width = 0;
    int height = 0;
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(sdlWindow);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        SDL_ShowWindow(sdlWindow);
        SDL_MinimizeWindow(sdlWindow);
        record->minimized = true;
        sendSize(*record, SIZE_MINIMIZED, 0, 0);
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(sdlWindow);
        SDL_MaximizeWindow(sdlWindow);
        record->minimized = false;
        record->maximized = true;
        SDL_GetWindowSize(sdlWindow, &width, &height);
        sendSize(*record, SIZE_MAXIMIZED, width, height);
        break;
    default:
        SDL_ShowWindow(sdlWindow);
        if (!(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN)) {
            // No window manager may be there to place it: put it where it was asked for.
            SDL_SetWindowPosition(sdlWindow, record->x, record->y);
        }
        SDL_RaiseWindow(sdlWindow);
        SDL_SetWindowInputFocus(sdlWindow); // showing activates, as on Windows
        {
            std::lock_guard<std::recursive_mutex> guard(layer().lock);
            layer().activeWindow = window;
        }
        record->minimized = false;
        record->maximized = false;
        record->lastSizeKind = static_cast<WPARAM>(-1); // the restored size is always sent
        SDL_GetWindowSize(sdlWindow, &width, &height);
        sendSize(*record, SIZE_RESTORED, width, height);
        break;
    }
    journalCall("ShowWindow", handleValue(window), {command}, wasVisible);
    return wasVisible;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    const WindowRecord* record = findWindow(window);
    if (!record) {
        return 0;
    }
    switch (index) {
    case GWLP_USERDATA:
        return record->userData;
    case GWL_STYLE: {
        const bool shown = SDL_GetWindowFlags(record->sdlWindow) & SDL_WINDOW_SHOWN;
        return static_cast<LONG_PTR>(record->style | (shown ? WS_VISIBLE : 0));
    }
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(record->exStyle);
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    WindowRecord* record = findWindow(window);
    LONG_PTR previous = 0;
    if (record) {
        switch (index) {
        case GWLP_USERDATA:
            previous = record->userData;
            record->userData = value;
            break;
        case GWL_STYLE: // kept for reading back; the SDL window is not rebuilt
            previous = static_cast<LONG_PTR>(record->style);
            record->style = static_cast<DWORD>(value);
            break;
        case GWL_EXSTYLE:
            previous = static_cast<LONG_PTR>(record->exStyle);
            record->exStyle = static_cast<DWORD>(value);
            break;
        default:
            break;
        }
    }
    journalCall("SetWindowLongPtrA", handleValue(window), {index, value}, previous);
    return previous;
}

LRESULT sendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowRecord* record = findWindow(window);
    if (!record) {
        return 0;
    }
    const WNDPROC procedure = record->procedure; // the record may go while the procedure runs
    journalCall("WindowProc", handleValue(window), {message, static_cast<int64_t>(wParam), lParam},
                0);
    return procedure(window, message, wParam, lParam);
}

bool sendSize(WindowRecord& window, WPARAM kind, int width, int height) {
    const LPARAM size = static_cast<LPARAM>(((height & 0xFFFF) << 16) | (width & 0xFFFF));
    if (kind == window.lastSizeKind && size == window.lastSizeParam) {
        return false;
    }
    window.lastSizeKind = kind;
    window.lastSizeParam = size;
    sendToWindow(window.handle, WM_SIZE, kind, size);
    return true;
}
