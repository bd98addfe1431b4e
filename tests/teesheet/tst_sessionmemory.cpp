#include "data/clock.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "democlub/democlub.h"
#include "teesheet/carts.h"
#include "teesheet/daysheet.h"
#include "teesheet/sheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The process's resident memory in KiB, as the system counts it.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

// A desk that stays open all season: opening day after day keeps nothing of
// the days before, so the program's memory does not grow with them.
class TestSessionMemory : public QObject
{
    Q_OBJECT

private slots:
    void openingDayAfterDayKeepsNothing()
    {
        QTemporaryDir dir;
        ClubDataOptions options;
        options.years = 4;
        options.members = 300;
        ClubDataSummary summary;
        QCOMPARE(writeClubData(dir.path(), options, summary), QString());
        FileSet files;
        QVERIFY(!files.openFileSet(dir.path()));
        // Every day of the four seasons, as the calendar opens them.
        std::vector<qint32> days;
        const QDate first(options.firstYear, options.openingMonth, options.openingDay);
        for (int year = 0; year < options.years; ++year) {
            for (int d = 0; d < options.playingDays; ++d) {
                const QDate date = first.addYears(year).addDays(d);
                days.push_back(makeDayNumber(date.year(), date.month(), date.day()));
            }
        }
        QCOMPARE(days.size(), std::size_t(1000));

        qint64 atDay100 = 0;
        qint64 bookingsSeen = 0;
        for (std::size_t i = 0; i < days.size(); ++i) {
            Clock::setFixedDate(dayNumberToDate(days[i]));
            for (int course : {1, 2}) {
                const TeeSheet sheet = buildTeeSheet(files, course, days[i], {EntryMode::Operator, 999});
                QVERIFY(!sheet.error);
                bookingsSeen += sheet.state.activeCount;
                int figure = 0;
                QVERIFY(!cartsFigure(files, course, days[i], sheet.state, figure));
            }
            const DaySheet printed = buildDaySheet(files, 1, days[i], {EntryMode::Operator, 999});
            QVERIFY(!printed.report.lines().empty());
            if (i + 1 == 100)
                atDay100 = residentKiB();
        }
        Clock::setFixedDate(QDate());
        const qint64 atDay1000 = residentKiB();
        QVERIFY(atDay100 > 0);
        QVERIFY(bookingsSeen > 100000); // the days were full
        qInfo("resident memory: %lld KiB at day 100, %lld KiB at day 1000", atDay100, atDay1000);
        // Nine hundred days more may not cost a megabyte.
        QVERIFY2(atDay1000 - atDay100 < 1024,
                 qPrintable(QStringLiteral("grew by %1 KiB").arg(atDay1000 - atDay100)));
    }
};

QTEST_GUILESS_MAIN(TestSessionMemory)
#include "tst_sessionmemory.moc"
