// The one table of named keys and the key messages keys become.
#include "keys.h"

#include <windows.h>

#include <cstring>

namespace {

// Searched by code, not by key: two codes may share one key, as ShiftLeft and ShiftRight both give
// VK_SHIFT.
struct CodePair {
    const char* code;
    int virtualKey;
};

// Takes two of the four columns; # makes the bare token Backspace the string "Backspace".
#define PEGDROP_CODE_ROW(virtualKey, code, sdl, x) {#code, virtualKey},
constexpr CodePair NamedKeys[] = {PEGDROP_NAMED_KEYS(PEGDROP_CODE_ROW)};
#undef PEGDROP_CODE_ROW

// On a match, `rest` points into `text` itself; otherwise it is left as it was, so test the result
// first.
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
    // A leading zero is refused, so "F01" is no key, while "12" gives 1 * 10 + 2.
    if (rest[1] >= '0' && rest[1] <= '9' && rest[2] == '\0' && rest[0] != '0') {
        return (rest[0] - '0') * 10 + (rest[1] - '0');
    }
    return -1;
}

} // namespace

int pegdrop::platform::virtualKeyForCode(const char* code) {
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
    // NumpadEnter and the other non-digit codes fall through to the table.
    if (startsWith(code, "Numpad", rest)) {
        if (rest[0] >= '0' && rest[0] <= '9' && rest[1] == '\0') {
            return VK_NUMPAD0 + (rest[0] - '0');
        }
    }
    if (startsWith(code, "F", rest)) {
        const int number = wholeNumber(rest);
        // F12 gives VK_F1 + 11; F0, F25 and the -1 of a non-number drop out here.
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
