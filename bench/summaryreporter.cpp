/*
 * Extends the benchmark library's console reporter to collect, for each benchmark function, its
 * median and fastest time per iteration and its call counters, then prints a summary table after
 * the library's own output. ReportRuns files each run under a Line found or created by function
 * name, so lines keep the order in which they first appear. Finalize divides each median by that
 * of the peer operation named in the peers map and lists runs that reported errors last.
 */
#include "summaryreporter.h"

#include "sharecalls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string_view>

namespace {

// Seconds in the unit that keeps three significant digits readable.
std::string readable(double seconds)
{
    // Example: 0.00042 s is below 1e-3 but not below 1e-6, so it prints as "420.00 us".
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

// Example: "iterations:50" gives 50. Text without a colon gives `otherwise`, and non-digits after
// the colon give 0.
long long numberAfterColon(const std::string& text, long long otherwise)
{
    const auto colon = text.find(':');
    return colon == std::string::npos ? otherwise : std::atoll(text.c_str() + colon + 1);
}

// The counters of the file-server stand-in's calls are named "share.<kind>".
constexpr std::string_view kServerPrefix = "share.";

// "total (kind n, kind n, ...)" of the kinds made more than a twentieth of a time per operation.
std::string callsText(const std::map<std::string, double>& calls, const std::vector<std::string>& order)
{
    // Kinds below 0.05 still count toward the total but are left out of the list, and kinds
    // missing from `order` are skipped entirely. Example: reads 2 and stats 0.01 give "2.01 (reads
    // 2)".
    double total = 0;
    std::string parts;
    char text[64];
    for (const std::string& kind : order) {
        const auto found = calls.find(kind);
        if (found == calls.end())
            continue;
        total += found->second;
        if (found->second < 0.05)
            continue;
        std::snprintf(text, sizeof text, "%s%s %.3g", parts.empty() ? "" : ", ", kind.c_str(), found->second);
        parts += text;
    }
    std::snprintf(text, sizeof text, "%.3g", total);
    return text + (parts.empty() ? std::string() : " (" + parts + ")");
}

// The adjusted real time is per iteration in the run's time unit, and dividing by the unit's
// multiplier gives seconds. Example: 250 in milliseconds gives 0.25.
double secondsPerIteration(const benchmark::BenchmarkReporter::Run& run)
{
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

} // namespace

double SummaryReporter::Line::serverCallTotal() const
{
    double total = 0;
    for (const auto& [kind, count] : serverCalls)
        total += count;
    return total;
}

// Built once, on the first call.
const std::vector<std::string>& SummaryReporter::callKinds()
{
    static const std::vector<std::string> kinds = {"opens", "reads", "writes", "flushes",
                                                   "locks", "stats", "names"};
    return kinds;
}

// Searches by name in order. A new line takes the iteration count from the name's setting, falling
// back to the run's own count, and the repetitions from the name, falling back to 1.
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

const SummaryReporter::Line* SummaryReporter::find(const std::string& name) const
{
    for (const Line& line : m_lines) {
        if (line.name == name)
            return &line;
    }
    return nullptr;
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.error_occurred) {
            m_failures.push_back(run.run_name.function_name + ": " + run.error_message);
            continue;
        }
        // Only a single unrepeated run or the median aggregate sets the median, and only the min
        // aggregate, or a single run, sets the fastest time. Individual repetitions and other
        // aggregates such as the mean are not recorded.
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions == 1;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (single || median) {
            Line& line = lineOf(run);
            line.medianSeconds = secondsPerIteration(run);
            if (single)
                line.minSeconds = line.medianSeconds;
            for (const std::string& kind : callKinds()) {
                const auto counter = run.counters.find(kind);
                if (counter != run.counters.end())
                    line.calls[kind] = counter->second.value;
            }
            for (const auto& [name, counter] : run.counters) {
                if (name.starts_with(kServerPrefix))
                    line.serverCalls[name.substr(kServerPrefix.size())] = counter.value;
            }
        } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
            lineOf(run).minSeconds = secondsPerIteration(run);
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

void SummaryReporter::Finalize()
{
    // The library's output is printed first, then the table follows it on the same stream.
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    // The name column is at least as wide as "Operation", which is 9 characters.
    std::size_t width = 9;
    for (const Line& line : m_lines)
        width = std::max(width, line.name.size());
    const int w = static_cast<int>(width);
    char text[512];
    auto row = [&](const char* name, const char* runs, const std::string& median, const std::string& min,
                   const std::string& ratio, const std::string& calls) {
        std::snprintf(text, sizeof text, "%-*s  %11s  %12s  %12s  %8s  %s\n", w, name, runs, median.c_str(),
                      min.c_str(), ratio.c_str(), calls.c_str());
        out << text;
    };
    out << "\nSummary (wall time per operation: median and fastest of the repetitions; the ratio of the\n"
        << "medians to the SQLite operation beside it in this run; system calls per operation)\n\n";
    row("Operation", "reps x ops", "median / op", "min / op", "x SQLite",
        "system calls / op; server calls / op");
    out << std::string(width + 80, '-') << "\n";
    for (const Line& line : m_lines) {
        const std::string runs = std::to_string(line.repetitions) + " x " + std::to_string(line.operations);
        std::string ratio;
        const auto peer = m_peers.find(line.name);
        if (peer != m_peers.end()) {
            // A ratio is printed only when the peer's line exists and has a positive median.
            if (const Line* other = find(peer->second); other && other->medianSeconds > 0) {
                std::snprintf(text, sizeof text, "%.2f", line.medianSeconds / other->medianSeconds);
                ratio = text;
            }
        }
        std::string calls;
        if (!line.calls.empty())
            calls = callsText(line.calls, callKinds());
        if (!line.serverCalls.empty()) {
            const std::vector<std::string> kinds(ShareCalls::kNames.begin(), ShareCalls::kNames.end());
            calls += "; server " + callsText(line.serverCalls, kinds);
        }
        row(line.name.c_str(), runs.c_str(), readable(line.medianSeconds), readable(line.minSeconds), ratio,
            calls);
    }
    for (const std::string& failure : m_failures)
        out << "FAILED " << failure << "\n";
    out.flush();
}
