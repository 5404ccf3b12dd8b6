// pegdrop-sim: runs the simulation headless, exactly as the program's frames
// do (frame time, emission, ball pass), and reports the bins it filled beside
// those of an ideal board.
#include "ballpass.h"
#include "ballrecords.h"
#include "boardonly.h"
#include "interrupt.h"
#include "jsonl.h"
#include "merge.h"
#include "outputfile.h"
#include "options.h"
#include "power.h"
#include "progress.h"
#include "report.h"
#include "run.h"
#include "sink.h"
#include "study.h"
#include "summary.h"
#include "svg.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

void drawBall(const Ball&) {}

namespace {

bool standardErrorIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

int badCommandLine(const std::string& error) {
    std::fprintf(stderr, "pegdrop-sim: %s\n%s", error.c_str(), usageText());
    return 2;
}

// Writes the sinks' temporaries' names over their files only when every one
// of them, standard output included, was written whole; otherwise removes
// them and says what failed, in one line (nothing when the reader of a pipe
// just stopped reading).
bool finishAll(std::vector<Sink*> sinks) {
    const Sink* failed = nullptr;
    for (Sink* sink : sinks) {
        if (!sink->finish() && failed == nullptr) {
            failed = sink;
        }
    }
    for (Sink* sink : sinks) {
        if (failed == nullptr && !sink->commit()) {
            failed = sink;
        }
    }
    if (failed == nullptr) {
        return true;
    }
    for (Sink* sink : sinks) {
        sink->abandon();
    }
    if (!failed->readerLeft()) {
        std::fprintf(stderr, "pegdrop-sim: %s\n", failed->failure().c_str());
    }
    return false;
}

// Two outputs that are one file, under two spellings or through a link,
// would lose one of them: refused in one line, before anything is opened.
bool distinctOutputs(const RunOptions& options) {
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--output", &options.output}, {"--svg", &options.svg}, {"--balls-out", &options.ballsOut}};
    std::string seen[3];
    for (int a = 0; a < 3; ++a) {
        const bool report = a == 0 && outputs[a].second->empty();
        if (!report && outputs[a].second->empty()) {
            continue;
        }
        seen[a] = outputIdentity(report ? "-" : *outputs[a].second);
        for (int b = 0; b < a; ++b) {
            if (!seen[a].empty() && seen[a] == seen[b]) {
                const std::string first =
                    outputs[b].second->empty()
                        ? std::string("standard output")
                        : std::string(outputs[b].first) + " " + *outputs[b].second;
                std::fprintf(stderr, "pegdrop-sim: %s and %s %s are the same file\n", first.c_str(),
                             outputs[a].first, outputs[a].second->c_str());
                return false;
            }
        }
    }
    return true;
}

int printText(const std::string& text) {
    Sink out;
    out.openStandardOutput();
    out.write(text);
    return finishAll({&out}) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    guardStandardStreams();
    watchInterrupts();
    RunOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        return badCommandLine(error);
    }
    if (options.help) {
        return printText(usageText());
    }
    if (options.version) {
        return printText(std::string("pegdrop-sim ") + PEGDROP_VERSION + "\n");
    }
    if (!loadFrameTimes(options, error)) {
        return badCommandLine(error);
    }
    if (!options.seedGiven) {
        options.seed = static_cast<uint32_t>(std::time(nullptr));
        if (uint64_t{options.seed} + options.runs - 1 > 4294967295u) {
            return badCommandLine("--runs: the seeds from the current time would pass 4294967295");
        }
    }

    if (!distinctOutputs(options)) {
        return 2;
    }
    // Every file is opened before the run, so that one that cannot be
    // written stops it before the time is spent.
    Sink report, picture, ballFile;
    std::vector<Sink*> sinks;
    const bool reportToFile = !options.output.empty();
    if (!(reportToFile ? report.openFile(options.output) : report.openStandardOutput())) {
        std::fprintf(stderr, "pegdrop-sim: %s\n", report.failure().c_str());
        return 1;
    }
    sinks.push_back(&report);
    for (auto [path, sink] : {std::pair{&options.svg, &picture}, {&options.ballsOut, &ballFile}}) {
        if (path->empty()) {
            continue;
        }
        if (!sink->openFile(*path)) {
            std::fprintf(stderr, "pegdrop-sim: %s\n", sink->failure().c_str());
            return 1;
        }
        sinks.push_back(sink);
    }
    if (!options.merge.empty()) {
        const int merged = mergeStudy(options, report);
        return merged != 0 ? merged : finishAll({&report}) ? 0 : 1;
    }

