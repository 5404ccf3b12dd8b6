// SDL's events as messages, and the calls that take them from the queue
// (PeekMessageA, WaitMessage).
#pragma once

#include <windows.h>

namespace pegdrop::platform {

// Takes the key events SDL has already read for its windows and queues them.
void takeKeysSdlHas();
// Stray input, then what the keyboard holder kept, to the window just shown.
void deliverStrayInput(HWND window);

} // namespace pegdrop::platform
