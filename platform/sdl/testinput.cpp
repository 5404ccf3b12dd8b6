// The SDL backend's part of the test controls: its counts, its reset, and
// input pushed as SDL events, so that it takes the backend's whole way.
#include "testsdl.h"

#include "context.h"
#include "keys.h"
#include "signals.h"
#include "state.h"

#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

using namespace pegdrop::platform;

namespace {

struct CodeKey {
    const char* code;
    SDL_Keycode sdl;
    const char* x; // the X server's name of the key
};

#define PEGDROP_SDL_CODE_ROW(virtualKey, code, sdl, x) {#code, SDLK_##sdl, #x},
constexpr CodeKey NamedCodes[] = {PEGDROP_NAMED_KEYS(PEGDROP_SDL_CODE_ROW)};
#undef PEGDROP_SDL_CODE_ROW

// The X server's name of a DOM code's key (xdotool's), empty if it has none here.
std::string xKeyForCode(const std::string& code) {
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z') {
        return std::string(1, static_cast<char>(code[3] - 'A' + 'a'));
    }
    for (const CodeKey& pair : NamedCodes) {
        if (code == pair.code) {
            return pair.x;
        }
    }
    return "";
}

// SDL shows its X box from a child process and waits for it, so the keys come
// from a process of their own, as a user's would: it waits for the box, sends
// the keys in turn (the box takes them in order, and a key it does not answer
// leaves it to the next), the last again until the box has gone.
pid_t boxPresser = 0;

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
    counts.contextBound = sdl().sdlUp && SDL_GL_GetCurrentContext() != NULL;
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

bool testPressInNextBox(const char* caption, const std::vector<std::string>& codes) {
    std::string keys;
    for (const std::string& code : codes) {
        const std::string key = xKeyForCode(code);
        if (key.empty()) {
            return false;
        }
        keys += " " + key;
    }
    const std::string find = "xdotool search --onlyvisible --name '^" + std::string(caption) +
                             "$' 2>/dev/null | head -n1";
    // 30 s for the box to come and to go: a bound only for a box that never does.
    const std::string script = "for i in $(seq 600); do w=$(" + find +
                               "); [ -n \"$w\" ] && break; sleep 0.05; done; "
                               "[ -n \"$w\" ] || exit 1; "
                               "xdotool windowfocus \"$w\" 2>/dev/null; "
                               "for k in" +
                               keys +
                               "; do last=$k; "
                               "xdotool key --window \"$w\" $k 2>/dev/null; done; "
                               "for i in $(seq 600); do [ -z \"$(" +
                               find +
                               ")\" ] && exit 0; xdotool key --window \"$w\" $last "
                               "2>/dev/null; sleep 0.05; done; exit 2";
    const char* arguments[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    return posix_spawn(&boxPresser, "/bin/sh", nullptr, nullptr,
                       const_cast<char* const*>(arguments), environ) == 0;
}

bool testBoxKeysPressed() {
    int status = -1;
    const bool ended = boxPresser > 0 && waitpid(boxPresser, &status, 0) == boxPresser;
    boxPresser = 0;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const char* testBackendName() {
    return "sdl";
}
