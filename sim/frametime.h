// Conversion of the shell's unsigned millisecond count to frameMillis.
#pragma once

#include <cstdint>

// Exact up to 2^24, rounded to nearest above; 2^32 - 1 becomes 2^32, still positive.
inline float toFrameMillis(uint32_t elapsedMillis) {
    // uint32 -> double is exact, so the only rounding is the final narrowing.
    return static_cast<float>(static_cast<double>(elapsedMillis));
}
