// A line on standard error that a long run rewrites in place twice a second,
// for someone watching it on a terminal; a run whose standard error goes to a
// file or a pipe writes nothing there.
#pragma once

#include "board.h"
#include "options.h"

#include <chrono>
#include <cstdio>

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

    // Each board of --runs starts its own count of frames.
    void restart() { start_ = lastShown_ = Clock::now(); }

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
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastShown_ = start_;
    int written_ = 0; // longest line so far, 0 while none is shown
};
