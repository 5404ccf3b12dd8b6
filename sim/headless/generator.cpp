#include "generator.h"

#include "drawsource.h"

#include <cstdlib>

namespace {

// Each thread's own: boards drawn on different threads draw apart.
thread_local uint32_t commonState = 1;

} // namespace

const char* generatorName(Generator generator) {
    return generator == Generator::Common ? "common" : "crt";
}

void seedCommonDraws(uint32_t seed) {
    commonState = seed;
}

int commonDraw() {
    // Unsigned arithmetic wraps modulo 2^32 on every target.
    commonState = commonState * 214013u + 2531011u;
    return static_cast<int>((commonState >> 16) & 0x7fffu);
}

void useGenerator(Generator generator, uint32_t seed) {
    if (generator == Generator::Common) {
        seedCommonDraws(seed);
        placementDraw = commonDraw;
    } else {
        std::srand(seed);
        placementDraw = libraryDraw;
    }
}
