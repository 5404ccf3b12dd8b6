#include "fixedscene.h"

#include "board.h"
#include "scenario.h"

void setFixedScene(int balls) {
    startRun(7, Generator::Common);
    putBallsInFlight(balls);
    const int32_t counts[BinCount] = {4, 21, 58, 83, 61, 19, 6};
    capturedTotal = 0;
    for (int bin = 0; bin < BinCount; ++bin) {
        binCounts[bin] = counts[bin];
        capturedTotal += counts[bin];
    }
    frameMillis = 0.0f;
    emitClock = 0.0f;
}
