// Letters and digits are their upper-case ASCII codes, F1..F24 run on from
// VK_F1, and both Shift, Ctrl and Alt keys give the one generic code, as in
// WM_KEYDOWN on Windows. The code names the key's place, not its character,
// so the layout of the keyboard does not move Escape or F1.
#include "keys.h"

#include <windows.h>

#include <cstring>

namespace {

struct CodePair {
    const char* code;
    int virtualKey;
};

constexpr CodePair NamedKeys[] = {
    {"Backspace", VK_BACK},
    {"Tab", VK_TAB},
    {"NumpadClear", VK_CLEAR},
    {"Enter", VK_RETURN},
    {"NumpadEnter", VK_RETURN},
    {"ShiftLeft", VK_SHIFT},
    {"ShiftRight", VK_SHIFT},
    {"ControlLeft", VK_CONTROL},
    {"ControlRight", VK_CONTROL},
    {"AltLeft", VK_MENU},
    {"AltRight", VK_MENU},
    {"Pause", VK_PAUSE},
    {"CapsLock", VK_CAPITAL},
    {"Escape", VK_ESCAPE},
    {"Space", VK_SPACE},
    {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT},
    {"End", VK_END},
    {"Home", VK_HOME},
    {"ArrowLeft", VK_LEFT},
    {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN},
    {"PrintScreen", VK_SNAPSHOT},
    {"Insert", VK_INSERT},
    {"Delete", VK_DELETE},
    {"MetaLeft", VK_LWIN},
    {"MetaRight", VK_RWIN},
    {"ContextMenu", VK_APPS},
    {"NumpadMultiply", VK_MULTIPLY},
    {"NumpadAdd", VK_ADD},
    {"NumpadSubtract", VK_SUBTRACT},
    {"NumpadDecimal", VK_DECIMAL},
    {"NumpadDivide", VK_DIVIDE},
    {"NumLock", VK_NUMLOCK},
    {"ScrollLock", VK_SCROLL},
    {"Semicolon", VK_OEM_1},
    {"Equal", VK_OEM_PLUS},
    {"Comma", VK_OEM_COMMA},
    {"Minus", VK_OEM_MINUS},
    {"Period", VK_OEM_PERIOD},
    {"Slash", VK_OEM_2},
    {"Backquote", VK_OEM_3},
    {"BracketLeft", VK_OEM_4},
    {"Backslash", VK_OEM_5},
    {"BracketRight", VK_OEM_6},
    {"Quote", VK_OEM_7},
};

bool startsWith(const char* text, const char* prefix, const char*& rest) {
    const std::size_t length = std::strlen(prefix);
    if (std::strncmp(text, prefix, length) != 0) {
        return false;
    }
    rest = text + length;
    return true;
}

// A number of one or two digits that is the whole rest of the code; -1 if not.
int wholeNumber(const char* rest) {
    if (rest[0] < '0' || rest[0] > '9') {
        return -1;
    }
    if (rest[1] == '\0') {
        return rest[0] - '0';
    }
    if (rest[1] >= '0' && rest[1] <= '9' && rest[2] == '\0' && rest[0] != '0') {
        return (rest[0] - '0') * 10 + (rest[1] - '0');
    }
    return -1;
}

} // namespace

int pegdrop::web::virtualKeyForCode(const char* code) {
    if (!code) {
        return 0;
    }
    const char* rest = nullptr;
    if (startsWith(code, "Key", rest) && rest[0] >= 'A' && rest[0] <= 'Z' && rest[1] == '\0') {
        return rest[0];
    }
    if (startsWith(code, "Digit", rest) && rest[0] >= '0' && rest[0] <= '9' && rest[1] == '\0') {
        return rest[0];
    }
    if (startsWith(code, "Numpad", rest)) {
        if (rest[0] >= '0' && rest[0] <= '9' && rest[1] == '\0') {
            return VK_NUMPAD0 + (rest[0] - '0');
        }
    }
    if (startsWith(code, "F", rest)) {
        const int number = wholeNumber(rest);
        if (number >= 1 && number <= 24) {
            return VK_F1 + (number - 1);
        }
    }
    for (const CodePair& pair : NamedKeys) {
        if (std::strcmp(pair.code, code) == 0) {
            return pair.virtualKey;
        }
    }
    return 0;
}
