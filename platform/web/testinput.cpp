// The browser backend's part of the test controls (only in the test pages):
// its counts and reset, and input pushed as the browser gives it to the page,
// as DOM events that the page's own listeners take.
#include "state.h"
#include "testcontrol.h"

#include <emscripten.h>

using namespace pegdrop::platform;
using namespace pegdrop::web;

namespace {

EM_JS(void, webPushKey, (int down, const char* code, int altHeld, int repeat), {
    window.dispatchEvent(
        new KeyboardEvent(down ? "keydown" : "keyup",
                          {code : UTF8ToString(code), altKey : !!altHeld, repeat : !!repeat}));
});
// As a browser tells a page it went to the background or came back.
EM_JS(void, webPushVisibility, (int hidden), {
    Object.defineProperty(document, "hidden", {value : !!hidden, configurable : true});
    document.dispatchEvent(new Event("visibilitychange"));
});

} // namespace

void pegdrop::platform::backend::testReset() {}

void pegdrop::platform::backend::testCounts(TestCounts& counts) {
    counts.displaySwitched = webState().displaySwitched;
    counts.backendRunning = false;
}

bool testPushKey(HWND window, const char* code, bool down, bool altHeld, bool repeat) {
    if (!findWindow(window)) {
        return false;
    }
    webPushKey(down, code, altHeld, repeat);
    return true;
}

// The page is hidden or shown; it has no close button, and its size is the
// browser window's.
bool testPushWindowEvent(HWND window, TestWindowEvent event, int, int) {
    if (!findWindow(window) ||
        (event != TestWindowEvent::Minimized && event != TestWindowEvent::Restored)) {
        return false;
    }
    webPushVisibility(event == TestWindowEvent::Minimized);
    return true;
}
