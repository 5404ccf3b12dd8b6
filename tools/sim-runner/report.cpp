#include "report.h"

#include "fit.h"
#include "numbers.h"
#include "stats.h"
#include "summary.h"

#include <cmath>
#include <cstdio>

namespace {

std::string frameTimesText(const RunOptions& options) {
    const std::vector<uint32_t>& times = options.frameTimes;
    if (times.size() == 1) {
        return std::to_string(times[0]) + " ms frames";
    }
    // A list read from a file can be tens of thousands long: its start will do.
    constexpr size_t Shown = 20;
    std::string text =
        times.size() > Shown ? std::to_string(times.size()) + " frame times " : "frame times ";
    for (size_t i = 0; i < times.size() && i < Shown; ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(times[i]);
    }
    return text + (times.size() > Shown ? ",... ms in turn" : " ms in turn");
}

std::string boardCell(const BoardShares& board, int k) {
    return board.available ? format("%6.2f%%", 100.0 * board.share[k]) : std::string("     -");
}

void textRun(std::string& out, const RunOptions& options, const BoardRun& run,
             const BoardShares& board) {
    out += format("seed %lu, generator %s, ", static_cast<unsigned long>(run.seed),
                  generatorName(options.generator));
    out += frameTimesText(options);
    out += format(", %llu frames (%.3f s of frame time), %lld balls counted\n",
                  static_cast<unsigned long long>(run.frames), run.frameSeconds,
                  static_cast<long long>(run.total));
    out += format("%lld balls released, %lld lost past the outer edges, %lld still in flight\n",
                  static_cast<long long>(run.released), static_cast<long long>(run.lost()),
                  static_cast<long long>(run.inFlight));
    if (run.interrupted) {
        out += format("interrupted after %lld balls\n", static_cast<long long>(run.total));
    }
    constexpr int BarWidth = 40;
    int64_t largest = 0;
    for (int64_t count : run.counts) {
        largest = count > largest ? count : largest;
    }
    out += format("%3s  %5s %4s %7s  %7s  %-17s %7s %7s\n", "bin", "from", "to", "count", "share",
                  "  95 % interval", "board", "ideal");
    for (int k = 0; k < BinCount; ++k) {
        const int bar =
            largest > 0 ? int(std::lround(double(BarWidth) * run.counts[k] / largest)) : 0;
        const Interval interval = wilsonInterval(run.counts[k], run.total);
        // No ball counted: no share, and no interval.
        const std::string share =
            run.total > 0
                ? format("%6.2f%%  %6.2f%% to %6.2f%%", 100.0 * shareOf(run.counts[k], run.total),
                         100.0 * interval.low, 100.0 * interval.high)
                : format("%7s  %17s", "-", "-");
        out += format("%3d  %5g %4g %7lld  %s  %s %6.2f%%", k, double(binEdge(k)),
                      double(binEdge(k + 1)), static_cast<long long>(run.counts[k]), share.c_str(),
                      boardCell(board, k).c_str(), 100.0 * idealShare(k));
        out += bar > 0 ? "  " + std::string(bar, '#') + "\n" : "\n";
    }
    const BinStats s = binStats(run.counts);
    if (s.total > 0) {
        const std::string boardMean = board.available ? format("%.3f", board.mean) : "-";
        const std::string boardSd = board.available ? format("%.3f", board.sd) : "-";
        out += format("mean bin index %.3f (this board %s, ideal %.3f)\n", s.mean,
                      boardMean.c_str(), IdealMean);
        out += format("standard deviation %.3f (this board %s, ideal %.3f)\n", s.sd,
                      boardSd.c_str(), IdealSd);
        if (board.available) {
            const Fit f = fitCounts(run.counts, board.share);
            out += format("against this board: chi-square %.1f (%s), G %.1f (%s), %d degrees of "
                          "freedom%s\n",
                          f.chi2, pValueText(f.p, f.log10P).c_str(), f.g,
                          pValueText(f.gP, f.gLog10P).c_str(), f.dof,
                          f.rough ? "\n  (rough: some bin expects fewer than 5 balls)" : "");
        }
        const Fit ideal = fitCounts(run.counts, idealShares().share);
        out += format("against the ideal board: chi-square %.1f, %d degrees of freedom, %s%s\n",
                      s.chi2, s.dof, pValueText(s.p, ideal.log10P).c_str(),
                      s.roughChi2 ? " (rough: some bin expects fewer than 5 balls)" : "");
    } else {
        out += "mean bin index - (ideal 3.000), standard deviation - (ideal 1.225)"
               " (no ball counted)\n";
    }
    out += boardNote(board);
    if (!run.series.empty()) {
        out += format("shares in %% after every %lu balls counted:\n",
                      static_cast<unsigned long>(options.every));
        out += format("%10s", "balls");
        for (int k = 0; k < BinCount; ++k) {
            out += format("  bin %d", k);
        }
        out += "\n";
        for (const SeriesPoint& point : run.series) {
            out += format("%10lld", static_cast<long long>(point.balls));
            for (int k = 0; k < BinCount; ++k) {
                out += format("  %5.1f", 100.0 * shareOf(point.counts[k], point.balls));
            }
            out += "\n";
        }
    }
    out += "bins:";
    for (int64_t count : run.counts) {
        out += " " + std::to_string(count);
    }
    out += " total: " + std::to_string(run.total) + "\n";
    // The emission clock is the pool's state, shown with it.
    if (options.dump) {
        out += "emitClock: " + hexFloat(run.emitClock) + "\n";
    }
    out += run.dump;
}

} // namespace

