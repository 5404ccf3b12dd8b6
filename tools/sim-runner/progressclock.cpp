/*
 * Reads the steady clock, whose times never run backwards, for ProgressLine.
 */
#include "progress.h"

ProgressLine::Clock::time_point progressNow() {
    return ProgressLine::Clock::now();
}
