// One frame of the program's window: the scene's update with the frame's
// time, its drawing (which also runs the ball pass), then the buffer swap.
// The entry's message loop and the tools' frames both run it.
#pragma once

#include "seam.h"

#include <cstdint>

void runFrameOf(AppWindow& window, uint32_t elapsedMillis);
// The program's frame: its time from the tick counter since the previous
// frame's start (or the opening), which it then records in lastTick.
void runTickedFrame(AppWindow& window);
