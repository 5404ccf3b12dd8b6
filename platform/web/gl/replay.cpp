// Placeholder until the frame capture lands.
#include "gllayer.h"

void captureGlFrame() {}
bool glFrameCaptured() {
    return false;
}
void replayGlFrame() {}
void dropGlFrame() {}
