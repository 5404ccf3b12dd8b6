// The page's numbers panel reads the program's own counters here: the balls
// counted and each bin's count, as the simulation keeps them, and the frame
// time the simulation was given for the frame just drawn. Page builds
// only; neither the shell nor the Win32 layer knows of it.
#include "board.h"

#include <emscripten.h>

extern "C" {

EMSCRIPTEN_KEEPALIVE int pegdropCountedBalls() {
    return capturedTotal;
}

// A bin's count (0 to 6, left to right), -1 for no such bin.
EMSCRIPTEN_KEEPALIVE int pegdropBinCount(int bin) {
    return bin >= 0 && bin < BinCount ? binCounts[bin] : -1;
}

// The last frame's time in milliseconds, as updateSimulation set it from the
// shell's count (a whole number; exact below 2^24). The page records it at
// every frame: this board's shares depend on the frame times.
EMSCRIPTEN_KEEPALIVE double pegdropFrameMillis() {
    return frameMillis;
}
}
