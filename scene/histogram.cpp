// The seven bars under the board: each bin's share of the counted balls.
#include "scene.h"

#include "board.h"

namespace {

const float BaseY = -9.0f;
const float HeightScale = 2.5f;
const float HeightOffset = 0.1f;

} // namespace

void drawHistogram() {
    float heights[BinCount] = {};
    if (capturedTotal > 0) {
        for (int i = 0; i < BinCount; ++i) {
            heights[i] = static_cast<float>(static_cast<double>(binCounts[i]) / capturedTotal *
                                                static_cast<double>(HeightScale) +
                                            static_cast<double>(HeightOffset));
        }
    }
    for (int i = 0; i < BinCount; ++i) {
        const float top = static_cast<float>(static_cast<double>(heights[i]) + BaseY);
        const float left = static_cast<float>(-3 + i);
        const float right = static_cast<float>(-2 + i);
        // Counter-clockwise seen from the viewer: top left, bottom left,
        // bottom right, top right.
        glBegin(GL_QUADS);
        glVertex3f(left, top, 0.0f);
        glVertex3f(left, BaseY, 0.0f);
        glVertex3f(right, BaseY, 0.0f);
        glVertex3f(right, top, 0.0f);
        glEnd();
    }
}
