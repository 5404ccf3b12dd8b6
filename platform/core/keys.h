// The one table of named keys and the DOM key codes' lookup (the browser's
// key names, which the null backend and the test controls use too).
//
// Letters and digits are their upper-case ASCII codes, F1..F24 run on from
// VK_F1, keypad digits from VK_NUMPAD0, and both Shift, Ctrl and Alt keys give
// the one generic code, as in WM_KEYDOWN on Windows. Each row names a key by
// its place on the keyboard: the DOM code, SDL's key and X's key symbol
// without their prefixes, so each backend takes its own column.
#pragma once

#include <windows.h>

// ROW(virtual key, DOM code, SDLK_ name, XK_ name)
#define PEGDROP_NAMED_KEYS(ROW)                                                                    \
    ROW(VK_BACK, Backspace, BACKSPACE, BackSpace)                                                  \
    ROW(VK_TAB, Tab, TAB, Tab)                                                                     \
    ROW(VK_CLEAR, NumpadClear, CLEAR, Clear)                                                       \
    ROW(VK_RETURN, Enter, RETURN, Return)                                                          \
    ROW(VK_RETURN, NumpadEnter, KP_ENTER, KP_Enter)                                                \
    ROW(VK_SHIFT, ShiftLeft, LSHIFT, Shift_L)                                                      \
    ROW(VK_SHIFT, ShiftRight, RSHIFT, Shift_R)                                                     \
    ROW(VK_CONTROL, ControlLeft, LCTRL, Control_L)                                                 \
    ROW(VK_CONTROL, ControlRight, RCTRL, Control_R)                                                \
    ROW(VK_MENU, AltLeft, LALT, Alt_L)                                                             \
    ROW(VK_MENU, AltRight, RALT, Alt_R)                                                            \
    ROW(VK_PAUSE, Pause, PAUSE, Pause)                                                             \
    ROW(VK_CAPITAL, CapsLock, CAPSLOCK, Caps_Lock)                                                 \
    ROW(VK_ESCAPE, Escape, ESCAPE, Escape)                                                         \
    ROW(VK_SPACE, Space, SPACE, space)                                                             \
    ROW(VK_PRIOR, PageUp, PAGEUP, Prior)                                                           \
    ROW(VK_NEXT, PageDown, PAGEDOWN, Next)                                                         \
    ROW(VK_END, End, END, End)                                                                     \
    ROW(VK_HOME, Home, HOME, Home)                                                                 \
    ROW(VK_LEFT, ArrowLeft, LEFT, Left)                                                            \
    ROW(VK_UP, ArrowUp, UP, Up)                                                                    \
    ROW(VK_RIGHT, ArrowRight, RIGHT, Right)                                                        \
    ROW(VK_DOWN, ArrowDown, DOWN, Down)                                                            \
    ROW(VK_SNAPSHOT, PrintScreen, PRINTSCREEN, Print)                                              \
    ROW(VK_INSERT, Insert, INSERT, Insert)                                                         \
    ROW(VK_DELETE, Delete, DELETE, Delete)                                                         \
    ROW(VK_LWIN, MetaLeft, LGUI, Super_L)                                                          \
    ROW(VK_RWIN, MetaRight, RGUI, Super_R)                                                         \
    ROW(VK_APPS, ContextMenu, APPLICATION, Menu)                                                   \
    ROW(VK_MULTIPLY, NumpadMultiply, KP_MULTIPLY, KP_Multiply)                                     \
    ROW(VK_ADD, NumpadAdd, KP_PLUS, KP_Add)                                                        \
    ROW(VK_SUBTRACT, NumpadSubtract, KP_MINUS, KP_Subtract)                                        \
    ROW(VK_DECIMAL, NumpadDecimal, KP_PERIOD, KP_Decimal)                                          \
    ROW(VK_DIVIDE, NumpadDivide, KP_DIVIDE, KP_Divide)                                             \
    ROW(VK_NUMLOCK, NumLock, NUMLOCKCLEAR, Num_Lock)                                               \
    ROW(VK_SCROLL, ScrollLock, SCROLLLOCK, Scroll_Lock)                                            \
    ROW(VK_OEM_1, Semicolon, SEMICOLON, semicolon)                                                 \
    ROW(VK_OEM_PLUS, Equal, EQUALS, equal)                                                         \
    ROW(VK_OEM_COMMA, Comma, COMMA, comma)                                                         \
    ROW(VK_OEM_MINUS, Minus, MINUS, minus)                                                         \
    ROW(VK_OEM_PERIOD, Period, PERIOD, period)                                                     \
    ROW(VK_OEM_2, Slash, SLASH, slash)                                                             \
    ROW(VK_OEM_3, Backquote, BACKQUOTE, grave)                                                     \
    ROW(VK_OEM_4, BracketLeft, LEFTBRACKET, bracketleft)                                           \
    ROW(VK_OEM_5, Backslash, BACKSLASH, backslash)                                                 \
    ROW(VK_OEM_6, BracketRight, RIGHTBRACKET, bracketright)                                        \
    ROW(VK_OEM_7, Quote, QUOTE, apostrophe)

namespace pegdrop::platform {

// The virtual key of a DOM key code ("KeyA", "F1", "Escape"), 0 if it has none.
int virtualKeyForCode(const char* code);

} // namespace pegdrop::platform
