/*
 * Picks the default thread count: one when the core count is unknown (0).
 */
#include "jobs.h"

unsigned defaultJobs() {
#if defined(__EMSCRIPTEN__)
    return 1;
#else
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
#endif
}
