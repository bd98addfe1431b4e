#pragma once

// What the local lines and the file-server lines of brindlee-bench share: the
// generated club, and how an operation is registered, timed and counted.

#include "data/fileset.h"
#include "data/systemcalls.h"
#include "democlub/democlub.h"
#include "sharemount.h"
#include "sqlitepeer.h"

#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

struct Club
{
    bool quick = false;
    QTemporaryDir dir;
    QTemporaryDir savedOrders; // this workstation's saved index orders
    ClubDataSummary summary;
    FileSet files;
    SqlitePeer sqlite;
    PlayingDay sheetDay;                // the last season's busiest Saturday
    qint32 appendDay = 0;               // a week before the last season ends: where new bookings go
    qint16 memberViewCode = 0;          // a lady member: weekend mornings are restricted for her class
    std::vector<qint32> rewriteNumbers; // bookings of the sheet day, course 1
    qint64 appended = 0;
};

// A booking the benchmark knows is there; a read error reads as an empty record
// and shows up in the self-checks.
TeeTimeRecord bookingOf(const FileSet& files, int course, qint32 number);
void say(const QString& text);
// The booking that goes in: a member's foursome with two carts, for the day
// new bookings go to.
TeeTimeRecord newBooking(const Club& club);

// Runs `work` without counting its system calls, nor the calls it makes of
// the stand-in whose calls are being counted: setting up, closing what the
// last operation opened.
void uncounted(const std::function<void()>& work);

// Registers one operation. Full runs repeat enough to give a stable median;
// quick runs only prove that every operation runs. The system calls of each
// kind become the line's counters; with `share`, the calls the stand-in
// answered too ("share.<kind>").
benchmark::internal::Benchmark* registerBenchmark(const Club& club, const char* name, int operations,
                                                  int repetitions,
                                                  std::function<void(benchmark::State&)> body,
                                                  const ShareMount* share = nullptr);
