#include "report.h"

#include "numbers.h"
#include "stats.h"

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

std::string pText(double p) {
    if (p == 0.0) {
        return "p < 1e-300";
    }
    return format("p %.4g", p);
}

void textRun(std::string& out, const RunOptions& options, const BoardRun& run) {
    out += format("seed %lu, generator %s, ", static_cast<unsigned long>(run.seed),
                  generatorName(options.generator));
    out += frameTimesText(options);
    out += format(", %llu frames (%.3f s of frame time), %lld balls counted\n",
                  static_cast<unsigned long long>(run.frames), run.frameSeconds,
                  static_cast<long long>(run.total));
    if (run.interrupted) {
        out += format("interrupted after %lld balls\n", static_cast<long long>(run.total));
    }
    constexpr int BarWidth = 50;
    int64_t largest = 0;
    for (int64_t count : run.counts) {
        largest = count > largest ? count : largest;
    }
    out += format("%3s  %5s %4s %7s  %6s  %5s\n", "bin", "from", "to", "count", "share", "ideal");
    for (int k = 0; k < BinCount; ++k) {
        const int bar =
            largest > 0 ? int(std::lround(double(BarWidth) * run.counts[k] / largest)) : 0;
        out += format("%3d  %5g %4g %7lld  %5.1f%%  %4.1f%%", k, double(binEdge(k)),
                      double(binEdge(k + 1)), static_cast<long long>(run.counts[k]),
                      100.0 * shareOf(run.counts[k], run.total), 100.0 * idealShare(k));
        out += bar > 0 ? "  " + std::string(bar, '#') + "\n" : "\n";
    }
    const BinStats s = binStats(run.counts);
    if (s.total > 0) {
        out += format("mean bin index %.3f (ideal %.3f), standard deviation %.3f (ideal %.3f)\n",
                      s.mean, IdealMean, s.sd, IdealSd);
        out += format("chi-square %.1f against the ideal board, %d degrees of freedom, %s%s\n",
                      s.chi2, s.dof, pText(s.p).c_str(),
                      s.roughChi2 ? " (rough: some bin expects fewer than 5 balls)" : "");
    } else {
        out += "mean bin index - (ideal 3.000), standard deviation - (ideal 1.225)"
               " (no ball counted)\n";
    }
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

ShareSpread shareSpread(const std::vector<BoardRun>& runs) {
    ShareSpread spread{};
    const double n = double(runs.size());
    for (int k = 0; k < BinCount; ++k) {
        double sum = 0.0;
        for (const BoardRun& run : runs) {
            sum += shareOf(run.counts[k], run.total);
        }
        spread.mean[k] = sum / n;
        double squares = 0.0;
        for (const BoardRun& run : runs) {
            const double gap = shareOf(run.counts[k], run.total) - spread.mean[k];
            squares += gap * gap;
        }
        spread.sd[k] = runs.size() > 1 ? std::sqrt(squares / (n - 1.0)) : 0.0;
    }
    return spread;
}

std::string textReport(const RunOptions& options, const std::vector<BoardRun>& runs) {
    std::string out;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (options.runsGiven) {
            out += format("%srun %zu of %zu\n", i == 0 ? "" : "\n", i + 1, runs.size());
        }
        textRun(out, options, runs[i]);
    }
    if (options.runsGiven) {
        const ShareSpread spread = shareSpread(runs);
        out += format("\n%zu runs, seeds %lu to %lu: each bin's share across the runs\n",
                      runs.size(), static_cast<unsigned long>(runs.front().seed),
                      static_cast<unsigned long>(runs.back().seed));
        out += format("%3s  %10s  %6s  %5s\n", "bin", "mean share", "s.d.", "ideal");
        for (int k = 0; k < BinCount; ++k) {
            out += format("%3d  %9.2f%%  %5.2f%%  %4.1f%%\n", k, 100.0 * spread.mean[k],
                          100.0 * spread.sd[k], 100.0 * idealShare(k));
        }
    }
    return out;
}

std::string csvReport(const RunOptions& options, const std::vector<BoardRun>& runs) {
    const bool series = options.every != 0;
    std::string out = "run,seed,bin,left,right,count,share,ideal_share,interrupted";
    out += series ? ",after_balls\n" : "\n";
    auto row = [&](const BoardRun& run, int k, int64_t count, int64_t total, const char* after) {
        out += std::to_string(run.number) + "," + std::to_string(run.seed) + "," +
               std::to_string(k) + "," + shortest(binEdge(k)) + "," + shortest(binEdge(k + 1)) +
               "," + std::to_string(count) + "," +
               (total > 0 ? shortest(shareOf(count, total)) : std::string()) + "," +
               shortest(idealShare(k)) + (run.interrupted ? ",true" : ",false");
        out += series ? std::string(",") + after + "\n" : "\n";
    };
    for (const BoardRun& run : runs) {
        for (int k = 0; k < BinCount; ++k) {
            row(run, k, run.counts[k], run.total, "");
        }
        for (const SeriesPoint& point : run.series) {
            const std::string after = std::to_string(point.balls);
            for (int k = 0; k < BinCount; ++k) {
                row(run, k, point.counts[k], point.balls, after.c_str());
            }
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
