// DOM key codes (KeyboardEvent.code, the key's place on the keyboard) as
// Win32 virtual-key codes. No browser call: the native tests check the table.
#pragma once

namespace pegdrop::web {

// The virtual-key code for a KeyboardEvent.code, 0 when there is none.
int virtualKeyForCode(const char* code);

} // namespace pegdrop::web
