// Keyboard input.
//
// Keys: letters and digits are their upper-case ASCII codes; both Shift, Ctrl
// and Alt keys give the one generic code, as in WM_KEYDOWN on Windows.
//
// Keys held: the previous-state bit of a key-down (KF_REPEAT) comes from the
// X server's own record. SDL's is not enough: it forgets every held key when
// its focus window goes and when SDL is stopped (both happen at each rebuild
// of the program's window), so the next auto-repeat of a key still held would
// look like a new press. The X server's presses and releases reach the layer
// first, as SDL's window-system events, ahead of the key events SDL makes of
// them; this record lives as long as the process.
//
// The keyboard holder: an invisible window on a connection of the layer's own,
// independent of SDL's (which ends between two windows), that keeps the X
// keyboard focus while the program has no window shown. Without it the server
// gives the focus to the root window when the focused window goes, and keys
// typed while the next window is being made are lost (Windows keeps them for
// the next window). Its keys are handed over as SDL's would be.
#include "input.h"

#include "failures.h"
#include "keys.h"
#include "queue.h"
#include "state.h"
#include "xerrors.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <bitset>

using namespace pegdrop::platform;

namespace {

struct KeyPair {
    SDL_Keycode sdl;
    int virtualKey;
};

#define PEGDROP_SDL_ROW(virtualKey, code, sdl, x) {SDLK_##sdl, virtualKey},
constexpr KeyPair NamedKeys[] = {PEGDROP_NAMED_KEYS(PEGDROP_SDL_ROW)};
#undef PEGDROP_SDL_ROW

constexpr SDL_Keycode KeypadDigits[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                        SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};

std::bitset<256> held;       // X key codes pressed and not yet released
bool pressTaken = false;     // a KeyPress not yet matched by SDL's key-down
bool pressWasRepeat = false; // that KeyPress found its key already held

// Whether the key of a key-down was already down: SDL's repeat, or a press of
// a key the X server has not released since (across windows and SDL restarts).
bool keyWasDown(const SDL_KeyboardEvent& key) {
    const bool fromServer = pressTaken && pressWasRepeat;
    pressTaken = false;
    return key.repeat != 0 || fromServer;
}

HWND keyTarget(Uint32 sdlId) {
    if (const WindowEntry* record = findWindowBySdlId(sdlId)) {
        return record->handle;
    }
    // SDL gives no window while none has the X focus; the active window takes the key.
    const HWND active = core().activeWindow;
    return findWindow(active) ? active : NULL;
}

struct Holder {
    Display* display = nullptr;
    Window window = 0;
    std::bitset<256> down;    // by X key code: a press of a key already down repeats
    std::bitset<256> pressed; // pressed while held here, by X key code
};

Holder holder;
// Keys pressed while the holder had the keyboard and still down when a window
// took it: SDL never saw them go down and drops their release, so the layer
// watches the X server's key releases (SDL's window-system events) for them.
std::bitset<256> carried;

struct SymbolPair {
    KeySym symbol;
    SDL_Keycode sdl;
};

// The named keys SDL's map knows; printable Latin-1 keys are their character.
#define PEGDROP_X_ROW(virtualKey, code, sdl, x) {XK_##x, SDLK_##sdl},
constexpr SymbolPair NamedSymbols[] = {PEGDROP_NAMED_KEYS(PEGDROP_X_ROW){XK_KP_0, SDLK_KP_0},
                                       {XK_KP_1, SDLK_KP_1},
                                       {XK_KP_2, SDLK_KP_2},
                                       {XK_KP_3, SDLK_KP_3},
                                       {XK_KP_4, SDLK_KP_4},
                                       {XK_KP_5, SDLK_KP_5},
                                       {XK_KP_6, SDLK_KP_6},
                                       {XK_KP_7, SDLK_KP_7},
                                       {XK_KP_8, SDLK_KP_8},
                                       {XK_KP_9, SDLK_KP_9}};
#undef PEGDROP_X_ROW

SDL_Keycode sdlKeyFor(KeySym symbol) {
    if (symbol >= XK_A && symbol <= XK_Z) {
        return SDLK_a + static_cast<SDL_Keycode>(symbol - XK_A);
    }
    if (symbol >= XK_space && symbol <= XK_asciitilde) {
        return static_cast<SDL_Keycode>(symbol);
    }
    if (symbol >= XK_F1 && symbol <= XK_F12) {
        return SDLK_F1 + static_cast<SDL_Keycode>(symbol - XK_F1);
    }
    if (symbol >= XK_F13 && symbol <= XK_F24) {
        return SDLK_F13 + static_cast<SDL_Keycode>(symbol - XK_F13);
    }
    for (const SymbolPair& pair : NamedSymbols) {
        if (pair.symbol == symbol) {
            return pair.sdl;
        }
    }
    return SDLK_UNKNOWN;
}

Uint16 sdlModifiersFor(unsigned int state) {
    Uint16 modifiers = KMOD_NONE;
    if (state & ShiftMask) {
        modifiers |= KMOD_SHIFT;
    }
    if (state & ControlMask) {
        modifiers |= KMOD_CTRL;
    }
    if (state & Mod1Mask) {
        modifiers |= KMOD_ALT;
    }
    return modifiers;
}

// One key event the holder got, handed over as SDL's (with no window: the
// active one takes it, else it stays stray).
void handOver(XKeyEvent& key) {
    SDL_Event event{};
    const bool pressed = key.type == KeyPress;
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = pressed && holder.down.test(key.keycode) ? 1 : 0;
    holder.down.set(key.keycode, pressed);
    holder.pressed.set(key.keycode, pressed);
    event.key.keysym.sym = sdlKeyFor(XLookupKeysym(&key, 0));
    event.key.keysym.scancode = SDL_SCANCODE_UNKNOWN;
    event.key.keysym.mod = sdlModifiersFor(key.state);
    translateKey(event.key);
}

// True when the focus is no other client's: none, the pointer's, or the root.
bool focusUnowned(Display* display) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == None || focus == PointerRoot || focus == DefaultRootWindow(display);
}

