#include "ballrecords.h"

#include "numbers.h"
#include "sink.h"

#include <string>

const char* const BallRecordsHeader = "run,ball,frame_released,drop_x,drop_y,drop_x_hex,drop_y_hex,"
                                      "frame_captured,x_captured,bin\n";

BallRecords::BallRecords(Sink& sink) : sink_(sink) {
    sink_.write(BallRecordsHeader);
}

void BallRecords::startBoard(int run) {
    run_ = run;
    boardReleased_ = 0;
    for (int i = 0; i < BallCapacity; ++i) {
        active_[i] = balls[i].active;
    }
}

void BallRecords::frameDone(uint64_t frame) {
    for (int i = 0; i < BallCapacity; ++i) {
        const uint8_t now = balls[i].active;
        if (now == active_[i]) {
            continue;
        }
        active_[i] = now;
        if (now == 1) {
            flights_[i] = Flight{++boardReleased_, frame, balls[i].x, balls[i].y};
            ++released_;
        } else {
            row(flights_[i], &balls[i], frame);
        }
    }
}

void BallRecords::endBoard() {
    for (int i = 0; i < BallCapacity; ++i) {
        if (active_[i] == 1) {
            row(flights_[i], nullptr, 0);
        }
    }
}

void BallRecords::row(const Flight& flight, const Ball* captured, uint64_t frame) {
    std::string line = std::to_string(run_) + "," + std::to_string(flight.order) + "," +
                       std::to_string(flight.frame) + "," + significant(flight.x, 9) + "," +
                       significant(flight.y, 9) + "," + hexFloat(flight.x) + "," +
                       hexFloat(flight.y) + ",";
    if (captured != nullptr) {
        line += std::to_string(frame) + "," + significant(captured->x, 9) + ",";
        for (int k = 0; k < BinCount; ++k) {
            if (binEdge(k) < captured->x && captured->x < binEdge(k + 1)) {
                line += std::to_string(k);
            }
        }
    } else {
        line += ",,";
    }
    line += "\n";
    sink_.write(line);
}
