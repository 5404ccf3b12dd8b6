// The balls a run released, found as --balls-out finds them: a slot that is
// active after a frame and was free before it. (A new ball cannot be caught
// in its release frame: it does not move during that frame's step.)
#pragma once

#include "board.h"

#include <cstdint>

class ReleaseCounter {
  public:
    void start() {
        for (int i = 0; i < BallCapacity; ++i) {
            active_[i] = balls[i].active;
        }
    }
    void frameDone() {
        for (int i = 0; i < BallCapacity; ++i) {
            const uint8_t now = balls[i].active;
            released_ += now > active_[i];
            active_[i] = now;
        }
    }
    int64_t released() const { return released_; }

  private:
    uint8_t active_[BallCapacity] = {};
    int64_t released_ = 0;
};
