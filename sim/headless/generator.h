// The generators a tool can place balls with. `Common` is a few lines of the
// 32-bit Windows C runtime's generator, so one seed gives one board on every
// build; `Crt` is this build's own C library, which the window program uses.
#pragma once

#include <cstdint>

enum class Generator { Common, Crt };

// "common" or "crt", as the command line and the reports spell them.
const char* generatorName(Generator generator);

// Seeds the chosen generator and makes it the source of placeAtDrop's draws.
void useGenerator(Generator generator, uint32_t seed);

// The common generator on its own: state = state * 214013 + 2531011 mod 2^32,
// each draw bits 16 to 30 of the new state (0 to 32767).
void seedCommonDraws(uint32_t seed);
int commonDraw();
