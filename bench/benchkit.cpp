/*
 * Registers Google Benchmark operations and turns the system calls each one makes into
 * per-operation counters. registerBenchmark wraps each body. Before the body runs, the wrapper
 * snapshots SystemCalls::counts() and, when a ShareMount is given, that mount's counts. Afterwards
 * it subtracts the snapshots from the new counts. Work run through uncounted() is added to two
 * static running totals, and the growth of those totals during the body is taken off again, so
 * setting up and closing stay out of the figures. countedShare() tells uncounted() which
 * ShareMount the current run counts; the wrapper sets it on entry and clears it on exit.
 */
#include "benchkit.h"

#include <algorithm>
#include <cstdio>

namespace {

// Field-by-field a minus b; subtracting an earlier snapshot from a later one gives the calls made
// in between.
SystemCalls::Counts difference(const SystemCalls::Counts& a, const SystemCalls::Counts& b)
{
    return {a.opens - b.opens, a.reads - b.reads, a.writes - b.writes, a.flushes - b.flushes,
            a.locks - b.locks, a.stats - b.stats, a.names - b.names};
}

ShareMount::Counts difference(const ShareMount::Counts& a, const ShareMount::Counts& b)
{
    // Element-wise difference over the per-kind share counts, e.g. {9, 4} minus {6, 4} gives {3,
    // 0}.
    ShareMount::Counts d{};
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = a[i] - b[i];
    return d;
}

// Calls made by work that is not the operation measured (setting up, closing
// what the last operation opened): the program's, and the stand-in's.
SystemCalls::Counts& uncountedCalls()
{
    // Running total that only uncounted() grows; readers use only its growth between two
    // snapshots, never its absolute value.
    static SystemCalls::Counts calls;
    return calls;
}

ShareMount::Counts& uncountedShareCalls()
{
    static ShareMount::Counts calls{};
    return calls;
}

// The stand-in whose calls the operation now running counts.
const ShareMount*& countedShare()
{
    // Set by the registered wrapper for one run and reset to nullptr after it, so uncounted()
    // called outside a run counts no share calls.
    static const ShareMount* share = nullptr;
    return share;
}

// System calls of each kind made while `body` ran, per operation, as the
// benchmark's counters: the same figures on every machine.
void countCalls(benchmark::State& state, const SystemCalls::Counts& before,
                const SystemCalls::Counts& excluded)
{
    // Calls since `before`, less what uncounted() added over the same span. With 100 reads before,
    // 130 now, and the uncounted total grown from 5 to 15, the line gets 20 reads.
    const SystemCalls::Counts made =
        difference(difference(SystemCalls::counts(), before), difference(uncountedCalls(), excluded));
    const std::pair<const char*, long long> kinds[] = {
        {"opens", made.opens}, {"reads", made.reads}, {"writes", made.writes}, {"flushes", made.flushes},
        {"locks", made.locks}, {"stats", made.stats}, {"names", made.names}};
    for (const auto& [kind, calls] : kinds)
        state.counters[kind] = benchmark::Counter(double(calls), benchmark::Counter::kAvgIterations);
}

void countShareCalls(benchmark::State& state, const ShareMount& share, const ShareMount::Counts& before,
                     const ShareMount::Counts& excluded)
{
    // Settled first so calls the mount is still answering for this body land in this run's figures
    // and not in the next run's.
    share.settle();
    const ShareMount::Counts made =
        difference(difference(share.counts(), before), difference(uncountedShareCalls(), excluded));
    for (std::size_t i = 0; i < made.size(); ++i)
        state.counters[std::string("share.") + ShareCalls::kNames[i]] =
            benchmark::Counter(double(made[i]), benchmark::Counter::kAvgIterations);
}

double minOf(const std::vector<double>& values)
{
    // Registered as the "min" statistic; an empty set of repetitions gives 0 instead of
    // dereferencing end().
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

} // namespace

TeeTimeRecord bookingOf(const FileSet& files, int course, qint32 number)
{
    TeeTimeRecord booking;
    // A non-empty FileError means the read failed, and a default record is returned instead of a
    // partly filled one.
    if (files.readBooking(course, number, booking))
        return {};
    return booking;
}

TeeTimeRecord newBooking(const Club& club)
{
    TeeTimeRecord booking;
    booking.memberCode = club.memberViewCode;
    booking.memberClass = 1;
    booking.day = club.appendDay;
    booking.teeTime = 1064;
    booking.players = 4;
    booking.carts = 2;
    booking.firstName = QStringLiteral("MARY");
    booking.name1 = QStringLiteral("BENCHMARK");
    booking.name2 = QStringLiteral("SMITH");
    booking.name3 = QStringLiteral("JONES");
    booking.name4 = QStringLiteral("BROWN");
    return booking;
}

void say(const QString& text)
{
    // Flushed at once so these lines come out in order with the benchmark library's own output.
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

void uncounted(const std::function<void()>& work)
{
    const SystemCalls::Counts before = SystemCalls::counts();
    // Share calls are set aside only while a registered run with a ShareMount is in progress.
    const ShareMount* share = countedShare();
    // What the stand-in is still answering belongs to the operation before.
    if (share)
        share->settle();
    const ShareMount::Counts shareBefore = share ? share->counts() : ShareMount::Counts{};
    work();
    const SystemCalls::Counts made = difference(SystemCalls::counts(), before);
    // Adds `made` to the running total by subtracting its negation.
    uncountedCalls() = difference(uncountedCalls(), difference({}, made));
    if (share) {
        // Settled again so calls the work set off, but the mount answers later, are still charged
        // to the uncounted work.
        share->settle();
        const ShareMount::Counts shareMade = difference(share->counts(), shareBefore);
        for (std::size_t i = 0; i < shareMade.size(); ++i)
            uncountedShareCalls()[i] += shareMade[i];
    }
}

benchmark::internal::Benchmark* registerBenchmark(const Club& club, const char* name, int operations,
                                                  int repetitions,
                                                  std::function<void(benchmark::State&)> body,
                                                  const ShareMount* share)
{
    // Quick runs take one fiftieth of the operations, at least one: 10000 gives 200 and 50 gives
    // 1. Quick runs also use two repetitions. Only aggregates are reported, with the extra "min"
    // statistic, in real time and in microseconds.
    return benchmark::RegisterBenchmark(name,
                                        [body = std::move(body), share](benchmark::State& state) {
                                            // Set before the snapshots are taken, so uncounted()
                                            // calls made inside body see the mount. The two
                                            // running totals snapshotted here serve as `excluded`.
                                            countedShare() = share;
                                            if (share)
                                                share->settle();
                                            const SystemCalls::Counts before = SystemCalls::counts();
                                            const SystemCalls::Counts excluded = uncountedCalls();
                                            const ShareMount::Counts shareBefore =
                                                share ? share->counts() : ShareMount::Counts{};
                                            const ShareMount::Counts shareExcluded = uncountedShareCalls();
                                            body(state);
                                            countCalls(state, before, excluded);
                                            if (share)
                                                countShareCalls(state, *share, shareBefore, shareExcluded);
                                            countedShare() = nullptr;
                                        })
        ->Iterations(club.quick ? std::max(1, operations / 50) : operations)
        ->Repetitions(club.quick ? 2 : repetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", minOf)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}
