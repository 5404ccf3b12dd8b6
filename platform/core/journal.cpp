// The test controls' store and the layer's hooks into it; only in builds
// with PEGDROP_TEST_CONTROL.
#include "journal.h"

#include "failures.h"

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

bool injectedFailure(const char* name, const char* what) {
    Controls& state = controls();
    for (auto failure = state.failures.begin(); failure != state.failures.end(); ++failure) {
        if (failure->name == name) {
            if (failure->after > 0) {
                failure->after -= 1;
                return false;
            }
            state.failures.erase(failure);
            reportFailure(what, "failure injected by the test controls");
            return true;
        }
    }
    return false;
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

uint32_t tickOffset() {
    return controls().tickOffset;
}

} // namespace pegdrop::platform
