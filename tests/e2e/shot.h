// A screenshot as ImageMagick's `import` writes it in PPM form, and what the
// program's 800x600 view shows in it: pegs, balls and the seven bars.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // rows top-down
};

// False if the file is not an 8-bit binary PPM.
bool readPpm(const std::string& path, Screenshot& shot);

struct ViewContents {
    int pegPixels;     // red-dominant
    int ballPixels;    // green-dominant but not the bars' plain green
    int barHeights[7]; // plain-green pixels in each bar's middle column
    double shares[7];  // each bin's share, worked back from the bar heights
};

// The view's top-left corner lies at (left, top) of the screenshot.
ViewContents inspectView(const Screenshot& shot, int left, int top);

// Pixels of the view whose ball classification differs between two shots.
int ballPixelsChanged(const Screenshot& a, const Screenshot& b, int left, int top);
