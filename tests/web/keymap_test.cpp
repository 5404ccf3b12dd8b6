// DOM key codes name a key's place on the keyboard; each becomes the virtual
// key Windows gives that place, and codes without one give 0.
#include "keys.h"

#include <windows.h>

#include <gtest/gtest.h>

using pegdrop::platform::virtualKeyForCode;

namespace {

struct CodeCase {
    const char* code;
    int virtualKey;
};

const CodeCase CodeCases[] = {
    {"Escape", VK_ESCAPE},
    {"F1", VK_F1},
    {"F2", 0x71},
    {"F12", VK_F12},
    {"F13", VK_F13},
    {"F24", 0x87},
    {"KeyA", 'A'},
    {"KeyZ", 'Z'},
    {"Digit0", '0'},
    {"Digit9", '9'},
    {"ArrowLeft", VK_LEFT},
    {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN},
    {"Space", VK_SPACE},
    {"Enter", VK_RETURN},
    {"NumpadEnter", VK_RETURN},
    {"Tab", VK_TAB},
    {"ShiftLeft", VK_SHIFT},
    {"ShiftRight", VK_SHIFT},
    {"ControlRight", VK_CONTROL},
    {"AltLeft", VK_MENU},
    {"Numpad0", VK_NUMPAD0},
    {"Numpad9", VK_NUMPAD0 + 9},
    {"NumpadAdd", VK_ADD},
    {"Delete", VK_DELETE},
    {"PageUp", VK_PRIOR},
    {"Backquote", VK_OEM_3},
    {"Quote", VK_OEM_7},
    {"MetaLeft", VK_LWIN},
};

// Near misses of real codes, and codes of keys Windows has no virtual key for.
const char* const UnknownCodes[] = {"",        "Key",      "Keya",   "KeyAB", "Digit",
                                    "Digit10", "F0",       "F25",    "F01",   "F1x",
                                    "Numpad",  "Numpad10", "escape", "Fn",    "IntlBackslash"};

TEST(WebKeyMap, EveryCodeGivesItsVirtualKey) {
    for (const CodeCase& key : CodeCases) {
        EXPECT_EQ(virtualKeyForCode(key.code), key.virtualKey) << key.code;
    }
}

TEST(WebKeyMap, CodesWithoutAVirtualKeyGiveZero) {
    for (const char* code : UnknownCodes) {
        EXPECT_EQ(virtualKeyForCode(code), 0) << '"' << code << '"';
    }
    EXPECT_EQ(virtualKeyForCode(nullptr), 0);
}

} // namespace
