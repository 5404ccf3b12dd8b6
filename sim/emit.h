// Release of new balls from the gathered frame time.
#pragma once

// Adds this frame's time to emitClock; past a tenth of a second, puts a ball
// into the lowest free slot, counts it in releasedTotal and restarts the
// clock from 0.
void emitBall();
