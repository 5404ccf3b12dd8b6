// The scene tests' GL window (tests/scene/glwindow.h) for our GL layer: an SDL
// window with a Mesa GLES 2 context (or a desktop GL 2 one when
// PEGDROP_WEBGL_CONTEXT=gl2), the layer's WebGL calls taken from it by name,
// and the layer started in it. The same pixel format as the scene tests ask.
#include "glwindow.h"

#include "gl11/gpu.h"
#include "gl11/host.h"
#include "sdlwindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace gl11;

namespace {

bool layerStarted = false;

bool desktopContextWanted() {
    const char* kind = std::getenv("PEGDROP_WEBGL_CONTEXT");
    return kind && std::strcmp(kind, "gl2") == 0;
}

void askContext() {
    if (desktopContextWanted()) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
}

} // namespace

bool openGlWindow(GlWindow& gl) {
    if (!openSdlWindow(gl, "webgl layer test", askContext)) {
        return false;
    }
    if (const char* missing = loadGles(SDL_GL_GetProcAddress)) {
        std::fprintf(stderr, "the context has no %s\n", missing);
        closeGlWindow(gl);
        return false;
    }
    // PEGDROP_WEBGL_INSTANCING=off: a context without instanced drawing, as
    // a WebGL 1 without ANGLE_instanced_arrays is (kept shapes staged).
    const char* instancing = std::getenv("PEGDROP_WEBGL_INSTANCING");
    if (instancing && std::strcmp(instancing, "off") == 0) {
        gles.drawElementsInstanced = nullptr;
        gles.vertexAttribDivisor = nullptr;
    }
    if (!startGlLayer()) {
        std::fprintf(stderr, "startGlLayer: %s\n", glLayerFailure());
        closeGlWindow(gl);
        return false;
    }
    layerStarted = true;
    return true;
}

void closeGlWindow(GlWindow& gl) {
    if (layerStarted) {
        stopGlLayer();
        layerStarted = false;
    }
    closeSdlWindow(gl);
}

Frame readBackBuffer() {
    flushGlLayer();
    gles.finish();
    std::vector<uint8_t> rgba(static_cast<size_t>(ViewWidth) * ViewHeight * 4);
    gles.pixelStorei(GL_PACK_ALIGNMENT, 1);
    gles.readPixels(0, 0, ViewWidth, ViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Frame frame;
    frame.rgb.resize(static_cast<size_t>(ViewWidth) * ViewHeight * 3);
    for (size_t i = 0, n = static_cast<size_t>(ViewWidth) * ViewHeight; i < n; ++i) {
        std::memcpy(&frame.rgb[i * 3], &rgba[i * 4], 3);
    }
    return frame;
}
