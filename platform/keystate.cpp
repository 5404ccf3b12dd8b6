// Which keys are held, as the X server reports them, for the previous-state
// bit of a key-down (KF_REPEAT). SDL's own record is not enough: it forgets
// every held key when its focus window goes and when SDL is stopped (both
// happen at each rebuild of the program's window), so the next auto-repeat of
// a key still held would look like a new press. The X server's presses and
// releases reach the layer first, as SDL's window-system events, ahead of the
// key events SDL makes of them; this record lives as long as the process.
#include "layer.h"

#include <SDL_syswm.h>

#include <X11/Xlib.h>

#include <bitset>

namespace {

std::bitset<256> held;       // X key codes pressed and not yet released
bool pressTaken = false;     // a KeyPress not yet matched by SDL's key-down
bool pressWasRepeat = false; // that KeyPress found its key already held

} // namespace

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

bool pegdrop::platform::keyWasDown(const SDL_KeyboardEvent& key) {
    const bool fromServer = pressTaken && pressWasRepeat;
    pressTaken = false;
    return key.repeat != 0 || fromServer;
}
