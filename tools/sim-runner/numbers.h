// Numbers as the outputs print them, from the standard library's own
// conversions, which give the same text under every C runtime the runner is
// built for.
#pragma once

#include <string>

// printf's %a for the float widened to double ("0x1.8p+1", "-0x0p+0", "inf").
std::string hexFloat(float value);
// The shortest decimal that reads back as the same double ("0.25", "1e-07").
std::string shortest(double value);
// At most `digits` significant digits, trailing zeros dropped ("0.302000016").
std::string significant(double value, int digits);
// printf into a string, for the reports' lines (up to 511 characters).
std::string format(const char* pattern, ...);
