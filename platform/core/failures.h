// Why a call of the layer failed, in one line on stderr: the caller sees only
// a null handle or a zero, and the user only the program's own error box.
#pragma once

#include <windows.h>

#include <string>

namespace pegdrop::platform {

// "pegdrop: <what>: <reason>" on stderr, for each failure the layer meets.
void reportFailure(const char* what, const char* reason);
void reportSdlFailure(const char* what); // with SDL_GetError() as the reason
// The text of a message box: a one-line error box of a program without a
// terminal gets the newest failure line not yet shown in a box as its second.
std::string boxTextWithReason(const char* text, UINT type);

} // namespace pegdrop::platform
