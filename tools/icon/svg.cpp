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

void writeSmall() {
    std::printf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
                "viewBox=\"0 0 16 16\">\n");
    writeBallGradient();
    writeTile(16, 3, 1);
    // A triangle of three rows, the pegs far bigger than the board's: on whole
    // units, so that each is a 2 x 2 pixel dot at 16.
    std::printf("  <g fill=\"%s\">\n", PegRed);
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i <= row; ++i) {
            std::printf("    <circle cx=\"%d\" cy=\"%d\" r=\"1.05\"/>\n", 8 - 2 * row + 4 * i,
                        3 + 3 * row);
        }
    }
    // One ball on its way down, bigger than a peg, on a pixel's centre.
    std::printf("  </g>\n  <circle cx=\"11.5\" cy=\"2.5\" r=\"1.5\" fill=\"url(#ball)\"/>\n");
    // Five bold bars on whole units: the bell shape at a glance.
    std::printf("  <g fill=\"%s\">\n", BarGreen);
    const int heights[] = {1, 2, 3, 2, 1};
    for (int i = 0; i < 5; ++i) {
        std::printf("    <rect x=\"%d\" y=\"%d\" width=\"2\" height=\"%d\"/>\n", 3 + 2 * i,
                    14 - heights[i], heights[i]);
    }
    std::printf("  </g>\n</svg>\n");
}

void writeMedium() {
    std::printf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
                "viewBox=\"0 0 48 48\">\n");
    writeBallGradient();
    writeTile(48, 9, 1.5);
    // Four rows, each peg a dot of four to five pixels, a gap as wide between;
    // centred over the bars below.
    std::printf("  <g fill=\"%s\">\n", PegRed);
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i <= row; ++i) {
            std::printf("    <circle cx=\"%g\" cy=\"%d\" r=\"2.2\"/>\n", 24.5 - 4 * row + 8 * i,
                        8 + 7 * row);
        }
    }
    // One ball on its way down, bigger than a peg.
    std::printf("  </g>\n  <circle cx=\"37.5\" cy=\"9.5\" r=\"3.5\" fill=\"url(#ball)\"/>\n");
    // The seven bins on whole pixels, five wide: the bell's shape at a glance.
    std::printf("  <g fill=\"%s\">\n", BarGreen);
    const int heights[BinCount] = {1, 3, 6, 10, 6, 3, 1};
    for (int i = 0; i < BinCount; ++i) {
        std::printf("    <rect x=\"%d\" y=\"%d\" width=\"5\" height=\"%d\"/>\n", 7 + 5 * i,
                    43 - heights[i], heights[i]);
    }
    std::printf("  </g>\n</svg>\n");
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
