// Texts joined piece by piece, cut to fit their buffer and always ended. The
// layer needs no more than this, and printf's formatting would be the largest
// code in the page.
#pragma once

namespace gl11 {

// Appends text at `at` (the buffer's length so far); returns the new length.
inline int appendText(char* buffer, int size, int at, const char* text) {
    while (text && *text && at + 1 < size) {
        buffer[at++] = *text++;
    }
    if (size > 0) {
        buffer[at] = '\0';
    }
    return at;
}

inline int appendNumber(char* buffer, int size, int at, int value) {
    char digits[12];
    int count = 0;
    unsigned magnitude =
        value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    char text[13];
    int length = 0;
    if (value < 0) {
        text[length++] = '-';
    }
    while (count > 0) {
        text[length++] = digits[--count];
    }
    text[length] = '\0';
    return appendText(buffer, size, at, text);
}

} // namespace gl11
