/*
 * Measures the desk's file-based operations with the club's data folder behind a mounted share
 * that delays every call, beside the same operations on SQLite, once for each delay in kDelays.
 * prepare builds one Setup per delay: a server folder holding copies of the club's files and
 * database, two mounts of it (the desk measured and another workstation), program folders whose
 * settings name each mount, and open FileSets and SQLite connections. registerAll then registers
 * paired lines per Setup; several of them consume shared cursors in the Setup, so cancellations
 * only find bookings that earlier saves recorded. peers pairs each line with its SQLite
 * counterpart, and reportGoals checks the first Setup's medians against fixed goals.
 */
#include "sharebench.h"

#include "benchkit.h"
#include "data/conventions.h"
#include "data/recordcodec.h"
#include "members/memberlookup.h"
#include "summaryreporter.h"
#include "teesheet/booking.h"
#include "teesheet/sheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A LAN, and a slow link.
struct Delay
{
    // The start of every line name of this delay, joined to the operation by Setup::name.
    const char* prefix;
    // Given to the mount as the delay each call takes.
    int microseconds;
};
// Each entry gets its own Setup and numbered folder, 1 then 2, in this order; the first is the one
// reportGoals checks.
constexpr Delay kDelays[] = {{"share1ms", 1000}, {"share0.2ms", 200}};

// A free tee time, as freeSlots finds it and the save lines consume it.
struct Slot
{
    qint32 day = 0;
    qint16 time = 0;
};

// Whether files at `folder` can be mapped shared, which SQLite's write-ahead
// log needs for its index; without it a database there keeps a rollback journal.
bool sharedMapsWork(const QString& folder)
{
    // The probe sits inside `folder`, so the mounted file system itself is tested and not the
    // local disk.
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/map-test"));
    // An open that fails counts the same as a map that fails: no shared maps.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool mapped = false;
    // The file is given a full 4096 bytes first, so the mapping covers bytes the file really has.
    if (::ftruncate(fd, 4096) == 0) {
        void* map = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        // Only MAP_FAILED marks failure; a successful map is released at once, since only the
        // answer is kept.
        mapped = map != MAP_FAILED;
        if (mapped)
            ::munmap(map, 4096);
    }
    ::close(fd);
    ::unlink(path.constData());
    return mapped;
}

// A workstation's program folder: the club's settings, naming `dataFolder` as
// the host directory.
QString writeProgramFolder(const QString& clubFolder, const QString& programFolder, const QString& dataFolder)
{
    // An unreadable club settings file returns its error, which prepare treats as a failure.
    QFile club(clubFolder + u'/' + FileSet::kSettingsFile);
    if (!club.open(QIODevice::ReadOnly))
        return club.errorString();
    SettingsRecord settings = RecordCodec::decode<SettingsRecord>(club.readAll());
    // The trailing slash counts toward the 40-character limit; for example
    // "/tmp/bshare-abc123/2/a" becomes 23 characters.
    settings.hostDirectory = dataFolder + u'/';
    if (settings.hostDirectory.size() > 40)
        return QStringLiteral("%1 is too long for a host directory").arg(settings.hostDirectory);
    QFile program(programFolder + u'/' + FileSet::kSettingsFile);
    // A short write fails too, since only exactly SettingsRecord::kLength bytes written count as
    // success.
    if (!program.open(QIODevice::WriteOnly) ||
        program.write(RecordCodec::encode(settings)) != SettingsRecord::kLength)
        return program.errorString();
    // An empty string means the program folder was written.
    return {};
}

