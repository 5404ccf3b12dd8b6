// Keyboard input: SDL's keys as key messages with Win32 virtual-key codes,
// the keys the X server holds down (for the repeat bit), and the keyboard
// holder that keeps keys typed while the program has no window shown.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

namespace pegdrop::platform {

// The Win32 virtual-key code for an SDL key, 0 when there is none.
int virtualKeyFor(SDL_Keycode key);
// Queues a key event as a key message for its window (else the active one,
// else as stray input); true if a window took it.
bool translateKey(const SDL_KeyboardEvent& key);
// The X server's key presses, releases and focus changes, as SDL passes them on
// ahead of its own key events.
void noteWindowSystemEvent(const SDL_SysWMmsg& message);

// While the program has no window shown, the keyboard focus is kept by an
// invisible window of the layer's own, so that keys typed meanwhile are not
// lost. Taken when the program's focused window goes, or after a box when no
// other client has the focus; given back when a window is shown.
void holdKeyboard(bool onlyIfUnowned);
void releaseKeyboard(); // what it kept becomes input for the active window, else stray
// The release of a key pressed while the holder had the keyboard; true if it was one.
bool translateCarriedRelease(const SDL_SysWMmsg& message);

} // namespace pegdrop::platform
