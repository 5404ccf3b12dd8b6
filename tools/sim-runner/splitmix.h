#pragma once

#include <cstdint>

// A small generator of the runner's own samples (SplitMix64): integer
// arithmetic only, so one seed gives the same sample on every build.
struct SplitMix64 {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1 (n below 2^32; a bias under 2^-32).
    uint32_t below(uint64_t n) { return uint32_t(((next() >> 32) * n) >> 32); }
    // In [0, 1), from the top 53 bits.
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
};
