// What each frame does to the simulation before its ball pass: the frame's
// time, then the emission. The window program's scene update and the headless
// tools' frames both run it, so that both drive the simulation alike.
#pragma once

#include <cstdint>

// Sets frameMillis from the shell's millisecond count, then lets emitBall
// release a ball if enough frame time has gathered.
void updateSimulation(uint32_t elapsedMillis);
