// _pegdrop: the runner's library as a Python extension. Each call takes the
// runner's own command line (pegdrop/__init__.py builds it from keywords), so
// the options are checked, and refused, with the runner's words; the figures
// are the ones its JSON prints, as doubles rather than text.
#include "work.h"

#include "ballrecords.h"
#include "boardshares.h"
#include "fit.h"
#include "jobs.h"
#include "numbers.h"
#include "options.h"
#include "progress.h"
#include "report.h"
#include "run.h"
#include "sink.h"
#include "smallsample.h"
#include "stats.h"
#include "study.h"
#include "summary.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace py = pybind11;

void drawBall(const Ball&) {}

namespace {

// The C library's generator has one state for the whole process on some
// systems: its boards run one at a time, whichever thread asks.
std::mutex libraryGenerator;

RunOptions parsed(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"pegdrop-sim"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    RunOptions options;
    std::string error;
    if (!parseOptions(int(argv.size()), argv.data(), options, error) ||
        !loadFrameTimes(options, error)) {
        throw py::value_error(error);
    }
    return options;
}

// This board's distribution for the options, stopped by the caller's stop.
BoardShares boardFor(const RunOptions& options) {
    const std::atomic<bool>* stop = watchedStop(); // keepGoing() may be asked on other threads
    return cachedBoardShares(options.frameTimes, options.generator, boardJobs(options),
                             [stop] { return stop == nullptr || !stop->load(); });
}

py::object number(double value, bool known = true) {
    return known && std::isfinite(value) ? py::object(py::float_(value)) : py::object(py::none());
}

py::object boolean(bool value, bool known = true) {
    return known ? py::object(py::bool_(value)) : py::object(py::none());
}

py::array_t<double> doubles(const double* values, bool known = true) {
    py::array_t<double> out(BinCount);
    for (int k = 0; k < BinCount; ++k) {
        out.mutable_at(k) = known ? values[k] : NAN;
    }
    return out;
}

py::array_t<int64_t> counts(const int64_t* values) {
    py::array_t<int64_t> out(BinCount);
    for (int k = 0; k < BinCount; ++k) {
        out.mutable_at(k) = values[k];
    }
    return out;
}

py::array_t<double> edges() {
    layoutPegs(); // this thread's pegs, where the edges are read
    py::array_t<double> out(BinCount + 1);
    for (int k = 0; k <= BinCount; ++k) {
        out.mutable_at(k) = binEdge(k);
    }
    return out;
}

// One run as the JSON report's run object has it: the bins' members as
// arrays of seven, null as None (NaN inside an array).
py::dict runDict(const RunOptions& options, const BoardRun& run, const BoardShares& board) {
    const BinStats s = binStats(run.counts);
    const bool known = s.total > 0;
    const bool b = board.available;
    const Fit f = b ? fitCounts(run.counts, board.share) : Fit{};
    const Fit ideal = fitCounts(run.counts, idealShares().share);
    double share[BinCount], low[BinCount], high[BinCount], idealShare[BinCount];
    for (int k = 0; k < BinCount; ++k) {
        const Interval interval = wilsonInterval(run.counts[k], run.total);
        share[k] = shareOf(run.counts[k], run.total);
        low[k] = interval.low;
        high[k] = interval.high;
        idealShare[k] = ::idealShare(k);
    }
    py::dict d;
    d["run"] = run.number;
    d["seed"] = run.seed;
    d["frames"] = run.frames;
    d["frame_seconds"] = run.frameSeconds;
    d["balls_counted"] = run.total;
    d["balls_released"] = run.released;
    d["balls_lost"] = run.lost();
    d["balls_in_flight"] = run.inFlight;
    d["stopped_at_frame_limit"] = run.stoppedAtLimit;
    d["interrupted"] = run.interrupted;
    d["edges"] = edges();
    d["counts"] = counts(run.counts);
    d["shares"] = doubles(share, known);
    d["share_low"] = doubles(low, known);
    d["share_high"] = doubles(high, known);
    d["board_shares"] = doubles(board.share, b);
    d["ideal_shares"] = doubles(idealShare);
    d["mean"] = number(s.mean, known);
    d["sd"] = number(s.sd, known);
    d["board_mean"] = number(board.mean, b);
    d["board_sd"] = number(board.sd, b);
    d["ideal_mean"] = IdealMean;
    d["ideal_sd"] = IdealSd;
    d["board_chi2"] = number(f.chi2, b && known);
    d["board_g"] = number(f.g, b && known);
    d["board_dof"] = b && known ? py::object(py::int_(f.dof)) : py::object(py::none());
    d["board_p"] = number(f.p, b && known);
    d["board_log10_p"] = number(f.log10P, b && known);
    d["board_g_p"] = number(f.gP, b && known);
    d["board_g_log10_p"] = number(f.gLog10P, b && known);
    d["board_rough"] = boolean(f.rough, b && known);
    const VerdictP v = b && known ? verdictP(run.counts, board.share) : VerdictP{};
    const bool small = v.known && v.small;
    const bool drawn = small && !v.smallP.exact;
    d["board_small_p"] = number(v.smallP.p, small);
    d["board_small_p_method"] = small
                                    ? py::object(py::str(v.smallP.exact ? "exact" : "monte carlo"))
                                    : py::object(py::none());
    d["board_small_p_draws"] =
        drawn ? py::object(py::int_(v.smallP.draws)) : py::object(py::none());
    d["board_small_p_seed"] = drawn ? py::object(py::int_(v.smallP.seed)) : py::object(py::none());
    d["board_verdict_p"] = number(v.p, v.known);
    d["chi2"] = number(s.chi2, known);
    d["dof"] = s.dof;
    d["p"] = number(s.p, known);
    d["log10_p"] = number(ideal.log10P, known);
    d["rough"] = boolean(s.roughChi2, known);
    if (options.every != 0) {
        d["every"] = options.every;
        py::list series;
        for (const SeriesPoint& point : run.series) {
            double shares[BinCount];
            for (int k = 0; k < BinCount; ++k) {
                shares[k] = shareOf(point.counts[k], point.balls);
            }
            py::dict p;
            p["balls"] = point.balls;
            p["counts"] = counts(point.counts);
            p["shares"] = doubles(shares);
            series.append(p);
        }
        d["series"] = series;
    }
    d["emit_clock"] = hexFloat(run.emitClock);
    if (!run.notice.empty()) {
        d["notice"] = run.notice;
    }
    return d;
}

py::dict boardDict(const RunOptions& options, const BoardShares& board) {
    py::dict d;
    py::list times;
    for (uint32_t ms : options.frameTimes) {
        times.append(ms);
    }
    d["frame_ms"] = times;
    d["generator"] = generatorName(options.generator);
    d["available"] = board.available;
    d["unavailable"] = board.available ? py::object(py::none()) : py::str(board.unavailable);
    // Exact (every drop position at every phase of the list) or sampled,
    // with each share's standard error either way.
    d["method"] = board.available ? py::object(py::str(board.sampled ? "sampled" : "exact"))
                                  : py::object(py::none());
    d["sampled"] = board.available ? py::object(py::bool_(board.sampled)) : py::object(py::none());
    d["edges"] = edges();
    d["shares"] = doubles(board.share, board.available);
    d["share_errors"] = doubles(board.binError, board.available);
    d["centre_share"] = number(board.share[BinCount / 2], board.available);
    d["mean"] = number(board.mean, board.available);
    d["sd"] = number(board.sd, board.available);
    d["lost_share"] = number(board.lostShare, board.available);
    d["branched_share"] = number(board.branchedShare, board.available);
    d["even_slot_share"] = number(board.evenSlotShare, board.available);
    d["share_error"] = number(board.shareError, board.available);
    d["passes"] = board.sampled ? py::object(py::int_(board.passes)) : py::object(py::none());
    d["sample_seed"] =
        board.sampled ? py::object(py::int_(board.sampleSeed)) : py::object(py::none());
    d["phases"] = board.phases;
    d["positions"] = board.positions;
    return d;
}

[[noreturn]] void stopped() {
    // Reached only when the work stopped without a signal's exception
    // (interruptibly() raises that one first).
    throw std::runtime_error("pegdrop: the work was stopped");
}

// A run on the C library's generator holds it: there is one for the process.
std::unique_lock<std::mutex> holdingTheGenerator(const RunOptions& options) {
    std::unique_lock<std::mutex> crt(libraryGenerator, std::defer_lock);
    if (options.generator == Generator::Crt) {
        crt.lock();
    }
    return crt;
}

struct OneRun {
    BoardShares board;
    BoardRun run;
};

OneRun runOne(const RunOptions& options, BallRecords* records) {
    OneRun out;
    out.board = boardFor(options);
    if (out.board.interrupted) {
        return out;
    }
    const std::unique_lock<std::mutex> crt = holdingTheGenerator(options);
    ProgressLine quiet(options, false);
    out.run = runBoard(options, 1, options.seed, records, quiet);
    return out;
}

py::dict run(const std::vector<std::string>& args) {
    const RunOptions options = parsed(args);
    const OneRun one = interruptibly<OneRun>([&] { return runOne(options, nullptr); });
    return runDict(options, one.run, one.board);
}

py::dict board(const std::vector<std::string>& args) {
    const RunOptions options = parsed(args);
    const BoardShares board = interruptibly<BoardShares>([&] { return boardFor(options); });
    return boardDict(options, board);
}

// The CSV of --balls-out into `path` (replaced only once complete), and the run.
py::dict ballsOut(const std::vector<std::string>& args, const std::string& path) {
    const RunOptions options = parsed(args);
    const OneRun one = interruptibly<OneRun>([&] {
        Sink sink;
        if (!sink.openFile(path)) {
            throw std::runtime_error(sink.failure());
        }
        BallRecords records(sink);
        OneRun out = runOne(options, &records);
        if (out.board.interrupted || out.run.interrupted) {
            sink.abandon();
        } else if (!sink.finish() || !sink.commit()) {
            throw std::runtime_error(sink.failure());
        }
        return out;
    });
    return runDict(options, one.run, one.board);
}

struct Runs {
    BoardShares board;
    std::vector<BoardRun> runs;
};

// The boards of --seed S --runs N in seed order on --jobs threads, numbered
// from `number`.
py::list studyRuns(const std::vector<std::string>& args, int number) {
    const RunOptions options = parsed(args);
    const Runs done = interruptibly<Runs>([&] {
        Runs out;
        out.board = boardFor(options);
        if (out.board.interrupted) {
            return out;
        }
        const std::unique_lock<std::mutex> crt = holdingTheGenerator(options);
        const unsigned jobs = jobsFor(options);
        layoutPegs();
        // The threads the boards run on watch this thread's stop.
        const std::atomic<bool>* stop = watchedStop();
        forEachInOrder<BoardRun>(
            options.runs, jobs,
            [&](uint64_t i) {
                watchStop(stop);
                ProgressLine quiet(options, false);
                return runBoard(options, number + int(i), options.seed + uint32_t(i), nullptr,
                                quiet);
            },
            [&](uint64_t, BoardRun&& run) {
                const bool whole = !run.interrupted;
                out.runs.push_back(std::move(run));
                return whole;
            });
        return out;
    });
    if (done.board.interrupted || (!done.runs.empty() && done.runs.back().interrupted)) {
        stopped();
    }
    py::list out;
    for (const BoardRun& run : done.runs) {
        out.append(runDict(options, run, done.board));
    }
    return out;
}

// The summary of a whole study, from its runs' seeds and counts in seed order.
py::dict summary(const std::vector<std::string>& args, const std::vector<uint32_t>& seeds,
                 const py::array_t<int64_t, py::array::c_style | py::array::forcecast>& counts) {
    const RunOptions options = parsed(args);
    if (counts.ndim() != 2 || counts.shape(1) != BinCount ||
        size_t(counts.shape(0)) != seeds.size()) {
        throw py::value_error("summary: the counts must be one row of 7 per seed");
    }
    std::vector<RunTally> tallies(seeds.size());
    for (size_t i = 0; i < seeds.size(); ++i) {
        tallies[i].seed = seeds[i];
        for (int k = 0; k < BinCount; ++k) {
            tallies[i].counts[k] = counts.at(py::ssize_t(i), k);
            tallies[i].total += tallies[i].counts[k];
        }
    }
    const StudySummary s = interruptibly<StudySummary>([&] {
        if (boardFor(options).interrupted) {
            return StudySummary{};
        }
        return summarise(tallies, studyReference(options));
    });
    // The settings the runs shared, as the JSON lines' summary begins.
    py::dict d;
    d["version"] = PEGDROP_VERSION;
    d["generator"] = generatorName(options.generator);
    py::list times;
    for (uint32_t ms : options.frameTimes) {
        times.append(ms);
    }
    d["frame_ms"] = times;
    if (options.countFrames) {
        d["frames"] = options.frames;
    } else {
        d["balls"] = options.balls;
        d["max_frames"] = frameLimit(options);
    }
    d["runs"] = s.runs;
    d["first_seed"] = s.firstSeed;
    d["last_seed"] = s.lastSeed;
    d["runs_without_balls"] = s.runsWithoutBalls;
    d["reference"] = s.reference.key;
    d["reference_name"] = s.reference.name;
    double idealShares[BinCount];
    for (int k = 0; k < BinCount; ++k) {
        idealShares[k] = idealShare(k);
    }
    d["mean_share"] = doubles(s.mean, s.meanKnown());
    d["sd_share"] = doubles(s.sd, s.spreadKnown());
    d["mean_share_low"] = doubles(s.low, s.spreadKnown());
    d["mean_share_high"] = doubles(s.high, s.spreadKnown());
    d["reference_shares"] = doubles(s.reference.share);
    d["ideal_shares"] = doubles(idealShares);
    const bool known = s.pooledTotal > 0;
    py::dict pooled;
    pooled["balls"] = s.pooledTotal;
    pooled["counts"] = ::counts(s.pooled);
    pooled["chi2"] = number(s.chi2, known);
    pooled["dof"] = s.dof;
    pooled["p"] = number(s.p, known);
    pooled["log10_p"] = number(s.log10P, known);
    pooled["rough"] = s.rough;
    d["pooled"] = pooled;
    // The per-run p against uniform, and the chi-square summed over the runs.
    const bool spread = s.spreadKnown();
    py::dict ks;
    ks["d"] = number(s.ksD, spread);
    ks["p"] = number(s.ksP, spread);
    d["runs_ks"] = ks;
    py::dict summed;
    summed["chi2"] = number(s.runsChi2, spread);
    summed["dof"] = s.runsDof;
    summed["p"] = number(s.runsP, spread);
    summed["log10_p"] = number(s.runsLog10P, spread);
    d["runs_chi2"] = summed;
    return d;
}

} // namespace

PYBIND11_MODULE(_pegdrop, m) {
    m.doc() = "The simulation library of pegdrop-sim (use the pegdrop package).";
    useStopAsInterrupt();
    m.attr("version") = PEGDROP_VERSION;
    m.attr("default_jobs") = defaultJobs();
    m.def(
        "check", [](const std::vector<std::string>& args) { parsed(args); }, py::arg("args"));
    m.def("run", &run, py::arg("args"));
    m.def("board", &board, py::arg("args"));
    m.def("balls", &ballsOut, py::arg("args"), py::arg("path"));
    m.def("study_runs", &studyRuns, py::arg("args"), py::arg("number"));
    m.def("summary", &summary, py::arg("args"), py::arg("seeds"), py::arg("counts"));
    m.def("reset_overlap", &resetOverlap);
    m.def("peak_overlap", &peakOverlap);
}