// Free times of the last season's last days on course 1 (the day new
// bookings go to left out), as the files hold them now.
std::vector<Slot> freeSlots(const FileSet& files, const Club& club, std::size_t wanted)
{
    std::vector<Slot> times;
    const CourseSettings& course = files.settings().course(1);
    const auto& season = club.summary.lastSeason;
    // Walks the season from its last day backwards; the count is checked only between days, so the
    // last day walked can push it past `wanted`.
    for (auto day = season.rbegin(); day != season.rend() && times.size() < wanted; ++day) {
        if (day->day == club.appendDay)
            continue;
        FileSet::DayBookings bookings;
        // A nonzero answer is a read error; it gives an empty list, so every save line then stops
        // with "no free tee time left".
        if (files.readBookingsOfDay(1, day->day, bookings))
            return {};
        for (int row = 0;; ++row) {
            // Row times are start plus the rounded multiple of the interval: with start 480 and
            // interval 7.5, rows 0 to 3 give 480, 488, 495, 503.
            const auto time = static_cast<qint16>(course.startTime + std::lround(row * course.teeInterval));
            // A zero or negative interval ends the day before any slot is added, so the loop
            // cannot run forever.
            if (time > course.endTime || course.teeInterval <= 0)
                break;
            // Only a booking that is not cancelled takes a time; a cancelled booking leaves its
            // time free.
            const bool taken =
                std::any_of(bookings.bookings.begin(), bookings.bookings.end(), [&](const auto& b) {
                    return !b.booking.isCancelled() && b.booking.teeTime == time;
                });
            if (!taken)
                times.push_back({day->day, time});
        }
    }
    return times;
}

} // namespace

// One delay: the club's data folder behind two mounts of the stand-in, one
// for the desk measured and one for another workstation.
struct ShareBench::Setup
{
    // Set from kDelays; the default empty string is never used for a prepared Setup.
    const char* prefix = "";
    int delayUs = 0;
    QString data;        // the server's folder
    ShareMount desk;     // the desk's mount of it
    ShareMount other;    // another workstation's
    QString deskProgram; // program folders, on the workstations' own disks
    QString otherProgram;
    // Removed with the Setup; openRepeatedly gives each freshly made FileSet this same folder, so
    // it sees the orders the desk saved.
    QTemporaryDir savedOrders; // the desk's saved index orders
    // Opened on deskProgram, so it reaches the data through the desk mount; otherFiles goes
    // through the other mount.
    FileSet files;
    FileSet otherFiles;
    SqlitePeer sqlite;
    SqlitePeer otherSqlite;
    // Set by probing the desk mount, and used for both SQLite connections.
    bool wal = false;
    // Shared by the file and SQLite save lines, each with its own cursor, so both take the same
    // slots in the same order.
    std::vector<Slot> freeTimes;
    std::size_t nextSlot = 0;
    std::size_t nextSqliteSlot = 0;
    // Filled by saveReservation and consumed in order by cancelReservation through nextCancel.
    std::vector<std::pair<qint32, Slot>> saved; // record and where, to cancel
    std::size_t nextCancel = 0;
    std::vector<qint64> sqliteSaved;
    std::size_t nextSqliteCancel = 0;
    // Incremented before every SQLite insert or save in the open, append and save lines, so no
    // number repeats within one Setup.
    qint64 sqliteNumber = 20'000'000; // record numbers SQLite's new bookings take
    // Days of the last season whose weekdayOf is 3; each random-order build consumes one, the file
    // and SQLite sides through separate cursors.
    std::vector<qint32> wednesdays;
    std::size_t nextWednesday = 0;
    std::size_t nextSqliteWednesday = 0;

    // For example prefix "share1ms" and "sqlite/appendBooking" give
    // "share1ms/sqlite/appendBooking".
    std::string name(const char* operation) const { return std::string(prefix) + '/' + operation; }
    // The free time a save takes next, counted by `next`; none when all are taken.
    const Slot* takeFreeTime(std::size_t& next) const
    {
        // Post-increment hands out the current slot, then advances; once all are handed out it
        // answers null and stays there.
        return next < freeTimes.size() ? &freeTimes[next++] : nullptr;
    }
    QString databasePath(const ShareMount& mount) const
    {
        // The same database file, reached through whichever mount is given.
        return mount.path() + QStringLiteral("/peer.sqlite");
    }
};

