// pegdrop-sim: runs the simulation headless, exactly as the program's frames
// do (frame time, emission, ball pass), and prints the bins it filled.
#include "ballpass.h"
#include "board.h"
#include "options.h"
#include "scenario.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

void drawBall(const Ball&) {}

namespace {

// printf's %a for the float widened to double ("0x1.8p+1", "-0x0p+0", "inf",
// "-nan"), from the standard library's own conversion, which gives the same
// text under every C runtime the program is built for.
std::string hexFloat(float value) {
    const double v = value;
    char text[32];
    char* const end = std::to_chars(text, text + sizeof text, v, std::chars_format::hex).ptr;
    std::string out(text, end);
    if (std::isfinite(v)) {
        out.insert(std::signbit(v) ? 1 : 0, "0x"); // after the sign, where %a puts it
    }
    return out;
}

bool standardErrorIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

// A line on standard error that a long run rewrites in place twice a second,
// for someone watching it on a terminal; a run whose standard error goes to a
// file or a pipe writes nothing there.
class ProgressLine {
  public:
    ProgressLine(const RunOptions& options, bool shown) : options_(options), shown_(shown) {}

    // Called after every frame; looks at the clock only now and then.
    void frameDone(uint64_t frames) {
        if (!shown_ || frames % 1024 != 0) {
            return;
        }
        const Clock::time_point now = Clock::now();
        if (now - lastShown_ >= std::chrono::milliseconds(500)) {
            show(frames, now);
        }
    }

    // Brings the line up to date and ends it, if there is one.
    void finish(uint64_t frames) {
        if (written_ == 0) {
            return;
        }
        show(frames, Clock::now());
        std::fputc('\n', stderr);
        written_ = 0;
    }

  private:
    using Clock = std::chrono::steady_clock;

    void show(uint64_t frames, Clock::time_point now) {
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double rate = seconds > 0.0 ? frames / seconds : 0.0;
        char line[160];
        int length;
        if (options_.countFrames) {
            length = std::snprintf(line, sizeof line,
                                   "pegdrop-sim: %ld balls counted, %llu of %llu frames, %.0f "
                                   "frames/s",
                                   static_cast<long>(capturedTotal),
                                   static_cast<unsigned long long>(frames),
                                   static_cast<unsigned long long>(options_.frames), rate);
        } else {
            length = std::snprintf(
                line, sizeof line,
                "pegdrop-sim: %ld of %lu balls counted, %llu frames, %.0f frames/s",
                static_cast<long>(capturedTotal), static_cast<unsigned long>(options_.balls),
                static_cast<unsigned long long>(frames), rate);
        }
        // Spaces wipe what a longer line before it left on the right.
        std::fprintf(stderr, "\r%s%*s", line, written_ > length ? written_ - length : 0, "");
        written_ = length > written_ ? length : written_;
        lastShown_ = now;
    }

