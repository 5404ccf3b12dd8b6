// The three number texts of numbers.h from printf-style conversions, for a
// C++ library without floating-point std::to_chars. The texts are the same
// as to_chars gives: %a and %.*g are what the standard defines the hex and
// the precision forms by, and the shortest form is searched digit by digit.
#pragma once

#include <string>

std::string hexFloat(float value);
std::string shortest(double value);
std::string significant(double value, int digits);
