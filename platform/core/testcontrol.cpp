// The test controls' interface: forced failures, the call journal, scripted
// answers, the tick offset, live counts and pushed input.
#include "testcontrol.h"

#include "context.h"
#include "journal.h"
#include "signals.h"
#include "state.h"

using namespace pegdrop::platform;

void testReset() {
    Controls& state = controls();
    state.journal.clear();
    state.classRequests.clear();
    state.modeRequests.clear();
    state.failures.clear();
    state.answers.clear();
    state.tickOffset = 0;
    resetCloseSignals();
}

void testFailCall(const char* name, int after) {
    controls().failures.push_back(PendingFailure{name, after});
}

std::vector<TestCall> testJournal() {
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
    controls().answers.assign(answers.begin(), answers.end());
}

void testSetTickOffset(uint32_t offset) {
    controls().tickOffset = offset;
}

TestCounts testCounts() {
    LayerState& state = layer();
    TestCounts counts{};
    counts.windows = static_cast<int>(state.windows.size());
    for (const auto& entry : state.windows) {
        counts.deviceContexts += entry.second.deviceHolds;
    }
    counts.glContexts = static_cast<int>(state.contexts.size());
    counts.classes = static_cast<int>(state.classes.size());
    counts.displaySwitched = state.displaySwitched;
    counts.cursorCount = state.cursorCount;
    counts.sdlRunning = state.sdlUp;
    counts.currentContext = currentGlContext();
    return counts;
}

SDL_Window* testSdlWindow(HWND window) {
    const WindowRecord* record = findWindow(window);
    return record ? record->sdlWindow : nullptr;
}

bool testPushKey(HWND window, SDL_Keycode key, bool down, Uint16 modifiers, bool repeat) {
    const WindowRecord* record = findWindow(window);
    if (!record) {
        return false;
    }
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = record->sdlId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    return SDL_PushEvent(&event) == 1;
}

bool testPushWindowEvent(HWND window, SDL_WindowEventID windowEvent, int data1, int data2) {
    const WindowRecord* record = findWindow(window);
    if (!record) {
        return false;
    }
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.timestamp = SDL_GetTicks();
    event.window.windowID = record->sdlId;
    event.window.event = static_cast<Uint8>(windowEvent);
    event.window.data1 = data1;
    event.window.data2 = data2;
    return SDL_PushEvent(&event) == 1;
}
