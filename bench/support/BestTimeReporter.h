#pragma once
// A console reporter that also keeps the best CPU time per iteration of each measurement: the
// rounds of one measurement are registered under names that map to the same key.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

template <class Key> class BestTimeReporter : public benchmark::ConsoleReporter {
public:
    explicit BestTimeReporter(const std::map<std::string, Key>& names) : m_names(names) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = m_names.find(run.benchmark_name());
            if (it == m_names.end() || run.error_occurred || run.iterations == 0) {
                continue;
            }
            const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            const auto found = m_best.find(it->second);
            if (found == m_best.end() || seconds < found->second) {
                m_best[it->second] = seconds;
            }
        }
    }

    // Seconds per iteration of the measurement, or a negative value when it did not run.
    double BestSeconds(const Key& key) const {
        const auto found = m_best.find(key);
        return found == m_best.end() ? -1.0 : found->second;
    }

private:
    const std::map<std::string, Key>& m_names;
    std::map<Key, double> m_best;
};
