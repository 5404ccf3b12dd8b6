// SDL's events as messages, and the calls that take them from the queue
// (PeekMessageA, WaitMessage).
#pragma once

#include <windows.h>

namespace pegdrop::platform {

// Takes the key events SDL has already read for its windows and queues them.
void takeKeysSdlHas();

} // namespace pegdrop::platform
