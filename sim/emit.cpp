#include "emit.h"

#include "board.h"

void emitBall() {
    // The release test looks at the double sum, not at the narrowed clock:
    // with steady 10, 25, 50 or 100 ms frames the two differ at 0.1.
    const double sum = static_cast<double>(frameMillis) * static_cast<double>(0.001f) +
                       static_cast<double>(emitClock);
    emitClock = static_cast<float>(sum);
    if (!(sum > static_cast<double>(0.1f))) {
        return;
    }
    for (Ball& ball : balls) {
        if (ball.active == 0) {
            ball.active = 1;
            placeAtDrop(ball);
            emitClock = 0.0f;
            ++releasedTotal;
            return;
        }
    }
    // Pool full: the clock keeps growing until a slot is freed.
}
