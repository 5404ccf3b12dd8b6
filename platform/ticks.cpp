// The millisecond tick counter. It runs from the system's monotonic clock, not
// from SDL, whose count starts again whenever SDL is started again.
#include "layer.h"

#include <time.h>

DWORD GetTickCount() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t millis =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Wraps at 2^32, as Windows' count does.
    return static_cast<uint32_t>(millis) + pegdrop::platform::tickOffset();
}
