// Looks at the running program from the outside, for the end-to-end scripts:
//   pegdrop-e2e-probe inspect SHOT.ppm LEFT TOP      what the view at (LEFT, TOP) shows
//   pegdrop-e2e-probe balldiff A.ppm B.ppm LEFT TOP  ball pixels that changed between shots
//   pegdrop-e2e-probe close WINDOW                   the close button (WM_DELETE_WINDOW)
//   pegdrop-e2e-probe watch                          top-level windows created and destroyed
// Output is one "key value..." line per item, for the scripts to read.
#include "closewindow.h"
#include "shot.h"
#include "watchwindows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int usage() {
    std::fprintf(stderr, "usage: pegdrop-e2e-probe inspect SHOT.ppm LEFT TOP\n"
                         "       pegdrop-e2e-probe balldiff A.ppm B.ppm LEFT TOP\n"
                         "       pegdrop-e2e-probe close WINDOW\n"
                         "       pegdrop-e2e-probe watch\n");
    return 2;
}

bool load(const char* path, Screenshot& shot) {
    if (!readPpm(path, shot)) {
        std::fprintf(stderr, "pegdrop-e2e-probe: cannot read %s\n", path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "inspect") == 0) {
        Screenshot shot;
        if (!load(argv[2], shot)) {
            return 1;
        }
        const ViewContents view = inspectView(shot, std::atoi(argv[3]), std::atoi(argv[4]));
        std::printf("pegs %d\nballs %d\nbars", view.pegPixels, view.ballPixels);
        for (int height : view.barHeights) {
            std::printf(" %d", height);
        }
        std::printf("\nshares");
        for (double share : view.shares) {
            std::printf(" %.3f", share);
        }
        std::printf("\n");
        return 0;
    }
    if (argc == 6 && std::strcmp(argv[1], "balldiff") == 0) {
        Screenshot a;
        Screenshot b;
        if (!load(argv[2], a) || !load(argv[3], b)) {
            return 1;
        }
        std::printf("changed %d\n",
                    ballPixelsChanged(a, b, std::atoi(argv[4]), std::atoi(argv[5])));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
        return sendDeleteWindow(std::strtoul(argv[2], nullptr, 0)) ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "watch") == 0) {
        return watchWindows();
    }
    return usage();
}
