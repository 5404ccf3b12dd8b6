// Device contexts and pixel formats. SDL fixes a window's visual when it makes
// the window, so the layer asks the X server for the best visual it has (see
// below) and offers that one visual as the window's only pixel format (1).
// ChoosePixelFormat answers as Windows does, with the closest format: the
// colour depth is whatever the screen has, more or less than asked. The
// rendering contexts' backend parts are SDL's GL contexts; the swap is SDL's.
#include "context.h"

#include "backend.h"
#include "failures.h"
#include "records.h"
#include "xerrors.h"

#include <SDL_syswm.h>

#include <GL/glx.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace pegdrop::platform;

namespace {

// What windows ask SDL for, in turn, until the X server has a visual for it:
// 8 bits a channel with depth and stencil; then any colour depth (a 16-bit
// screen); then no stencil. Each is a minimum, and SDL takes the deepest
// colour that meets it (10 bits a channel on a 30-bit screen). A screen that
// has none of these (8-bit) gets no window.
constexpr VisualTraits WindowVisualRequests[] = {
    {8, 8, 8, 0, 16, 1, true, true},
    {1, 1, 1, 0, 16, 1, true, true},
    {1, 1, 1, 0, 1, 0, true, true},
};

void requestVisual(const VisualTraits& request) {
    SDL_GL_ResetAttributes(); // a legacy context: OpenGL 1.1 fixed function keeps working
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, request.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, request.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, request.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, request.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, request.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, request.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, request.doubleBuffer ? 1 : 0);
}

// A visual the layer can draw to at all: what every pixel format here is.
bool usable(const VisualTraits& visual) {
    return visual.rgba && visual.doubleBuffer && visual.depth > 0;
}
const char* const UnusableVisual =
    "the window's visual is not double-buffered RGBA with a depth buffer";

void unbindSdlContext() {
    if (sdl().sdlUp) {
        SDL_GL_MakeCurrent(NULL, NULL);
    }
}

// Why the X server refused a GL request. When no driver of the GL library
// loads (one missing, or one that cannot start) it falls back to indirect
// rendering, which most X servers refuse: the server's error is then only the
// consequence, and the library's own "libGL error" lines above say the cause.
// Indirect rendering asked for (LIBGL_ALWAYS_INDIRECT) loads no driver either,
// and then the server's refusal is the reason.
std::string refusalReason(const XErrorTrap& trap, Display* display) {
    using ScreenDriver = const char* (*)(Display*, int);
    const auto screenDriver = reinterpret_cast<ScreenDriver>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXGetScreenDriver")));
    const char* indirect = std::getenv("LIBGL_ALWAYS_INDIRECT");
    const bool indirectAsked = indirect && std::strcmp(indirect, "0") != 0 &&
                               std::strcmp(indirect, "false") != 0 && *indirect != '\0';
    if (!display || !screenDriver || indirectAsked ||
        screenDriver(display, XDefaultScreen(display)) != nullptr) {
        return trap.reason();
    }
    return "no OpenGL driver could be loaded (see the libGL lines above); " + trap.reason();
}

int glxValue(Display* display, XVisualInfo* visual, int attribute) {
    int value = 0;
    return glXGetConfig(display, visual, attribute, &value) == 0 ? value : 0;
}

} // namespace

SDL_Window* pegdrop::platform::createGlWindow(const char* title, int x, int y, int width,
                                              int height, Uint32 flags) {
    for (const VisualTraits& request : WindowVisualRequests) {
        requestVisual(request);
        // SDL tries a context on the first GL window (GLX): a driver that cannot make
        // one is refused by the server, and the window would never be drawn in.
        XErrorTrap trap;
        SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, flags);
        Display* display = xDisplayOf(window);
        if (window && !trap.settle(display)) {
            const std::string reason = refusalReason(trap, display);
            SDL_DestroyWindow(window);
            trap.settle(display);
            SDL_SetError("%s", reason.c_str());
            return nullptr;
        }
        if (window) {
            return window;
        }
    }
    return nullptr; // SDL's reason for the last request stays
}

