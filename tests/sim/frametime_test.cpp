#include "frametime.h"
#include "frametimecases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

class FrameTime : public ::testing::TestWithParam<FrameTimeCase> {};

TEST_P(FrameTime, ConvertsAsAnUnsignedCountRoundedToNearest) {
    const FrameTimeCase c = GetParam();
    // Bit for bit: -0 would compare equal to 0 as a float.
    const float got = toFrameMillis(c.elapsedMillis);
    uint32_t gotBits = 0;
    uint32_t wantBits = 0;
    std::memcpy(&gotBits, &got, sizeof gotBits);
    std::memcpy(&wantBits, &c.expected, sizeof wantBits);
    EXPECT_EQ(gotBits, wantBits) << c.elapsedMillis << " became " << got;
}

INSTANTIATE_TEST_SUITE_P(FrameTime, FrameTime, ::testing::ValuesIn(FrameTimeCases));

} // namespace
