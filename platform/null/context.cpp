// The null backend's pixel formats and rendering contexts: one format, RGBA
// with 8 bits a channel, a 24-bit depth and an 8-bit stencil buffer,
// double-buffered; contexts are handles with nothing to draw into, and a
// buffer swap only counts.
#include "backend.h"
#include "failures.h"
#include "journal.h"
#include "tables.h"
#include "state.h"

using namespace pegdrop::platform;
using namespace pegdrop::platform::null;

namespace {

HGLRC* findContext(HGLRC context) {
    for (HGLRC& entry : state().contexts) {
        if (context && entry == context) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

const char* pegdrop::platform::backend::formatRefusal(const WindowEntry&,
                                                      const PIXELFORMATDESCRIPTOR& request) {
    if (request.cDepthBits > 24 || request.cStencilBits > 8 || request.cAlphaBits > 8) {
        return "the format has fewer depth, stencil or alpha bits than asked";
    }
    return nullptr;
}

HGLRC wglCreateContext(HDC deviceContext) {
    const char* const what = "cannot create the rendering context";
    HGLRC made = NULL;
    const WindowEntry* window = findWindowByDc(deviceContext);
    HGLRC* free = nullptr;
    for (HGLRC& entry : state().contexts) {
        free = free || entry ? free : &entry;
    }
    if (injectedFailure("wglCreateContext", what)) {
        // refused; already reported
    } else if (window && window->pixelFormat == 0) {
        reportFailure(what, "the window has no pixel format yet");
    } else if (window && !free) {
        reportFailure(what, "too many rendering contexts are open");
    } else if (window) {
        made = handleFrom<HGLRC>(newHandleValue());
        *free = made;
    }
    journalCall("wglCreateContext", handleValue(deviceContext), handleValue(made));
    return made;
}

BOOL wglMakeCurrent(HDC deviceContext, HGLRC context) {
    NullState& null = state();
    BOOL done = FALSE;
    if (!context) {
        done = TRUE;
    } else if (!injectedFailure("wglMakeCurrent", "cannot make the rendering context current")) {
        const WindowEntry* window = findWindowByDc(deviceContext);
        done = window && window->pixelFormat != 0 && findContext(context) ? TRUE : FALSE;
    }
    null.currentContext = done ? context : NULL; // a failed call leaves no context current
    journalCall("wglMakeCurrent", handleValue(deviceContext), done,
                [&](TestCall& call) { call.context = handleValue(context); });
    return done;
}

BOOL wglDeleteContext(HGLRC context) {
    BOOL done = FALSE;
    if (HGLRC* entry = findContext(context)) {
        if (state().currentContext == context) {
            state().currentContext = NULL;
        }
        *entry = NULL;
        done = TRUE;
    }
    journalCall("wglDeleteContext", handleValue(context), done);
    return done;
}

BOOL SwapBuffers(HDC deviceContext) {
    BOOL done = FALSE;
    if (const WindowEntry* window = findWindowByDc(deviceContext)) {
        surfaceOf(*window).swaps += 1;
        done = TRUE;
        frameSwapped();
    }
    journalCall("SwapBuffers", handleValue(deviceContext), done);
    return done;
}
