// The hooks through which the layer's calls reach the test controls: the call
// journal, forced failures, scripted box answers, the tick counter's offset
// (or its stop), the failure lines, the buffer swaps and copies of the records
// the calls were given. Every backend's calls use the same hooks. In the program's own build each
// is an inline no-op, so nothing of the controls is compiled into it.
#pragma once

#include "calljournal.h"

#include <windows.h>

#include <cstdint>
#include <utility>

#ifdef PEGDROP_TEST_CONTROL
#include <deque>
#include <string>
#include <vector>
#endif

// Without the controls the hooks are always inlined, so that not even an
// unoptimised build of the program keeps a copy of one.
#ifdef PEGDROP_TEST_CONTROL
#define PEGDROP_HOOK inline
#else
#define PEGDROP_HOOK [[gnu::always_inline]] inline
#endif

namespace pegdrop::platform {

#ifdef PEGDROP_TEST_CONTROL
struct PendingFailure {
    std::string name;
    int after;
};

// What the test controls hold (journal.cpp); read and set by testcontrol.cpp.
struct Controls {
    std::vector<TestCall> journal;
    std::vector<WNDCLASSEXA> classRequests;
    std::vector<DEVMODEA> modeRequests;
    std::vector<PendingFailure> failures;
    std::deque<int> answers;
    std::vector<std::string> failureLines;
    uint32_t tickOffset = 0;
    bool clockStopped = false;
    uint32_t stoppedTick = 0;
    void (*onSwap)() = nullptr;
};
Controls& controls();

void addToJournal(TestCall call);
// Notes a call, `fill` setting the fields of its kind.
template <typename Fill>
void journalCall(const char* name, uintptr_t handle, int64_t result, Fill fill) {
    TestCall call{};
    call.name = name;
    call.handle = handle;
    call.result = result;
    fill(call);
    addToJournal(std::move(call));
}
// A failure forced for the named call: reported as injected, and true.
bool injectedFailure(const char* name, const char* what);
bool scriptedBoxAnswer(int& answer);
// The tick count the program sees for the clock's.
uint32_t adjustedTick(uint32_t tick);
void noteFailure(const char* line);
void frameSwapped();
void recordRequest(const WNDCLASSEXA& windowClass);
void recordRequest(const DEVMODEA& mode);
#else
template <typename Fill> PEGDROP_HOOK void journalCall(const char*, uintptr_t, int64_t, Fill) {}
PEGDROP_HOOK bool injectedFailure(const char*, const char*) {
    return false;
}
PEGDROP_HOOK bool scriptedBoxAnswer(int&) {
    return false;
}
PEGDROP_HOOK uint32_t adjustedTick(uint32_t tick) {
    return tick;
}
PEGDROP_HOOK void noteFailure(const char*) {}
PEGDROP_HOOK void frameSwapped() {}
PEGDROP_HOOK void recordRequest(const WNDCLASSEXA&) {}
PEGDROP_HOOK void recordRequest(const DEVMODEA&) {}
#endif

PEGDROP_HOOK void journalCall(const char* name, uintptr_t handle, int64_t result) {
    journalCall(name, handle, result, [](TestCall&) {});
}
PEGDROP_HOOK void journalMessage(const char* name, HWND window, UINT message, WPARAM wParam,
                                 LPARAM lParam, int64_t result) {
    journalCall(name, reinterpret_cast<uintptr_t>(window), result, [&](TestCall& call) {
        call.msg = JournalMessage{message, wParam, lParam};
    });
}

} // namespace pegdrop::platform

#undef PEGDROP_HOOK
