// Why a call of the layer failed, in one line on stderr: the caller sees only
// a null handle or a zero, and the user only the program's own error box.
#pragma once

#include <cstddef>

namespace pegdrop::platform {

// Appends text at `at` (the buffer's length so far), cut to fit and always
// ended; returns the new length.
size_t appendText(char* buffer, size_t size, size_t at, const char* text);
// The decimal digits of a number, in `text`.
const char* unsignedText(unsigned long value, char (&text)[24]);

// "pegdrop: <what>: <reason>" on stderr, for each failure the layer meets.
void reportFailure(const char* what, const char* reason);
// The newest failure line not yet shown in a box, copied into `line` and
// forgotten (each reason goes to at most one box); false if there is none.
bool takeUnshownReason(char* line, size_t size);
// Whether a failure line was said since the last box, and whether it gives this reason.
bool failureUnshown();
bool unshownLineGives(const char* reason);

} // namespace pegdrop::platform