    BallRecords* records = nullptr;
    BallRecords ballRecords(ballFile); // writes its header only to an open file
    if (!options.ballsOut.empty()) {
        records = &ballRecords;
    }
    if (options.power) {
        const PowerTable table = powerTable(options);
        report.write(options.format == RunOptions::Format::Text  ? powerText(options, table)
                     : options.format == RunOptions::Format::Csv ? powerCsv(options, table)
                                                                 : powerJson(options, table));
        return finishAll({&report}) ? 0 : 1;
    }
    if (options.boardOnly) {
        const std::vector<BoardRow> rows = boardRows(options);
        report.write(options.format == RunOptions::Format::Text  ? boardOnlyText(options, rows)
                     : options.format == RunOptions::Format::Csv ? boardOnlyCsv(options, rows)
                                                                 : boardOnlyJson(options, rows));
        if (!options.svg.empty()) {
            picture.write(boardOnlySvg(options, rows));
        }
        std::vector<Sink*> order(sinks.rbegin(), sinks.rend());
        return finishAll(order) ? 0 : 1;
    }
    std::vector<BoardRun> runs;
    std::vector<RunTally> tallies;
    int status = 0;
    // JSON lines go out as each run is taken, in seed order; the other
    // layouts are made of all the runs at the end. An interrupt ends the
    // board's computation and every run at the end of its frame; the study
    // stops at the first run it ended, and what was taken is written.
    const bool lines = options.format == RunOptions::Format::Jsonl;
    keepWorkOnInterrupt();
    // Once for the process: every run and the summary compare with it.
    const BoardShares board =
        cachedBoardShares(options.frameTimes, options.generator, boardJobs(options),
                          [] { return interruptStatus() == 0; });
    // The line times the runs (the distribution takes a second at most).
    ProgressLine progress(options, standardErrorIsTerminal());
    uint32_t taken = 0;
    int64_t lastTotal = 0;
    bool interrupted = false;
    runBoards(options, records, progress, [&](BoardRun& run) {
        std::fputs(run.notice.c_str(), stderr);
        status = run.stoppedAtLimit ? 3 : status;
        ++taken;
        lastTotal = run.total;
        interrupted = run.interrupted;
        if (lines) {
            report.write(jsonlRun(options, run, board));
            report.flush();
            tallies.push_back(tallyOf(run));
            run.series.clear();
        }
        if (!lines || !options.svg.empty()) {
            runs.push_back(std::move(run));
        }
        return !report.failed() && !interrupted;
    });

    switch (options.format) {
    case RunOptions::Format::Text:
        report.write(textReport(options, runs, board));
        break;
    case RunOptions::Format::Csv:
        report.write(csvReport(options, runs, board));
        break;
    case RunOptions::Format::Json:
        report.write(jsonReport(options, runs, board));
        break;
    case RunOptions::Format::Jsonl:
        report.write(jsonlSummary(jsonlSettings(options),
                                  summarise(tallies, studyReference(options)), interrupted));
        break;
    }
    if (!options.svg.empty()) {
        picture.write(svgHistogram(options, runs, board));
    }
    // Standard output last: the files are complete before the report says so.
    std::vector<Sink*> order(sinks.rbegin(), sinks.rend());
    const bool written = finishAll(order);
    if (interruptStatus() != 0) {
        const std::string run = options.runsGiven ? " in run " + std::to_string(taken) + " of " +
                                                        std::to_string(options.runs) + ","
                                                  : "";
        std::fprintf(stderr, "pegdrop-sim: interrupted by %s%s after %lld balls%s\n",
                     interruptName(), run.c_str(), static_cast<long long>(lastTotal),
                     written ? "; the outputs hold the run so far" : "");
        endByInterrupt();
    }
    return written ? status : 1;
}
