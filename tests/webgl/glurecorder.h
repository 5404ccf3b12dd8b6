// A recorder of the GL calls a GLU makes: every GL entry a GLU quadric or
// projection can reach, defined here, appends one call with its arguments'
// exact bits. The system's libGLU, loaded at run time, finds these same
// definitions (the test binary exports them), so both GLUs are recorded alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RecordedCall {
    std::string name;
    std::vector<uint64_t> bits; // each argument's bits: floats as float, doubles as double

    bool operator==(const RecordedCall& other) const {
        return name == other.name && bits == other.bits;
    }
};

extern std::vector<RecordedCall> recordedCalls;

// One call as text, with the arguments' values and bits.
std::string describe(const RecordedCall& call);
