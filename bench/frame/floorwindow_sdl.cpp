// The floor's window on Linux: SDL2 directly, as our Win32 layer asks it.
#include "floorwindow.h"

#include <SDL.h>

#include <cstdio>

// Keeps one window record at file scope, which openFloorWindow fills and returns, so only one
// floor window can be open at a time and the caller never frees the pointer. Pumping and swapping
// work on that open window. closeFloorWindow undoes a whole or a partial opening, context first.
struct FloorWindow {
    SDL_Window* window;
    SDL_GLContext context;
};

namespace {

FloorWindow floorWindow;

} // namespace

FloorWindow* openFloorWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "framebench: SDL: %s\n", SDL_GetError());
        return nullptr;
    }
    // SDL's attributes are global and are read when the window is created, so leftovers are
    // cleared and the request is made before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    FloorWindow& made = floorWindow;
    made.window = SDL_CreateWindow("Pegdrop frame benchmark floor", 0, 0, 800, 600,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    made.context = made.window ? SDL_GL_CreateContext(made.window) : nullptr;
    if (!made.context) {
        std::fprintf(stderr, "framebench: SDL: %s\n", SDL_GetError());
        // The error is printed before this call, whose own SDL calls could replace it.
        closeFloorWindow(&made);
        return nullptr;
    }
    return &made;
}

bool pumpFloorWindow(FloorWindow*) {
    SDL_Event event;
    bool open = true;
    // Draining goes on after a close request, leaving nothing queued behind it.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) {
            open = false;
        }
    }
    return open;
}

void swapFloorWindow(FloorWindow* window) {
    SDL_GL_SwapWindow(window->window);
}

void closeFloorWindow(FloorWindow* window) {
    if (window->context) {
        SDL_GL_MakeCurrent(window->window, nullptr);
        SDL_GL_DeleteContext(window->context);
        window->context = nullptr;
    }
    if (window->window) {
        SDL_DestroyWindow(window->window);
        window->window = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
