// The floor's own window and OpenGL context, made straight on the system's API
// (SDL2 on Linux, Win32 and WGL on Windows) with the program's size and buffer
// request: 800 x 600 client area, double-buffered RGBA, 16 depth bits, 1 stencil bit.
#pragma once

struct FloorWindow;

// Null if the window or its context could not be made; the context is current.
FloorWindow* openFloorWindow();
// Takes the window's pending events; false once it is asked to close.
bool pumpFloorWindow(FloorWindow* window);
void swapFloorWindow(FloorWindow* window);
void closeFloorWindow(FloorWindow* window);
