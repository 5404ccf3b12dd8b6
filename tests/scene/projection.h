// Where the scene's camera puts a point of the board, worked out here from
// first principles rather than with the code under test: a perspective of
// 90 degrees vertically with aspect 800/600, the board plane 8 units in front
// of the eye and shifted 2 units up, and a full 800x600 viewport.
#pragma once

#include "glwindow.h"

#include <cmath>

struct WindowPoint {
    double x; // pixels from the left edge
    double y; // pixels from the bottom edge
};

inline WindowPoint projectBoardPoint(double boardX, double boardY) {
    const double pi = std::acos(-1.0);
    const double focal = 1.0 / std::tan(pi / 4.0); // half of 90 degrees
    const double aspect = static_cast<double>(ViewWidth) / ViewHeight;
    const double eyeX = boardX;
    const double eyeY = boardY + 2.0;
    const double distance = 8.0;
    const double ndcX = focal / aspect * eyeX / distance;
    const double ndcY = focal * eyeY / distance;
    return {(ndcX + 1.0) * ViewWidth / 2.0, (ndcY + 1.0) * ViewHeight / 2.0};
}

// Board units to pixels at the board plane (the same both ways: square pixels).
inline double boardToPixels(double length) {
    return length * ViewHeight / 2.0 / 8.0;
}

// The pixel whose area holds a window point.
inline int pixelOf(double coordinate) {
    return static_cast<int>(std::floor(coordinate));
}
