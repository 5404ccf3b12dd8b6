// The JSON report: one object, written out by hand (the layout is small and
// fixed); numbers in their shortest exact form.
#include "numbers.h"
#include "report.h"
#include "stats.h"

#include <cmath>

namespace {

std::string jsonNumber(double value, bool known = true) {
    return known && std::isfinite(value) ? shortest(value) : "null";
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string jsonBins(const int64_t counts[BinCount], int64_t total) {
    std::string out = "[";
    for (int k = 0; k < BinCount; ++k) {
        out += std::string(k == 0 ? "" : ",") + "\n      {\"bin\": " + std::to_string(k) +
               ", \"left\": " + shortest(binEdge(k)) + ", \"right\": " + shortest(binEdge(k + 1)) +
               ", \"count\": " + std::to_string(counts[k]) +
               ", \"share\": " + jsonNumber(shareOf(counts[k], total), total > 0) +
               ", \"ideal_share\": " + shortest(idealShare(k)) + "}";
    }
    return out + "]";
}

std::string jsonRunFields(const RunOptions& options, const BoardRun& run, const char* indent) {
    const BinStats s = binStats(run.counts);
    const bool known = s.total > 0;
    const std::string i = indent;
    std::string out;
    out += i + "\"seed\": " + std::to_string(run.seed) + ",\n";
    out += i + "\"frames\": " + std::to_string(run.frames) + ",\n";
    out += i + "\"frame_seconds\": " + shortest(run.frameSeconds) + ",\n";
    out += i + "\"balls_counted\": " + std::to_string(run.total) + ",\n";
    out += i + "\"stopped_at_frame_limit\": " + (run.stoppedAtLimit ? "true" : "false") + ",\n";
    out += i + "\"interrupted\": " + (run.interrupted ? "true" : "false") + ",\n";
    out += i + "\"bins\": " + jsonBins(run.counts, run.total) + ",\n";
    out += i + "\"mean\": " + jsonNumber(s.mean, known) + ",\n";
    out += i + "\"sd\": " + jsonNumber(s.sd, known) + ",\n";
    out += i + "\"ideal_mean\": " + shortest(IdealMean) + ",\n";
    out += i + "\"ideal_sd\": " + shortest(IdealSd) + ",\n";
    out += i + "\"chi2\": " + jsonNumber(s.chi2, known) + ",\n";
    out += i + "\"dof\": " + std::to_string(s.dof) + ",\n";
    out += i + "\"p\": " + jsonNumber(s.p, known) + ",\n";
    if (options.every != 0) {
        out += i + "\"every\": " + std::to_string(options.every) + ",\n";
        out += i + "\"series\": [";
        for (size_t n = 0; n < run.series.size(); ++n) {
            const SeriesPoint& point = run.series[n];
            out += std::string(n == 0 ? "" : ",") + "\n" + i +
                   "  {\"balls\": " + std::to_string(point.balls) + ", \"counts\": [";
            for (int k = 0; k < BinCount; ++k) {
                out += (k == 0 ? "" : ", ") + std::to_string(point.counts[k]);
            }
            out += "], \"shares\": [";
            for (int k = 0; k < BinCount; ++k) {
                out += (k == 0 ? "" : ", ") + shortest(shareOf(point.counts[k], point.balls));
            }
            out += "]}";
        }
        out += "],\n";
    }
    out += i + "\"emit_clock\": " + jsonString(hexFloat(run.emitClock)) + "\n";
    return out;
}

} // namespace

std::string jsonReport(const RunOptions& options, const std::vector<BoardRun>& runs) {
    std::string out = "{\n";
    out += "  \"version\": " + jsonString(PEGDROP_VERSION) + ",\n";
    out += "  \"generator\": " + jsonString(generatorName(options.generator)) + ",\n";
    out += "  \"frame_ms\": [";
    for (size_t i = 0; i < options.frameTimes.size(); ++i) {
        out += (i == 0 ? "" : ", ") + std::to_string(options.frameTimes[i]);
    }
    out += "],\n";
    if (!options.runsGiven) {
        return out + jsonRunFields(options, runs.front(), "  ") + "}\n";
    }
    out += "  \"runs\": [";
    for (size_t n = 0; n < runs.size(); ++n) {
        out += std::string(n == 0 ? "" : ",") +
               "\n    {\n      \"run\": " + std::to_string(runs[n].number) + ",\n" +
               jsonRunFields(options, runs[n], "      ") + "    }";
    }
    out += "],\n";
    const ShareSpread spread = shareSpread(runs);
    out += "  \"summary\": {\n    \"runs\": " + std::to_string(runs.size()) +
           ",\n    \"first_seed\": " + std::to_string(runs.front().seed) +
           ",\n    \"last_seed\": " + std::to_string(runs.back().seed) + ",\n    \"bins\": [";
    for (int k = 0; k < BinCount; ++k) {
        out += std::string(k == 0 ? "" : ",") + "\n      {\"bin\": " + std::to_string(k) +
               ", \"mean_share\": " + shortest(spread.mean[k]) +
               ", \"sd_share\": " + shortest(spread.sd[k]) +
               ", \"ideal_share\": " + shortest(idealShare(k)) + "}";
    }
    return out + "]\n  }\n}\n";
}
