// The test controls' store and the layer's hooks into it; only in builds
// with PEGDROP_TEST_CONTROL. Forced failures are said by failures.cpp.
#include "journal.h"

namespace pegdrop::platform {

Controls& controls() {
    static Controls state;
    return state;
}

void addToJournal(TestCall call) {
    controls().journal.push_back(std::move(call));
}

void recordRequest(const WNDCLASSEXA& windowClass) {
    controls().classRequests.push_back(windowClass);
}

void recordRequest(const DEVMODEA& mode) {
    controls().modeRequests.push_back(mode);
}

bool scriptedBoxAnswer(int& answer) {
    Controls& state = controls();
    if (state.answers.empty()) {
        return false;
    }
    answer = state.answers.front();
    state.answers.pop_front();
    return true;
}

uint32_t adjustedTick(uint32_t tick) {
    const Controls& state = controls();
    return state.clockStopped ? state.stoppedTick : tick + state.tickOffset;
}

void noteFailure(const char* line) {
    controls().failureLines.push_back(line);
}

void frameSwapped() {
    if (controls().onSwap) {
        controls().onSwap();
    }
}

} // namespace pegdrop::platform
