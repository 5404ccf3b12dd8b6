#include "frametime.h"
#include "frametimecases.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class FrameTime : public ::testing::TestWithParam<FrameTimeCase> {};

TEST_P(FrameTime, ConvertsAsAnUnsignedCountRoundedToNearest) {
    const FrameTimeCase c = GetParam();
    EXPECT_EQ(toFrameMillis(c.elapsedMillis), c.expected);
    EXPECT_GE(toFrameMillis(c.elapsedMillis), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(FrameTime, FrameTime, ::testing::ValuesIn(FrameTimeCases));

} // namespace