// Defined here, where Setup is complete, because destroying unique_ptr<Setup> needs its full type.
ShareBench::ShareBench() = default;
ShareBench::~ShareBench() = default;

QString ShareBench::prepare(Club& club)
{
    // A non-empty answer means the share cannot be used here; it is said and an empty answer with
    // no setups comes back, a skip rather than a failure.
    if (const QString missing = shareStandInMissing(); !missing.isEmpty()) {
        say(QStringLiteral("File-server lines skipped: %1\n").arg(missing));
        return {};
    }
    // Mount points short enough for a host directory (40 characters).
    m_root.emplace(QDir::tempPath() + QStringLiteral("/bshare-XXXXXX"));
    if (!m_root->isValid())
        return QStringLiteral("no temporary folder for the file-server lines");
    // The longest host directory is the second Setup's mount with its slash; if that is over 40,
    // none fits.
    if (const QString longest = m_root->path() + QStringLiteral("/2/a/"); longest.size() > 40) {
        say(QStringLiteral("File-server lines skipped: a host directory holds 40 characters, %1 is longer "
                           "(a shorter TMPDIR helps)\n")
                .arg(longest));
        return {};
    }
    const QString clubFolder = club.dir.path();
    int index = 0;
    for (const Delay& delay : kDelays) {
        auto s = std::make_unique<Setup>();
        s->prefix = delay.prefix;
        s->delayUs = delay.microseconds;
        // Each delay gets its own tree: data, desk, other, and the mount points a and b.
        const QString base = m_root->path() + u'/' + QString::number(++index);
        s->data = base + QStringLiteral("/data");
        s->deskProgram = base + QStringLiteral("/desk");
        s->otherProgram = base + QStringLiteral("/other");
        // a and b must exist before they can be mounted on.
        for (const QString& folder : QStringList{s->data, s->deskProgram, s->otherProgram,
                                                 base + QStringLiteral("/a"), base + QStringLiteral("/b")}) {
            if (!QDir().mkpath(folder))
                return QStringLiteral("%1 cannot be made").arg(folder);
        }
        // Only these files go to the server; the settings file does not, as each workstation gets
        // its own in its program folder.
        for (const QString& name :
             {FileSet::kMembersFile, FileSet::teeFileName(1), FileSet::teeFileName(2),
              FileSet::restrictionFileName(1), FileSet::restrictionFileName(2), FileSet::kCartsFile}) {
            if (!QFile::copy(clubFolder + u'/' + name, s->data + u'/' + name))
                return QStringLiteral("%1 cannot be copied to %2").arg(name, s->data);
        }
        if (const QString e = SqlitePeer::copyForDesks(clubFolder + QStringLiteral("/peer.sqlite"),
                                                       s->data + QStringLiteral("/peer.sqlite"));
            !e.isEmpty())
            return QStringLiteral("SQLite: %1").arg(e);
        // Each workstation's program folder names its own mount of the data folder.
        const QString deskMount = base + QStringLiteral("/a");
        const QString otherMount = base + QStringLiteral("/b");
        // mount points at the Setup's own ShareMount; each program folder's settings are written
        // before its mount is made.
        for (const auto& [mount, program, point] : {std::tuple{&s->desk, s->deskProgram, deskMount},
                                                    std::tuple{&s->other, s->otherProgram, otherMount}}) {
            if (const QString e = writeProgramFolder(clubFolder, program, point); !e.isEmpty())
                return e;
            const QString why =
                mount->mount(s->data, point, delay.microseconds, point + QStringLiteral(".calls"));
            if (!why.isEmpty()) {
                // No right to mount here (a container without it): not a failure of the program.
                say(QStringLiteral("File-server lines skipped: %1\n").arg(why));
                // Setups pushed for earlier delays are dropped as well, so the section is skipped
                // whole rather than measured for some delays.
                m_setups.clear();
                return {};
            }
        }
        // The desk keeps saved index orders in its own folder; the other workstation gets an empty
        // path.
        s->files.setSavedTeeOrder(SavedTeeOrder(s->savedOrders.path()));
        s->otherFiles.setSavedTeeOrder(SavedTeeOrder(QString()));
        // A FileError tests true when it holds an error.
        if (const FileError e = s->files.openFileSet(s->deskProgram))
            return QStringLiteral("open on the stand-in: %1 %2").arg(e.message(), e.path);
        if (const FileError e = s->otherFiles.openFileSet(s->otherProgram))
            return QStringLiteral("open on the stand-in: %1 %2").arg(e.message(), e.path);
        // The desk mount is probed; both connections use the result, because both open the same
        // database file.
        s->wal = sharedMapsWork(s->desk.path());
        if (QString e = s->sqlite.openCopy(s->databasePath(s->desk), s->wal); !e.isEmpty())
            return QStringLiteral("SQLite on the stand-in: %1").arg(e);
        if (QString e = s->otherSqlite.openCopy(s->databasePath(s->other), s->wal); !e.isEmpty())
            return QStringLiteral("SQLite on the stand-in: %1").arg(e);
        // Up to 400 free slots from the desk's files as they stand now, before any save line runs.
        s->freeTimes = freeSlots(s->files, club, 400);
        for (const PlayingDay& d : club.summary.lastSeason) {
            if (weekdayOf(d.day) == 3)
                s->wednesdays.push_back(d.day);
        }
        say(QStringLiteral(
                "%1: the data folder %2 through brindlee-sharefs, %3 ms a call, mounted at %4 (the "
                "desk measured) and %5 (another workstation); program folders on the local disk; "
                "SQLite with %6")
                .arg(QString::fromLatin1(s->prefix), s->data)
                .arg(double(delay.microseconds) / 1000.0)
                .arg(s->desk.path(), s->other.path(),
                     s->wal ? QStringLiteral("its write-ahead log")
                            : QStringLiteral("the rollback journal (no shared memory maps there)")));
        // A Setup is kept only after every step above succeeded.
        m_setups.push_back(std::move(s));
    }
    // Ends the printed descriptions with an empty line.
    say(QString());
    return {};
}

