// The test controls' interface over the store (journal.cpp) and the shared
// layer's tables; each backend adds its part (backend::testReset,
// backend::testCounts, the pushed input).
#include "testcontrol.h"

#include "journal.h"
#include "queue.h"
#include "records.h"

using namespace pegdrop::platform;

void testReset() {
    // Only the controls' store is cleared here. The shared tables of windows, classes and contexts
    // are not touched, nor is the hook set by testOnSwap.
    Controls& state = controls();
    state.journal.clear();
    state.classRequests.clear();
    state.modeRequests.clear();
    state.failures.clear();
    state.answers.clear();
    state.failureLines.clear();
    state.tickOffset = 0;
    state.clockStopped = false;
    backend::testReset();
}

void testFailCall(const char* name, int after) {
    // Requests add up: a second one for the same name joins the first instead of replacing it.
    controls().failures.push_back(PendingFailure{name, after});
}

std::vector<TestCall> testJournal() {
    // A copy, so calls made later do not change what the test holds.
    return controls().journal;
}

std::vector<TestCall> testCalls(const char* name) {
    std::vector<TestCall> matching;
    for (const TestCall& call : testJournal()) {
        if (call.name == name) {
            matching.push_back(call);
        }
    }
    return matching;
}

std::vector<WNDCLASSEXA> testClassRequests() {
    return controls().classRequests;
}

std::vector<DEVMODEA> testModeRequests() {
    return controls().modeRequests;
}

void testNote(const char* name) {
    journalCall(name, 0, 0);
}

void testAnswerBoxes(const std::vector<int>& answers) {
    // Replaces any answers still left from an earlier call.
    controls().answers.assign(answers.begin(), answers.end());
}

void testSetTickOffset(uint32_t offset) {
    controls().tickOffset = offset;
}

void testStopClock(bool stopped) {
    Controls& state = controls();
    // Stopping a clock that already stands still keeps its first value. The tick is read before
    // the flag changes, while the clock still counts as running.
    if (stopped && !state.clockStopped) {
        state.stoppedTick = tickCount();
    }
    state.clockStopped = stopped;
}

void testOnSwap(void (*hook)()) {
    controls().onSwap = hook;
}

std::vector<std::string> testFailureLines() {
    return controls().failureLines;
}

TestCounts testCounts() {
    TestCounts counts{};
    counts.windows = windowCount();
    for (const WindowEntry& entry : core().windows) {
        // Adds up holds, not windows: one window with two unmatched GetDC calls counts as 2.
        counts.deviceContexts += entry.used ? entry.deviceHolds : 0;
    }
    counts.classes = classCount();
    counts.cursorCount = core().cursorCount;
    counts.glContexts = contextCount();
    counts.currentContext = core().currentContext;
    // Called last, with the shared counts already filled in; fields neither part sets stay zero or
    // false.
    backend::testCounts(counts);
    return counts;
}