void dropKeyboardHold() {
    if (holder.display) {
        XCloseDisplay(holder.display); // the window goes with the connection
    }
    holder = Holder{};
}

// At exit the holder's connection is closed with the rest of the layer.
struct HoldDroppedAtExit {
    ~HoldDroppedAtExit() { dropKeyboardHold(); }
} holdDroppedAtExit;

} // namespace

int pegdrop::platform::virtualKeyFor(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + (key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + (key - SDLK_0);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return VK_F1 + (key - SDLK_F1);
    }
    if (key >= SDLK_F13 && key <= SDLK_F24) {
        return VK_F13 + (key - SDLK_F13);
    }
    for (int digit = 0; digit < 10; ++digit) {
        if (key == KeypadDigits[digit]) {
            return VK_NUMPAD0 + digit;
        }
    }
    for (const KeyPair& pair : NamedKeys) {
        if (pair.sdl == key) {
            return pair.virtualKey;
        }
    }
    return 0;
}

void pegdrop::platform::noteWindowSystemEvent(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) {
        return;
    }
    const XEvent& event = message.msg.x11.event;
    switch (event.type) {
    case KeyPress:
        pressWasRepeat = held[event.xkey.keycode & 0xFF];
        pressTaken = true;
        held[event.xkey.keycode & 0xFF] = true;
        break;
    case KeyRelease:
        held[event.xkey.keycode & 0xFF] = false;
        break;
    case FocusIn: {
        // Releases made while no window of the program had the focus (between
        // two windows, or while another program had it) were not seen: keep
        // only what is still down.
        char keys[32] = {};
        XQueryKeymap(event.xfocus.display, keys);
        for (int code = 0; code < 256; ++code) {
            if (!(keys[code / 8] & (1 << (code % 8)))) {
                held[code] = false;
            }
        }
        break;
    }
    default:
        break;
    }
}

bool pegdrop::platform::translateKey(const SDL_KeyboardEvent& key) {
    const bool wasDown = key.type == SDL_KEYDOWN && keyWasDown(key); // first: it takes the press
    const int virtualKey = virtualKeyFor(key.keysym.sym);
    const HWND target = keyTarget(key.windowID); // null: stray, for the next window
    if (virtualKey == 0) {
        return false;
    }
    return queueKey(target, virtualKey, key.type == SDL_KEYDOWN, (key.keysym.mod & KMOD_ALT) != 0,
                    wasDown);
}

namespace {

// Opens the holder's connection and window, not yet focused. The window covers
// the screen below every other window: while the focus is the root's (as it is
// at once when a box goes, before the program has had its answer), the server
// sends keys to the window under the pointer, which is then the holder.
bool openHolder() {
    if (holder.display) {
        return true;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false; // nothing to hold the keys with: they go where the server sends them
    }
    exitOnDisplayLoss();
    XErrorTrap trap;
    // Repeats come as presses alone, so that a held key is seen to repeat.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;                   // no window manager frames or places it
    attributes.event_mask = KeyPressMask | KeyReleaseMask; // the pointer's go to the root
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, DisplayWidth(display, screen),
                      DisplayHeight(display, screen), 0, 0, InputOnly, CopyFromParent,
                      CWOverrideRedirect | CWEventMask, &attributes);
    XMapWindow(display, window);
    XLowerWindow(display, window);
    char keys[32];
    XQueryKeymap(display, keys); // keys held now repeat when they come again
    if (!trap.settle(display)) {
        reportFailure("cannot keep the keyboard while no window is shown", trap.reason().c_str());
        XCloseDisplay(display);
        return false;
    }
    holder.display = display;
    holder.window = window;
    for (int code = 0; code < 256; ++code) {
        holder.down.set(code, (keys[code / 8] >> (code % 8)) & 1);
    }
    return true;
}

} // namespace

void pegdrop::platform::holdKeyboard(bool onlyIfUnowned) {
    if (!openHolder()) {
        return;
    }
    XErrorTrap trap;
    if (onlyIfUnowned && !focusUnowned(holder.display)) {
        trap.settle(holder.display);
        releaseKeyboard(); // another program has it: hand over what came meanwhile
        return;
    }
    XSetInputFocus(holder.display, holder.window, RevertToParent, CurrentTime);
    if (!trap.settle(holder.display)) {
        reportFailure("cannot keep the keyboard while no window is shown", trap.reason().c_str());
    }
}

void pegdrop::platform::keepKeysBehindBox() {
    releaseKeyboard(); // the box takes the keyboard; what was typed before stays stray
    openHolder();
}

void pegdrop::platform::releaseKeyboard() {
    if (!holder.display) {
        return;
    }
    XErrorTrap trap;
    XSync(holder.display, False); // every key sent to it before the focus moved on
    while (XPending(holder.display) > 0) {
        XEvent event;
        XNextEvent(holder.display, &event);
        if (event.type == KeyPress || event.type == KeyRelease) {
            handOver(event.xkey);
        }
    }
    XDestroyWindow(holder.display, holder.window);
    trap.settle(holder.display);
    carried |= holder.pressed; // their releases come as SDL's window-system events
    dropKeyboardHold();
}

bool pegdrop::platform::translateCarriedRelease(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    XEvent event = message.msg.x11.event;
    if (event.type != KeyRelease || event.xkey.keycode > 255 || !carried.test(event.xkey.keycode)) {
        return false;
    }
    carried.reset(event.xkey.keycode);
    handOver(event.xkey);
    return true;
}
