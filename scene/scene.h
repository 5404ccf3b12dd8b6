// Scene state shared by setup, drawing and the histogram.
#pragma once

#include "scenedrawing.h"

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

struct AppWindow;
struct KeyTable;

extern AppWindow* sceneWindow;
extern KeyTable* sceneKeys;
extern GLUquadric* pegQuadric;
extern GLUquadric* ballQuadric;