std::vector<std::pair<std::string, std::string>> ShareBench::peers() const
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& s : m_setups) {
        // Eleven operations; every one is registered in registerAll both bare and under "sqlite/",
        // so each pair names two real lines.
        for (const char* operation :
             {"openFileSet", "openFileSet/sorted", "buildTeeSheet/course1/operator", "readBookingsOfDay",
              "sheetStamp", "memberLookup/SM", "rewriteBooking", "appendBooking", "saveReservation",
              "cancelReservation", "buildTeeSheet/course1/randomOrderFirstBuild"})
            pairs.emplace_back(s->name(operation), s->name("sqlite/") + operation);
    }
    return pairs;
}

void ShareBench::registerAll(Club& club)
{
    for (const auto& owned : m_setups) {
        Setup* s = owned.get();
        // Server calls are counted on the desk mount only, so work through the other mount does
        // not add to a line's count.
        const ShareMount* counted = &s->desk;
        const auto add = [&](const char* operation, int operations, int repetitions,
                             std::function<void(benchmark::State&)> body) {
            registerBenchmark(club, s->name(operation).c_str(), operations, repetitions, std::move(body),
                              counted);
        };

        // The open: on a workstation that opened the club before, nothing
        // changed since; then after another workstation booked on each course.
        const qint32 appendDay = club.appendDay;
        // Each iteration drops and rebuilds the FileSet with timing paused and calls uncounted, so
        // only openFileSet is measured.
        const auto openRepeatedly = [s, appendDay](benchmark::State& state, bool otherBookedFirst) {
            std::optional<FileSet> opened;
            TeeTimeRecord booking;
            booking.day = appendDay;
            for (auto _ : state) {
                state.PauseTiming();
                bool ready = true;
                uncounted([&] {
                    opened.reset();
                    // When otherBookedFirst, the other workstation appends one booking on each
                    // course; the append runs before `&& ready` is read, so both courses always
                    // book and one failure marks the iteration unready.
                    for (int course = 1; otherBookedFirst && course <= 2; ++course) {
                        qint32 number = 0;
                        ready = !s->otherFiles.appendBooking(course, booking, number) && ready;
                    }
                    opened.emplace();
                    // The same saved-order folder as the desk's FileSet, so the open can use
                    // orders saved earlier.
                    opened->setSavedTeeOrder(SavedTeeOrder(s->savedOrders.path()));
                });
                state.ResumeTiming();
                // A nonzero openFileSet is an error, as is either failed booking; the line stops
                // at its first failure.
                if (!ready || opened->openFileSet(s->deskProgram)) {
                    state.SkipWithError("openFileSet failed, or the other workstation could not book");
                    break;
                }
            }
            // The last FileSet is destroyed outside the counted calls, after the loop.
            uncounted([&opened] { opened.reset(); });
        };
        add("openFileSet", 1, 5, [openRepeatedly](benchmark::State& state) { openRepeatedly(state, false); });
        add("openFileSet/sorted", 1, 5,
            [openRepeatedly](benchmark::State& state) { openRepeatedly(state, true); });
        // SQLite's open: a new connection reads the schema, as the first
        // query after it must; the other workstation inserted first.
        const auto sqliteOpen = [s, appendDay](benchmark::State& state, bool otherBookedFirst) {
            TeeTimeRecord booking;
            booking.day = appendDay;
            for (auto _ : state) {
                if (otherBookedFirst) {
                    state.PauseTiming();
                    // Goes through the other workstation's connection with timing paused; the
                    // number is new for every insert.
                    const bool inserted = s->otherSqlite.insert(1, ++s->sqliteNumber, booking);
                    state.ResumeTiming();
                    if (!inserted) {
                        state.SkipWithError("the other workstation's insert failed");
                        break;
                    }
                }
                // A new connection each iteration, through the desk mount.
                if (const QString e = SqlitePeer::openAndReadSchema(s->databasePath(s->desk)); !e.isEmpty()) {
                    state.SkipWithError(qPrintable(e));
                    break;
                }
            }
        };
        add("sqlite/openFileSet", 10, 5, [sqliteOpen](benchmark::State& state) { sqliteOpen(state, false); });
        add("sqlite/openFileSet/sorted", 10, 5,
            [sqliteOpen](benchmark::State& state) { sqliteOpen(state, true); });

        const qint32 day = club.sheetDay.day;
        // A sheet with an error or no rows stops the line.
        add("buildTeeSheet/course1/operator", 20, 5, [s, day](benchmark::State& state) {
            for (auto _ : state) {
                const TeeSheet sheet =
                    buildTeeSheet(s->files, 1, day, {EntryMode::Operator, FileSet::kGuestCode});
                if (sheet.error || sheet.rows.empty()) {
                    state.SkipWithError("the sheet was not built");
                    break;
                }
                benchmark::DoNotOptimize(sheet.rows.data());
            }
        });
        // What a sheet needs of SQLite: the day's bookings and its event.
        add("sqlite/buildTeeSheet/course1/operator", 20, 5, [s, day](benchmark::State& state) {
            for (auto _ : state) {
                const std::vector<TeeTimeRecord> bookings = s->sqlite.bookingsOfDay(1, day);
                const std::optional<RestrictionRecord> event = s->sqlite.eventOfDay(1, day);
                // Only an empty bookings list fails; a day may have no event.
                if (bookings.empty()) {
                    state.SkipWithError("SQLite found no bookings");
                    break;
                }
                benchmark::DoNotOptimize(bookings.data());
                benchmark::DoNotOptimize(event.has_value());
            }
        });
        add("readBookingsOfDay", 20, 5, [s, day](benchmark::State& state) {
            for (auto _ : state) {
                FileSet::DayBookings bookings;
                if (s->files.readBookingsOfDay(1, day, bookings) || bookings.bookings.empty()) {
                    state.SkipWithError("the day's bookings were not read");
                    break;
                }
                benchmark::DoNotOptimize(bookings.bookings.data());
            }
        });
        add("sqlite/readBookingsOfDay", 20, 5, [s, day](benchmark::State& state) {
            // No check here; an empty result still counts as a measured iteration.
            for (auto _ : state)
                benchmark::DoNotOptimize(s->sqlite.bookingsOfDay(1, day).data());
        });
        // The open sheet's look, every few seconds, for what other
        // workstations changed; here nothing has.
        add("sheetStamp", 100, 5, [s](benchmark::State& state) {
            FileSet::SheetStamp first;
            // The first stamp is taken uncounted; nothing writes between iterations, so any change
            // stops the line.
            uncounted([&] { first = s->files.sheetStamp(1); });
            for (auto _ : state) {
                if (s->files.sheetStamp(1) != first) {
                    state.SkipWithError("the sheet's files changed");
                    break;
                }
            }
        });
        add("sqlite/sheetStamp", 100, 5, [s](benchmark::State& state) {
            qint64 first = 0;
            // The SQLite counterpart of the stamp: the database's data version, expected to stay
            // the same.
            uncounted([&] { first = s->sqlite.dataVersion(); });
            for (auto _ : state) {
                if (s->sqlite.dataVersion() != first) {
                    state.SkipWithError("the database changed");
                    break;
                }
            }
        });
        add("memberLookup/SM", 1000, 5, [s](benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(memberLookup(s->files, QStringLiteral("SM")).lines.constData());
        });
        add("sqlite/memberLookup/SM", 20, 5, [s](benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(s->sqlite.memberLookup(QStringLiteral("SM")).constData());
        });

        // Needs at least one number in rewriteNumbers.
        const qint32 rewritten = club.rewriteNumbers.front();
        add("rewriteBooking", 20, 5, [s, rewritten](benchmark::State& state) {
            TeeTimeRecord same;
            // The record is read once, uncounted; every iteration writes it back unchanged, so the
            // file's content stays the same across iterations.
            uncounted([&] { same = bookingOf(s->files, 1, rewritten); });
            for (auto _ : state) {
                if (s->files.rewriteBooking(1, rewritten, same)) {
                    state.SkipWithError("rewriteBooking failed");
                    break;
                }
            }
        });
        add("sqlite/rewriteBooking", 20, 5, [s, rewritten](benchmark::State& state) {
            TeeTimeRecord same;
            // Read from the files rather than SQLite, so both sides write the same record.
            uncounted([&] { same = bookingOf(s->files, 1, rewritten); });
            for (auto _ : state) {
                if (!s->sqlite.rewrite(1, rewritten, same)) {
                    state.SkipWithError("the SQLite update failed");
                    break;
                }
            }
        });

        // Made once; every iteration appends another copy, so the tee file grows with each
        // iteration.
        const TeeTimeRecord booking = newBooking(club);
        add("appendBooking", 20, 5, [s, booking](benchmark::State& state) {
            for (auto _ : state) {
                qint32 number = 0;
                if (s->files.appendBooking(1, booking, number)) {
                    state.SkipWithError("appendBooking failed");
                    break;
                }
            }
        });
        add("sqlite/appendBooking", 20, 5, [s, booking](benchmark::State& state) {
            for (auto _ : state) {
                if (!s->sqlite.insert(1, ++s->sqliteNumber, booking)) {
                    state.SkipWithError("the SQLite insert failed");
                    break;
                }
            }
        });

        // The save a desk waits for: an operator books a member's foursome at
        // a free time, under every rule, with the member's count and the
        // month's statistics.
        const qint16 member = club.memberViewCode;
        add("saveReservation", 20, 5, [s, member](benchmark::State& state) {
            for (auto _ : state) {
                // Each iteration takes the next free slot, so a save never lands on a time an
                // earlier save took.
                const Slot* free = s->takeFreeTime(s->nextSlot);
                if (!free) {
                    state.SkipWithError("no free tee time left");
                    break;
                }
                const Slot slot = *free;
                BookingRequest request;
                request.day = slot.day;
                request.rowSelected = true;
                request.time = slot.time;
                request.players = 4;
                request.memberBoxCode = member;
                request.memberCode = member;
                request.lastNames = {QStringLiteral("SMITH"), QStringLiteral("JONES"),
                                     QStringLiteral("BROWN")};
                const BookingAnswer answer = saveReservation(s->files, request);
                // A save that wrote but reported a later failure also stops the line.
                if (!answer.written || !answer.laterFailure.isEmpty()) {
                    state.SkipWithError(
                        qPrintable(u"the save failed: " + answer.message + answer.laterFailure));
                    break;
                }
                // Kept so cancelReservation can cancel exactly what was saved, in the same order.
                s->saved.push_back({answer.recordNumber, slot});
            }
        });
        add("sqlite/saveReservation", 20, 5, [s, booking](benchmark::State& state) {
            for (auto _ : state) {
                const Slot* free = s->takeFreeTime(s->nextSqliteSlot);
                if (!free) {
                    state.SkipWithError("no free tee time left");
                    break;
                }
                const Slot slot = *free;
                // The appended record moved to the slot's day and time.
                TeeTimeRecord saved = booking;
                saved.day = slot.day;
                saved.teeTime = slot.time;
                bool taken = false;
                // taken means SQLite found the time occupied, which counts as failure just as a
                // failed save does.
                if (!s->sqlite.save(1, ++s->sqliteNumber, saved, taken) || taken) {
                    state.SkipWithError("the SQLite save failed");
                    break;
                }
                s->sqliteSaved.push_back(s->sqliteNumber);
            }
        });
        add("cancelReservation", 20, 5, [s, member](benchmark::State& state) {
            for (auto _ : state) {
                // Each saved booking is cancelled once; after as many cancels as saves, the line
                // stops.
                if (s->nextCancel >= s->saved.size()) {
                    state.SkipWithError("no booking left to cancel");
                    break;
                }
                const auto& [number, slot] = s->saved[s->nextCancel++];
                BookingRequest request;
                // Names the saved booking by its record number and day, with a row of four players
                // as it was saved.
                request.day = slot.day;
                request.rowSelected = true;
                request.rowPlayers = 4;
                request.editRecord = number;
                request.memberCode = member;
                const BookingAnswer answer = cancelReservation(s->files, request);
                if (!answer.written || !answer.laterFailure.isEmpty()) {
                    state.SkipWithError(
                        qPrintable(u"the cancellation failed: " + answer.message + answer.laterFailure));
                    break;
                }
            }
        });
        add("sqlite/cancelReservation", 20, 5, [s](benchmark::State& state) {
            for (auto _ : state) {
                // The cursor advances only when a number is left, through short-circuit
                // evaluation.
                if (s->nextSqliteCancel >= s->sqliteSaved.size() ||
                    !s->sqlite.cancel(1, s->sqliteSaved[s->nextSqliteCancel++])) {
                    state.SkipWithError("the SQLite cancellation failed");
                    break;
                }
            }
        });

        add("buildTeeSheet/course1/randomOrderFirstBuild", 3, 3, [s](benchmark::State& state) {
            // Index 3 is the same as the weekdayOf test in prepare; the desk's setting is forced
            // on for this line only and restored after its loop.
            DayOrder& flag = s->files.settings().course(1).sortDays[3];
            const DayOrder kept = flag;
            flag.set(true);
            for (auto _ : state) {
                if (s->nextWednesday >= s->wednesdays.size()) {
                    state.SkipWithError("no Wednesday left that was not built before");
                    break;
                }
                const TeeSheet sheet = buildTeeSheet(s->files, 1, s->wednesdays[s->nextWednesday++],
                                                     {EntryMode::Operator, FileSet::kGuestCode});
                // A day built before has nothing left to re-time, giving 0; that is why each
                // Wednesday is used only once.
                if (sheet.error || sheet.retimedRecords == 0) {
                    state.SkipWithError("the day was not re-timed");
                    break;
                }
            }
            flag = kept;
        });
        // Taken from the club's own settings, and passed by value into the SQLite line.
        const CourseSettings& course = club.files.settings().course(1);
        const double first = course.startTime;
        const double interval = course.teeInterval;
        add("sqlite/buildTeeSheet/course1/randomOrderFirstBuild", 3, 3,
            [s, first, interval](benchmark::State& state) {
                for (auto _ : state) {
                    if (s->nextSqliteWednesday >= s->wednesdays.size()) {
                        state.SkipWithError("no Wednesday left that was not built before");
                        break;
                    }
                    // The number of re-timed rows; zero or less stops the line.
                    if (s->sqlite.retimeDay(1, s->wednesdays[s->nextSqliteWednesday++], first, interval) <=
                        0) {
                        state.SkipWithError("SQLite did not re-time the day");
                        break;
                    }
                }
            });
    }
}

