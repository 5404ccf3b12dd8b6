#include "frametime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace {

struct FrameTimeCase {
    uint32_t elapsedMillis;
    float expected;
};
std::ostream& operator<<(std::ostream& out, const FrameTimeCase& c) {
    return out << c.elapsedMillis << " ms";
}

class FrameTime : public ::testing::TestWithParam<FrameTimeCase> {};

TEST_P(FrameTime, ConvertsAsAnUnsignedCountRoundedToNearest) {
    const FrameTimeCase c = GetParam();
    EXPECT_EQ(toFrameMillis(c.elapsedMillis), c.expected);
    EXPECT_GE(toFrameMillis(c.elapsedMillis), 0.0f);
}

constexpr float TwoTo24 = 16777216.0f;

INSTANTIATE_TEST_SUITE_P(
    FrameTime, FrameTime,
    ::testing::Values(FrameTimeCase{0u, 0.0f}, FrameTimeCase{1u, 1.0f}, FrameTimeCase{16u, 16.0f},
                      FrameTimeCase{16777215u, 16777215.0f}, FrameTimeCase{16777216u, TwoTo24},
                      FrameTimeCase{16777217u, TwoTo24},
                      FrameTimeCase{16777219u, TwoTo24 + 4.0f}, // a tie goes to the even value
                      FrameTimeCase{2147483648u, 2147483648.0f},
                      FrameTimeCase{4294967295u, 4294967296.0f}));

} // namespace
