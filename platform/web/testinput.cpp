// The browser backend's part of the test controls (only in the test pages):
// its counts and reset, and input pushed as the browser gives it to the page,
// as DOM events that the page's own listeners take.
#include "state.h"
#include "testcontrol.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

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

// Once the page's box is open, each key is pressed in it as the browser
// would deliver it there; a key that answers the box closes it, and the rest
// are not pressed.
EM_JS(void, webPressInNextBox, (const char* codes), {
    const list = UTF8ToString(codes).split(" ");
    const keyOf = function(code) {
        if (code.length == 4 && code.startsWith("Key"))
            return code.slice(3).toLowerCase();
        return code == "Space" ? " " : code;
    };
    pegdropPage.boxKeysPressed = false;
    const timer = setInterval(
        function() {
            const box = document.getElementById("box");
            if (!box || !box.open)
                return;
            clearInterval(timer);
            for (const code of list) {
                if (!box.open)
                    break;
                const init = {code : code, key : keyOf(code), bubbles : true};
                box.dispatchEvent(new KeyboardEvent("keydown", init));
                box.dispatchEvent(new KeyboardEvent("keyup", init));
            }
            pegdropPage.boxKeysPressed = !box.open;
        },
        10);
});
EM_JS(int, webBoxKeysPressed, (), { return pegdropPage.boxKeysPressed ? 1 : 0; });

} // namespace

void pegdrop::platform::backend::testReset() {}

void pegdrop::platform::backend::testCounts(TestCounts& counts) {
    counts.displaySwitched = webState().displaySwitched;
    counts.backendRunning = false;
    counts.contextBound = emscripten_webgl_get_current_context() != 0;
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

bool testPressInNextBox(const char*, const std::vector<std::string>& codes) {
    std::string list;
    for (const std::string& code : codes) {
        list += (list.empty() ? "" : " ") + code;
    }
    webPressInNextBox(list.c_str());
    return true;
}

bool testBoxKeysPressed() {
    return webBoxKeysPressed() != 0;
}

const char* testBackendName() {
    return "web";
}
