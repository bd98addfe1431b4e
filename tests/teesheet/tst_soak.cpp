/*
 * Soak test for one shared club folder: three workstation processes book, change and cancel on it
 * at once for a fixed time, and one may be killed at a random moment. Each workstation that ends
 * normally reports what it appended per course and how many members it added, and these reports
 * are summed into a Run. verify then runs the admin check command and compares record counts with
 * those totals. It also rebuilds each member's and each month's counts from the bookings
 * themselves, and allows small gaps only after a kill.
 */
#include "data/conventions.h"
#include "data/fileset.h"
#include "support/testfiles.h"

#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <csignal>
#include <map>

namespace {

// Desks 0 and 2 use the folder path as given and desk 1 goes through asOtherWorkstation; desk 0 is
// the one that can be killed.
constexpr int kWorkstations = 3;
// Each workstation is told to run this many seconds, and the test waits up to this plus 60 s
// (72000 ms) for it to finish.
constexpr int kSeconds = 12;

// What the bookings on file imply for the counts the program keeps beside them.
struct Implied
{
    QHash<qint16, int> reservationsMade;             // active bookings per member code
    // The month element runs 0..11 (monthOf(day) minus 1), matching the indices of the stored
    // statistics arrays.
    std::map<std::pair<int, int>, qint64> players;   // (course, month element) -> active players
    std::map<std::pair<int, int>, qint64> carts;     // active carts
    std::map<std::pair<int, int>, qint64> cancelled; // players of cancelled bookings
};

} // namespace

// A busy club: several real workstations book, change and cancel at once on
// one folder, then the files are checked as a whole.
class TestSoak : public QObject
{
    Q_OBJECT

private:
    // Totals from workstations that ended normally: appended[0] is course 1, appended[1] is course
    // 2.
    struct Run
    {
        qint64 appended[2] = {0, 0};
        qint64 members = 0;
        bool killedOne = false;
    };

    // Sets Mondays on both courses to random order, 60 lead days and drawn four-digit codes, then
    // opens the club and closes all its files again before any workstation starts.
    static void prepare(ClubFixture& club)
    {
        for (int course : {1, 2}) {
            club.settings.course(course).sortDays[1].set(true); // Mondays in random order
            club.settings.course(course).maxLeadDays = 60;
        }
        club.settings.codeSelection.set(CodeSelection::Drawn);
        club.settings.codeDigits = 4;
        club.open();
        club.files.closeAll();
    }

    static Run soak(ClubFixture& club, bool killOne)
    {
        Run run;
        // The go file is created only after every workstation has started and 300 ms have passed;
        // each one gets its path as its last argument.
        const QString go = club.folder.filePath(QStringLiteral("go"));
        std::array<QProcess, kWorkstations> desks;
        for (int i = 0; i < kWorkstations; ++i) {
            // Every other one through a mount of its own where there is one.
            const auto at = [i](const QString& path) {
                return i % 2 ? asOtherWorkstation(path) : path;
            };
            // Arguments are the folder, the seconds, a number distinct per desk (1000, 1001, 1002)
            // and the go path; desk 1 gets the first and last through its own mount.
            desks[size_t(i)].start(
                QStringLiteral(SOAKER_PATH),
                {at(club.folder.path()), QString::number(kSeconds), QString::number(1000 + i), at(go)});
            if (!desks[size_t(i)].waitForStarted())
                qFatal("a workstation did not start");
        }
        QTest::qWait(300);
        QFile(go).open(QIODevice::WriteOnly);
        // The kill comes 1000 to 4999 ms after go, since bounded(4000) yields 0..3999, and SIGKILL
        // stops the workstation in the middle of whatever step it was in.
        if (killOne) {
            // One workstation dies at a random moment, in whatever it was doing.
            QTest::qWait(1000 + QRandomGenerator::global()->bounded(4000));
            ::kill(static_cast<pid_t>(desks[0].processId()), SIGKILL);
            run.killedOne = true;
        }
        for (int i = 0; i < kWorkstations; ++i) {
            QProcess& desk = desks[size_t(i)];
            // The killed desk is waited on too, so no process is left running; its output is then
            // skipped.
            if (!desk.waitForFinished(kSeconds * 1000 + 60000))
                qFatal("a workstation did not finish");
            if (run.killedOne && i == 0)
                continue;
            if (desk.exitStatus() != QProcess::NormalExit || desk.exitCode() != 0)
                qFatal("workstation %d failed: %s", i, desk.readAllStandardError().constData());
            // Output must be exactly four words once whitespace is collapsed; the first is
            // ignored. For example, "x 5 7 2" adds 5 to course 1, 7 to course 2 and 2 to members.
            const QStringList words =
                QString::fromUtf8(desk.readAllStandardOutput()).simplified().split(u' ');
            if (words.size() != 4)
                qFatal("workstation %d said nothing", i);
            run.appended[0] += words.at(1).toLongLong();
            run.appended[1] += words.at(2).toLongLong();
            run.members += words.at(3).toLongLong();
        }
        return run;
    }