VisualTraits pegdrop::platform::visualTraitsOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return WindowVisualRequests[0]; // SDL made the window, so a request was met
    }
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) {
        return VisualTraits{};
    }
    XVisualInfo pattern;
    pattern.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask, &pattern, &count);
    if (!visual) {
        return VisualTraits{};
    }
    VisualTraits traits{};
    if (glxValue(display, visual, GLX_USE_GL)) {
        traits.red = glxValue(display, visual, GLX_RED_SIZE);
        traits.green = glxValue(display, visual, GLX_GREEN_SIZE);
        traits.blue = glxValue(display, visual, GLX_BLUE_SIZE);
        traits.alpha = glxValue(display, visual, GLX_ALPHA_SIZE);
        traits.depth = glxValue(display, visual, GLX_DEPTH_SIZE);
        traits.stencil = glxValue(display, visual, GLX_STENCIL_SIZE);
        traits.doubleBuffer = glxValue(display, visual, GLX_DOUBLEBUFFER) != 0;
        traits.rgba = glxValue(display, visual, GLX_RGBA) != 0;
    }
    XFree(visual);
    return traits;
}

// Alpha, depth and stencil bits are minimums; every visual here is
// double-buffered, and a single-buffered request takes it too.
const char* pegdrop::platform::backend::formatRefusal(const WindowEntry& window,
                                                      const PIXELFORMATDESCRIPTOR& request) {
    const VisualTraits& visual = surfaceOf(window).visual;
    if (!usable(visual)) {
        return UnusableVisual;
    }
    if (visual.depth < request.cDepthBits || visual.stencil < request.cStencilBits ||
        visual.alpha < request.cAlphaBits) {
        return "the window's visual has fewer depth, stencil or alpha bits than asked";
    }
    return nullptr;
}

void pegdrop::platform::dropCurrentOn(const SdlSurface& surface) {
    if (SDL_GL_GetCurrentWindow() == surface.sdlWindow) {
        unbindSdlContext();
        core().currentContext = NULL;
    }
}

bool pegdrop::platform::backend::createContext(WindowEntry& window, int slot, const char* what) {
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    Display* display = xDisplayOf(surfaceOf(window).sdlWindow);
    XErrorTrap trap; // SDL catches the creation's own errors; making it current is ours
    SDL_GLContext context = SDL_GL_CreateContext(surfaceOf(window).sdlWindow);
    if (!context) {
        reportSdlFailure(what); // before the next SDL call replaces the reason
    }
    // SDL makes the new context current; WGL leaves the thread as it was.
    SDL_GL_MakeCurrent(previousWindow, previousContext);
    if (context && !trap.settle(display)) {
        reportFailure(what, refusalReason(trap, display).c_str());
        SDL_GL_DeleteContext(context);
        trap.settle(display);
        context = NULL;
    }
    sdl().glContexts[slot] = context;
    return context != NULL;
}

bool pegdrop::platform::backend::makeCurrent(WindowEntry& window, int slot, const char* what) {
    SDL_Window* sdlWindow = surfaceOf(window).sdlWindow;
    XErrorTrap trap;
    if (SDL_GL_MakeCurrent(sdlWindow, sdl().glContexts[slot]) != 0) {
        reportSdlFailure(what);
        return false;
    }
    if (!trap.settle(xDisplayOf(sdlWindow))) {
        reportFailure(what, trap.reason().c_str());
        return false;
    }
    return true;
}

void pegdrop::platform::backend::makeNothingCurrent() {
    unbindSdlContext();
}

void pegdrop::platform::backend::deleteContext(int slot) {
    SDL_GL_DeleteContext(sdl().glContexts[slot]);
    sdl().glContexts[slot] = NULL;
    releaseSdlIfIdle();
}

void pegdrop::platform::backend::swapBuffers(WindowEntry& window) {
    SDL_GL_SwapWindow(surfaceOf(window).sdlWindow);
}

void pegdrop::platform::backend::frameShown() {} // SDL's swap waits for the display itself
