// The progress line's clock in the runner the tests build
// (pegdrop-sim-steppedclock): each reading is PEGDROP_TEST_CLOCK_STEP_MS
// (default 100) after the one before, so that the line follows the work done
// (frames, pieces of the distribution, boards taken), not the machine's speed.
#include "progress.h"

#include <atomic>
#include <cstdlib>

ProgressLine::Clock::time_point progressNow() {
    static const long step = [] {
        const char* text = std::getenv("PEGDROP_TEST_CLOCK_STEP_MS");
        return text != nullptr ? std::atol(text) : 100L;
    }();
    static std::atomic<long> readings{0};
    return ProgressLine::Clock::time_point(std::chrono::milliseconds(++readings * step));
}
