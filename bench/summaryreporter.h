#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// The library's console output, followed by one short table: per operation the
// median and the fastest repetition per operation, the ratio to its SQLite
// counterpart in the same run, the system calls one operation makes and, on
// the file-server stand-in, the calls it answered for it.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    // `peers`: operation -> the SQLite operation it is measured against.
    explicit SummaryReporter(std::map<std::string, std::string> peers)
        : benchmark::ConsoleReporter(OO_Tabular), m_peers(std::move(peers))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    // True when a benchmark reported an error; its figures are not in the table.
    bool failed() const { return !m_failures.empty(); }

    // The counter names of the system calls, in the order the table lists them.
    static const std::vector<std::string>& callKinds();

    struct Line
    {
        std::string name;
        long long operations = 0; // per repetition
        long long repetitions = 0;
        double medianSeconds = 0; // per operation
        double minSeconds = 0;
        std::map<std::string, double> calls;       // per operation, by kind
        std::map<std::string, double> serverCalls; // of the file-server stand-in, per operation, by kind
        double serverCallTotal() const;
    };
    const Line* find(const std::string& name) const;

private:
    Line& lineOf(const Run& run);

    std::map<std::string, std::string> m_peers;
    std::vector<Line> m_lines;
    std::vector<std::string> m_failures;
};
