// Elapsed milliseconds and the frame time they must become: an unsigned count
// rounded to the nearest float (ties to even), never clamped or negative. The
// simulation's conversion and the scene's update are both held to this table.
#pragma once

#include <cstdint>
#include <ostream>

struct FrameTimeCase {
    uint32_t elapsedMillis;
    float expected;
};

inline std::ostream& operator<<(std::ostream& out, const FrameTimeCase& c) {
    return out << c.elapsedMillis << " ms";
}

constexpr float TwoTo24 = 16777216.0f;

constexpr FrameTimeCase FrameTimeCases[] = {
    {0u, 0.0f},
    {1u, 1.0f},
    {16u, 16.0f},
    {16777215u, 16777215.0f},
    {16777216u, TwoTo24},         // 2^24, still exact
    {16777217u, TwoTo24},         // 2^24 + 1 rounds down
    {16777219u, TwoTo24 + 4.0f},  // a tie goes to the even value
    {2147483648u, 2147483648.0f}, // 2^31 stays positive
    {4294967295u, 4294967296.0f}, // 2^32 - 1 rounds up
};
