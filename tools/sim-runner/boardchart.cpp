// --board-only --svg: each bin's share in this board's own distribution as
// a line against the frame time; a frame time whose distribution is not
// available breaks the lines.
#include "boardonly.h"

#include "numbers.h"
#include "svg.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Width = 640, Height = 440;
constexpr double Left = 64, Right = 616, Top = 64, Bottom = 356; // the plot area
const char* const Colours[BinCount] = {"#7f3c8d", "#11a579", "#3969ac", "#c0392b",
                                       "#e68310", "#008695", "#80ba5a"};

// A tick step of 1, 2 or 5 times a power of ten giving at most ten steps.
double tickStep(double span) {
    for (double power = 1.0;; power *= 10.0) {
        for (double m : {1.0, 2.0, 5.0}) {
            if (span / (m * power) <= 10.0) {
                return m * power;
            }
        }
    }
}

} // namespace

std::string boardOnlySvg(const RunOptions& options, const std::vector<BoardRow>& rows) {
    const double first = rows.front().frameTimes[0], last = rows.back().frameTimes[0];
    const double span = last > first ? last - first : 1.0;
    auto xAt = [&](double ms) {
        return rows.size() == 1 ? (Left + Right) / 2 : Left + (Right - Left) * (ms - first) / span;
    };
    double largest = 0.0;
    for (const BoardRow& row : rows) {
        for (int k = 0; row.shares.available && k < BinCount; ++k) {
            largest = std::fmax(largest, row.shares.share[k]);
        }
    }
    const int topPercent = std::max(10, int(std::ceil(largest * 10.0 + 1e-9)) * 10);
    const double scale = (Bottom - Top) / (topPercent / 100.0);
    std::string times = rows.size() == 1 && rows.front().frameTimes.size() == 1
                            ? std::to_string(rows.front().frameTimes[0]) + " ms frames"
                        : rows.size() == 1 ? "frame times in turn"
                                           : format("frame times %g to %g ms", first, last);
    std::string out = svgOpening(Width, Height, 28,
                                 format("pegdrop-sim: this board's own distribution, %s, "
                                        "generator %s",
                                        times.c_str(), generatorName(options.generator)));
    out += "<g id=\"axis\" stroke=\"#444444\">\n";
    for (int percent = 0; percent <= topPercent; percent += 10) {
        const double y = Bottom - scale * percent / 100.0;
        out += format("  <line x1=\"%g\" y1=\"%.2f\" x2=\"%g\" y2=\"%.2f\" stroke=\"%s\"/>\n", Left,
                      y, Right, y, percent == 0 ? "#444444" : "#dddddd");
        out += format("  <text x=\"%g\" y=\"%.2f\" text-anchor=\"end\" stroke=\"none\" "
                      "fill=\"#444444\">%d%%</text>\n",
                      Left - 6, y + 4, percent);
    }
    const double step = tickStep(span);
    for (double ms = std::ceil(first / step) * step; ms <= last + 1e-9; ms += step) {
        out += format("  <line x1=\"%.2f\" y1=\"%g\" x2=\"%.2f\" y2=\"%g\"/>\n", xAt(ms), Bottom,
                      xAt(ms), Bottom + 5);
        out += format("  <text x=\"%.2f\" y=\"%g\" text-anchor=\"middle\" stroke=\"none\" "
                      "fill=\"#444444\">%g</text>\n",
                      xAt(ms), Bottom + 18, ms);
    }
    out += format("  <text x=\"%g\" y=\"%g\" text-anchor=\"middle\" stroke=\"none\" "
                  "fill=\"#444444\">frame time (ms)</text>\n",
                  (Left + Right) / 2, Bottom + 36);
    out += format("  <text x=\"18\" y=\"%g\" transform=\"rotate(-90 18 %g)\" "
                  "text-anchor=\"middle\" stroke=\"none\" fill=\"#444444\">share of balls "
                  "counted</text>\n",
                  (Top + Bottom) / 2, (Top + Bottom) / 2);
    out += "</g>\n<g id=\"shares\" fill=\"none\" stroke-width=\"1.5\">\n";
    for (int k = 0; k < BinCount; ++k) {
        std::string path;
        bool drawing = false;
        for (const BoardRow& row : rows) {
            if (!row.shares.available) {
                drawing = false;
                continue;
            }
            path += format("%s%.2f %.2f", drawing ? "L" : "M", xAt(row.frameTimes[0]),
                           Bottom - scale * row.shares.share[k]);
            drawing = true;
        }
        // The path can be long: not through format's fixed buffer.
        out += format("  <path class=\"share\" data-bin=\"%d\" stroke=\"%s\" d=\"", k, Colours[k]) +
               path + "\"/>\n";
        if (rows.size() == 1 && rows.front().shares.available) {
            out +=
                format("  <circle cx=\"%.2f\" cy=\"%.2f\" r=\"4\" fill=\"%s\" stroke=\"none\"/>\n",
                       xAt(first), Bottom - scale * rows.front().shares.share[k], Colours[k]);
        }
    }
    out += "</g>\n<g id=\"legend\">\n";
    for (int k = 0; k < BinCount; ++k) {
        const double x = Left + k * 78.0;
        out += format("  <line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"%s\" "
                      "stroke-width=\"3\"/>\n  <text x=\"%g\" y=\"%g\">bin %d</text>\n",
                      x, Height - 22, x + 18, Height - 22, Colours[k], x + 24, Height - 18, k);
    }
    return out + "</g>\n</svg>\n";
}
