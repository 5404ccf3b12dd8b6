// The parts of the scene's drawing that a tool may draw a picture of its own
// with (the icon renderer): the light, the pegs and the bars, in a context the
// scene has been set up in (initScene). The balls' drawBall is the ball pass's
// hook, declared with it.
#pragma once

#include <windows.h>

#include <GL/gl.h>

// Directional (w = 0): from below the board and slightly in front of it.
extern const GLfloat lightPosition[4];

void drawPegs();
void drawHistogram();
