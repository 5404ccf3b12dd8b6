// The operations that make and unmake the window, its pixel format, its OpenGL
// context and the fullscreen mode, and the start values of the records.
#pragma once

#include "seam.h"

#include <cstdint>

// The records as the entry starts with them: the class "OpenGL" of `instance`,
// the window record zeroed and pointing at the cleared key table, and the
// program's settings (its title, 800 x 600, 32 bits, fullscreen). Tools and
// tests change the settings they need otherwise after this call.
void prepareAppWindow(HINSTANCE instance, AppClass& appClass, AppWindow& window, KeyTable& keys);
// 1 with the window shown and its context current, 0 with every handle null.
int openWindow(AppWindow& window);
// Releases whatever handles are set; restores the desktop mode after fullscreen.
void closeWindow(AppWindow& window);
// 1 if the screen now runs at width x height x colourBits.
int switchDisplayMode(int32_t width, int32_t height, int32_t colourBits);
// Viewport and the 90-degree perspective for a client area; a height of 0 counts as 1.
void reshapeView(int32_t width, int32_t height);
