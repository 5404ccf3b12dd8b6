// Student's t distribution, for the interval of a mean over runs. Only
// addition, multiplication, division and square roots, which every build
// rounds alike, so the intervals come out the same on every build.
#pragma once

#include <cstdint>

// P(|T| <= t) for T with dof degrees of freedom (dof >= 1, t >= 0).
double studentTCentral(double t, uint64_t dof);

// The t with P(T <= t) = 0.975: the factor of the standard error that makes
// a 95 % interval of a mean from dof + 1 values.
double studentT975(uint64_t dof);
