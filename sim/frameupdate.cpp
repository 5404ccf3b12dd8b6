#include "frameupdate.h"

#include "board.h"
#include "emit.h"
#include "frametime.h"

void updateSimulation(uint32_t elapsedMillis) {
    frameMillis = toFrameMillis(elapsedMillis);
    emitBall();
}
