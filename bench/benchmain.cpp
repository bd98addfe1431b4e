// brindlee-bench: how fast the desk operations are on ten years of a club's
// data, with SQLite on the same bookings as the point of reference.
//
//   brindlee-bench [--quick] [--keep] [Google Benchmark flags]
//
// --quick  one short season and two repetitions: proves the program works.
// --keep   leave the generated club folder in place (its path is printed).

#include "benchkit.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "data/indexes.h"
#include "data/recordcodec.h"
#include "data/systemcalls.h"
#include "democlub/democlub.h"
#include "members/memberlookup.h"
#include "sharebench.h"
#include "sqlitepeer.h"
#include "summaryreporter.h"
#include "teesheet/sheet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Bytes in binary megabytes with one decimal: 3,145,728 bytes gives "3.0 MB".
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + u" MB";
}

QString dayText(qint32 day)
{
    // Long date followed by the day-number text in brackets, as printed in the set-up lines.
    return longDateText(day) + u" (" + dayNumberToDateText(day) + u')';
}

// Everything the timings rest on is checked first: what the program reads back
// from the folder must be what was written, and SQLite must hold the same.
QString check(Club& club)
{
    // Returns the first mismatch as a message, or an empty string when every check passes. setUp
    // returns this result, so any message stops main before anything is timed.
    const ClubDataSummary& s = club.summary;
    FileSet& files = club.files;
    if (files.memberCount() != s.members)
        return QStringLiteral("member file holds %1 records, %2 written")
            .arg(files.memberCount())
            .arg(s.members);
    // Both courses are checked the same way; i = c - 1 picks each course's figures from the
    // summary arrays.
    for (int c = 1; c <= 2; ++c) {
        const auto i = static_cast<size_t>(c - 1);
        if (files.teeCount(c) != s.bookings[i] ||
            static_cast<qint64>(files.teeIndex(c).size()) != s.bookings[i])
            return QStringLiteral("course %1: %2 bookings in the file, %3 in the index, %4 written")
                .arg(c)
                .arg(files.teeCount(c))
                .arg(files.teeIndex(c).size())
                .arg(s.bookings[i]);
        const TeeIndex& index = files.teeIndex(c);
        // Only day order is required. Entries of the same day may come in any order, which is why
        // later checks compare a day's bookings as sets.
        if (!std::is_sorted(index.begin(), index.end(),
                            [](const TeeEntry& a, const TeeEntry& b) { return a.day < b.day; }))
            return QStringLiteral("course %1: the booking index is not in day order").arg(c);
        if (files.restrictionCount(c) != s.eventDays[i])
            return QStringLiteral("course %1: %2 event dates, %3 written")
                .arg(c)
                .arg(files.restrictionCount(c))
                .arg(s.eventDays[i]);
        QByteArray first;
        // Record 1 is decoded and re-encoded; any field the codec loses or alters shows up as a
        // byte difference.
        if (const FileError e = files.teeFile(c).read(1, first))
            return QStringLiteral("course %1: %2").arg(c).arg(e.message());
        if (RecordCodec::encode(RecordCodec::decode<TeeTimeRecord>(first)) != first)
            return QStringLiteral("course %1: the first booking does not read back byte for byte").arg(c);
    }
    // Every generated member code must be findable through the code index.
    for (const qint16 code : s.memberCodes) {
        if (!files.findMemberByCode(code))
            return QStringLiteral("member %1 not found by code").arg(code);
    }

    const PlayingDay& day = club.sheetDay;
    for (int c = 1; c <= 2; ++c) {
        const auto i = static_cast<size_t>(c - 1);
        const std::vector<qint32> numbers = files.bookingsOfDay(c, day.day);
        // The index must list exactly the active plus cancelled bookings the generator wrote for
        // the sheet day.
        if (static_cast<int>(numbers.size()) != day.active[i] + day.cancelled[i])
            return QStringLiteral("course %1: %2 bookings on the sheet day, %3 written")
                .arg(c)
                .arg(numbers.size())
                .arg(day.active[i] + day.cancelled[i]);
        // The operator view must count the same active and cancelled bookings and have rows. It
        // must show an event exactly when one was written.
        const TeeSheet sheet = buildTeeSheet(files, c, day.day, {EntryMode::Operator, FileSet::kGuestCode});
        if (sheet.error || sheet.state.activeCount != day.active[i] ||
            sheet.state.cancellationCount != day.cancelled[i] || sheet.rows.empty() ||
            sheet.event.has_value() != day.event[i])
            return QStringLiteral(
                       "course %1: the sheet shows %2 active and %3 cancelled bookings, %4 and %5 written")
                .arg(c)
                .arg(sheet.state.activeCount)
                .arg(sheet.state.cancellationCount)
                .arg(day.active[i])
                .arg(day.cancelled[i]);
        const std::vector<TeeTimeRecord> peer = club.sqlite.bookingsOfDay(c, day.day);
        if (peer.size() != numbers.size())
            return QStringLiteral("course %1: SQLite finds %2 bookings on the sheet day, the files %3")
                .arg(c)
                .arg(peer.size())
                .arg(numbers.size());
        // The index keeps a day's bookings in the order its sort leaves them,
        // SQLite in record order: compare them as sets.
        auto keys = [](const std::vector<TeeTimeRecord>& records) {
            QStringList list;
            for (const TeeTimeRecord& r : records)
                list << QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(r.teeTime)
                            .arg(r.memberCode)
                            .arg(r.players)
                            .arg(r.status.text, r.name1);
            list.sort();
            return list;
        };
        // Read one record at a time in index order; `ours` is reused below for the comparison with
        // the day read in runs.
        std::vector<TeeTimeRecord> ours;
        for (const qint32 n : numbers)
            ours.push_back(bookingOf(files, c, n));
        if (keys(ours) != keys(peer))
            return QStringLiteral("course %1: SQLite and the files hold different bookings on the sheet day")
                .arg(c);
        // The day read in runs is the same as record by record, in index order.
        FileSet::DayBookings inRuns;
        if (const FileError e = files.readBookingsOfDay(c, day.day, inRuns))
            return QStringLiteral("course %1: %2").arg(c).arg(e.message());
        bool same = inRuns.bookings.size() == numbers.size();
        // Record numbers must match position by position, and each raw record must equal the one
        // read on its own.
        for (std::size_t k = 0; same && k < numbers.size(); ++k)
            same = inRuns.bookings[k].recordNumber == numbers[k] &&
                   inRuns.bookings[k].booking.raw == ours[k].raw;
        if (!same)
            return QStringLiteral("course %1: the day read in runs differs from the records one by one")
                .arg(c);
    }
    // A name lookup lists what SQLite's LIKE finds, and nothing for a prefix no name has.
    QStringList lookedUp = memberLookup(files, QStringLiteral("SM")).lines;
    QStringList liked = club.sqlite.memberLookup(QStringLiteral("SM"));
    lookedUp.sort();
    liked.sort();
    // The isEmpty test keeps two empty lists from passing: the generated club must have names
    // beginning with SM.
    if (lookedUp.isEmpty() || lookedUp != liked)
        return QStringLiteral("the name lookup lists %1 members for SM, SQLite %2")
            .arg(lookedUp.size())
            .arg(liked.size());
    if (!memberLookup(files, QStringLiteral("QZ")).lines.isEmpty() ||
        !club.sqlite.memberLookup(QStringLiteral("QZ")).isEmpty())
        return QStringLiteral("a name lookup found members for QZ");
    // XX must list every member, guest included, so its line count must equal the member file's
    // record count.
    if (memberLookup(files, QStringLiteral("XX")).lines.size() != files.memberCount())
        return QStringLiteral("XX does not list every member");
    return {};
}

