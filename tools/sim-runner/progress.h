// A line on standard error that a long run rewrites in place twice a second,
// for someone watching it on a terminal: balls counted (or frames run) of the
// target, the share of the whole study done, the time spent and the time
// left; with --board-only over a range, the frame times computed. It counts
// from the command's start, this board's distribution included, and appears
// only once two seconds have passed, so a short run shows nothing; a run
// whose standard error goes to a file or a pipe writes nothing there.
#pragma once

#include "board.h"
#include "interrupt.h"
#include "options.h"
#include "study.h"

#include <chrono>
#include <cstdio>

class ProgressLine {
  public:
    using Clock = std::chrono::steady_clock;
    using Now = Clock::time_point (*)(); // a test's own clock in place of the steady one

    ProgressLine(const RunOptions& options, bool shown, Now now = Clock::now)
        : options_(options), shown_(shown), now_(now) {}

    // Called after every frame; looks at the clock only now and then.
    void frameDone(uint64_t frames) {
        if (!shown_ || frames % 1024 != 0) {
            return;
        }
        const Clock::time_point now = now_();
        if (due(now)) {
            show(frames, now);
        }
    }

    // A board is done: the line is brought up to date, and ended after the
    // last board of the study or an interrupt.
    void finish(uint64_t frames) {
        if (written_ != 0) {
            show(frames, now_());
        }
        if (board_ >= options_.runs || interruptStatus() != 0) {
            end(frames);
        }
    }

    // Ends the line now (a message of its own follows), if there is one.
    void end(uint64_t frames) {
        if (written_ == 0) {
            return;
        }
        show(frames, now_());
        std::fputc('\n', stderr);
        written_ = 0;
    }

    // Between pieces of this board's own distribution, computed before the
    // first board or as the rows of --board-only: what is done so far.
    void boardWork() {
        if (!shown_) {
            return;
        }
        const Clock::time_point now = now_();
        if (due(now)) {
            showSoFar(now);
        }
    }

    // --board-only: `done` of the `count` boards of its rows computed; the
    // line ends after the last.
    void rowDone(uint32_t done, uint32_t count) {
        rowsDone_ = done;
        rows_ = count;
        if (!shown_) {
            return;
        }
        const Clock::time_point now = now_();
        if (done >= count) {
            if (written_ != 0) {
                showRows(now);
                std::fputc('\n', stderr);
                written_ = 0;
            }
        } else if (due(now)) {
            showRows(now);
        }
    }

    // The next board of the study (--runs) begins.
    void restart() { ++board_; }

    // With --jobs the boards run on other threads, which show nothing: the
    // study's line counts the boards taken in seed order instead, and ends
    // after the last one or an interrupt.
    void boardTaken(uint32_t taken) {
        if (!shown_) {
            return;
        }
        const Clock::time_point now = now_();
        if (taken >= options_.runs || interruptStatus() != 0) {
            if (written_ != 0) {
                showTaken(taken, now);
                std::fputc('\n', stderr);
                written_ = 0;
            }
        } else if (due(now)) {
            showTaken(taken, now);
        }
    }

  private:
    // Two seconds from the start, then at most twice a second.
    bool due(Clock::time_point now) const {
        return now - start_ >= std::chrono::seconds(2) &&
               now - lastShown_ >= std::chrono::milliseconds(500);
    }

    // The line as it stands before the first board: nothing counted yet.
    void showSoFar(Clock::time_point now) {
        if (options_.boardOnly) {
            showRows(now);
        } else if (jobsFor(options_) > 1) {
            showTaken(0, now);
        } else {
            show(0, now);
        }
    }

    void showRows(Clock::time_point now) {
        const uint32_t count = rows_ != 0 ? rows_ : 1;
        const double fraction = double(rowsDone_) / double(count);
        char elapsed[32], left[48], line[200];
        times(fraction, now, elapsed, left);
        const int length = std::snprintf(
            line, sizeof line, "pegdrop-sim: %lu of %lu boards computed, %.1f%%, %s elapsed, %s",
            static_cast<unsigned long>(rowsDone_), static_cast<unsigned long>(count),
            100.0 * fraction, elapsed, left);
        put(line, length, now);
    }

