// Work spread over threads, its results taken in order. Each thread has a
// simulation of its own (the board's tables are per thread), so a piece of
// work may run a board from its start; what the caller does with the results
// then cannot depend on how many threads there were.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

// The threads a study uses when --jobs is not given: one per core, at least
// one. The web build has no threads: always 1.
unsigned defaultJobs();

// Computes make(i) for i = 0, 1, ..., count - 1 on `jobs` threads and hands
// each result to take(i, result) on the calling thread in the order of i, as
// soon as it and every earlier one are done. take() returns false to stop:
// no further index is started, those under way finish and are dropped, and
// forEachInOrder returns false. With one job (or one index) everything runs on
// the calling thread, one index after the other. Workers run ahead of take()
// by at most a few indices per thread, so results do not pile up.
template <class Result, class Make, class Take>
bool forEachInOrder(uint64_t count, unsigned jobs, Make make, Take take) {
#if !defined(__EMSCRIPTEN__)
    if (jobs > 1 && count > 1) {
        const uint64_t window = uint64_t{jobs} * 4;
        std::vector<std::optional<Result>> ready(window);
        std::mutex lock;
        std::condition_variable resultReady, roomFreed;
        uint64_t nextStart = 0, nextTake = 0;
        bool stop = false;
        auto work = [&] {
            std::unique_lock<std::mutex> held(lock);
            while (true) {
                roomFreed.wait(held, [&] {
                    return stop || nextStart >= count || nextStart < nextTake + window;
                });
                if (stop || nextStart >= count) {
                    return;
                }
                const uint64_t i = nextStart++;
                held.unlock();
                Result result = make(i);
                held.lock();
                ready[i % window].emplace(std::move(result));
                resultReady.notify_one();
            }
        };
        std::vector<std::thread> workers;
        const uint64_t threads = count < jobs ? count : jobs;
        for (uint64_t t = 0; t < threads; ++t) {
            workers.emplace_back(work);
        }
        bool carriedOn = true;
        while (carriedOn && nextTake < count) {
            std::unique_lock<std::mutex> held(lock);
            std::optional<Result>& slot = ready[nextTake % window];
            resultReady.wait(held, [&] { return slot.has_value(); });
            Result result = std::move(*slot);
            slot.reset();
            const uint64_t i = nextTake++;
            held.unlock();
            roomFreed.notify_all();
            carriedOn = take(i, std::move(result));
        }
        {
            std::lock_guard<std::mutex> held(lock);
            stop = true;
        }
        roomFreed.notify_all();
        for (std::thread& worker : workers) {
            worker.join();
        }
        return carriedOn;
    }
#endif
    (void)jobs;
    for (uint64_t i = 0; i < count; ++i) {
        if (!take(i, make(i))) {
            return false;
        }
    }
    return true;
}
