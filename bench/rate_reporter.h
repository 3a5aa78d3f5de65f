#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

// Prints as usual and keeps each benchmark's rate (the counter named at
// construction) for the comparison printed at the end.
class RateReporter : public benchmark::ConsoleReporter {
public:
    explicit RateReporter(std::string counter) : counter_(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            const auto rate = run.counters.find(counter_);
            if (run.run_type == Run::RT_Iteration && !run.error_occurred &&
                rate != run.counters.end())
                rates[run.run_name.function_name] = rate->second.value;
        }
        ConsoleReporter::ReportRuns(reports);
    }

    std::map<std::string, double> rates;

private:
    std::string counter_;
};
