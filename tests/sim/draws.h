// Counting draws from rand() without relying on the values it yields: the
// values differ between C libraries, only their sequence after a seed is fixed.
#pragma once

#include <cstdlib>
#include <vector>

// The first `count` values rand() yields after srand(seed).
inline std::vector<int> drawPool(unsigned seed, int count) {
    std::srand(seed);
    std::vector<int> pool(count);
    for (int& value : pool) {
        value = std::rand();
    }
    return pool;
}

// Seeds the generator, runs `action` and returns how many draws it made, found
// by matching the next values against a pool of our own draws; -1 if none of
// the first `maxDraws` offsets matches. A run of 16 values rules out chance.
template <typename Action> int drawsMadeBy(unsigned seed, Action action, int maxDraws = 1100) {
    constexpr int Probe = 16;
    const std::vector<int> pool = drawPool(seed, maxDraws + Probe);
    std::srand(seed);
    action();
    int next[Probe];
    for (int& value : next) {
        value = std::rand();
    }
    for (int offset = 0; offset <= maxDraws; ++offset) {
        bool same = true;
        for (int i = 0; i < Probe && same; ++i) {
            same = pool[offset + i] == next[i];
        }
        if (same) {
            return offset;
        }
    }
    return -1;
}
