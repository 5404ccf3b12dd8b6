// Device contexts, pixel formats and rendering contexts: the GL side of a window.
#pragma once

#include "state.h"

#include <windows.h>

#include <SDL.h>

namespace pegdrop::platform {

// An SDL window with an OpenGL visual, the best the X server has of those the
// layer asks for in turn; null with SDL's reason if none.
SDL_Window* createGlWindow(const char* title, int x, int y, int width, int height, Uint32 flags);
VisualTraits visualTraitsOf(SDL_Window* window);
// Leaves no context current on a window that is going away.
void dropCurrentOn(const SdlSurface& surface);

} // namespace pegdrop::platform
