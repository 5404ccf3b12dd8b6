// The logarithm, exponential and log-gamma the reports print from, built
// from the basic operations alone (+, -, *, / and frexp/ldexp, which IEEE
// arithmetic rounds alike everywhere), so that Linux, both Windows runtimes
// and the web build print the same digits; the C libraries' own functions
// differ in the last bit. Accurate to a few units in the last place.
#pragma once

// ln x; -inf for 0, NaN below, inf for inf.
double portableLog(double x);
// e^x; 0 below about -745, inf above about 709.
double portableExp(double x);
// ln Gamma(a) for a > 0: exact sums for whole and half-whole a (every value
// the reports need), otherwise the C library's lgamma.
double portableLogGamma(double a);
