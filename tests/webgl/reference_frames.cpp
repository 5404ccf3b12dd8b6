// The reference for the comparison test: every case of comparecases.h drawn by
// the scene over Mesa's own GL and GLU (fixed function), written to standard
// output one after the other as raw RGB rows, bottom row first.
#include "comparecases.h"

#include <cstdio>

int main() {
    GlWindow gl;
    if (!openGlWindow(gl)) {
        return 1;
    }
    int status = 0;
    for (int i = 0; i < compareCaseCount && status == 0; ++i) {
        const Frame frame = drawCompareCase(compareCases[i]);
        if (std::fwrite(frame.rgb.data(), 1, frame.rgb.size(), stdout) != frame.rgb.size()) {
            status = 1;
        }
    }
    closeGlWindow(gl);
    return std::fflush(stdout) == 0 ? status : 1;
}
