/*
 * Stands in for GLU's quadric calls and keeps the live pointers in a table of 16. A creation fills
 * an empty slot; a deletion reaches GLU only if its pointer is found there, and empties the slot.
 */
#include "quadriccount.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>

QuadricCount quadricCount;

namespace {

int failCountdown = 0;
std::array<GLUquadric*, 16> live = {};

} // namespace

int liveQuadrics() {
    return static_cast<int>(
        std::count_if(live.begin(), live.end(), [](GLUquadric* q) { return q != nullptr; }));
}

void failQuadricCreation(int callsFromNow) {
    failCountdown = callsFromNow;
}

extern "C" {

GLUquadric* __real_gluNewQuadric();
void __real_gluDeleteQuadric(GLUquadric* quadric);

GLUquadric* __wrap_gluNewQuadric() {
    // With 2, the first call counts down to 1 and succeeds; the second reaches 0 and fails, which
    // also disarms it.
    if (failCountdown > 0 && --failCountdown == 0) {
        return nullptr;
    }
    GLUquadric* quadric = __real_gluNewQuadric();
    if (quadric) {
        ++quadricCount.made;
        auto slot = std::find(live.begin(), live.end(), nullptr);
        if (slot != live.end()) {
            *slot = quadric;
        } else {
            ++quadricCount.untracked; // more live than any correct setup makes
        }
    }
    return quadric;
}

void __wrap_gluDeleteQuadric(GLUquadric* quadric) {
    auto slot = std::find(live.begin(), live.end(), quadric);
    // Searching for null finds an empty slot, so null needs its own check.
    if (quadric && slot != live.end()) {
        *slot = nullptr;
        ++quadricCount.released;
        __real_gluDeleteQuadric(quadric);
    } else {
        ++quadricCount.unknown; // not released again: the test reports it instead of crashing
    }
}
}
