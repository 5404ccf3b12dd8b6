// The drop grid: the 200 x values and 100 y values a placement can give, and
// the way back from a stored value to its grid index.
#pragma once

#include <cmath>

// x for a draw whose remainder modulo 200 is k; single-precision constants,
// double-precision arithmetic, one narrowing at the store.
inline float gridX(int k) {
    return static_cast<float>((k - 99) * static_cast<double>(0.002f) + static_cast<double>(0.5f));
}
inline float gridY(int k) {
    return static_cast<float>((k - 49) * static_cast<double>(0.01f) + static_cast<double>(2.0f));
}

// Index of the grid value nearest to x (or y); the caller checks it is exact.
inline int gridIndexX(float x) {
    return static_cast<int>(std::lround((x - 0.302) / 0.002));
}
inline int gridIndexY(float y) {
    return static_cast<int>(std::lround((y - 1.51) / 0.01));
}
