// The simulation driven as the program's frames drive it, for the tools, the
// benchmarks and the tests: start-up, frames, and pools with balls in flight.
// The determinism test keeps its own fixed scene, whose hash is pinned.
#pragma once

#include "frameupdate.h"
#include "generator.h"

#include <cstdint>

// The program's start as far as the simulation goes: nothing counted or released, the
// emission clock at zero, the generator seeded, the pegs laid out and every
// slot free (as the scene's setup leaves them). The C library's generator
// unless another is asked for.
void startRun(unsigned seed, Generator generator = Generator::Crt);

// One whole frame of the simulation without a window: the update the scene
// makes (updateSimulation), then the ball pass the scene's drawing runs.
void runHeadlessFrame(uint32_t elapsedMillis);

// Slots 0 to count - 1 in flight at fixed places spread evenly over the board
// and a little beyond its sides, no two alike, with small velocities; the
// other slots are left as they are. Draws nothing from the generator.
void putBallsInFlight(int count);

// The slots in flight now.
int countBallsInFlight();
