// The SDL backend's part of the test controls: its counts, its reset, and
// input pushed as SDL events, so that it takes the backend's whole way.
#include "testsdl.h"

#include "context.h"
#include "keys.h"
#include "signals.h"
#include "state.h"

#include <cstring>

using namespace pegdrop::platform;

namespace {

struct CodeKey {
    const char* code;
    SDL_Keycode sdl;
};

#define PEGDROP_SDL_CODE_ROW(virtualKey, code, sdl, x) {#code, SDLK_##sdl},
constexpr CodeKey NamedCodes[] = {PEGDROP_NAMED_KEYS(PEGDROP_SDL_CODE_ROW)};
#undef PEGDROP_SDL_CODE_ROW

// SDL's key for a DOM code: letters, digits, F keys and the named keys.
SDL_Keycode sdlKeyForCode(const char* code) {
    const size_t length = std::strlen(code);
    if (length == 4 && std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z') {
        return SDLK_a + (code[3] - 'A');
    }
    if (length == 6 && std::strncmp(code, "Digit", 5) == 0) {
        return SDLK_0 + (code[5] - '0');
    }
    const int virtualKey = virtualKeyForCode(code);
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12) {
        return SDLK_F1 + (virtualKey - VK_F1);
    }
    for (const CodeKey& pair : NamedCodes) {
        if (std::strcmp(pair.code, code) == 0) {
            return pair.sdl;
        }
    }
    return SDLK_UNKNOWN;
}

} // namespace

void pegdrop::platform::backend::testReset() {
    resetCloseSignals();
}

void pegdrop::platform::backend::testCounts(TestCounts& counts) {
    counts.displaySwitched = sdl().displaySwitched;
    counts.backendRunning = sdl().sdlUp;
}

SDL_Window* testSdlWindow(HWND window) {
    const WindowEntry* record = findWindow(window);
    return record ? surfaceOf(*record).sdlWindow : nullptr;
}

bool testPushKey(HWND window, SDL_Keycode key, bool down, Uint16 modifiers, bool repeat) {
    const WindowEntry* record = findWindow(window);
    if (!record) {
        return false;
    }
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = surfaceOf(*record).sdlId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    return SDL_PushEvent(&event) == 1;
}

bool testPushKey(HWND window, const char* code, bool down, bool altHeld, bool repeat) {
    const SDL_Keycode key = sdlKeyForCode(code);
    return key != SDLK_UNKNOWN &&
           testPushKey(window, key, down, altHeld ? KMOD_LALT : KMOD_NONE, repeat);
}

bool testPushWindowEvent(HWND window, SDL_WindowEventID windowEvent, int data1, int data2) {
    const WindowEntry* record = findWindow(window);
    if (!record) {
        return false;
    }
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.timestamp = SDL_GetTicks();
    event.window.windowID = surfaceOf(*record).sdlId;
    event.window.event = static_cast<Uint8>(windowEvent);
    event.window.data1 = data1;
    event.window.data2 = data2;
    return SDL_PushEvent(&event) == 1;
}

bool testPushWindowEvent(HWND window, TestWindowEvent event, int width, int height) {
    switch (event) {
    case TestWindowEvent::Minimized:
        return testPushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
    case TestWindowEvent::Maximized:
        return testPushWindowEvent(window, SDL_WINDOWEVENT_MAXIMIZED);
    case TestWindowEvent::Restored:
        return testPushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
    case TestWindowEvent::Resized:
        return testPushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
    case TestWindowEvent::CloseButton:
        return testPushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    }
    return false;
}
