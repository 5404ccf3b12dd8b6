// The console's report of a benchmark run in turns, with each run's real time
// kept for the ratio table the benchmark prints at the end. Benchmarks are
// named "KIND/CASE/REPEAT": times()[CASE][KIND] lists the repeats in order.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TimesReporter : public benchmark::ConsoleReporter {
  public:
    using Times = std::map<std::string, std::map<std::string, std::vector<double>>>;

    // scale: what each run's time, in its benchmark's unit, is multiplied by.
    explicit TimesReporter(double scale = 1.0) : ConsoleReporter(OO_Tabular), scale_(scale) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const size_t first = name.find('/');
            const size_t second = name.find('/', first + 1);
            if (first != std::string::npos && second != std::string::npos) {
                times_[name.substr(first + 1, second - first - 1)][name.substr(0, first)].push_back(
                    run.GetAdjustedRealTime() * scale_);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const Times& times() const { return times_; }

  private:
    const double scale_;
    Times times_;
};
