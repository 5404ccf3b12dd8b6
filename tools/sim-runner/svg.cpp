#include "svg.h"

#include "fit.h"
#include "numbers.h"
#include "stats.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double Width = 640, Height = 440;
constexpr double Left = 64, Right = 616, Top = 64, Bottom = 356; // the plot area
constexpr double Slot = (Right - Left) / BinCount;
constexpr double BarWidth = Slot * 0.7;

// The frame times as the title names them.
std::string frameTimesTitle(const RunOptions& options) {
    const std::vector<uint32_t>& times = options.frameTimes;
    if (times.size() == 1) {
        return std::to_string(times[0]) + " ms frames";
    }
    std::string text = "frame times ";
    for (size_t i = 0; i < times.size() && i < 6; ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(times[i]);
    }
    return text + (times.size() > 6 ? ",... ms" : " ms");
}

// The counts against this board, under the title.
std::string fitLine(const int64_t counts[BinCount], int64_t total, const BoardShares& board) {
    if (!board.available) {
        return "this board's own distribution: not available";
    }
    std::string line = format("this board: mean %.3f, s.d. %.3f", board.mean, board.sd);
    if (total == 0) {
        return line;
    }
    const Fit f = fitCounts(counts, board.share);
    return line + format(". Against it: chi-square %.1f (%s), G %.1f (%s), %d d.o.f.", f.chi2,
                         pValueText(f.p, f.log10P).c_str(), f.g,
                         pValueText(f.gP, f.gLog10P).c_str(), f.dof);
}

} // namespace

