#include "svg.h"

#include "numbers.h"
#include "stats.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double Width = 640, Height = 440;
constexpr double Left = 64, Right = 616, Top = 64, Bottom = 356; // the plot area
constexpr double Slot = (Right - Left) / BinCount;
constexpr double BarWidth = Slot * 0.7;

} // namespace

std::string svgHistogram(const RunOptions& options, const std::vector<BoardRun>& runs) {
    int64_t counts[BinCount] = {};
    int64_t total = 0;
    for (const BoardRun& run : runs) {
        for (int k = 0; k < BinCount; ++k) {
            counts[k] += run.counts[k];
        }
        total += run.total;
    }
    double share[BinCount];
    double largest = 0.0;
    for (int k = 0; k < BinCount; ++k) {
        share[k] = total > 0 ? double(counts[k]) / double(total) : 0.0;
        largest = std::fmax(largest, std::fmax(share[k], idealShare(k)));
    }
    // The axis reaches the next 10 % above the tallest bar or marker.
    const int topPercent = int(std::ceil(largest * 10.0 + 1e-9)) * 10;
    const double scale = (Bottom - Top) / (topPercent / 100.0);

    std::string seeds = runs.size() == 1
                            ? format("seed %lu", (unsigned long)runs[0].seed)
                            : format("seeds %lu to %lu", (unsigned long)runs.front().seed,
                                     (unsigned long)runs.back().seed);
    std::string out;
    out += format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" "
                  "viewBox=\"0 0 %g %g\" font-family=\"sans-serif\" font-size=\"12\">\n",
                  Width, Height, Width, Height);
    out += format("<rect width=\"%g\" height=\"%g\" fill=\"#ffffff\"/>\n", Width, Height);
    out +=
        format("<text id=\"title\" x=\"%g\" y=\"28\" text-anchor=\"middle\" font-size=\"15\">"
               "pegdrop-sim: %s, %lld balls, generator %s%s</text>\n",
               Width / 2, seeds.c_str(), static_cast<long long>(total),
               generatorName(options.generator), runs.back().interrupted ? " (interrupted)" : "");
    // Axis, gridlines and their labels.
    out += "<g id=\"axis\" stroke=\"#444444\">\n";
    for (int percent = 0; percent <= topPercent; percent += 10) {
        const double y = Bottom - scale * percent / 100.0;
        out += format("  <line x1=\"%g\" y1=\"%.2f\" x2=\"%g\" y2=\"%.2f\" stroke=\"%s\"/>\n", Left,
                      y, Right, y, percent == 0 ? "#444444" : "#dddddd");
        out += format("  <text x=\"%g\" y=\"%.2f\" text-anchor=\"end\" stroke=\"none\" "
                      "fill=\"#444444\">%d%%</text>\n",
                      Left - 6, y + 4, percent);
    }
    out +=
        format("  <line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\"/>\n", Left, Top - 8, Left, Bottom);
    out +=
        format("  <text x=\"18\" y=\"%g\" transform=\"rotate(-90 18 %g)\" text-anchor=\"middle\" "
               "stroke=\"none\" fill=\"#444444\">share of balls counted</text>\n",
               (Top + Bottom) / 2, (Top + Bottom) / 2);
    out += "</g>\n";
    // The bars, each with its count and share above and its bin below.
    out += "<g id=\"bars\">\n";
    // Drawn after the ideal line, with a halo, so the line never runs through them.
    std::string labels = "<g id=\"labels\" stroke=\"#ffffff\" stroke-width=\"4\" "
                         "paint-order=\"stroke\">\n";
    for (int k = 0; k < BinCount; ++k) {
        const double height = scale * share[k];
        const double x = Left + Slot * k + (Slot - BarWidth) / 2;
        const double centre = x + BarWidth / 2;
        // The labels stand above the bar or above its bin's ideal marker,
        // whichever is higher.
        const double labelBase = std::fmin(Bottom - height, Bottom - scale * idealShare(k) - 6);
        out += format("  <rect class=\"bar\" data-bin=\"%d\" data-count=\"%lld\" x=\"%.2f\" "
                      "y=\"%.4f\" width=\"%.2f\" height=\"%.4f\" fill=\"#2e8b57\"/>\n",
                      k, static_cast<long long>(counts[k]), x, Bottom - height, BarWidth, height);
        labels += format("  <text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\">%lld</text>\n",
                         centre, labelBase - 20, static_cast<long long>(counts[k]));
        labels += format("  <text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\" fill=\"#555555\">"
                         "%.1f%%</text>\n",
                         centre, labelBase - 6, 100.0 * share[k]);
        out += format("  <text x=\"%.2f\" y=\"%g\" text-anchor=\"middle\">bin %d</text>\n", centre,
                      Bottom + 18, k);
        out += format("  <text x=\"%.2f\" y=\"%g\" text-anchor=\"middle\" font-size=\"10\" "
                      "fill=\"#777777\">%g to %g</text>\n",
                      centre, Bottom + 32, double(binEdge(k)), double(binEdge(k + 1)));
    }
    out += "</g>\n";
    // The ideal board: a line through a marker per bin.
    std::string points;
    out += "<g id=\"ideal\" fill=\"#c0392b\" stroke=\"#c0392b\">\n";
    for (int k = 0; k < BinCount; ++k) {
        const double centre = Left + Slot * k + Slot / 2;
        const double y = Bottom - scale * idealShare(k);
        points += format("%s%.2f,%.2f", k == 0 ? "" : " ", centre, y);
        out +=
            format("  <circle class=\"ideal\" data-bin=\"%d\" cx=\"%.2f\" cy=\"%.2f\" r=\"4\"/>\n",
                   k, centre, y);
    }
    out += "  <polyline fill=\"none\" stroke-width=\"2\" stroke-dasharray=\"6 4\" points=\"" +
           points + "\"/>\n</g>\n";
    out += labels + "</g>\n";
    // Legend.
    const double legendY = Height - 18;
    out += format("<g id=\"legend\">\n"
                  "  <rect x=\"%g\" y=\"%g\" width=\"14\" height=\"10\" fill=\"#2e8b57\"/>\n"
                  "  <text x=\"%g\" y=\"%g\">this board</text>\n"
                  "  <line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"#c0392b\" "
                  "stroke-width=\"2\" stroke-dasharray=\"6 4\"/>\n"
                  "  <circle cx=\"%g\" cy=\"%g\" r=\"4\" fill=\"#c0392b\"/>\n"
                  "  <text x=\"%g\" y=\"%g\">ideal board, Binomial(6, 1/2)</text>\n</g>\n",
                  Left, legendY - 9, Left + 20, legendY, Left + 130, legendY - 4, Left + 160,
                  legendY - 4, Left + 145, legendY - 4, Left + 168, legendY);
    return out + "</svg>\n";
}
