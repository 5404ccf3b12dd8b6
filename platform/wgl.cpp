// WGL rendering contexts over SDL GL contexts, and the buffer swap.
#include "layer.h"
#include "xerrors.h"

using namespace pegdrop::platform;

namespace {

const char* const CannotMakeCurrent = "cannot make the rendering context current";

// The program's one thread has at most one current context, as in WGL.
HGLRC currentContext = NULL;

SDL_GLContext* findContext(HGLRC context) {
    LayerState& state = layer();
    auto found = state.contexts.find(handleValue(context));
    return found == state.contexts.end() ? nullptr : &found->second;
}

void makeNothingCurrent() {
    if (layer().sdlUp) {
        SDL_GL_MakeCurrent(NULL, NULL);
    }
    currentContext = NULL;
}

} // namespace

HGLRC pegdrop::platform::currentGlContext() {
    return currentContext;
}

void pegdrop::platform::dropCurrentOn(const WindowRecord& window) {
    if (SDL_GL_GetCurrentWindow() == window.sdlWindow) {
        makeNothingCurrent();
    }
}

HGLRC wglCreateContext(HDC deviceContext) {
    HGLRC made = NULL;
    const WindowRecord* record = findWindowByDc(deviceContext);
    const char* const what = "cannot create the rendering context";
    if (injectedFailure("wglCreateContext", what)) {
        // refused; already reported
    } else if (record && record->pixelFormat == 0) {
        reportFailure(what, "the window has no pixel format yet");
    } else if (record) {
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
        Display* display = xDisplayOf(record->sdlWindow);
        XErrorTrap trap; // SDL catches the creation's own errors; making it current is ours
        SDL_GLContext context = SDL_GL_CreateContext(record->sdlWindow);
        if (!context) {
            reportSdlFailure(what); // before the next SDL call replaces the reason
        }
        // SDL makes the new context current; WGL leaves the thread as it was.
        SDL_GL_MakeCurrent(previousWindow, previousContext);
        if (context && !trap.settle(display)) {
            reportFailure(what, trap.reason().c_str());
            SDL_GL_DeleteContext(context);
            trap.settle(display);
            context = NULL;
        }
        if (context) {
            made = handleFrom<HGLRC>(newHandleValue());
            layer().contexts[handleValue(made)] = context;
        }
    }
    journalCall("wglCreateContext", handleValue(deviceContext), handleValue(made));
    return made;
}

BOOL wglMakeCurrent(HDC deviceContext, HGLRC context) {
    BOOL done = FALSE;
    if (!context) {
        makeNothingCurrent(); // the DC does not matter then
        done = TRUE;
    } else if (!injectedFailure("wglMakeCurrent", CannotMakeCurrent)) {
        const WindowRecord* record = findWindowByDc(deviceContext);
        const SDL_GLContext* made = findContext(context);
        if (record && made && record->pixelFormat != 0) {
            XErrorTrap trap;
            if (SDL_GL_MakeCurrent(record->sdlWindow, *made) != 0) {
                reportSdlFailure(CannotMakeCurrent);
            } else if (!trap.settle(xDisplayOf(record->sdlWindow))) {
                reportFailure(CannotMakeCurrent, trap.reason().c_str());
            } else {
                currentContext = context;
                done = TRUE;
            }
        }
    }
    if (!done) {
        makeNothingCurrent(); // WGL's rule: a failed call leaves no context current
    }
    journalCall("wglMakeCurrent", handleValue(deviceContext), done,
                [&](TestCall& call) { call.context = handleValue(context); });
    return done;
}

BOOL wglDeleteContext(HGLRC context) {
    BOOL done = FALSE;
    if (const SDL_GLContext* made = findContext(context)) {
        if (currentContext == context) {
            makeNothingCurrent();
        }
        SDL_GL_DeleteContext(*made);
        layer().contexts.erase(handleValue(context));
        done = TRUE;
    }
    journalCall("wglDeleteContext", handleValue(context), done);
    releaseSdlIfIdle();
    return done;
}

BOOL SwapBuffers(HDC deviceContext) {
    BOOL done = FALSE;
    if (const WindowRecord* record = findWindowByDc(deviceContext)) {
        SDL_GL_SwapWindow(record->sdlWindow);
        done = TRUE;
    }
    journalCall("SwapBuffers", handleValue(deviceContext), done);
    return done;
}