    // "1:05", "2:03:04"
    static void clockText(char* text, size_t size, double seconds) {
        const long long whole = static_cast<long long>(seconds + 0.5);
        if (whole >= 3600) {
            std::snprintf(text, size, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                          whole % 60);
        } else {
            std::snprintf(text, size, "%lld:%02lld", whole / 60, whole % 60);
        }
    }

    // The elapsed time and the time left when `fraction` of the study is done.
    void times(double fraction, Clock::time_point now, char (&elapsed)[32], char (&left)[48]) {
        const double seconds = std::chrono::duration<double>(now - start_).count();
        clockText(elapsed, sizeof elapsed, seconds);
        if (fraction > 0.0) {
            char remaining[32];
            clockText(remaining, sizeof remaining, seconds * (1.0 - fraction) / fraction);
            std::snprintf(left, sizeof left, "about %s left", remaining);
        } else {
            std::snprintf(left, sizeof left, "time left unknown");
        }
    }

    // Spaces wipe what a longer line before it left on the right.
    void put(const char* line, int length, Clock::time_point now) {
        std::fprintf(stderr, "\r%s%*s", line, written_ > length ? written_ - length : 0, "");
        written_ = length > written_ ? length : written_;
        lastShown_ = now;
    }

    void showTaken(uint32_t taken, Clock::time_point now) {
        const double fraction = double(taken) / double(options_.runs);
        char elapsed[32], left[48], line[200];
        times(fraction, now, elapsed, left);
        const int length = std::snprintf(
            line, sizeof line, "pegdrop-sim: run %lu of %lu done, %.1f%%, %s elapsed, %s",
            static_cast<unsigned long>(taken), static_cast<unsigned long>(options_.runs),
            100.0 * fraction, elapsed, left);
        put(line, length, now);
    }

    void show(uint64_t frames, Clock::time_point now) {
        const bool byFrames = options_.countFrames;
        const double target = byFrames ? double(options_.frames) : double(options_.balls);
        const int64_t counted = board_ == 0 ? 0 : capturedTotal; // 0: no board begun yet
        const uint32_t board = board_ == 0 ? 1 : board_;
        const double done =
            byFrames
                ? double(frames)
                : double(counted < int64_t{options_.balls} ? counted : int64_t{options_.balls});
        const double fraction = (double(board - 1) * target + done) / (options_.runs * target);
        char elapsed[32], left[48], run[48] = "";
        times(fraction, now, elapsed, left);
        if (options_.runsGiven) {
            std::snprintf(run, sizeof run, "run %lu of %lu, ", static_cast<unsigned long>(board),
                          static_cast<unsigned long>(options_.runs));
        }
        char line[200];
        int length;
        if (byFrames) {
            length = std::snprintf(line, sizeof line,
                                   "pegdrop-sim: %s%llu of %llu frames, %ld balls counted, "
                                   "%.1f%%, %s elapsed, %s",
                                   run, static_cast<unsigned long long>(frames),
                                   static_cast<unsigned long long>(options_.frames),
                                   static_cast<long>(counted), 100.0 * fraction, elapsed, left);
        } else {
            length = std::snprintf(
                line, sizeof line,
                "pegdrop-sim: %s%ld of %lu balls counted, %.1f%%, %s elapsed, %s", run,
                static_cast<long>(counted), static_cast<unsigned long>(options_.balls),
                100.0 * fraction, elapsed, left);
        }
        put(line, length, now);
    }

    const RunOptions& options_;
    const bool shown_;
    const Now now_;
    uint32_t board_ = 0;    // 1 to --runs, 0 before the first
    uint32_t rowsDone_ = 0; // --board-only
    uint32_t rows_ = 0;
    const Clock::time_point start_ = now_();
    Clock::time_point lastShown_ = start_;
    int written_ = 0; // longest line so far, 0 while none is shown
};

// The clock main()'s line reads: the steady one in pegdrop-sim
// (progressclock.cpp); the tests build the runner with one of their own.
ProgressLine::Clock::time_point progressNow();
