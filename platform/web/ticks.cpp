// The millisecond tick counter, from the page's monotonic clock.
#include "state.h"

#include <emscripten.h>

#include <cstdint>

// Defined by the test page's controls only.
extern "C" DWORD pegdropTestTick(DWORD tick) __attribute__((weak));

DWORD GetTickCount() {
    // Wraps at 2^32, as Windows' count does.
    const DWORD tick = static_cast<DWORD>(static_cast<uint64_t>(emscripten_get_now()));
    return pegdropTestTick ? pegdropTestTick(tick) : tick;
}
