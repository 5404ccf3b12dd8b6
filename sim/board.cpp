#include "board.h"

#include "drawsource.h"

void layoutPegs() {
    int n = 0;
    for (int r = 1; r <= 8; ++r) {
        for (int d = 0; d < r; ++d) {
            Peg& peg = pegs[n];
            peg.radius = 0.2f;
            peg.x = static_cast<float>(d - (r - 1) / 2.0 + 0.5);
            peg.y = static_cast<float>(0.5 - (r - 1));
            peg.z = 0.0f;
            ++n;
        }
    }
    pegCount = n;
}

void placeAtDrop(Ball& ball) {
    // Two separate statements: the x draw must come before the y draw.
    const int r1 = placementDraw();
    ball.x = static_cast<float>((r1 % 200 - 99) * static_cast<double>(0.002f) +
                                static_cast<double>(0.5f));
    const int r2 = placementDraw();
    ball.y = static_cast<float>((r2 % 100 - 49) * static_cast<double>(0.01f) +
                                static_cast<double>(2.0f));
    ball.z = 0.0f;
    ball.vx = 0.0f;
    ball.vy = 0.0f;
    ball.vz = 0.0f;
    ball.radius = 0.075f;
}

void resetBalls() {
    for (Ball& ball : balls) {
        ball.active = 0;
        placeAtDrop(ball);
    }
}
