// The millisecond tick counter. It runs from the system's monotonic clock, not
// from SDL, whose count starts again whenever SDL is started again.
// CLOCK_MONOTONIC does not count the time the machine is suspended (unlike
// CLOCK_BOOTTIME), so a suspend and resume is no long frame and needs no
// notice; a stop of the process is counted, and SIGCONT restarts the frame
// clock instead (signals.cpp).
#include "backend.h"

#include <cstdint>
#include <time.h>

DWORD pegdrop::platform::backend::ticks() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t millis =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(millis); // wraps at 2^32
}
