// The SDL backend's table of SDL's keys as virtual-key codes, on its own: a
// pure lookup, with no X server.
#include <gtest/gtest.h>

#include "input.h"

#include <windows.h>

#include <SDL.h>

#include <string>

namespace {

struct KeyCase {
    SDL_Keycode sdlKey;
    int virtualKey;
};

void PrintTo(const KeyCase& key, std::ostream* out) {
    *out << SDL_GetKeyName(key.sdlKey);
}

// Each range of the table (letters, digits, function keys, keypad digits) at
// both ends, and named keys of each kind.
const KeyCase KeyCases[] = {
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_F1, VK_F1},
    {SDLK_F2, 0x71},
    {SDLK_F12, VK_F12},
    {SDLK_a, 'A'},
    {SDLK_z, 'Z'},
    {SDLK_0, '0'},
    {SDLK_9, '9'},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_TAB, VK_TAB},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_KP_5, VK_NUMPAD0 + 5},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_9, VK_NUMPAD0 + 9},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_F13, VK_F13},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_UNKNOWN, 0},
    {SDLK_MUTE, 0}, // no key of the table
};

class KeyMapping : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapping, AnSdlKeyHasItsVirtualKeyCode) {
    EXPECT_EQ(pegdrop::platform::virtualKeyFor(GetParam().sdlKey), GetParam().virtualKey);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyMapping, ::testing::ValuesIn(KeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return "Key" + std::to_string(info.index);
                         });

} // namespace