    // Walks records 1..teeCount of both courses. A cancelled booking only adds its players to
    // cancelled. Any other booking adds players and carts, and counts for its member unless its
    // code is the guest number.
    static Implied implied(const FileSet& files)
    {
        Implied result;
        for (int course : {1, 2}) {
            for (qint64 n = 1; n <= files.teeCount(course); ++n) {
                const TeeTimeRecord booking = readBookingOf(files, course, static_cast<qint32>(n));
                const auto cell = std::make_pair(course, monthOf(booking.day) - 1);
                if (booking.isCancelled()) {
                    result.cancelled[cell] += booking.players;
                    continue;
                }
                result.players[cell] += booking.players;
                result.carts[cell] += booking.carts;
                if (booking.memberCode != files.settings().guestNumber)
                    ++result.reservationsMade[booking.memberCode];
            }
        }
        return result;
    }

    // The files as a whole. With a workstation killed part way, the one step
    // it was in may have written its booking but not yet the counts beside it.
    static void verify(ClubFixture& club, const Run& run)
    {
        // The check must finish within 60 s with exit code 0; its standard output becomes the
        // failure message.
        QProcess admin;
        admin.start(QStringLiteral(BRINDLEE_ADMIN_PATH),
                    {QStringLiteral("check"), QStringLiteral("--dir"), club.folder.path()});
        QVERIFY(admin.waitForFinished(60000));
        QVERIFY2(admin.exitCode() == 0, admin.readAllStandardOutput().constData());

        FileSet files;
        club.folder.open(files);
        // No record lost: every append a workstation reported is on file.
        for (int course : {1, 2}) {
            // A killed workstation may have appended records it never reported, so after a kill
            // the count may only be higher.
            if (run.killedOne)
                QVERIFY(files.teeCount(course) >= run.appended[course - 1]);
            else
                QCOMPARE(files.teeCount(course), run.appended[course - 1]);
        }
        // The folder must hold 4 members besides those the workstations report adding.
        if (run.killedOne)
            QVERIFY(files.memberCount() >= 4 + run.members);
        else
            QCOMPARE(files.memberCount(), 4 + run.members);
        QVERIFY(files.teeCount(1) + files.teeCount(2) > 20); // the soak did work

        const Implied expected = implied(files);
        int countsOff = 0;
        // Every code except the guest's must show as many reservations as active bookings carry
        // it, and a code with no bookings expects 0. After a kill, a gap of exactly 1 is accepted.
        for (const CodeEntry& entry : files.codeIndex()) {
            if (entry.code == files.settings().guestNumber)
                continue;
            const int made = readMemberOf(files, entry.recordNumber).reservationsMade;
            const int want = expected.reservationsMade.value(entry.code);
            if (made != want) {
                QVERIFY2(run.killedOne && std::abs(made - want) == 1,
                         qPrintable(QStringLiteral("member %1 made %2, bookings say %3")
                                        .arg(entry.code)
                                        .arg(made)
                                        .arg(want)));
                ++countsOff;
            }
        }
        int cellsOff = 0;
        for (int course : {1, 2}) {
            // Per course and month, three stored values are compared with the bookings: players
            // summed over all classRounds, carts and cancelled rounds. After a kill each may
            // differ by up to 4, and a cell counts once however many of them differ.
            const CourseStatistics& statistics = files.settings().statistics(course);
            for (int month = 0; month < 12; ++month) {
                const auto cell = std::make_pair(course, month);
                qint64 players = 0;
                for (const MonthCounts& counts : statistics.classRounds)
                    players += counts[size_t(month)];
                // A cell with no bookings is absent from the map and counts as 0.
                const auto at = [&cell](const std::map<std::pair<int, int>, qint64>& sums) {
                    const auto found = sums.find(cell);
                    return found == sums.end() ? qint64(0) : found->second;
                };
                const qint64 differences[] = {players - at(expected.players),
                                              statistics.cartsBooked[size_t(month)] - at(expected.carts),
                                              statistics.cancelledRounds[size_t(month)] -
                                                  at(expected.cancelled)};
                bool off = false;
                for (const qint64 difference : differences) {
                    if (difference == 0)
                        continue;
                    off = true;
                    QVERIFY2(
                        run.killedOne && std::abs(difference) <= 4,
                        qPrintable(QStringLiteral(
                                       "course %1, month %2: the statistics differ by %3 from the bookings")
                                       .arg(course)
                                       .arg(month + 1)
                                       .arg(difference)));
                }
                cellsOff += off ? 1 : 0;
            }
        }
        // At most the one step the killed workstation was in.
        QVERIFY(countsOff <= 1);
        QVERIFY(cellsOff <= 1);
    }

private slots:
    void workstationsAtOnce()
    {
        ClubFixture club;
        prepare(club);
        const Run run = soak(club, false);
        verify(club, run);
    }

    // Small gaps in at most one member and one month cell are accepted.
    void aWorkstationKilledPartWay()
    {
        ClubFixture club;
        prepare(club);
        const Run run = soak(club, true);
        verify(club, run);
    }
};

QTEST_GUILESS_MAIN(TestSoak)
#include "tst_soak.moc"
