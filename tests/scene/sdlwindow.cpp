#include "sdlwindow.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>

namespace {

// SDL unloads the GL library at SDL_Quit, and with it the Mesa driver. Leaks
// that the leak checker then finds inside those libraries have no module name
// left to match the suppression list, so every library loaded by now is kept
// mapped until the process ends.
int pinLoadedLibrary(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && info->dlpi_name[0] != '\0') {
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

} // namespace

bool openSdlWindow(GlWindow& gl, const char* title, void (*askContext)()) {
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
    if (askContext) {
        askContext();
    }
    // Shown, not hidden: a mapped window leaves no doubt about pixel ownership.
    gl.window =
        SDL_CreateWindow(title, 0, 0, ViewWidth, ViewHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!gl.window) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        closeSdlWindow(gl);
        return false;
    }
    gl.context = SDL_GL_CreateContext(gl.window);
    if (!gl.context) {
        std::fprintf(stderr, "SDL_GL_CreateContext: %s\n", SDL_GetError());
        closeSdlWindow(gl);
        return false;
    }
    dl_iterate_phdr(pinLoadedLibrary, nullptr);
    return true;
}

void closeSdlWindow(GlWindow& gl) {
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
