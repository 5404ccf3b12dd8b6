// What the page's worker asks of the runner's own code (tools/sim-runner):
// this board's distribution for the frame times a run had, a sample's test
// against it, and quick boards, each computed as pegdrop-sim computes it, so
// that the page and the runner agree to the last digit.
#include "boardonly.h"
#include "fit.h"
#include "options.h"
#include "progress.h"
#include "study.h"

#include <emscripten/em_macros.h>

#include <cstdint>
#include <vector>

// Told of each quick board as it ends (the worker's script, board.js, posts
// it on), with its counts after every `every` balls (`points` SeriesPoints at
// `series`); returns 0 to stop the study there. An import of the wasm
// (imports.js names it for the linker); the worker gives it, with the few
// system calls the library makes.
extern "C" int workerBoardDone(int number, uint32_t seed, const int64_t* counts, double frames,
                               double frameSeconds, double released, double inFlight,
                               const void* series, int points);

// The ball pass draws each ball on its way; a headless board draws nothing.
void drawBall(const Ball&) {}

namespace {

RunOptions options; // the runner's defaults, 16 ms frames
BoardShares board;

// What pegdropBoard hands back, in the order pegdropBoardFields names.
enum BoardField {
    Available,
    FirstShare,
    Mean = FirstShare + BinCount,
    Sd,
    LostShare,
    BranchedShare,
    EvenSlotShare,
    ShareError,
    Phases,
    Positions,
    Sampled,
    Passes,
    SampleSeed,
    FirstBinError,
    BoardFieldCount = FirstBinError + BinCount
};
double boardOut[BoardFieldCount];

enum FitField { Known, Chi2, G, Dof, P, Log10P, GP, GLog10P, Rough, FitFieldCount };
double fitOut[FitFieldCount];

} // namespace

extern "C" {

// Room for `count` frame times (milliseconds, used in turn from the first),
// which the caller fills before asking for the board or quick boards.
EMSCRIPTEN_KEEPALIVE uint32_t* pegdropFrameTimes(int count) {
    options.frameTimes.assign(count > 0 ? size_t(count) : 1, 16);
    return options.frameTimes.data();
}

// This board's own distribution for those frame times, as --board-only gives
// it, for the C library's generator (crt, the drawn program's) or the common
// one (quick boards'): fields in BoardField's order; the reason, when not
// available, from pegdropBoardUnavailable.
EMSCRIPTEN_KEEPALIVE const double* pegdropBoard(int crt) {
    options.boardOnly = true;
    options.generator = crt ? Generator::Crt : Generator::Common;
    ProgressLine quiet(options, false); // no terminal here: the page shows its own
    board = boardRows(options, quiet).front().shares;
    boardOut[Available] = board.available ? 1.0 : 0.0;
    for (int k = 0; k < BinCount; ++k) {
        boardOut[FirstShare + k] = board.share[k];
    }
    boardOut[Mean] = board.mean;
    boardOut[Sd] = board.sd;
    boardOut[LostShare] = board.lostShare;
    boardOut[BranchedShare] = board.branchedShare;
    boardOut[EvenSlotShare] = board.evenSlotShare;
    boardOut[ShareError] = board.shareError;
    boardOut[Phases] = board.phases;
    boardOut[Positions] = board.positions;
    boardOut[Sampled] = board.sampled ? 1.0 : 0.0;
    boardOut[Passes] = board.passes;
    boardOut[SampleSeed] = board.sampleSeed;
    for (int k = 0; k < BinCount; ++k) {
        boardOut[FirstBinError + k] = board.binError[k];
    }
    return boardOut;
}

EMSCRIPTEN_KEEPALIVE const char* pegdropBoardUnavailable() {
    return board.unavailable.c_str();
}

// The counts of bins 0 to 6 against a board's shares, as the runner's
// reports test a run: fields in FitField's order.
EMSCRIPTEN_KEEPALIVE const double* pegdropFit(const int32_t* counts, const double* shares) {
    int64_t wide[BinCount];
    for (int k = 0; k < BinCount; ++k) {
        wide[k] = counts[k];
    }
    const Fit fit = fitCounts(wide, shares);
    const double out[FitFieldCount] = {fit.known ? 1.0 : 0.0,
                                       fit.chi2,
                                       fit.g,
                                       double(fit.dof),
                                       fit.p,
                                       fit.log10P,
                                       fit.gP,
                                       fit.gLog10P,
                                       fit.rough ? 1.0 : 0.0};
    for (int i = 0; i < FitFieldCount; ++i) {
        fitOut[i] = out[i];
    }
    return fitOut;
}

// The boards of pegdrop-sim --seed SEED --runs RUNS --balls BALLS --every
// EVERY at those frame times, each handed to workerBoardDone as it ends; 1
// when all ran.
EMSCRIPTEN_KEEPALIVE int pegdropQuickBoards(uint32_t seed, uint32_t runs, uint32_t balls,
                                            uint32_t every) {
    static_assert(sizeof(SeriesPoint) == 8 * (1 + BinCount), "the worker's script reads points so");
    options.boardOnly = false;
    options.generator = Generator::Common; // one seed, one set of boards, on every build
    options.seed = seed;
    options.seedGiven = true;
    options.runs = runs;
    options.runsGiven = runs > 1;
    options.balls = balls;
    options.every = every;
    ProgressLine quiet(options, false);
    return runBoards(options, nullptr, quiet,
                     [](BoardRun& run) {
                         return workerBoardDone(run.number, run.seed, run.counts,
                                                double(run.frames), run.frameSeconds,
                                                double(run.released), double(run.inFlight),
                                                run.series.data(), int(run.series.size())) != 0;
                     })
               ? 1
               : 0;
}
}
