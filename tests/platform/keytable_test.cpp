// The key tables on their own, pure lookups with no X server: one list of
// keys, each named by its place on the keyboard (its DOM code), run against
// each backend's column: SDL's keys (the SDL backend) and the DOM codes (the
// browser, the null backend and the test controls). Each range of the tables
// (letters, digits, function keys, keypad digits) at both ends, and named keys
// of each kind; a column a key has no entry in is left out.
#include <gtest/gtest.h>

#include "input.h"
#include "keys.h"

#include <windows.h>

#include <SDL.h>

#include <string>

namespace {

constexpr SDL_Keycode NoSdlKey = -1;

struct KeyCase {
    const char* name;
    SDL_Keycode sdlKey; // NoSdlKey: not in SDL's column
    const char* code;   // null: not in the DOM codes' column
    int virtualKey;
};

void PrintTo(const KeyCase& key, std::ostream* out) {
    *out << key.name;
}

const KeyCase KeyCases[] = {
    {"Escape", SDLK_ESCAPE, "Escape", VK_ESCAPE},
    {"F1", SDLK_F1, "F1", VK_F1},
    {"F2", SDLK_F2, "F2", 0x71},
    {"F12", SDLK_F12, "F12", VK_F12},
    {"F13", SDLK_F13, "F13", VK_F13},
    {"F24", SDLK_F24, "F24", 0x87},
    {"KeyA", SDLK_a, "KeyA", 'A'},
    {"KeyZ", SDLK_z, "KeyZ", 'Z'},
    {"Digit0", SDLK_0, "Digit0", '0'},
    {"Digit9", SDLK_9, "Digit9", '9'},
    {"ArrowLeft", SDLK_LEFT, "ArrowLeft", VK_LEFT},
    {"ArrowUp", SDLK_UP, "ArrowUp", VK_UP},
    {"ArrowRight", SDLK_RIGHT, "ArrowRight", VK_RIGHT},
    {"ArrowDown", SDLK_DOWN, "ArrowDown", VK_DOWN},
    {"Space", SDLK_SPACE, "Space", VK_SPACE},
    {"Enter", SDLK_RETURN, "Enter", VK_RETURN},
    {"NumpadEnter", SDLK_KP_ENTER, "NumpadEnter", VK_RETURN},
    {"Tab", SDLK_TAB, "Tab", VK_TAB},
    {"ShiftLeft", SDLK_LSHIFT, "ShiftLeft", VK_SHIFT},
    {"ShiftRight", SDLK_RSHIFT, "ShiftRight", VK_SHIFT},
    {"ControlRight", SDLK_RCTRL, "ControlRight", VK_CONTROL},
    {"AltLeft", SDLK_LALT, "AltLeft", VK_MENU},
    {"Numpad0", SDLK_KP_0, "Numpad0", VK_NUMPAD0},
    {"Numpad5", SDLK_KP_5, "Numpad5", VK_NUMPAD0 + 5},
    {"Numpad9", SDLK_KP_9, "Numpad9", VK_NUMPAD0 + 9},
    {"NumpadAdd", SDLK_KP_PLUS, "NumpadAdd", VK_ADD},
    {"Delete", SDLK_DELETE, "Delete", VK_DELETE},
    {"PageUp", SDLK_PAGEUP, "PageUp", VK_PRIOR},
    {"Semicolon", SDLK_SEMICOLON, "Semicolon", VK_OEM_1},
    {"Backquote", SDLK_BACKQUOTE, "Backquote", VK_OEM_3},
    {"Quote", SDLK_QUOTE, "Quote", VK_OEM_7},
    {"MetaLeft", SDLK_LGUI, "MetaLeft", VK_LWIN},
    // Keys Windows has no virtual key for.
    {"AudioVolumeMute", SDLK_MUTE, "AudioVolumeMute", 0},
    {"IntlBackslash", NoSdlKey, "IntlBackslash", 0},
    {"Fn", NoSdlKey, "Fn", 0},
    {"Unidentified", SDLK_UNKNOWN, "", 0},
};

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, EachBackendGivesTheKeysVirtualKey) {
    const KeyCase& key = GetParam();
    if (key.sdlKey != NoSdlKey) {
        EXPECT_EQ(pegdrop::platform::virtualKeyFor(key.sdlKey), key.virtualKey)
            << "SDL's " << SDL_GetKeyName(key.sdlKey);
    }
    if (key.code != nullptr) {
        EXPECT_EQ(pegdrop::platform::virtualKeyForCode(key.code), key.virtualKey)
            << "DOM code \"" << key.code << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(KeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

// Near misses of real DOM codes: a code is read whole, in its own case.
TEST(KeyTable, NearMissesOfDomCodesGiveZero) {
    for (const char* code : {"Key", "Keya", "KeyAB", "Digit", "Digit10", "F0", "F25", "F01", "F1x",
                             "Numpad", "Numpad10", "escape"}) {
        EXPECT_EQ(pegdrop::platform::virtualKeyForCode(code), 0) << '"' << code << '"';
    }
    EXPECT_EQ(pegdrop::platform::virtualKeyForCode(nullptr), 0);
}

} // namespace
