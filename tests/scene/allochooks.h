// Counts heap allocations while a flag is set.
//
// Method: malloc, calloc, realloc and aligned_alloc calls made directly by the
// code linked statically into the test binary (the scene, the simulation, the
// test itself) are redirected with the linker's --wrap to counters; calls from
// shared libraries such as Mesa, GLU or SDL are not redirected, because --wrap
// only rewrites references inside this link. Operator new is replaced for the
// whole process, so it is counted wherever it is called from: our code, or
// anything in the system libraries using it (which would show up here as well;
// a count of zero is then the stronger result).
#pragma once

struct AllocationCount {
    long mallocs; // malloc/calloc/realloc/aligned_alloc from our own objects
    long news;    // operator new / new[] anywhere in the process
};

void startCountingAllocations();
AllocationCount stopCountingAllocations();
