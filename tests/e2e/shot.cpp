#include "shot.h"

#include <cstdio>

namespace {

const int ViewWidth = 800;
const int ViewHeight = 600;
// Bars: 37.5 pixels per board unit at the board plane; bar i spans
// x = 287.5 + 37.5 i to 325 + 37.5 i, and a bar of height h board units is
// 37.5 h pixels tall, h = share * 2.5 + 0.1 once a ball is counted.
const double PixelsPerUnit = 37.5;

struct Pixel {
    int r;
    int g;
    int b;
};

Pixel pixelAt(const Screenshot& shot, int x, int y) {
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) {
        return {0, 0, 0};
    }
    const uint8_t* p = &shot.rgb[(static_cast<size_t>(y) * shot.width + x) * 3];
    return {p[0], p[1], p[2]};
}

bool isPlainGreen(Pixel p) {
    return p.r == 0 && p.g == 255 && p.b == 0;
}
bool isPeg(Pixel p) {
    return p.r > 60 && p.r > p.g + 30 && p.r > p.b + 30;
}
bool isBall(Pixel p) {
    return p.g > 60 && p.g > p.r && p.g > p.b && !isPlainGreen(p);
}

} // namespace

bool readPpm(const std::string& path, Screenshot& shot) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    int maxValue = 0;
    const bool header =
        std::fscanf(file, "P6 %d %d %d", &shot.width, &shot.height, &maxValue) == 3 &&
        (maxValue == 255 || maxValue == 65535) && std::fgetc(file) != EOF;
    bool ok = false;
    if (header && shot.width > 0 && shot.height > 0) {
        // 16-bit samples are big-endian: their first byte is the 8-bit value.
        const size_t sampleBytes = maxValue == 255 ? 1 : 2;
        const size_t samples = static_cast<size_t>(shot.width) * shot.height * 3;
        std::vector<uint8_t> raw(samples * sampleBytes);
        ok = std::fread(raw.data(), 1, raw.size(), file) == raw.size();
        shot.rgb.resize(samples);
        for (size_t i = 0; ok && i < samples; ++i) {
            shot.rgb[i] = raw[i * sampleBytes];
        }
    }
    std::fclose(file);
    return ok;
}

ViewContents inspectView(const Screenshot& shot, int left, int top) {
    ViewContents contents = {};
    for (int y = 0; y < ViewHeight; ++y) {
        for (int x = 0; x < ViewWidth; ++x) {
            const Pixel p = pixelAt(shot, left + x, top + y);
            contents.pegPixels += isPeg(p) ? 1 : 0;
            contents.ballPixels += isBall(p) ? 1 : 0;
        }
    }
    for (int i = 0; i < 7; ++i) {
        const int column = static_cast<int>(287.5 + PixelsPerUnit * (i + 0.5));
        int height = 0;
        for (int y = 0; y < ViewHeight; ++y) {
            height += isPlainGreen(pixelAt(shot, left + column, top + y)) ? 1 : 0;
        }
        contents.barHeights[i] = height;
        contents.shares[i] = (height / PixelsPerUnit - 0.1) / 2.5;
    }
    return contents;
}

int ballPixelsChanged(const Screenshot& a, const Screenshot& b, int left, int top) {
    int changed = 0;
    for (int y = 0; y < ViewHeight; ++y) {
        for (int x = 0; x < ViewWidth; ++x) {
            changed +=
                isBall(pixelAt(a, left + x, top + y)) != isBall(pixelAt(b, left + x, top + y)) ? 1
                                                                                               : 0;
        }
    }
    return changed;
}