std::string svgHistogram(const RunOptions& options, const std::vector<BoardRun>& runs,
                         const BoardShares& board) {
    int64_t counts[BinCount] = {};
    int64_t total = 0;
    for (const BoardRun& run : runs) {
        for (int k = 0; k < BinCount; ++k) {
            counts[k] += run.counts[k];
        }
        total += run.total;
    }
    double share[BinCount];
    Interval interval[BinCount];
    double largest = 0.0;
    for (int k = 0; k < BinCount; ++k) {
        share[k] = total > 0 ? double(counts[k]) / double(total) : 0.0;
        interval[k] = total > 0 ? wilsonInterval(counts[k], total) : Interval{0.0, 0.0};
        largest = std::fmax(largest, std::fmax(interval[k].high, idealShare(k)));
        largest = std::fmax(largest, board.available ? board.share[k] : 0.0);
    }
    // The axis reaches the next 10 % above the tallest bar, interval or
    // marker with room for its labels.
    const int topPercent = int(std::ceil((largest + 0.07) * 10.0 + 1e-9)) * 10;
    const double scale = (Bottom - Top) / (topPercent / 100.0);

    std::string seeds = runs.size() == 1
                            ? format("seed %lu", (unsigned long)runs[0].seed)
                            : format("seeds %lu to %lu", (unsigned long)runs.front().seed,
                                     (unsigned long)runs.back().seed);
    std::string out = svgOpening(
        Width, Height, 26,
        format("pegdrop-sim: %s, %lld balls, %s, generator %s%s", seeds.c_str(),
               static_cast<long long>(total), frameTimesTitle(options).c_str(),
               generatorName(options.generator), runs.back().interrupted ? " (interrupted)" : ""));
    const std::string fit = fitLine(counts, total, board);
    out += format("<text id=\"fit\" x=\"%g\" y=\"46\" text-anchor=\"middle\" font-size=\"%g\" "
                  "fill=\"#444444\">%s</text>\n",
                  Width / 2, fittedFontSize(fit, Width, 11), fit.c_str());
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
        double labelBase =
            std::fmin(Bottom - scale * interval[k].high - 4, Bottom - scale * idealShare(k) - 6);
        labelBase =
            board.available ? std::fmin(labelBase, Bottom - scale * board.share[k] - 6) : labelBase;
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
    // Each bar's 95 % interval as an error bar.
    out += "<g id=\"intervals\" stroke=\"#1b4d32\" stroke-width=\"1.5\">\n";
    for (int k = 0; total > 0 && k < BinCount; ++k) {
        const double centre = Left + Slot * k + Slot / 2;
        const double low = Bottom - scale * interval[k].low,
                     high = Bottom - scale * interval[k].high;
        out +=
            format("  <path class=\"interval\" data-bin=\"%d\" d=\"M%.2f %.4fV%.4fM%.2f "
                   "%.4fH%.2fM%.2f %.4fH%.2f\"/>\n",
                   k, centre, low, high, centre - 5, low, centre + 5, centre - 5, high, centre + 5);
    }
    out += "</g>\n";
    // This board's own distribution: a solid line through a diamond per bin.
    if (board.available) {
        std::string line;
        out += "<g id=\"board\" fill=\"#1f5fa8\" stroke=\"#1f5fa8\">\n";
        for (int k = 0; k < BinCount; ++k) {
            const double centre = Left + Slot * k + Slot / 2;
            const double y = Bottom - scale * board.share[k];
            line += format("%s%.2f,%.2f", k == 0 ? "" : " ", centre, y);
            out += format("  <path class=\"board\" data-bin=\"%d\" d=\"M%.2f %.2fl5 5l-5 5l-5 "
                          "-5z\"/>\n",
                          k, centre, y - 5);
        }
        out += "  <polyline fill=\"none\" stroke-width=\"1.5\" points=\"" + line + "\"/>\n</g>\n";
    }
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
    // Legend: one row at the foot, centred, with room to spare for a font
    // wider than the common sans-serif ones.
    const double legendY = Height - 18, x = 38;
    out += format("<g id=\"legend\" font-size=\"11\">\n"
                  "  <rect x=\"%g\" y=\"%g\" width=\"14\" height=\"10\" fill=\"#2e8b57\"/>\n"
                  "  <text x=\"%g\" y=\"%g\">counted (95 %% interval)</text>\n"
                  "  <line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"#c0392b\" "
                  "stroke-width=\"2\" stroke-dasharray=\"6 4\"/>\n"
                  "  <circle cx=\"%g\" cy=\"%g\" r=\"4\" fill=\"#c0392b\"/>\n"
                  "  <text x=\"%g\" y=\"%g\">ideal board, Binomial(6, 1/2)</text>\n"
                  "  <path d=\"M%g %gl5 5l-5 5l-5 -5z\" fill=\"#1f5fa8\"/>\n"
                  "  <text x=\"%g\" y=\"%g\">this board's own distribution</text>\n</g>\n",
                  x, legendY - 9, x + 20, legendY, x + 174, legendY - 4, x + 204, legendY - 4,
                  x + 189, legendY - 4, x + 212, legendY, x + 393, legendY - 9, x + 406, legendY);
    return out + "</svg>\n";
}

double fittedFontSize(const std::string& text, double width, double largest) {
    // A character of a sans-serif font at most 0.6 of its size wide on
    // average (digits are the widest), and a margin of 12 on each side.
    const double fitted = (width - 24.0) / (0.6 * double(text.size() > 0 ? text.size() : 1));
    return fitted < largest ? std::floor(fitted * 10.0) / 10.0 : largest;
}

std::string svgOpening(double width, double height, double titleY, const std::string& title) {
    return format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" "
                  "viewBox=\"0 0 %g %g\" font-family=\"sans-serif\" font-size=\"12\">\n"
                  "<rect width=\"%g\" height=\"%g\" fill=\"#ffffff\"/>\n"
                  "<text id=\"title\" x=\"%g\" y=\"%g\" text-anchor=\"middle\" "
                  "font-size=\"%g\">%s</text>\n",
                  width, height, width, height, width, height, width / 2, titleY,
                  fittedFontSize(title, width, 15), title.c_str());
}
