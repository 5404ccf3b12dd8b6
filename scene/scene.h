// Scene state shared by setup, drawing and the histogram.
#pragma once

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

struct AppWindow;
struct KeyTable;

extern AppWindow* sceneWindow;
extern KeyTable* sceneKeys;
extern GLUquadric* pegQuadric;
extern GLUquadric* ballQuadric;
// Directional (w = 0): from below the board and slightly in front of it.
extern const GLfloat lightPosition[4];

void drawPegs();
void drawHistogram();
