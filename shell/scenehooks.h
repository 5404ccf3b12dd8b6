// The four hooks through which the shell runs the scene. The program links the
// real scene; the shell's own tests link a recording one.
#pragma once

#include <cstdint>

struct AppWindow;
struct KeyTable;

// After each opening, context current; 0 makes the shell quit.
int initScene(AppWindow& window, KeyTable& keys);
// First in each frame, with the milliseconds since the previous frame.
void updateScene(uint32_t elapsedMillis);
// After updateScene, before the buffer swap.
void drawScene();
// After each message loop (and after a failed initScene), before closeWindow.
void shutdownScene();
