// Windows' surfaces: SDL windows made, shown and destroyed as the shared
// layer asks, the frame a captioned window has, and the mouse cursor.
#include "backend.h"
#include "context.h"
#include "events.h"
#include "windowborder.h"
#include "input.h"
#include "signals.h"
#include "state.h"
#include "xerrors.h"

#include <SDL_syswm.h>

#include <algorithm>

using namespace pegdrop::platform;

namespace {

const char* const CannotCreate = "cannot create the window";

// A topmost popup as large as the screen's mode is a fullscreen window.
bool coversScreen(DWORD style, DWORD exStyle, int width, int height) {
    if (!(style & WS_POPUP) || !(exStyle & WS_EX_TOPMOST)) {
        return false;
    }
    const SdlState& state = sdl();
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
bool hasKeyboardFocus(const SdlSurface& surface) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(surface.sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(info.info.x11.display, &focus, &revert);
    return focus == info.info.x11.window;
}

bool otherWindowShown(HWND window) {
    for (const WindowEntry& entry : core().windows) {
        if (entry.used && entry.handle != window && surfaceOf(entry).sdlWindow &&
            (SDL_GetWindowFlags(surfaceOf(entry).sdlWindow) & SDL_WINDOW_SHOWN)) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace pegdrop::platform::backend {

RECT frameInsets(DWORD style) {
    return desktopFrameInsets(style);
}

bool createSurface(WindowEntry& window, SurfaceRequest& request) {
    if (!ensureSdl()) {
        reportSdlFailure(CannotCreate);
        return false;
    }
    SdlState& state = sdl();
    const RECT insets = desktopFrameInsets(request.style);
    const bool fullscreen =
        coversScreen(request.style, request.exStyle,
                     request.clientWidth + static_cast<int>(insets.left + insets.right),
                     request.clientHeight + static_cast<int>(insets.top + insets.bottom));
    SDL_Window* sdlWindow = createGlWindow(request.title, request.x, request.y, request.clientWidth,
                                           request.clientHeight,
                                           sdlFlagsFor(request.style, request.exStyle, fullscreen));
    if (!sdlWindow) {
        reportSdlFailure(CannotCreate);
        return false;
    }
    if (fullscreen && state.displaySwitched &&
        SDL_SetWindowDisplayMode(sdlWindow, &state.switchedMode) != 0) {
        reportSdlFailure("cannot give the window the switched display mode");
    }
    SdlSurface& surface = surfaceOf(window);
    surface = SdlSurface{sdlWindow, SDL_GetWindowID(sdlWindow), request.x, request.y,
                         visualTraitsOf(sdlWindow)};
    noteScreenHeld();
    return true;
}

void destroySurface(WindowEntry& window) {
    SdlSurface& surface = surfaceOf(window);
    // Keys typed from now until the next window is shown reach that window.
    if (hasKeyboardFocus(surface) && !otherWindowShown(window.handle)) {
        holdKeyboard(false);
    }
    if (Display* display = xDisplayOf(surface.sdlWindow)) {
        XSync(display, False); // the keys sent to it before the focus moved
    }
    takeKeysSdlHas();
    dropCurrentOn(surface);
    SDL_DestroyWindow(surface.sdlWindow);
    surface = SdlSurface{};
}

void windowGone() {
    noteScreenHeld();
    releaseSdlIfIdle();
}

WPARAM showSurface(WindowEntry& window, int& width, int& height) {
    const SdlSurface& surface = surfaceOf(window);
    SDL_Window* sdlWindow = surface.sdlWindow;
    SDL_ShowWindow(sdlWindow);
    if (!(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN)) {
        // No window manager may be there to place it: put it where it was asked for.
        SDL_SetWindowPosition(sdlWindow, surface.x, surface.y);
    }
    SDL_RaiseWindow(sdlWindow);
    SDL_SetWindowInputFocus(sdlWindow); // showing activates, as on Windows
    if (Display* display = xDisplayOf(sdlWindow)) {
        XSync(display, False); // keys go to this window from now on
    }
    SDL_GetWindowSize(sdlWindow, &width, &height);
    return SIZE_RESTORED;
}

void surfaceShown(WindowEntry&) {
    releaseKeyboard(); // the holder's keys came after the stray ones; the active window takes them
}

void applyCursor(bool shown) {
    if (sdl().sdlUp) { // otherwise applied when SDL starts
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    }
}

} // namespace pegdrop::platform::backend
