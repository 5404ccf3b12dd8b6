// Pixel formats, rendering contexts and the buffer swap over a WebGL context
// of the page's canvas, which has one at a time. The swap hands the frame to
// the browser, which is then waited for: the loop's one yield while frames run.
#include "backend.h"
#include "failures.h"
#include "pageprotocol.h"
#include "state.h"

#include <emscripten/html5.h>

#include "gl11/gpu.h"
#include "gl11/host.h"

using namespace pegdrop::platform;
using namespace pegdrop::web;

namespace {

constexpr const char* CanvasTarget = "#pegdrop";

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

bool startLayer(const char* what) {
    using namespace gl11;
    bindGpu();
    // The canvas keeps one WebGL context object for good: errors left from
    // before a loss are not the new context's.
    while (gles.getError() != GL_NO_ERROR) {
    }
    if (!startGlLayer()) {
        reportFailure(what, glLayerFailure());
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

bool pegdrop::platform::backend::createContext(WindowEntry&, int slot, const char* what) {
    WebState& state = webState();
    if (state.contextGone) {
        reportFailure(what, "the page's WebGL context is lost");
        return false;
    }
    if (state.context) {
        reportFailure(what, "the canvas has a context already");
        return false;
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
        reportFailure(what, "the browser gives this page no WebGL");
        return false;
    }
    state.context = static_cast<int>(context);
    state.contextSlot = slot;
    state.objectsLost = false;
    return true;
}

bool pegdrop::platform::backend::makeCurrent(WindowEntry&, int slot, const char* what) {
    WebState& state = webState();
    if (!state.context || slot != state.contextSlot) {
        reportFailure(what, "no such rendering context");
        return false;
    }
    if (emscripten_webgl_make_context_current(state.context) != EMSCRIPTEN_RESULT_SUCCESS) {
        reportFailure(what, "the browser refused to make the context current");
        return false;
    }
    if (!layerStarted || layerContext != state.context) {
        if (!startLayer(what)) {
            return false;
        }
        layerStarted = true;
        layerContext = state.context;
    }
    bindGpu();
    return true;
}

void pegdrop::platform::backend::makeNothingCurrent() {
    noContextCurrent();
}

void pegdrop::platform::backend::deleteContext(int slot) {
    WebState& state = webState();
    if (!state.context || slot != state.contextSlot) {
        return;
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
}

void pegdrop::platform::backend::swapBuffers(WindowEntry&) {
    flushLayer();
}

void pegdrop::platform::backend::frameShown() {
    checkYieldAllowed("SwapBuffers");
    webNextFrame();
}
