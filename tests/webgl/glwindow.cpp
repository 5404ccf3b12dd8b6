// The scene tests' GL window (tests/scene/glwindow.h) for our GL layer: an SDL
// window with a Mesa GLES 2 context (or a desktop GL 2 one when
// PEGDROP_WEBGL_CONTEXT=gl2), the layer's WebGL calls taken from it by name,
// and the layer started in it. The same pixel format as the scene tests ask.
#include "glwindow.h"

#include "gles.h"
#include "gllayer.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int pinLoadedLibrary(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && info->dlpi_name[0] != '\0') {
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

bool layerStarted = false;

} // namespace

bool desktopContextWanted() {
    const char* kind = std::getenv("PEGDROP_WEBGL_CONTEXT");
    return kind && std::strcmp(kind, "gl2") == 0;
}

bool openGlWindow(GlWindow& gl) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    if (desktopContextWanted()) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    gl.window = SDL_CreateWindow("webgl layer test", 0, 0, ViewWidth, ViewHeight,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!gl.window) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        closeGlWindow(gl);
        return false;
    }
    gl.context = SDL_GL_CreateContext(gl.window);
    if (!gl.context) {
        std::fprintf(stderr, "SDL_GL_CreateContext: %s\n", SDL_GetError());
        closeGlWindow(gl);
        return false;
    }
    dl_iterate_phdr(pinLoadedLibrary, nullptr);
    if (const char* missing = loadGles(SDL_GL_GetProcAddress)) {
        std::fprintf(stderr, "the context has no %s\n", missing);
        closeGlWindow(gl);
        return false;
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
    if (gl.context) {
        SDL_GL_MakeCurrent(gl.window, nullptr);
        SDL_GL_DeleteContext(gl.context);
        gl.context = nullptr;
    }
    if (gl.window) {
        SDL_DestroyWindow(gl.window);
        gl.window = nullptr;
    }
    SDL_Quit();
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
