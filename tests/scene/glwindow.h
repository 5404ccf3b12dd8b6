// A real SDL window with a Mesa GL context in the program's pixel format
// (double buffer, 16 depth bits, 1 stencil bit), so that the scene can be drawn
// and its pixels read back without the program's own window code.
#pragma once

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdint>
#include <vector>

constexpr int ViewWidth = 800;
constexpr int ViewHeight = 600;

struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

// Initialises SDL video; false (with SDL's message on stderr) if anything fails.
bool openGlWindow(GlWindow& gl);
// Releases whatever openGlWindow made, newest first, and shuts SDL down.
void closeGlWindow(GlWindow& gl);

struct Rgb {
    int r;
    int g;
    int b;
};

// The back buffer as GL returns it: rows bottom-up, x from the left.
struct Frame {
    std::vector<uint8_t> rgb;
    Rgb at(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * ViewWidth + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// glFinish, then the whole back buffer.
Frame readBackBuffer();
