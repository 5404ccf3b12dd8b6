// pegdrop-sim: runs the simulation headless, exactly as the program's frames
// do (frame time, emission, ball pass), and reports the bins it filled beside
// those of an ideal board.
#include "ballpass.h"
#include "ballrecords.h"
#include "interrupt.h"
#include "options.h"
#include "progress.h"
#include "report.h"
#include "run.h"
#include "sink.h"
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

    BallRecords* records = nullptr;
    BallRecords ballRecords(ballFile); // writes its header only to an open file
    if (!options.ballsOut.empty()) {
        records = &ballRecords;
    }
    ProgressLine progress(options, standardErrorIsTerminal());
    std::vector<BoardRun> runs;
    int status = 0;
    keepWorkOnInterrupt();
    for (uint32_t n = 0; n < options.runs && (n == 0 || !runs.back().interrupted); ++n) {
        runs.push_back(runBoard(options, int(n + 1), options.seed + n, records, progress));
        status = runs.back().stoppedAtLimit ? 3 : status;
    }

    switch (options.format) {
    case RunOptions::Format::Text:
        report.write(textReport(options, runs));
        break;
    case RunOptions::Format::Csv:
        report.write(csvReport(options, runs));
        break;
    case RunOptions::Format::Json:
        report.write(jsonReport(options, runs));
        break;
    }
    if (!options.svg.empty()) {
        picture.write(svgHistogram(options, runs));
    }
    // Standard output last: the files are complete before the report says so.
    std::vector<Sink*> order(sinks.rbegin(), sinks.rend());
    const bool written = finishAll(order);
    if (interruptStatus() != 0) {
        const std::string run = options.runsGiven ? " in run " + std::to_string(runs.size()) +
                                                        " of " + std::to_string(options.runs) + ","
                                                  : "";
        std::fprintf(stderr, "pegdrop-sim: interrupted by %s%s after %lld balls%s\n",
                     interruptName(), run.c_str(), static_cast<long long>(runs.back().total),
                     written ? "; the outputs hold the run so far" : "");
        endByInterrupt();
    }
    return written ? status : 1;
}
