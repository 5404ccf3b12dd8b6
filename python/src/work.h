// Simulation work for the Python module: run without the GIL on a thread of
// its own, while the caller's thread wakes now and then, takes the GIL for a
// moment and lets Python look at its signals. A KeyboardInterrupt (or any
// exception a signal handler raises) stops the work at the end of its frame
// and is raised once the work has returned, so nothing half-made is handed
// over.
#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// The stop flag of the work on this thread (set on the threads a study's
// boards run on as well); interruptStatus() reads it through the runner's
// interrupt source.
void watchStop(const std::atomic<bool>* stop);
bool stopAsked();
const std::atomic<bool>* watchedStop();
// Installs that source; once, when the module is imported.
void useStopAsInterrupt();

// Simulations running at this moment, and the most there were at once since
// the last reset (the tests' proof that threads run side by side).
void resetOverlap();
int peakOverlap();
void workStarted();
void workEnded();

// Runs work() (which returns a Result) as the header says; the caller holds
// the GIL. Exceptions thrown by work() reach the caller; a stop by a signal
// raises the signal handler's exception.
template <class Result, class Work> Result interruptibly(Work work) {
    std::atomic<bool> stop{false};
    std::optional<Result> result;
    std::exception_ptr failure;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::optional<pybind11::error_already_set> raised;
    {
        pybind11::gil_scoped_release released;
        std::thread worker([&] {
            watchStop(&stop);
            workStarted();
            try {
                result.emplace(work());
            } catch (...) {
                failure = std::current_exception();
            }
            workEnded();
            const std::lock_guard<std::mutex> held(lock);
            done = true;
            finished.notify_one();
        });
        std::unique_lock<std::mutex> held(lock);
        while (!finished.wait_for(held, std::chrono::milliseconds(20), [&] { return done; })) {
            if (stop.load()) {
                continue;
            }
            held.unlock();
            {
                pybind11::gil_scoped_acquire gil;
                // Only the main thread handles signals; elsewhere this is 0.
                if (PyErr_CheckSignals() != 0) {
                    raised.emplace();
                    stop.store(true);
                }
            }
            held.lock();
        }
        held.unlock();
        worker.join();
    }
    if (raised) {
        throw std::move(*raised);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return std::move(*result);
}
