#pragma once

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

// The library's console output, followed by one short table: per operation the
// median and the fastest repetition, as time per repetition and per operation.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    SummaryReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    // True when a benchmark reported an error; its figures are not in the table.
    bool failed() const { return !m_failures.empty(); }

private:
    struct Line
    {
        std::string name;
        long long operations = 0; // per repetition
        long long repetitions = 0;
        double medianSeconds = 0; // per operation
        double minSeconds = 0;
    };
    Line& lineOf(const Run& run);

    std::vector<Line> m_lines;
    std::vector<std::string> m_failures;
};
