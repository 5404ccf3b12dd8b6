// The millisecond tick counter, from the page's monotonic clock.
#include "backend.h"

#include <emscripten.h>

#include <cstdint>

DWORD pegdrop::platform::backend::ticks() {
    // Wraps at 2^32, as Windows' count does.
    return static_cast<DWORD>(static_cast<uint64_t>(emscripten_get_now()));
}