void ShareBench::reportGoals(const SummaryReporter& summary) const
{
    // Without a prepared Setup, nothing is printed.
    if (m_setups.empty())
        return;
    // Only the first Setup, the first kDelays entry, is checked.
    const Setup& s = *m_setups.front();
    struct Goal
    {
        const char* what;
        const char* operation;
        double seconds;     // the most the median may take; 0: none
        double serverCalls; // the most calls it may make of the server; 0: none
    };
    // Each goal sets either seconds or serverCalls; the branch below picks by whether seconds is
    // above 0.
    const Goal goals[] = {
        {"a booking (the save a desk waits for)", "saveReservation", 15e-3, 0},
        {"a day's sheet", "buildTeeSheet/course1/operator", 10e-3, 0},
        {"the live-sheet check, nothing changed", "sheetStamp", 0, 2},
        {"an open after another desk wrote", "openFileSet/sorted", 100e-3, 0},
    };
    std::printf("\nGoals on the %s stand-in (each also at most 0.5 x SQLite on the same operation):\n\n",
                s.prefix);
    for (const Goal& goal : goals) {
        // Lines are found by their full names, as registerAll made them.
        const SummaryReporter::Line* line = summary.find(s.name(goal.operation));
        const SummaryReporter::Line* peer = summary.find(s.name("sqlite/") + goal.operation);
        // An unmeasured goal prints a note; a missing SQLite line only leaves out the ratio.
        if (!line) {
            std::printf("  %-40s not measured\n", goal.what);
            continue;
        }
        char own[96];
        // For example a median of 0.012 s against 15e-3 prints "12.00 ms (goal 15 ms) met".
        if (goal.seconds > 0)
            std::snprintf(own, sizeof own, "%.2f ms (goal %.0f ms) %s", line->medianSeconds * 1e3,
                          goal.seconds * 1e3, line->medianSeconds <= goal.seconds ? "met" : "MISSED");
        else
            std::snprintf(own, sizeof own, "%.3g server calls (goal %.0f) %s", line->serverCallTotal(),
                          goal.serverCalls, line->serverCallTotal() <= goal.serverCalls ? "met" : "MISSED");
        char ratio[64] = "";
        // A ratio needs a positive SQLite median: 6 ms over 15 ms gives 0.40, met.
        if (peer && peer->medianSeconds > 0) {
            const double r = line->medianSeconds / peer->medianSeconds;
            std::snprintf(ratio, sizeof ratio, "; %.2f x SQLite %s", r, r <= 0.5 ? "met" : "MISSED");
        }
        std::printf("  %-40s %s%s\n", goal.what, own, ratio);
    }
    // Flushed so these lines appear in order with whatever is written next.
    std::fflush(stdout);
}
