#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>

// Prints as usual and keeps each benchmark's rate (the counter named at
// construction) for the comparison printed at the end. Of repeated runs it
// keeps the best: the machine is shared, and a run that another program
// slowed down says nothing of this one.
class RateReporter : public benchmark::ConsoleReporter {
public:
    explicit RateReporter(std::string counter) : counter_(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            const auto rate = run.counters.find(counter_);
            if (run.run_type == Run::RT_Iteration && !run.error_occurred &&
                rate != run.counters.end()) {
                double& best = rates[run.run_name.function_name];
                best = std::max(best, double(rate->second.value));
            }
        }
        ConsoleReporter::ReportRuns(reports);
    }

    std::map<std::string, double> rates;

private:
    std::string counter_;
};
