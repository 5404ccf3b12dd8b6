// pegdrop-icon-svg: writes the program's icon as SVG on stdout, from the
// board's own peg layout.
//   pegdrop-icon-svg full     the scalable icon: the rendered icon's picture
//                             (36 pegs, a few balls, the bars of a run) on the
//                             same rounded tile, in the same framing
//   pegdrop-icon-svg small    the drawing for 16 to 32 pixels: six pegs in
//                             three rows, one big ball and five bold bars on
//                             a 16-unit grid, so that edges fall on pixels
//   pegdrop-icon-svg medium   the drawing for 48 pixels, where the 36 thin
//                             pegs of the full picture blur into a smear:
//                             ten pegs in four rows, one ball and the seven
//                             bars on a 48-unit grid
#include "board.h"

#include <cstdio>
#include <cstring>

namespace {

// The rendered icon's view: x -4.75 to 5.75 and y -9.2 to 1.3 over 256 units.
const double ViewLeft = -4.75;
const double ViewTop = 1.3;
const double ViewSpan = 10.5;
const double Units = 256.0;

double toX(double x) {
    return (x - ViewLeft) / ViewSpan * Units;
}
double toY(double y) {
    return (ViewTop - y) / ViewSpan * Units;
}
double toLength(double length) {
    return length / ViewSpan * Units;
}

// The colours the scene's light gives its pegs, balls and bars.
const char PegRed[] = "#cf2525";
const char BarGreen[] = "#00ff00";

// Rounded tile with a thin grey rim, as make-icons.sh cuts the rendered frame.
void writeTile(double size, double corner, double rim) {
    std::printf("  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"#000\" "
                "stroke=\"#5a5a5a\" stroke-width=\"%g\"/>\n",
                rim / 2, rim / 2, size - rim, size - rim, corner, rim);
}

void writeBallGradient() {
    std::printf("  <defs>\n"
                "    <radialGradient id=\"ball\" cx=\"0.4\" cy=\"0.35\" r=\"0.65\">\n"
                "      <stop offset=\"0\" stop-color=\"#e0ffe0\"/>\n"
                "      <stop offset=\"0.35\" stop-color=\"#40ff40\"/>\n"
                "      <stop offset=\"1\" stop-color=\"#00a000\"/>\n"
                "    </radialGradient>\n"
                "  </defs>\n");
}

void writeFull() {
    // The balls and counts of the rendered icon (icon.cpp).
    struct Spot {
        double x, y;
    };
    const Spot balls[] = {{0.5, 0.9},   {1.0, -0.05}, {0.5, -1.55},
                          {-0.5, -3.0}, {1.5, -3.6},  {1.0, -5.05}};
    const double ballRadius = 0.15;
    const int counts[BinCount] = {2, 10, 23, 30, 23, 10, 2};
    const int total = 100;

    std::printf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                "viewBox=\"0 0 256 256\">\n");
    writeBallGradient();
    writeTile(Units, 37.5, 3);
    layoutPegs();
    std::printf("  <g fill=\"%s\">\n", PegRed);
    for (int i = 0; i < pegCount; ++i) {
        std::printf("    <circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\"/>\n", toX(pegs[i].x),
                    toY(pegs[i].y), toLength(pegs[i].radius));
    }
    std::printf("  </g>\n  <g fill=\"url(#ball)\">\n");
    for (const Spot& ball : balls) {
        std::printf("    <circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\"/>\n", toX(ball.x), toY(ball.y),
                    toLength(ballRadius));
    }
    // The bars as the rendered icon raises and stretches them: base at -8.7,
    // twice the scene's height of share * 2.5 + 0.1.
    std::printf("  </g>\n  <g fill=\"%s\">\n", BarGreen);
    const double base = -8.7;
    for (int i = 0; i < BinCount; ++i) {
        const double height = 2.0 * (static_cast<double>(counts[i]) / total * 2.5 + 0.1);
        std::printf("    <rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\"/>\n",
                    toX(-3 + i), toY(base + height), toLength(1.0), toLength(height));
    }
    std::printf("  </g>\n</svg>\n");
}

// A drawing simpler than the board, for the sizes at which its 36 thin pegs
// blur: a triangle of a few big pegs, one ball bigger than a peg and bold
// bars in the bell's shape, all on a grid of one unit a pixel.
struct SimpleDrawing {
    int size;                  // grid units, the icon's pixels
    double corner, rim;        // the tile's
    int rows;                  // rows of pegs, one more peg in each
    double pegTopX, pegTopY;   // the top peg's centre
    double pegStepX, pegStepY; // to the next row's first peg; a row's pegs 2 x apart
    double pegRadius;
    double ballX, ballY, ballRadius;
    int barCount;
    const int* barHeights;
    int barLeft, barWidth, barBase;
};

void writeSimple(const SimpleDrawing& d) {
    std::printf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                "viewBox=\"0 0 %d %d\">\n",
                d.size, d.size, d.size, d.size);
    writeBallGradient();
    writeTile(d.size, d.corner, d.rim);
    std::printf("  <g fill=\"%s\">\n", PegRed);
    for (int row = 0; row < d.rows; ++row) {
        for (int i = 0; i <= row; ++i) {
            std::printf("    <circle cx=\"%g\" cy=\"%g\" r=\"%g\"/>\n",
                        d.pegTopX - d.pegStepX * row + 2 * d.pegStepX * i,
                        d.pegTopY + d.pegStepY * row, d.pegRadius);
        }
    }
    std::printf("  </g>\n  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"url(#ball)\"/>\n", d.ballX,
                d.ballY, d.ballRadius);
    std::printf("  <g fill=\"%s\">\n", BarGreen);
    for (int i = 0; i < d.barCount; ++i) {
        std::printf("    <rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/>\n",
                    d.barLeft + d.barWidth * i, d.barBase - d.barHeights[i], d.barWidth,
                    d.barHeights[i]);
    }
    std::printf("  </g>\n</svg>\n");
}

// 16 to 32 pixels: three rows of pegs, each a 2 x 2 pixel dot at 16, the ball
// on a pixel's centre, five bars.
void writeSmall() {
    static const int heights[] = {1, 2, 3, 2, 1};
    writeSimple({16, 3, 1, 3, 8, 3, 2, 3, 1.05, 11.5, 2.5, 1.5, 5, heights, 3, 2, 14});
}

// 48 pixels: four rows of pegs, dots of four to five pixels with a gap as
// wide between, over the seven bins five pixels wide.
void writeMedium() {
    static const int heights[BinCount] = {1, 3, 6, 10, 6, 3, 1};
    writeSimple({48, 9, 1.5, 4, 24.5, 8, 4, 7, 2.2, 37.5, 9.5, 3.5, BinCount, heights, 7, 5, 43});
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "full") == 0) {
        writeFull();
    } else if (argc == 2 && std::strcmp(argv[1], "small") == 0) {
        writeSmall();
    } else if (argc == 2 && std::strcmp(argv[1], "medium") == 0) {
        writeMedium();
    } else {
        std::fprintf(stderr, "usage: pegdrop-icon-svg full|small|medium\n");
        return 2;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