QString setUp(Club& club)
{
    if (!club.dir.isValid())
        return QStringLiteral("no temporary folder");
    ClubDataOptions options;
    // Quick runs generate one season, 300 members and 120 playing days; otherwise the generator's
    // defaults apply.
    if (club.quick) {
        options.years = 1;
        options.members = 300;
        options.playingDays = 120;
    }
    QElapsedTimer timer;
    timer.start();
    // Generation time is measured on its own and reported, not benchmarked.
    if (QString e = writeClubData(club.dir.path(), options, club.summary); !e.isEmpty())
        return e;
    const qint64 generated = timer.elapsed();
    const ClubDataSummary& s = club.summary;
    const QString path = club.dir.path();
    say(QStringLiteral("Club folder %1 (%2 season%3 from %4, seed %5), written in %6 s:")
            .arg(path)
            .arg(options.years)
            .arg(options.years == 1 ? QString() : QStringLiteral("s"))
            .arg(options.firstYear)
            .arg(options.seed)
            .arg(double(generated) / 1000.0, 0, 'f', 1));
    // Size of one file in the club folder, formatted by megabytes().
    auto size = [&](const QString& name) {
        return megabytes(QFileInfo(path + u'/' + name).size());
    };
    say(QStringLiteral("  %1  %2 members (guest included)  %3")
            .arg(FileSet::kMembersFile, -11)
            .arg(s.members)
            .arg(size(FileSet::kMembersFile)));
    for (int c = 1; c <= 2; ++c) {
        const auto i = static_cast<size_t>(c - 1);
        say(QStringLiteral("  %1  %2 bookings, %3 cancelled  %4")
                .arg(FileSet::teeFileName(c), -11)
                .arg(s.bookings[i])
                .arg(s.cancelled[i])
                .arg(size(FileSet::teeFileName(c))));
        say(QStringLiteral("  %1  %2 event dates")
                .arg(FileSet::restrictionFileName(c), -11)
                .arg(s.eventDays[i]));
    }
    say(QStringLiteral("  all files  %1").arg(megabytes(s.bytes)));

    // The set the operations run on sorts its indexes itself, so that
    // buildTeeIndex times the sort.
    club.files.setSavedTeeOrder(SavedTeeOrder(QString()));
    // openFileSet returns a FileError that is non-empty on failure and carries the path it failed
    // on.
    if (const FileError e = club.files.openFileSet(path))
        return QStringLiteral("open: %1 %2").arg(e.message(), e.path);
    // This workstation has opened the club before: its index orders are saved.
    {
        // A second set opened with the saved-order folder writes the orders there. It is closed at
        // the end of the block, so the timed opens find the orders already saved.
        FileSet before;
        before.setSavedTeeOrder(SavedTeeOrder(club.savedOrders.path()));
        if (const FileError e = before.openFileSet(path))
            return QStringLiteral("open: %1 %2").arg(e.message(), e.path);
    }

    timer.restart();
    const QString sqlitePath = path + u"/peer.sqlite";
    // The SQLite file lives in the club folder, so it goes with the folder unless --keep is given.
    // It is loaded from the opened files.
    if (QString e = club.sqlite.open(sqlitePath); !e.isEmpty())
        return QStringLiteral("SQLite: %1").arg(e);
    if (QString e = club.sqlite.load(club.files); !e.isEmpty())
        return QStringLiteral("SQLite: %1").arg(e);
    say(QStringLiteral("SQLite peer %1: %2 bookings, index on (course, day), %3, loaded in %4 s")
            .arg(sqlitePath)
            .arg(s.bookings[0] + s.bookings[1])
            .arg(megabytes(QFileInfo(sqlitePath).size()))
            .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));

    // The busiest Saturday; of equally busy ones the nearest to midsummer.
    const PlayingDay* busiest = nullptr;
    // Position of the middle of the last season, used to break ties between equally busy
    // Saturdays.
    const auto middle = static_cast<std::ptrdiff_t>(s.lastSeason.size() / 2);
    auto load = [](const PlayingDay& d) {
        return d.active[0] + d.active[1];
    };
    auto distance = [&](const PlayingDay& d) {
        // Pointer difference gives d's position in lastSeason, measured from the middle: with 120
        // days the middle is 60, and day 57 is 3 away.
        return std::abs(&d - s.lastSeason.data() - middle);
    };
    for (const PlayingDay& d : s.lastSeason) {
        // Weekday 6 is the Saturday of the comment above. A busier day wins, and an equally busy
        // one wins only when it is nearer the middle.
        if (weekdayOf(d.day) == 6 && (!busiest || load(d) > load(*busiest) ||
                                      (load(d) == load(*busiest) && distance(d) < distance(*busiest))))
            busiest = &d;
    }
    // At least eight days are needed because the append day is read at size - 8.
    if (!busiest || s.lastSeason.size() < 8)
        return QStringLiteral("the last season is too short");
    club.sheetDay = *busiest;
    // Eighth day from the end: with 120 playing days, index 112.
    club.appendDay = s.lastSeason[s.lastSeason.size() - 8].day;
    // Walks the code index in its order and takes the first member whose class is 1; if none is
    // found, memberViewCode stays 0.
    for (const CodeEntry& entry : club.files.codeIndex()) {
        MemberRecord member;
        if (club.files.readMember(entry.recordNumber, member))
            return QStringLiteral("a member cannot be read");
        if (member.memberClass == 1) {
            club.memberViewCode = entry.code;
            break;
        }
    }
    // Course 1 record numbers of the sheet day; rewriteBooking rewrites the first of them.
    club.rewriteNumbers = club.files.bookingsOfDay(1, club.sheetDay.day);
    const PlayingDay& d = club.sheetDay;
    say(QStringLiteral(
            "Sheet day %1: course 1 %2 active + %3 cancelled%4, course 2 %5 + %6%7; member view: member %8")
            .arg(dayText(d.day))
            .arg(d.active[0])
            .arg(d.cancelled[0])
            .arg(d.event[0] ? QStringLiteral(", event") : QString())
            .arg(d.active[1])
            .arg(d.cancelled[1])
            .arg(d.event[1] ? QStringLiteral(", event") : QString())
            .arg(club.memberViewCode));
    say(QStringLiteral("New bookings go to %1\n").arg(dayText(club.appendDay)));
    // The checks run after everything above is in place, so they cover the SQLite peer too.
    return check(club);
}

