// Pixel formats, rendering contexts and the buffer swap over a WebGL context
// of the page's canvas. The swap hands the frame to the browser and waits for
// its next frame: the loop's one yield while frames run.
#include "weblayer.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "gl11/gpu.h"
#include "gl11/host.h"

using namespace pegdrop::web;

namespace {

constexpr int OnlyFormat = 1; // RGBA, double-buffered, with depth and stencil
constexpr const char* CanvasTarget = "#pegdrop";

EM_ASYNC_JS(void, webNextFrame, (), { await pegdropPage.nextFrame(); });

bool fromWindow(HDC deviceContext, const char* what) {
    if (!findWindow(reinterpret_cast<HWND>(deviceContext))) {
        reportFailure(what, "no such device context");
        return false;
    }
    return true;
}

} // namespace

// The GL 1.1 layer lives in the current WebGL context: started at the first
// making current of a new context, stopped before the context goes, and
// flushed at each swap, before the browser composites the frame.
namespace {

bool startLayer() {
    using namespace gl11;
    bindWebGles();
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

bool layerStarted; // in the current context
int layerContext;  // the context it was started in

} // namespace

// Defined by the test page's controls only.
extern "C" void pegdropTestFrameHook() __attribute__((weak));

int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* request) {
    if (!fromWindow(deviceContext, "ChoosePixelFormat")) {
        return 0;
    }
    const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if (!request || (request->dwFlags & needed) != needed || request->iPixelType != PFD_TYPE_RGBA ||
        (request->dwFlags & PFD_STEREO)) {
        reportFailure("ChoosePixelFormat", "WebGL offers RGBA windows only, without stereo");
        return 0;
    }
    return OnlyFormat;
}

BOOL SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR*) {
    if (!fromWindow(deviceContext, "SetPixelFormat")) {
        return FALSE;
    }
    WebWindow& window = *findWindow(reinterpret_cast<HWND>(deviceContext));
    if (format != OnlyFormat || window.pixelFormat != 0) {
        reportFailure("SetPixelFormat",
                      window.pixelFormat ? "the format is set already" : "no such pixel format");
        return FALSE;
    }
    window.pixelFormat = format;
    return TRUE;
}

HGLRC wglCreateContext(HDC deviceContext) {
    WebState& state = webState();
    if (!fromWindow(deviceContext, "wglCreateContext")) {
        return NULL;
    }
    if (findWindow(reinterpret_cast<HWND>(deviceContext))->pixelFormat == 0) {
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
        emscripten_webgl_make_context_current(0);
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
            emscripten_webgl_make_context_current(0);
            return FALSE;
        }
        layerStarted = true;
        layerContext = state.context;
    }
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
        stopLayer(); // its buffers and shaders belong to this context (unless lost with it)
    }
    layerStarted = false;
    emscripten_webgl_make_context_current(0);
    emscripten_webgl_destroy_context(state.context);
    state.context = 0;
    return TRUE;
}

BOOL SwapBuffers(HDC deviceContext) {
    if (!fromWindow(deviceContext, "SwapBuffers")) {
        return FALSE;
    }
    flushLayer();
    if (pegdropTestFrameHook) {
        pegdropTestFrameHook();
    }
    checkYieldAllowed("SwapBuffers");
    webNextFrame();
    return TRUE;
}
