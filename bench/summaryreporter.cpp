#include "summaryreporter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace {

// Seconds in the unit that keeps three significant digits readable.
std::string readable(double seconds)
{
    char text[32];
    if (seconds >= 1)
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else if (seconds >= 1e-6)
        std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    else
        std::snprintf(text, sizeof text, "%.0f ns", seconds * 1e9);
    return text;
}

long long numberAfterColon(const std::string& text, long long otherwise)
{
    const auto colon = text.find(':');
    return colon == std::string::npos ? otherwise : std::atoll(text.c_str() + colon + 1);
}

double secondsPerIteration(const benchmark::BenchmarkReporter::Run& run)
{
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

} // namespace

SummaryReporter::Line& SummaryReporter::lineOf(const Run& run)
{
    const std::string name = run.run_name.function_name;
    for (Line& line : m_lines) {
        if (line.name == name)
            return line;
    }
    // An aggregate counts repetitions in its `iterations`; the settings the
    // benchmark ran with are in its name ("iterations:50", "repeats:10").
    m_lines.push_back({name, numberAfterColon(run.run_name.iterations, run.iterations),
                       numberAfterColon(run.run_name.repetitions, 1)});
    return m_lines.back();
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.error_occurred) {
            m_failures.push_back(run.run_name.function_name + ": " + run.error_message);
            continue;
        }
        if (run.run_type == Run::RT_Iteration && run.repetitions == 1) {
            Line& line = lineOf(run);
            line.medianSeconds = line.minSeconds = secondsPerIteration(run);
        } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            lineOf(run).medianSeconds = secondsPerIteration(run);
        } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
            lineOf(run).minSeconds = secondsPerIteration(run);
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

void SummaryReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    std::size_t width = 9;
    for (const Line& line : m_lines)
        width = std::max(width, line.name.size());
    const int w = static_cast<int>(width);
    char text[512];
    auto row = [&](const char* name, const char* runs, const std::string& perRep, const std::string& median,
                   const std::string& min) {
        std::snprintf(text, sizeof text, "%-*s  %11s  %13s  %12s  %12s\n", w, name, runs, perRep.c_str(),
                      median.c_str(), min.c_str());
        out << text;
    };
    out << "\nSummary (wall time; median and fastest of the repetitions)\n\n";
    row("Operation", "reps x ops", "median / rep", "median / op", "min / op");
    out << std::string(width + 58, '-') << "\n";
    for (const Line& line : m_lines) {
        const std::string runs = std::to_string(line.repetitions) + " x " + std::to_string(line.operations);
        row(line.name.c_str(), runs.c_str(),
            readable(line.medianSeconds * static_cast<double>(line.operations)), readable(line.medianSeconds),
            readable(line.minSeconds));
    }
    for (const std::string& failure : m_failures)
        out << "FAILED " << failure << "\n";
    out.flush();
}
