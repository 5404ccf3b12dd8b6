// The scenes drawn twice for the comparison with Mesa's fixed function: once
// by the reference binary (the scene over Mesa's GL), once by the test (the
// scene over our layer). Both run the same scene and simulation code from the
// same start, so both draw the same board.
#pragma once

#include "glwindow.h"

#include <cstdint>

struct CompareCase {
    const char* name;
    int ballsInFlight; // placed over the board at the start
    int frames;        // frames of frameMillis each, the last one read back
    uint32_t frameMillis;
    float bigBallRadius; // > 0: one still ball of this radius at (-2, -1), lighting in view
    int primitives;      // > 0: then a picture of every primitive kind (1: the scene's
                         // light; 2: a positional light, other materials)
};

extern const CompareCase compareCases[];
extern const int compareCaseCount;

// Sets the scene up in the current context as the shell would after opening
// an 800 × 600 window, with the case's pool (no frame drawn yet).
void startCompareScene(const CompareCase& c);

// Sets the scene up in the current context as the shell would after opening
// an 800 × 600 window, runs the case's frames and reads the last one back.
Frame drawCompareCase(const CompareCase& c);
