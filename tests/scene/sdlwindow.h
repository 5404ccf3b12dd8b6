// The SDL side of the tests' GL windows (tests/scene's over Mesa's GL,
// tests/webgl's over our layer): an 800 × 600 window shown on the screen
// with a context in the program's pixel format (double buffer, 16 depth
// bits, 1 stencil bit). No GL call is made here, so that a binary linking
// no libGL can use it.
#pragma once

#include "glwindow.h"

// Initialises SDL video and opens the window; askContext, if given, sets the
// kind of context wanted (SDL_GL_SetAttribute) before it is made. False (with
// SDL's message on stderr, and whatever was made released) if anything fails.
bool openSdlWindow(GlWindow& gl, const char* title, void (*askContext)());
// Releases the context and the window, newest first, and shuts SDL down.
void closeSdlWindow(GlWindow& gl);
