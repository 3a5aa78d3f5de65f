#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Prints as usual and keeps each benchmark's rate (the counter named at
// construction) for the comparison printed at the end. Of repeated runs it
// keeps the best: the machine is shared, and a run that another program
// slowed down says nothing of this one; the median is kept beside it.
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
                samples_[run.run_name.function_name].push_back(double(rate->second.value));
            }
        }
        ConsoleReporter::ReportRuns(reports);
    }

    // The median rate of a benchmark's runs, 0 when it has none: how far the
    // best is from a typical run on this machine.
    double Median(const std::string& name) const
    {
        const auto s = samples_.find(name);
        if (s == samples_.end() || s->second.empty())
            return 0;
        std::vector<double> v = s->second;
        std::sort(v.begin(), v.end());
        const size_t m = v.size() / 2;
        return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
    }

    std::map<std::string, double> rates;

private:
    std::string counter_;
    std::map<std::string, std::vector<double>> samples_;
};
