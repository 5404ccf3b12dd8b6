// Device contexts and pixel formats. SDL fixes a window's visual when it makes
// the window, so every window asks for the one visual the layer offers (format
// 1) and the pixel format calls check what the X server really gave it.
#include "layer.h"

#include <SDL_syswm.h>

#include <GL/glx.h>

namespace {

// The minimum every window asks SDL for; the X server may give more.
constexpr VisualTraits WindowVisualRequest{8, 8, 8, 0, 16, 1, true, true};
constexpr int OnlyPixelFormat = 1;

// A 24-bit X visual stores 32-bit pixels, which Windows counts as 32 colour bits.
int colourBitsOf(const VisualTraits& visual) {
    const int rgb = visual.red + visual.green + visual.blue;
    return rgb == 24 && visual.alpha == 0 ? 32 : rgb + visual.alpha;
}

bool offers(const VisualTraits& visual, const VisualTraits& wanted) {
    return visual.rgba == wanted.rgba && (visual.doubleBuffer || !wanted.doubleBuffer) &&
           colourBitsOf(visual) >= colourBitsOf(wanted) && visual.alpha >= wanted.alpha &&
           visual.depth >= wanted.depth && visual.stencil >= wanted.stencil;
}

bool meetsRequest(const VisualTraits& visual, const PIXELFORMATDESCRIPTOR& request) {
    if (request.nSize != sizeof(PIXELFORMATDESCRIPTOR) || request.nVersion != 1 ||
        request.iPixelType != PFD_TYPE_RGBA || (request.dwFlags & PFD_STEREO) ||
        request.cAccumBits != 0 || request.cAuxBuffers != 0) {
        return false;
    }
    const bool doubleBuffer =
        (request.dwFlags & PFD_DOUBLEBUFFER) && !(request.dwFlags & PFD_DOUBLEBUFFER_DONTCARE);
    VisualTraits wanted{
        0, 0, 0, request.cAlphaBits, request.cDepthBits, request.cStencilBits, doubleBuffer, true};
    return offers(visual, wanted) && colourBitsOf(visual) >= request.cColorBits;
}

int glxValue(Display* display, XVisualInfo* visual, int attribute) {
    int value = 0;
    return glXGetConfig(display, visual, attribute, &value) == 0 ? value : 0;
}

} // namespace

void requestWindowVisual() {
    SDL_GL_ResetAttributes(); // a legacy context: OpenGL 1.1 fixed function keeps working
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, WindowVisualRequest.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, WindowVisualRequest.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, WindowVisualRequest.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, WindowVisualRequest.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, WindowVisualRequest.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, WindowVisualRequest.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

VisualTraits visualTraitsOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return WindowVisualRequest; // SDL made the window, so the request was met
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

WindowRecord* findWindowByDc(HDC deviceContext) {
    for (auto& entry : layer().windows) {
        // A DC is usable only between GetDC and the matching ReleaseDC.
        if (deviceContext && entry.second.deviceContext == deviceContext &&
            entry.second.deviceHolds > 0) {
            return &entry.second;
        }
    }
    return nullptr;
}

HDC GetDC(HWND window) {
    HDC deviceContext = NULL;
    WindowRecord* record = findWindow(window);
    if (!forcedFailure("GetDC") && record) {
        // Each window has its own DC, so every GetDC gives the same handle back.
        if (!record->deviceContext) {
            record->deviceContext = handleFrom<HDC>(newHandleValue());
        }
        record->deviceHolds += 1;
        deviceContext = record->deviceContext;
    }
    journalCall("GetDC", handleValue(window), {}, handleValue(deviceContext));
    return deviceContext;
}

int ReleaseDC(HWND window, HDC deviceContext) {
    int released = 0;
    WindowRecord* record = findWindow(window);
    if (record && deviceContext && record->deviceContext == deviceContext &&
        record->deviceHolds > 0) {
        record->deviceHolds -= 1;
        released = 1;
    }
    journalCall("ReleaseDC", handleValue(window),
                {static_cast<int64_t>(handleValue(deviceContext))}, released);
    return released;
}

int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* request) {
    int format = 0;
    const WindowRecord* record = findWindowByDc(deviceContext);
    if (!forcedFailure("ChoosePixelFormat") && record && request &&
        meetsRequest(record->visual, *request)) {
        format = OnlyPixelFormat;
    }
    journalCall("ChoosePixelFormat", handleValue(deviceContext),
                {request ? request->dwFlags : 0, request ? request->cColorBits : 0,
                 request ? request->cDepthBits : 0, request ? request->cStencilBits : 0},
                format);
    return format;
}

BOOL SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR* request) {
    BOOL done = FALSE;
    WindowRecord* record = findWindowByDc(deviceContext);
    // A window's format is set once; its visual must give what every window asks for.
    if (!forcedFailure("SetPixelFormat") && record && format == OnlyPixelFormat &&
        (record->pixelFormat == 0 || record->pixelFormat == format) &&
        offers(record->visual, WindowVisualRequest) &&
        (!request || meetsRequest(record->visual, *request))) {
        record->pixelFormat = format;
        done = TRUE;
    }
    journalCall("SetPixelFormat", handleValue(deviceContext), {format}, done);
    return done;
}
