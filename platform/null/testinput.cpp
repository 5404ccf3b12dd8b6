// The null backend's part of the test controls: its counts and reset, its
// clock and modes, and input pushed for its pump to take.
#include "testnull.h"

#include "keys.h"
#include "state.h"

using namespace pegdrop::platform;
using namespace pegdrop::platform::null;

namespace {

bool push(const PushedEvent& event) {
    NullState& null = state();
    if (null.eventCount == MaxEvents) {
        return false;
    }
    null.events[null.eventCount++] = event;
    return true;
}

} // namespace

void pegdrop::platform::backend::testReset() {
    state().eventCount = 0;
    state().boxKeyCount = 0;
}

void pegdrop::platform::backend::testCounts(TestCounts& counts) {
    counts.displaySwitched = state().displaySwitched;
    counts.backendRunning = false;
    counts.contextBound = core().currentContext != NULL; // nothing of its own to bind
}

bool testPushKey(HWND window, const char* code, bool down, bool altHeld, bool repeat) {
    const int virtualKey = virtualKeyForCode(code);
    return virtualKey != 0 && findWindow(window) &&
           push(PushedEvent{EventKind::Key, window, virtualKey, down, altHeld, repeat, 0, 0});
}

bool testPushWindowEvent(HWND window, TestWindowEvent event, int width, int height) {
    const EventKind kinds[] = {EventKind::Minimized, EventKind::Maximized, EventKind::Restored,
                               EventKind::Resized, EventKind::CloseButton};
    return findWindow(window) && push(PushedEvent{kinds[static_cast<int>(event)], window, 0, false,
                                                  false, false, width, height});
}

void testSetTicks(uint32_t ticks) {
    clockTicks() = ticks;
}

void testAdvanceTicks(uint32_t milliseconds) {
    clockTicks() += milliseconds;
}

void testSetDisplayModes(const TestDisplayMode* modes, int count) {
    NullState& null = state();
    null.modeCount = count < MaxModes ? count : MaxModes;
    for (int i = 0; i < null.modeCount; ++i) {
        null.modes[i] = DisplayMode{modes[i].width, modes[i].height, modes[i].bitsPerPixel};
    }
}

int testSwapCount(HWND window) {
    const WindowEntry* entry = findWindow(window);
    return entry ? surfaceOf(*entry).swaps : -1;
}

bool testPressInNextBox(const char*, const std::vector<std::string>& codes) {
    NullState& null = state();
    null.boxKeyCount = 0;
    null.boxKeysPressed = false;
    for (const std::string& code : codes) {
        const int virtualKey = virtualKeyForCode(code.c_str());
        if (virtualKey == 0 || null.boxKeyCount == MaxBoxKeys) {
            return false;
        }
        null.boxKeys[null.boxKeyCount++] = virtualKey;
    }
    return true;
}

bool testBoxKeysPressed() {
    return state().boxKeysPressed;
}

const char* testBackendName() {
    return "null";
}
