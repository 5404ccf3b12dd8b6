// The JSON report: one object, written out by hand (the layout is small and
// fixed); numbers in their shortest exact form.
#include "fit.h"
#include "numbers.h"
#include "report.h"
#include "stats.h"
#include "summary.h"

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

std::string jsonBool(bool value, bool known = true) {
    return known ? (value ? "true" : "false") : "null";
}

std::string jsonBins(const int64_t counts[BinCount], int64_t total, const BoardShares& board) {
    std::string out = "[";
    for (int k = 0; k < BinCount; ++k) {
        const Interval interval = wilsonInterval(counts[k], total);
        out += std::string(k == 0 ? "" : ",") + "\n      {\"bin\": " + std::to_string(k) +
               ", \"left\": " + shortest(binEdge(k)) + ", \"right\": " + shortest(binEdge(k + 1)) +
               ", \"count\": " + std::to_string(counts[k]) +
               ", \"share\": " + jsonNumber(shareOf(counts[k], total), total > 0) +
               ", \"share_low\": " + jsonNumber(interval.low, total > 0) +
               ", \"share_high\": " + jsonNumber(interval.high, total > 0) +
               ", \"board_share\": " + jsonNumber(board.share[k], board.available) +
               ", \"ideal_share\": " + shortest(idealShare(k)) + "}";
    }
    return out + "]";
}

