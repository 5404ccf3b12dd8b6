#include "numbers_printf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__EMSCRIPTEN__)

namespace {

std::string nonFinite(double value) {
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    return value < 0 ? "-inf" : "inf";
}

} // namespace

std::string hexFloat(float value) {
    const double v = value;
    if (!std::isfinite(v)) {
        return nonFinite(v);
    }
    char text[40];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// The fewest significant digits that read back as the same double, then the
// shorter of the fixed and the scientific text of them, fixed on a tie.
std::string shortest(double value) {
    if (!std::isfinite(value)) {
        return nonFinite(value);
    }
    char text[48];
    int precision = 1;
    for (; precision < 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
    // text: [-]d[.ddd]e(+|-)XX
    std::string scientific = text;
    const std::size_t e = scientific.find('e');
    std::string mantissa = scientific.substr(0, e);
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    const bool negative = mantissa[0] == '-';
    std::string digits;
    for (char c : mantissa) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    // Scientific as to_chars writes it: at least two exponent digits.
    std::string sci = digits.substr(0, 1);
    if (digits.size() > 1) {
        sci += "." + digits.substr(1);
    }
    char exponentText[8];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    sci += exponentText;
    // Fixed: the digits placed by the exponent.
    std::string fixed;
    const int count = static_cast<int>(digits.size());
    if (exponent >= count - 1) {
        fixed = digits + std::string(static_cast<std::size_t>(exponent - (count - 1)), '0');
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    if (value == 0) {
        fixed = "0";
        sci = "0e+00";
    }
    const std::string& chosen = fixed.size() <= sci.size() ? fixed : sci;
    return (negative ? "-" : "") + chosen;
}

std::string significant(double value, int digits) {
    if (!std::isfinite(value)) {
        return nonFinite(value);
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

#endif