// Where this board's shares come from, and the balls they leave aside.
std::string boardNote(const BoardShares& board) {
    if (!board.available) {
        return "this board: not available: " + board.unavailable + "\n";
    }
    if (board.sampled) {
        double largest = 0.0;
        for (double error : board.binError) {
            largest = error > largest ? error : largest;
        }
        return format("this board: sampled, %d passes over all %d drop positions weighted as the\n"
                      "  generator gives them, each released at one of the %d list entries a\n"
                      "  release can fall on, drawn from seed %lu: each share within %.1e\n"
                      "  (standard error, the largest of the bins'); %.3f%% take a bin that\n"
                      "  depends on their slot's parity, %.4f%% leave past the outer edges\n",
                      board.passes, board.positions, board.phases,
                      static_cast<unsigned long>(board.sampleSeed), largest,
                      100.0 * board.branchedShare, 100.0 * board.lostShare);
    }
    std::string out =
        format("this board: all %d drop positions followed, weighted as the generator "
               "gives them",
               board.positions);
    out += board.phases > 1
               ? format(", from each of the %d list entries a release can fall on;\n", board.phases)
               : std::string(";\n");
    out +=
        format("  %.3f%% of the balls released take a bin that depends on their slot's parity\n"
               "  (%.2f%% of the releases go to an even slot, sampled: each share within %.1e);\n"
               "  %.4f%% leave past the outer edges\n",
               100.0 * board.branchedShare, 100.0 * board.evenSlotShare, board.shareError,
               100.0 * board.lostShare);
    return out;
}

std::string textReport(const RunOptions& options, const std::vector<BoardRun>& runs,
                       const BoardShares& board) {
    std::string out;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (options.runsGiven) {
            out += format("%srun %zu of %zu\n", i == 0 ? "" : "\n", i + 1, runs.size());
        }
        textRun(out, options, runs[i], board);
    }
    if (options.runsGiven) {
        out += "\n" + summaryText(summarise(talliesOf(runs), studyReference(options)));
    }
    return out;
}

namespace {

std::string csvNumber(double value, bool known = true) {
    return known ? shortest(value) : std::string();
}

// The frame times in one field: "16", or "16 17 33" for a list.
std::string csvFrameTimes(const RunOptions& options) {
    std::string out;
    for (size_t i = 0; i < options.frameTimes.size(); ++i) {
        out += (i == 0 ? "" : " ") + std::to_string(options.frameTimes[i]);
    }
    return out;
}

} // namespace

