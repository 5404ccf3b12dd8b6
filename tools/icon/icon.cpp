// pegdrop-icon: draws the program's icon with the scene's own drawing code
// (the 36 pegs, a few balls on their way down, the seven bars of a finished
// run) in a square window of the program's shell, reads the frame back and
// writes it as a binary PPM. make-icons.sh turns it into the PNGs and the .ico.
//   pegdrop-icon SIZE OUT.ppm        (on an X screen larger than SIZE x SIZE)
#include "ballpass.h"
#include "board.h"
#include "scenedrawing.h"
#include "toolwindow.h"

#include <windows.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The camera looks at the middle of the board and its bars, x 0.5 and
// y -3.95, from 5.25 units in front: with the 90-degree view that frames
// x -4.75 to 5.75 and y -9.2 to 1.3, pegs, bars and the newest ball included.
const GLfloat CameraX = -0.5f;
const GLfloat CameraY = 3.95f;
const GLfloat CameraZ = -5.25f;

// The bars stand on y -9 and are at most about one unit tall: flat lines at
// icon sizes. Here they stand a little higher and twice as tall, just short
// of the last row of pegs, so that the distribution's shape shows.
const GLfloat BarsBaseY = -9.0f;
const GLfloat IconBarsBaseY = -8.7f;
const GLfloat IconBarsStretch = 2.0f;

// Balls on their way down, in the gaps between the pegs. They are drawn
// twice the real size: at 48 pixels a real ball would be under a pixel.
struct Spot {
    float x;
    float y;
};
const Spot BallSpots[] = {{0.5f, 0.9f},   {1.0f, -0.05f}, {0.5f, -1.55f},
                          {-0.5f, -3.0f}, {1.5f, -3.6f},  {1.0f, -5.05f}};
const float IconBallRadius = 0.15f;

// A run's counts as the bars show them: close to the binomial shape.
const int32_t Counts[BinCount] = {2, 10, 23, 30, 23, 10, 2};

void drawIcon() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(CameraX, CameraY, CameraZ);
    // The frame's own sequence: lit red pegs, lit green balls, unlit bars.
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glEnable(GL_LIGHTING);
    glColor3f(1.0f, 0.0f, 0.0f);
    drawPegs();
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glColor3f(0.0f, 1.0f, 0.0f);
    for (const Spot& spot : BallSpots) {
        Ball ball;
        std::memset(&ball, 0, sizeof ball);
        ball.x = spot.x;
        ball.y = spot.y;
        ball.radius = IconBallRadius;
        ball.active = 1;
        drawBall(ball);
    }
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glTranslatef(0.0f, IconBarsBaseY, 0.0f);
    glScalef(1.0f, IconBarsStretch, 1.0f);
    glTranslatef(0.0f, -BarsBaseY, 0.0f);
    drawHistogram();
    glPopMatrix();
    glFinish();
}

bool writePpm(const char* path, int size) {
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", size, size);
    // GL's rows run bottom-up, the file's top-down.
    for (int row = size - 1; row >= 0; --row) {
        std::fwrite(&pixels[static_cast<size_t>(row) * size * 3], 1, static_cast<size_t>(size) * 3,
                    file);
    }
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 4096) {
        std::fprintf(stderr, "usage: pegdrop-icon SIZE OUT.ppm\n");
        return 2;
    }

    static ToolWindow tool; // stays in place: the window record points at its key table
    if (!startToolWindows(tool, "Pegdrop icon", size, size)) {
        return 1;
    }
    int status = 1;
    const ToolOpening opening = openToolWindow(tool);
    if (opening == ToolOpening::Opened) {
        for (int i = 0; i < BinCount; ++i) {
            binCounts[i] = Counts[i];
            capturedTotal += Counts[i];
        }
        drawIcon();
        status = writePpm(argv[2], size) ? 0 : 1;
        if (status != 0) {
            std::fprintf(stderr, "pegdrop-icon: cannot write %s\n", argv[2]);
        }
        closeToolWindow(tool);
    } else if (opening == ToolOpening::WindowFailed) {
        std::fprintf(stderr, "pegdrop-icon: the window could not be opened\n");
    }
    endToolWindows(tool);
    return status;
}
