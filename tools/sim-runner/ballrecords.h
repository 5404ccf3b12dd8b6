// --balls-out: one CSV row per ball released, found by looking at the pool
// between frames. A slot that turns active is a release (its position is
// still the drop position then: a new ball has no velocity during the step
// of its first frame), a slot that turns free a capture. Only reads the pool.
#pragma once

#include "board.h"

#include <cstdint>

class Sink;

class BallRecords {
  public:
    explicit BallRecords(Sink& sink);

    void startBoard(int run);
    void frameDone(uint64_t frame);
    // Rows for the balls still in flight, with the capture fields empty.
    void endBoard();

    uint64_t released() const { return released_; } // over all boards

  private:
    struct Flight {
        uint64_t order; // 1 for the board's first ball
        uint64_t frame;
        float x, y;
    };
    void row(const Flight& flight, const Ball* captured, uint64_t frame);

    Sink& sink_;
    int run_ = 1;
    uint64_t boardReleased_ = 0;
    uint64_t released_ = 0;
    uint8_t active_[BallCapacity] = {};
    Flight flights_[BallCapacity] = {};
};

// The header row of the file.
extern const char* const BallRecordsHeader;
