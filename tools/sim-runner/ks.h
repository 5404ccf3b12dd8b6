// The Kolmogorov-Smirnov test of a sample against the uniform distribution
// on [0, 1], for the p-values of a study's runs.
#pragma once

#include <vector>

struct KsTest {
    bool known = false; // two values or more
    double d = 0.0;     // the largest gap between the sample's distribution and the uniform
    double p = 1.0;     // P(D >= d) for a sample of that size from the uniform
};

KsTest ksAgainstUniform(std::vector<double> values);

// P(D_n < d), Marsaglia, Tsang and Wang's exact method (a matrix power)
// where its matrix stays small, Kolmogorov's limit with Stephens'
// correction beyond; basic arithmetic only (the same on every build).
double kolmogorovCdf(int n, double d);
