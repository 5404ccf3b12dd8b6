// Pixel formats, rendering contexts and the buffer swap over a WebGL context
// of the page's canvas. The swap hands the frame to the browser and waits for
// its next frame: the loop's one yield while frames run.
#include "backend.h"
#include "failures.h"
#include "journal.h"
#include "pageprotocol.h"
#include "state.h"

#include <emscripten/html5.h>

#include "gl11/gpu.h"
#include "gl11/host.h"

using namespace pegdrop::platform;
using namespace pegdrop::web;

namespace {

constexpr const char* CanvasTarget = "#pegdrop";

WindowEntry* fromWindow(HDC deviceContext, const char* what) {
    WindowEntry* window = findWindowByDc(deviceContext);
    if (!window) {
        reportFailure(what, "no such device context");
    }
    return window;
}

} // namespace

// The GL 1.1 layer lives in the current WebGL context: started at the first
// making current of a new context, stopped before the context goes, and
// flushed at each swap, before the browser composites the frame.
namespace {

// The layer's GPU table bound to WebGL, its viewport drawn at the backing
// store's resolution.
void bindGpu() {
    gl11::bindWebGles();
    drawAtBackingResolution();
}

bool startLayer() {
    using namespace gl11;
    bindGpu();
    // The canvas keeps one WebGL context object for good: errors left from
    // before a loss are not the new context's.
    while (gles.getError() != GL_NO_ERROR) {
    }
    if (!startGlLayer()) {
        reportFailure("wglMakeCurrent", glLayerFailure());
        return false;
    }
    return true;
}
void stopLayer() {
    gl11::stopGlLayer();
}
void flushLayer() {
    gl11::flushGlLayer();
}

// Without a current context the layer's calls reach no WebGL context, as GL
// calls without a current context do nothing on Windows: the shell sets its
// view at the first WM_SIZE, which CreateWindowExA sends before any context.
template <typename Result, typename... Parameters> Result noContext(Parameters...) {
    return Result();
}
void unbindGles() {
    using gl11::gles;
#define PEGDROP_GLES_UNBIND(name, field, result, parameters) gles.field = &noContext;
    PEGDROP_GLES_CALLS(PEGDROP_GLES_UNBIND)
#undef PEGDROP_GLES_UNBIND
}
[[maybe_unused]] const bool unboundAtStart = (unbindGles(), true);

void noContextCurrent() {
    emscripten_webgl_make_context_current(0);
    unbindGles();
}

bool layerStarted; // in the current context
int layerContext;  // the context it was started in

} // namespace

const char* pegdrop::platform::backend::formatRefusal(const WindowEntry&,
                                                      const PIXELFORMATDESCRIPTOR& request) {
    const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    return (request.dwFlags & needed) != needed ? "WebGL offers windows drawn with OpenGL only"
                                                : nullptr;
}

HGLRC wglCreateContext(HDC deviceContext) {
    WebState& state = webState();
    const WindowEntry* window = fromWindow(deviceContext, "wglCreateContext");
    if (!window) {
        return NULL;
    }
    if (window->pixelFormat == 0) {
        reportFailure("wglCreateContext", "no pixel format set");
        return NULL;
    }
    if (state.contextGone) {
        reportFailure("wglCreateContext", "the page's WebGL context is lost");
        return NULL;
    }
    if (state.context) {
        reportFailure("wglCreateContext", "the canvas has a context already");
        return NULL;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE; // the clear colour's alpha would show the page through
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.majorVersion = 1;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(CanvasTarget, &attributes);
    if (context <= 0) {
        reportFailure("wglCreateContext", "the browser gives this page no WebGL");
        return NULL;
    }
    state.context = static_cast<int>(context);
    state.objectsLost = false;
    return reinterpret_cast<HGLRC>(static_cast<uintptr_t>(context));
}

BOOL wglMakeCurrent(HDC deviceContext, HGLRC context) {
    WebState& state = webState();
    if (!context) {
        noContextCurrent();
        return TRUE;
    }
    if (!fromWindow(deviceContext, "wglMakeCurrent")) {
        return FALSE;
    }
    if (reinterpret_cast<uintptr_t>(context) != static_cast<uintptr_t>(state.context)) {
        reportFailure("wglMakeCurrent", "no such rendering context");
        return FALSE;
    }
    if (emscripten_webgl_make_context_current(state.context) != EMSCRIPTEN_RESULT_SUCCESS) {
        reportFailure("wglMakeCurrent", "the browser refused to make the context current");
        return FALSE;
    }
    if (!layerStarted || layerContext != state.context) {
        if (!startLayer()) {
            noContextCurrent();
            return FALSE;
        }
        layerStarted = true;
        layerContext = state.context;
    }
    bindGpu();
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context) {
    WebState& state = webState();
    if (!context || reinterpret_cast<uintptr_t>(context) != static_cast<uintptr_t>(state.context)) {
        reportFailure("wglDeleteContext", "no such rendering context");
        return FALSE;
    }
    if (layerStarted && layerContext == state.context && !state.objectsLost &&
        emscripten_webgl_make_context_current(state.context) == EMSCRIPTEN_RESULT_SUCCESS) {
        bindGpu();
        stopLayer(); // its buffers and shaders belong to this context (unless lost with it)
    }
    layerStarted = false;
    noContextCurrent();
    emscripten_webgl_destroy_context(state.context);
    state.context = 0;
    return TRUE;
}

BOOL SwapBuffers(HDC deviceContext) {
    if (!fromWindow(deviceContext, "SwapBuffers")) {
        return FALSE;
    }
    flushLayer();
    frameSwapped();
    checkYieldAllowed("SwapBuffers");
    webNextFrame();
    return TRUE;
}