std::string jsonRunFields(const RunOptions& options, const BoardRun& run, const BoardShares& board,
                          const char* indent) {
    const BinStats s = binStats(run.counts);
    const bool known = s.total > 0;
    const bool b = board.available;
    const Fit f = b ? fitCounts(run.counts, board.share) : Fit{};
    const Fit ideal = fitCounts(run.counts, idealShares().share);
    const std::string i = indent;
    std::string out;
    out += i + "\"seed\": " + std::to_string(run.seed) + ",\n";
    out += i + "\"frames\": " + std::to_string(run.frames) + ",\n";
    out += i + "\"frame_seconds\": " + shortest(run.frameSeconds) + ",\n";
    out += i + "\"balls_counted\": " + std::to_string(run.total) + ",\n";
    out += i + "\"balls_released\": " + std::to_string(run.released) + ",\n";
    out += i + "\"balls_lost\": " + std::to_string(run.lost()) + ",\n";
    out += i + "\"balls_in_flight\": " + std::to_string(run.inFlight) + ",\n";
    out += i + "\"stopped_at_frame_limit\": " + (run.stoppedAtLimit ? "true" : "false") + ",\n";
    out += i + "\"interrupted\": " + (run.interrupted ? "true" : "false") + ",\n";
    out += i + "\"bins\": " + jsonBins(run.counts, run.total, board) + ",\n";
    out += i + "\"mean\": " + jsonNumber(s.mean, known) + ",\n";
    out += i + "\"sd\": " + jsonNumber(s.sd, known) + ",\n";
    out += i + "\"board_mean\": " + jsonNumber(board.mean, b) + ",\n";
    out += i + "\"board_sd\": " + jsonNumber(board.sd, b) + ",\n";
    out += i + "\"ideal_mean\": " + shortest(IdealMean) + ",\n";
    out += i + "\"ideal_sd\": " + shortest(IdealSd) + ",\n";
    out += i + "\"board_chi2\": " + jsonNumber(f.chi2, b && known) + ",\n";
    out += i + "\"board_g\": " + jsonNumber(f.g, b && known) + ",\n";
    out += i + "\"board_dof\": " + (b && known ? std::to_string(f.dof) : "null") + ",\n";
    out += i + "\"board_p\": " + jsonNumber(f.p, b && known) + ",\n";
    out += i + "\"board_log10_p\": " + jsonNumber(f.log10P, b && known) + ",\n";
    out += i + "\"board_g_p\": " + jsonNumber(f.gP, b && known) + ",\n";
    out += i + "\"board_g_log10_p\": " + jsonNumber(f.gLog10P, b && known) + ",\n";
    out += i + "\"board_rough\": " + jsonBool(f.rough, b && known) + ",\n";
    out += i + "\"chi2\": " + jsonNumber(s.chi2, known) + ",\n";
    out += i + "\"dof\": " + std::to_string(s.dof) + ",\n";
    out += i + "\"p\": " + jsonNumber(s.p, known) + ",\n";
    out += i + "\"log10_p\": " + jsonNumber(ideal.log10P, known) + ",\n";
    out += i + "\"rough\": " + jsonBool(s.roughChi2, known) + ",\n";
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

std::string jsonBoardFields(const BoardShares& board, const std::string& i) {
    std::string out = i + "\"available\": " + jsonBool(board.available) + ",\n";
    if (!board.available) {
        return out + i + "\"unavailable\": " + jsonString(board.unavailable) + "\n";
    }
    out += i + "\"shares\": [";
    for (int k = 0; k < BinCount; ++k) {
        out += (k == 0 ? "" : ", ") + shortest(board.share[k]);
    }
    out += "],\n";
    out += i + "\"centre_share\": " + shortest(board.share[BinCount / 2]) + ",\n";
    out += i + "\"mean\": " + shortest(board.mean) + ",\n";
    out += i + "\"sd\": " + shortest(board.sd) + ",\n";
    out += i + "\"lost_share\": " + shortest(board.lostShare) + ",\n";
    out += i + "\"branched_share\": " + shortest(board.branchedShare) + ",\n";
    out += i + "\"even_slot_share\": " + shortest(board.evenSlotShare) + ",\n";
    out += i + "\"share_error\": " + shortest(board.shareError) + ",\n";
    out += i + "\"share_errors\": [";
    for (int k = 0; k < BinCount; ++k) {
        out += (k == 0 ? "" : ", ") + shortest(board.binError[k]);
    }
    out += "],\n";
    out += i + "\"sampled\": " + jsonBool(board.sampled) + ",\n";
    if (board.sampled) {
        out += i + "\"passes\": " + std::to_string(board.passes) + ",\n";
        out += i + "\"sample_seed\": " + std::to_string(board.sampleSeed) + ",\n";
    }
    out += i + "\"phases\": " + std::to_string(board.phases) + ",\n";
    out += i + "\"positions\": " + std::to_string(board.positions) + "\n";
    return out;
}

std::string jsonReport(const RunOptions& options, const std::vector<BoardRun>& runs,
                       const BoardShares& board) {
    std::string out = "{\n";
    out += "  \"version\": " + jsonString(PEGDROP_VERSION) + ",\n";
    out += "  \"generator\": " + jsonString(generatorName(options.generator)) + ",\n";
    out += "  \"frame_ms\": [";
    for (size_t i = 0; i < options.frameTimes.size(); ++i) {
        out += (i == 0 ? "" : ", ") + std::to_string(options.frameTimes[i]);
    }
    out += "],\n";
    out += "  \"board\": {\n" + jsonBoardFields(board, "    ") + "  },\n";
    if (!options.runsGiven) {
        return out + jsonRunFields(options, runs.front(), board, "  ") + "}\n";
    }
    out += "  \"runs\": [";
    for (size_t n = 0; n < runs.size(); ++n) {
        out += std::string(n == 0 ? "" : ",") +
               "\n    {\n      \"run\": " + std::to_string(runs[n].number) + ",\n" +
               jsonRunFields(options, runs[n], board, "      ") + "    }";
    }
    out += "],\n";
    const StudySummary summary = summarise(talliesOf(runs), studyReference(options));
    return out + "  \"summary\": {\n" + summaryJsonFields(summary, "    ") + "  }\n}\n";
}

std::string jsonRunMembers(const RunOptions& options, const BoardRun& run, const BoardShares& board,
                           const char* indent) {
    return jsonRunFields(options, run, board, indent);
}
