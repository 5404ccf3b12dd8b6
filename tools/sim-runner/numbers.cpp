#include "numbers.h"

#include <cstdarg>
#include <cstdio>

#include <charconv>
#include <cmath>

#if defined(__EMSCRIPTEN__)
// The web build's C++ library has no floating-point to_chars: the same texts
// from the C library's conversions (see numbers_printf.cpp).
#include "numbers_printf.h"
#else

std::string hexFloat(float value) {
    const double v = value;
    char text[32];
    char* const end = std::to_chars(text, text + sizeof text, v, std::chars_format::hex).ptr;
    std::string out(text, end);
    if (std::isfinite(v)) {
        out.insert(std::signbit(v) ? 1 : 0, "0x"); // after the sign, where %a puts it
    }
    return out;
}

std::string shortest(double value) {
    char text[32];
    char* const end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string significant(double value, int digits) {
    char text[48];
    char* const end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
    return std::string(text, end);
}
#endif

std::string format(const char* pattern, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}