const char* const CsvHeader =
    "run,seed,generator,frame_ms,bin,left,right,count,share,share_low,share_high,board_share,"
    "ideal_share,balls_counted,balls_released,balls_lost,mean,sd,board_mean,board_sd,"
    "board_chi2,board_g,board_dof,board_p,board_log10_p,board_g_p,board_g_log10_p,board_rough,"
    "chi2,dof,p,log10_p,rough,interrupted";

std::string csvReport(const RunOptions& options, const std::vector<BoardRun>& runs,
                      const BoardShares& board) {
    const bool series = options.every != 0;
    std::string out = CsvHeader;
    out += series ? ",after_balls\n" : "\n";
    const std::string frameTimes = csvFrameTimes(options);
    const std::string generator = generatorName(options.generator);
    const bool b = board.available;
    // Every row carries its run and the statistics of its counts (a series
    // point's rows those of the point), so that one table holds a study.
    auto rows = [&](const BoardRun& run, const int64_t counts[BinCount], int64_t total,
                    const std::string& after) {
        const BinStats s = binStats(counts);
        const bool known = total > 0;
        const Fit f = b ? fitCounts(counts, board.share) : Fit{};
        const Fit ideal = fitCounts(counts, idealShares().share);
        const bool whole = after.empty(); // released and lost are known at the end only
        const std::string tail =
            "," + std::to_string(total) + "," + (whole ? std::to_string(run.released) : "") + "," +
            (whole ? std::to_string(run.lost()) : "") + "," + csvNumber(s.mean, known) + "," +
            csvNumber(s.sd, known) + "," + csvNumber(board.mean, b) + "," + csvNumber(board.sd, b) +
            "," + csvNumber(f.chi2, b && known) + "," + csvNumber(f.g, b && known) + "," +
            (b && known ? std::to_string(f.dof) : "") + "," + csvNumber(f.p, b && known) + "," +
            csvNumber(f.log10P, b && known) + "," + csvNumber(f.gP, b && known) + "," +
            csvNumber(f.gLog10P, b && known) + "," +
            (b && known ? (f.rough ? "true" : "false") : "") + "," + csvNumber(s.chi2, known) +
            "," + std::to_string(s.dof) + "," + csvNumber(s.p, known) + "," +
            csvNumber(ideal.log10P, known) + "," + (known ? (s.roughChi2 ? "true" : "false") : "") +
            (run.interrupted ? ",true" : ",false") + (series ? "," + after : "") + "\n";
        for (int k = 0; k < BinCount; ++k) {
            const Interval interval = wilsonInterval(counts[k], total);
            out += std::to_string(run.number) + "," + std::to_string(run.seed) + "," + generator +
                   "," + frameTimes + "," + std::to_string(k) + "," + shortest(binEdge(k)) + "," +
                   shortest(binEdge(k + 1)) + "," + std::to_string(counts[k]) + "," +
                   csvNumber(shareOf(counts[k], total), known) + "," +
                   csvNumber(interval.low, known) + "," + csvNumber(interval.high, known) + "," +
                   csvNumber(board.share[k], b) + "," + shortest(idealShare(k)) + tail;
        }
    };
    for (const BoardRun& run : runs) {
        rows(run, run.counts, run.total, "");
        for (const SeriesPoint& point : run.series) {
            rows(run, point.counts, point.balls, std::to_string(point.balls));
        }
    }
    return out;
}

std::string poolDump() {
    std::string out;
    for (int i = 0; i < BallCapacity; ++i) {
        const Ball& b = balls[i];
        out += "slot " + std::to_string(i) + " active " + std::to_string(int(b.active)) + " " +
               hexFloat(b.x) + " " + hexFloat(b.y) + " " + hexFloat(b.vx) + " " + hexFloat(b.vy) +
               "\n";
    }
    return out;
}