// The peak resident memory of `brindlee-admin ARGS` in KiB (its output is
// dropped); -1 when it could not be run or failed.
long peakResidentOfAdmin(const QStringList& args)
{
    // `words` owns the bytes argv points into, so it must outlive execv; BRINDLEE_ADMIN_PATH is
    // the program run.
    std::vector<QByteArray> words = {QByteArray(BRINDLEE_ADMIN_PATH)};
    for (const QString& arg : args)
        words.push_back(QFile::encodeName(arg));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // A fork failure returns -1 like any other failure.
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // The child sends its standard output to /dev/null and runs the program. If execv returns,
        // the child exits with 127, which the parent reads as a failure.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    // wait4 waits for this child and fills in its resource usage; a wait error, a signal or a
    // non-zero exit all give -1.
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    // On Linux ru_maxrss is in kilobytes; main divides it by 1024 to print MiB.
    return usage.ru_maxrss;
}

// Asks the kernel to forget the cached pages of the club's files. They were
// flushed when written, so nothing is lost; the next read goes to the disk.
bool evictFromPageCache(const QString& folder)
{
    const QString names[] = {
        FileSet::kSettingsFile,  FileSet::kMembersFile,           FileSet::teeFileName(1),
        FileSet::teeFileName(2), FileSet::restrictionFileName(1), FileSet::restrictionFileName(2),
        FileSet::kCartsFile};
    for (const QString& name : names) {
        // A file that cannot be opened stops the eviction, which then returns false.
        const int fd = ::open(QFile::encodeName(folder + u'/' + name).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        // fdatasync writes any dirty pages first, since the kernel keeps those; length 0 makes the
        // advice cover the whole file.
        const bool done = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
        ::close(fd);
        if (!done)
            return false;
    }
    return true;
}

// Registers every local operation. The library runs them in this order, so the writing operations
// at the end follow all the reads.
void registerAll(Club& club)
{
    FileSet& files = club.files;
    const QString path = club.dir.path();
    const qint32 day = club.sheetDay.day;

    // Only the open is timed and counted: the set opened before is closed
    // while the clock stands. A workstation opening the club again keeps its
    // saved index orders; the first open saves them.
    const QString savedOrders = club.savedOrders.path();
    // What precedes each timed open: nothing, saved orders made out of date, or the files' pages
    // dropped from the cache.
    enum class Before { Nothing, OrdersOutOfDate, PagesDropped };
    const auto openRepeatedly = [path](benchmark::State& state, const QString& savedOrderDirectory,
                                       Before before) {
        // Held in an optional so each iteration builds a fresh FileSet. emplace destroys the
        // previous one inside uncounted(), which keeps its closing out of the counts.
        std::optional<FileSet> opened;
        for (auto _ : state) {
            state.PauseTiming();
            bool ready = true;
            uncounted([&] {
                opened.emplace();
                opened->setSavedTeeOrder(SavedTeeOrder(savedOrderDirectory));
                // Cuts 8 bytes off each saved order file. The `&& ready` comes last so every file
                // is cut even after one cut fails.
                if (before == Before::OrdersOutOfDate) {
                    // Each saved order a word short: read and turned down,
                    // as after a booking on each course elsewhere.
                    for (const QFileInfo& saved : QDir(savedOrderDirectory).entryInfoList(QDir::Files))
                        ready = QFile::resize(saved.filePath(), saved.size() - 8) && ready;
                }
            });
            // The eviction's result replaces `ready`; it runs while the timer is paused.
            if (before == Before::PagesDropped)
                ready = evictFromPageCache(path);
            state.ResumeTiming();
            // A non-empty FileError, or files that could not be made ready, ends the run with an
            // error instead of timing a partial open.
            if (!ready || opened->openFileSet(path)) {
                state.SkipWithError("openFileSet failed, or the files could not be made ready");
                break;
            }
            // Touches course 2's index so the open's result counts as used.
            benchmark::DoNotOptimize(opened->teeIndex(2).data());
        }
        // The last set opened is closed after the loop, outside the counts.
        uncounted([&opened] { opened.reset(); });
    };
    // One operation and ten repetitions: one open per repetition. Quick runs still do one open per
    // repetition, over two repetitions.
    registerBenchmark(club, "openFileSet", 1, 10, [openRepeatedly, savedOrders](benchmark::State& state) {
        openRepeatedly(state, savedOrders, Before::Nothing);
    });
    // The open after another workstation booked on both courses: every index
    // sorted, and its order saved again.
    registerBenchmark(club, "openFileSet/sorted", 1, 10,
                      [openRepeatedly, savedOrders](benchmark::State& state) {
                          openRepeatedly(state, savedOrders, Before::OrdersOutOfDate);
                      });
    // The first open of the morning: the files' pages are dropped from the
    // page cache before each open, so the open reads them from the disk, and
    // sorts every index (no saved orders).
    registerBenchmark(club, "openFileSet/coldCache", 1, 10, [openRepeatedly](benchmark::State& state) {
        openRepeatedly(state, QString(), Before::PagesDropped);
    });
    // Rebuilds course 1's index from the already opened set on each iteration.
    registerBenchmark(club, "buildTeeIndex/course1", 1, 10, [&files](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(files.buildTeeIndex(1));
    });
    registerBenchmark(club, "buildMemberIndexes", 20, 10, [&files](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(files.buildMemberIndexes());
    });

    struct View
    {
        const char* name;
        int course;
        SheetView view;
    };
    // The operator views use the guest code; the member views use the member chosen in setUp.
    const View views[] = {
        {"buildTeeSheet/course1/operator", 1, {EntryMode::Operator, FileSet::kGuestCode}},
        {"buildTeeSheet/course2/operator", 2, {EntryMode::Operator, FileSet::kGuestCode}},
        {"buildTeeSheet/course1/member", 1, {EntryMode::Member, club.memberViewCode}},
        {"buildTeeSheet/course2/member", 2, {EntryMode::Member, club.memberViewCode}},
    };
    for (const View& v : views) {
        // `v` is copied into each lambda, so the local views array may be gone before the runs
        // start; `files` refers to main's club.
        registerBenchmark(club, v.name, 100, 10, [&files, v, day](benchmark::State& state) {
            for (auto _ : state) {
                const TeeSheet sheet = buildTeeSheet(files, v.course, day, v.view);
                if (sheet.error || sheet.rows.empty()) {
                    state.SkipWithError("the sheet was not built");
                    break;
                }
                benchmark::DoNotOptimize(sheet.rows.data());
            }
        });
    }

    // A weekday set for random order: the first build of such a day writes
    // every booking whose time changes back to the file, one flushed write
    // each. Every iteration takes a Wednesday not built before.
    std::vector<qint32> wednesdays;
    // Weekday 3 days of the last season, in season order.
    for (const PlayingDay& d : club.summary.lastSeason) {
        if (weekdayOf(d.day) == 3)
            wednesdays.push_back(d.day);
    }
    // `used` is shared by every copy of the lambda and survives between repetitions, so each
    // repetition continues with the next unbuilt Wednesday. A full run needs 10 × 3 = 30
    // Wednesdays, a quick run 1 × 2 = 2.
    registerBenchmark(club, "buildTeeSheet/course1/randomOrderFirstBuild", 10, 3,
                      [&files, wednesdays, used = std::make_shared<std::size_t>(0)](benchmark::State& state) {
                          std::size_t& next = *used;
                          // Course 1's Wednesday sort flag is switched on for this run and
                          // restored from `kept` at the end.
                          DayOrder& flag = files.settings().course(1).sortDays[3];
                          const DayOrder kept = flag;
                          flag.set(true);
                          long long retimed = 0;
                          for (auto _ : state) {
                              if (next >= wednesdays.size()) {
                                  state.SkipWithError("no Wednesday left that was not built before");
                                  break;
                              }
                              const TeeSheet sheet = buildTeeSheet(
                                  files, 1, wednesdays[next++], {EntryMode::Operator, FileSet::kGuestCode});
                              // A build that re-times nothing counts as a failure, since the line
                              // would then not measure the rewrites.
                              if (sheet.error || sheet.retimedRecords == 0) {
                                  state.SkipWithError("the day was not re-timed");
                                  break;
                              }
                              retimed += sheet.retimedRecords;
                          }
                          flag = kept;
                          // Average number of records written back per build.
                          state.counters["rewritten"] =
                              benchmark::Counter(double(retimed), benchmark::Counter::kAvgIterations);
                      });

    registerBenchmark(club, "findMemberByCode", 10000, 10,
                      [&files, codes = club.summary.memberCodes](benchmark::State& state) {
                          std::size_t next = 0;
                          for (auto _ : state) {
                              // Cycles through every generated code and starts over after the
                              // last.
                              const auto found = files.findMemberByCode(codes[next++ % codes.size()]);
                              if (!found) {
                                  state.SkipWithError("a member's code was not found");
                                  break;
                              }
                              benchmark::DoNotOptimize(found->record.lastName.data());
                          }
                      });
    // A prefix many members share, one nobody's name begins with, and "XX",
    // which lists every member.
    for (const char* text : {"memberLookup/SM", "memberLookup/QZ", "memberLookup/XX"}) {
        // The text after the slash: "SM", "QZ" or "XX".
        const QString typed = QString::fromLatin1(std::strchr(text, '/') + 1);
        // XX, which lists every member, runs 200 operations; the other two run 2000.
        registerBenchmark(club, text, typed == u"XX" ? 200 : 2000, 10,
                          [&files, typed](benchmark::State& state) {
                              for (auto _ : state) {
                                  const MemberLookupResult result = memberLookup(files, typed);
                                  // Only QZ may list nothing; an empty list for SM or XX ends the
                                  // run.
                                  if (result.error || (result.lines.isEmpty() && typed != u"QZ")) {
                                      state.SkipWithError("no member listed");
                                      break;
                                  }
                                  benchmark::DoNotOptimize(result.lines.constData());
                              }
                          });
    }
    // SQLite's counterpart of memberLookup/SM, paired with it in main's peers map.
    registerBenchmark(club, "sqlite/memberLookup/SM", 2000, 10, [&club](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(club.sqlite.memberLookup(QStringLiteral("SM")).constData());
    });

    // Only the index lookup of course 1's sheet-day record numbers; no record is read.
    registerBenchmark(club, "bookingsOfDay", 100000, 10, [&files, day](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(files.bookingsOfDay(1, day).data());
    });
    // The same day's bookings read from the file; an error or an empty day ends the run.
    registerBenchmark(club, "readBookingsOfDay", 2000, 10, [&files, day](benchmark::State& state) {
        for (auto _ : state) {
            FileSet::DayBookings bookings;
            if (files.readBookingsOfDay(1, day, bookings) || bookings.bookings.empty()) {
                state.SkipWithError("the day's bookings were not read");
                break;
            }
            benchmark::DoNotOptimize(bookings.bookings.data());
        }
    });
    registerBenchmark(club, "sqlite/bookingsOfDay", 2000, 10, [&club, day](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(club.sqlite.bookingsOfDay(1, day).data());
    });

    // One booking, built once and copied into the append and insert lambdas.
    const TeeTimeRecord booking = newBooking(club);
    const qint32 appendDay = club.appendDay;

    // What every append pays besides the write: the index sort with one new
    // entry, which moves only the entries of later days; and the sort of the
    // whole index, as an open does it.
    registerBenchmark(club, "sortTeeIndex/afterAppend", 200, 10,
                      [&files, appendDay](benchmark::State& state) {
                          TeeIndex index;
                          for (auto _ : state) {
                              state.PauseTiming();
                              // The index is copied and the new entry added while the timer is
                              // paused. The entry's record number is one past the index size, and
                              // its day is the append day.
                              index = files.teeIndex(1);
                              index.push_back({static_cast<qint32>(index.size()) + 1, appendDay});
                              state.ResumeTiming();
                              // Called with the position of the appended entry, which is the last
                              // one.
                              sortTeeIndex(index, index.size() - 1);
                          }
                          benchmark::DoNotOptimize(index.data());
                      });
    registerBenchmark(club, "sortTeeIndex/whole", 10, 10, [&files](benchmark::State& state) {
        // The entries in record order, as an open reads them from the file.
        TeeIndex inFileOrder(files.teeIndex(1).size());
        for (const TeeEntry& entry : files.teeIndex(1))
            inFileOrder[static_cast<std::size_t>(entry.recordNumber - 1)] = entry;
        TeeIndex index;
        for (auto _ : state) {
            state.PauseTiming();
            // Each iteration sorts a fresh copy of the record-order index; making the copy is not
            // timed.
            index = inFileOrder;
            state.ResumeTiming();
            sortTeeIndex(index);
        }
        benchmark::DoNotOptimize(index.data());
    });
    registerBenchmark(club, "rewriteBooking", 50, 5, [&club](benchmark::State& state) {
        // Rewrites the first sheet-day booking with its own contents, so the file's data stays the
        // same however many iterations run.
        const qint32 number = club.rewriteNumbers.front();
        TeeTimeRecord same;
        // Reading the record is kept out of the counts.
        uncounted([&] { same = bookingOf(club.files, 1, number); });
        for (auto _ : state) {
            if (club.files.rewriteBooking(1, number, same)) {
                state.SkipWithError("rewriteBooking failed");
                break;
            }
        }
    });
    registerBenchmark(club, "appendBooking", 50, 5, [&club, booking](benchmark::State& state) {
        for (auto _ : state) {
            qint32 number = 0;
            // A non-empty FileError stops the run.
            if (club.files.appendBooking(1, booking, number)) {
                state.SkipWithError("appendBooking failed");
                break;
            }
            // Each successful append is counted, and checkAppends checks the total.
            ++club.appended;
        }
    });
    registerBenchmark(club, "sqlite/insert", 50, 5, [&club, booking](benchmark::State& state) {
        // Row numbers start after course 1's generated bookings and rise by one per insert within
        // a run.
        qint64 number = club.summary.bookings[0];
        for (auto _ : state) {
            if (!club.sqlite.insert(1, ++number, booking)) {
                state.SkipWithError("SQLite insert failed");
                break;
            }
        }
    });
}

// After the appends: every one is in the file and in the index, in day order.
QString checkAppends(Club& club)
{
    FileSet& files = club.files;
    // Course 1 should hold the generated bookings plus every append counted by appendBooking.
    const qint64 expected = club.summary.bookings[0] + club.appended;
    const TeeIndex& index = files.teeIndex(1);
    if (files.teeCount(1) != expected || static_cast<qint64>(index.size()) != expected)
        return QStringLiteral("after %1 appends the file holds %2 bookings and the index %3, %4 expected")
            .arg(club.appended)
            .arg(files.teeCount(1))
            .arg(index.size())
            .arg(expected);
    if (!std::is_sorted(index.begin(), index.end(),
                        [](const TeeEntry& a, const TeeEntry& b) { return a.day < b.day; }))
        return QStringLiteral("the booking index is out of day order after the appends");
    // dayRange gives the index entries of the append day. Every append went to that day, and
    // appended records have numbers above the generated count.
    const auto [first, last] = dayRange(index, club.appendDay);
    const auto appendedThere = std::count_if(
        first, last, [&](const TeeEntry& e) { return e.recordNumber > club.summary.bookings[0]; });
    if (appendedThere != club.appended)
        return QStringLiteral("%1 of %2 appended bookings are listed on their day")
            .arg(appendedThere)
            .arg(club.appended);
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    Club club;
    // --quick and --keep are taken out; every other argument goes to the benchmark library, which
    // sees argv[0] first.
    std::vector<char*> args = {argv[0]};
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            club.quick = true;
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    // argv-style null terminator; `count` does not include it.
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    // Arguments the library did not recognise end the program with status 2.
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;
    // The club folder is deleted when `club` goes out of scope, unless --keep was given.
    club.dir.setAutoRemove(!keep);

    if (const QString e = setUp(club); !e.isEmpty()) {
        std::fprintf(stderr, "brindlee-bench: %s\n", qPrintable(e));
        return 1;
    }
    // Measures brindlee-admin's sheet for course 1 on the sheet day, on the unchanged club, before
    // any operation runs.
    const long resident = peakResidentOfAdmin(
        {QStringLiteral("sheet"), QStringLiteral("--dir"), club.dir.path(), QStringLiteral("--course"),
         QStringLiteral("1"), QStringLiteral("--date"), dayNumberToDateText(club.sheetDay.day)});
    if (resident < 0) {
        std::fprintf(stderr, "brindlee-bench: brindlee-admin sheet failed on the club\n");
        return 1;
    }
    // KiB over 1024: 51200 gives 50.0 MiB.
    say(QStringLiteral("brindlee-admin sheet on this club: peak resident memory %1 MiB\n")
            .arg(double(resident) / 1024.0, 0, 'f', 1));
    // The copies on the file-server stand-in are made before any operation
    // changes the club.
    ShareBench share;
    if (const QString e = share.prepare(club); !e.isEmpty()) {
        std::fprintf(stderr, "brindlee-bench: %s\n", qPrintable(e));
        return 1;
    }
    // The local lines are registered before the share lines, so they run first.
    registerAll(club);
    share.registerAll(club);
    // Maps each operation to the line it is compared with. ShareBench's pairs are added and
    // replace any pair with the same operation name.
    std::map<std::string, std::string> peers = {{"appendBooking", "sqlite/insert"},
                                                {"readBookingsOfDay", "sqlite/bookingsOfDay"},
                                                {"memberLookup/SM", "sqlite/memberLookup/SM"}};
    for (const auto& [operation, peer] : share.peers())
        peers[operation] = peer;
    SummaryReporter reporter(peers);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Goals are reported after all runs, from what the reporter collected.
    share.reportGoals(reporter);
    // Any failed line gives exit status 1. checkAppends runs only after all benchmarks, and a
    // failed check also gives 1.
    if (reporter.failed())
        return 1;
    if (const QString e = checkAppends(club); !e.isEmpty()) {
        std::fprintf(stderr, "brindlee-bench: %s\n", qPrintable(e));
        return 1;
    }
    return 0;
}