    const RunOptions& options_;
    const bool shown_;
    const Clock::time_point start_ = Clock::now();
    Clock::time_point lastShown_ = start_;
    int written_ = 0; // longest line so far, 0 while none is shown
};

void printFrameTimes(const RunOptions& options) {
    if (options.frameTimes.size() == 1) {
        std::printf("%lu ms frames", static_cast<unsigned long>(options.frameTimes[0]));
        return;
    }
    std::printf("frame times");
    for (size_t i = 0; i < options.frameTimes.size(); ++i) {
        std::printf("%s%lu", i == 0 ? " " : ",", static_cast<unsigned long>(options.frameTimes[i]));
    }
    std::printf(" ms in turn");
}

void printHistogram() {
    constexpr int BarWidth = 50;
    int32_t largest = 0;
    double sum = 0.0, squares = 0.0;
    for (int k = 0; k < BinCount; ++k) {
        largest = binCounts[k] > largest ? binCounts[k] : largest;
        sum += double(k) * binCounts[k];
        squares += double(k) * k * binCounts[k];
    }
    std::printf("%3s  %5s %4s %7s  %6s\n", "bin", "from", "to", "count", "share");
    for (int k = 0; k < BinCount; ++k) {
        const double share = capturedTotal > 0 ? 100.0 * binCounts[k] / capturedTotal : 0.0;
        const int bar =
            largest > 0 ? int(std::lround(double(BarWidth) * binCounts[k] / largest)) : 0;
        std::printf("%3d  %5g %4g %7ld  %5.1f%%  %s\n", k, double(binEdge(k)),
                    double(binEdge(k + 1)), static_cast<long>(binCounts[k]), share,
                    std::string(bar, '#').c_str());
    }
    if (capturedTotal > 0) {
        const double mean = sum / capturedTotal;
        const double variance = squares / capturedTotal - mean * mean;
        std::printf("mean bin index %.3f, standard deviation %.3f\n", mean,
                    std::sqrt(variance > 0.0 ? variance : 0.0));
    } else {
        std::printf("mean bin index -, standard deviation - (no ball counted)\n");
    }
}

void printResults(const RunOptions& options, uint64_t framesRun, double frameSeconds) {
    std::printf("seed %lu, ", static_cast<unsigned long>(options.seed));
    printFrameTimes(options);
    std::printf(", %llu frames (%.3f s of frame time), %ld balls counted\n",
                static_cast<unsigned long long>(framesRun), frameSeconds,
                static_cast<long>(capturedTotal));
    printHistogram();
    std::printf("bins:");
    for (int32_t count : binCounts) {
        std::printf(" %ld", static_cast<long>(count));
    }
    std::printf(" total: %ld\n", static_cast<long>(capturedTotal));
    std::printf("emitClock: %s\n", hexFloat(emitClock).c_str());
    if (options.dump) {
        for (int i = 0; i < BallCapacity; ++i) {
            const Ball& b = balls[i];
            std::printf("slot %d active %d %s %s %s %s\n", i, int(b.active), hexFloat(b.x).c_str(),
                        hexFloat(b.y).c_str(), hexFloat(b.vx).c_str(), hexFloat(b.vy).c_str());
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    RunOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "pegdrop-sim: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("pegdrop-sim %s\n", PEGDROP_VERSION);
        return 0;
    }
    if (!options.seedGiven) {
        options.seed = static_cast<uint32_t>(std::time(nullptr));
    }

    // The scene setup's order: seed, board, empty pool; then the frames.
    startRun(options.seed);

    const std::vector<uint32_t>& times = options.frameTimes;
    uint64_t frame = 0;
    double frameSeconds = 0.0;
    int status = 0;
    ProgressLine progress(options, standardErrorIsTerminal());
    if (options.countFrames) {
        while (frame < options.frames) {
            const uint32_t ms = times[frame % times.size()];
            runFrame(ms);
            frameSeconds += ms / 1000.0;
            progress.frameDone(++frame);
        }
        progress.finish(frame);
    } else {
        const uint64_t limit = frameLimit(options);
        while (capturedTotal < int64_t{options.balls}) {
            if (frame == limit) {
                progress.finish(frame);
                std::fprintf(
                    stderr,
                    "pegdrop-sim: stopped at the frame limit of %llu frames (%s) with "
                    "%ld of %lu balls counted\n",
                    static_cast<unsigned long long>(limit),
                    options.maxFrames != 0 ? "--max-frames" : "default: 100000 + 1000 per ball",
                    static_cast<long>(capturedTotal), static_cast<unsigned long>(options.balls));
                status = 3;
                break;
            }
            const uint32_t ms = times[frame % times.size()];
            runFrame(ms);
            frameSeconds += ms / 1000.0;
            progress.frameDone(++frame);
        }
        progress.finish(frame);
    }
    printResults(options, frame, frameSeconds);
    std::fflush(stdout);
    return status;
}
