/*
 * Tests Purge::purgePastRecords on small club folders. Each test appends records to a TestClub,
 * opens a FileSet, purges, and then checks the file bytes through datesIn and the FileSet's counts
 * and lookups. Other tests check the .bak backups, restricted times, a disk-full failure, and the
 * text shown to the operator. RecordFile::faults() is a fault setting that cleanup resets after
 * every test function, so an injected fault cannot leak into the next test.
 */
#include "data/conventions.h"
#include "data/fileset.h"
#include "data/recordcodec.h"
#include "maintenance/purge.h"
#include "support/testfiles.h"

#include <QDir>
#include <QTest>

namespace {

// Turns a QDate into the program's day number, as stored in records.
qint32 dayOf(const QDate& date)
{
    return makeDayNumber(date.year(), date.month(), date.day());
}

// The dates of a file's records, in file order.
QList<QDate> datesIn(const QString& path, int length, int dayOffset)
{
    const QByteArray bytes = fileBytes(path);
    QList<QDate> dates;
    for (qint64 i = 0; i + length <= bytes.size(); i += length)
        dates << dayNumberToDate(RecordCodec::getI32(bytes.constData() + i + dayOffset));
    return dates;
}

// Starts from decoded blank bytes so every unset field holds its blank value. The four slots run
// 480–510, 540–570, 600–630 and 660–690, with names name + "1" to "4" and series 1 to 4.
RestrictionRecord eventRecord(qint32 day, const QString& name)
{
    RestrictionRecord record = RecordCodec::decode<RestrictionRecord>(RestrictionRecord::blankBytes());
    record.day = day;
    for (std::size_t slot = 0; slot < 4; ++slot) {
        record.slotStart[slot] = static_cast<qint16>(480 + 60 * slot);
        record.slotEnd[slot] = static_cast<qint16>(510 + 60 * slot);
        record.slotName[slot] = name + QString::number(slot + 1);
        record.slotSeries[slot] = static_cast<qint16>(slot + 1);
    }
    return record;
}

} // namespace

// The purge of past bookings and restricted times.
class TestPurge : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, clearing any injected fault even when a test failed midway.
    void cleanup() { RecordFile::faults() = {}; }

    // Today and the six days before it survive, counted on the calendar,
    // across month and year ends; undated records go; later dates stay.
    void keepsTheLastSevenCalendarDays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("firstKept");
        // In each row, firstKept is today minus six days.
        QTest::newRow("on the 15th") << QDate(2012, 7, 15) << QDate(2012, 7, 9);
        QTest::newRow("on the 3rd of January") << QDate(2013, 1, 3) << QDate(2012, 12, 28);
        QTest::newRow("on the 3rd of March of a leap year") << QDate(2012, 3, 3) << QDate(2012, 2, 26);
    }
    void keepsTheLastSevenCalendarDays()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, firstKept);
        QCOMPARE(Purge::firstSurvivingDay(today), dayOf(firstKept));
        TestClub folder;
        QList<QDate> written;
        // Out of date order, as bookings are made; a record of day 0 too.
        for (int back : {9, 2, 8, 7, 0, 6, 1, -20, 5, 12, 3}) {
            const QDate date = today.addDays(-back);
            written << date;
            for (int course : {1, 2})
                folder.appendBooking(course, TestClub::booking(dayOf(date), 480 + back, 2));
        }
        // Only course 1 gets the undated record, so removed[0] counts one more than the dates
        // alone.
        folder.appendBooking(1, TestClub::booking(0, 480, 2));
        FileSet files;
        folder.open(files);
        const QString path1 = files.dataFilePath(FileSet::teeFileName(1));
        const QByteArray before = fileBytes(path1);

        const Purge::Outcome outcome = Purge::purgePastRecords(files, Purge::PastRecords::TeeTimes, today);
        QVERIFY(outcome.failures.empty());

        QList<QDate> expected;
        // The expected dates keep the order in which they were written, since the purge must not
        // reorder records.
        for (const QDate& date : std::as_const(written)) {
            if (date >= firstKept)
                expected << date;
        }
        for (int course : {1, 2}) {
            const QString path = files.dataFilePath(FileSet::teeFileName(course));
            QCOMPARE(datesIn(path, TeeTimeRecord::kLength, TeeTimeRecord::kDayOffset), expected);
            QCOMPARE(outcome.kept[std::size_t(course - 1)], expected.size());
            // The index follows the new record numbers.
            QCOMPARE(files.teeCount(course), expected.size());
            for (const QDate& date : std::as_const(expected)) {
                // Each kept date was written once per course, so the day index must give exactly
                // one record.
                const std::vector<qint32> numbers = files.bookingsOfDay(course, dayOf(date));
                QCOMPARE(numbers.size(), std::size_t(1));
                QCOMPARE(readBookingOf(files, course, numbers.front()).day, dayOf(date));
            }
            QVERIFY(files.bookingsOfDay(course, dayOf(firstKept.addDays(-1))).empty());
        }
        // On the 15th, backs 2, 0, 6, 1, -20, 5 and 3 are kept, which is 7. Backs 9, 8, 7 and 12
        // plus the undated record are removed, which is 5, or 11 + 1 − 7.
        QCOMPARE(outcome.removed[0], written.size() + 1 - expected.size());
        QCOMPARE(fileBytes(Purge::backupPathOf(path1)), before);
        // The backup sits next to the data file, with .bak in place of the extension.
        QCOMPARE(Purge::backupPathOf(path1), QDir(folder.path()).filePath(QStringLiteral("Ttime1.bak")));
    }

    // The second purge's backup is the first purge's result; what stood
    // before the first is gone.
    void purgingTwice()
    {
        TestClub folder;
        const QDate today(2012, 7, 15);
        // The purge on the 15th keeps the bookings 3 days back and from today, so two records
        // remain.
        for (int back : {30, 10, 3, 0})
            folder.appendBooking(1, TestClub::booking(dayOf(today.addDays(-back)), 480, 2));
        FileSet files;
        folder.open(files);
        const QString path = files.dataFilePath(FileSet::teeFileName(1));
        QVERIFY(Purge::purgePastRecords(files, Purge::PastRecords::TeeTimes, today).failures.empty());
        const QByteArray afterFirst = fileBytes(path);
        QCOMPARE(afterFirst.size(), 2 * TeeTimeRecord::kLength);
        QVERIFY(
            Purge::purgePastRecords(files, Purge::PastRecords::TeeTimes, today.addDays(5)).failures.empty());
        QCOMPARE(fileBytes(Purge::backupPathOf(path)), afterFirst);
        QCOMPARE(datesIn(path, TeeTimeRecord::kLength, TeeTimeRecord::kDayOffset), QList<QDate>{today});
    }

    // Restricted times of both courses: a league round ahead keeps every
    // slot; the tee-time files are not touched; an empty file stays empty
    // with an empty backup.
    void restrictedTimesOfBothCourses()
    {
        TestClub folder;
        const QDate today(2013, 1, 3);
        // Forty days ahead, the league round survives. The record 8 days back and the undated
        // record go, which gives removed[0] of 2.
        const RestrictionRecord league = eventRecord(dayOf(today.addDays(40)), QStringLiteral("LEAGUE "));
        folder.appendRestriction(1, eventRecord(dayOf(today.addDays(-8)), QStringLiteral("OLD ")));
        folder.appendRestriction(1, league);
        folder.appendRestriction(1, eventRecord(0, QStringLiteral("UNDATED ")));
        // A 30-day-old booking that must survive, because only restricted times are purged here.
        folder.appendBooking(1, TestClub::booking(dayOf(today.addDays(-30)), 480, 2));
        FileSet files;
        folder.open(files);
        const QByteArray bookings = fileBytes(files.dataFilePath(FileSet::teeFileName(1)));

        const Purge::Outcome outcome =
            Purge::purgePastRecords(files, Purge::PastRecords::RestrictedTimes, today);
        QVERIFY(outcome.failures.empty());
        const QString path1 = files.dataFilePath(FileSet::restrictionFileName(1));
        QCOMPARE(fileBytes(path1), RecordCodec::encode(league));
        QCOMPARE(outcome.removed[0], 2);
        QCOMPARE(files.restrictionCount(1), 1);
        std::optional<FileSet::RestrictionOfDay> found;
        // findRestrictionOfDay returns false on success and fills found.
        QVERIFY(!files.findRestrictionOfDay(1, league.day, found));
        QVERIFY(found);
        QCOMPARE(found->record.slotName[3].trimmed(), QStringLiteral("LEAGUE 4"));

        const QString path2 = files.dataFilePath(FileSet::restrictionFileName(2));
        QVERIFY(QFileInfo::exists(path2));
        // Course 2 had no restrictions, yet both its file and its .bak are still created, empty.
        QCOMPARE(fileBytes(path2).size(), 0);
        QVERIFY(QFileInfo::exists(Purge::backupPathOf(path2)));
        QCOMPARE(fileBytes(Purge::backupPathOf(path2)).size(), 0);
        QCOMPARE(fileBytes(files.dataFilePath(FileSet::teeFileName(1))), bookings);
        QVERIFY(!QFileInfo::exists(Purge::backupPathOf(files.dataFilePath(FileSet::teeFileName(1)))));
    }

    // A file that cannot be replaced (the disk is full) stays as it was, and
    // the outcome names it.
    void aFileThatCannotBeReplacedStaysAsItWas()
    {
        TestClub folder;
        const QDate today(2012, 7, 15);
        folder.appendBooking(1, TestClub::booking(dayOf(today.addDays(-20)), 480, 2));
        folder.appendBooking(1, TestClub::booking(dayOf(today), 480, 2));
        FileSet files;
        folder.open(files);
        const QString path = files.dataFilePath(FileSet::teeFileName(1));
        const QByteArray before = fileBytes(path);
        // Leaves no room to write while the purge runs. The fault is reset right after the purge
        // so the checks below are unaffected.
        RecordFile::faults().writeRoom = 0;
        const Purge::Outcome outcome = Purge::purgePastRecords(files, Purge::PastRecords::TeeTimes, today);
        RecordFile::faults() = {};
        // The second course's file is empty: its new file needs no room.
        QCOMPARE(outcome.failures.size(), std::size_t(1));
        QCOMPARE(outcome.failures.front().path, path);
        QCOMPARE(outcome.failures.front().code, int(FileError::DiskFull));
        // The original bytes and count remain, and neither a backup nor a leftover "*.new-*" file
        // is written.
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(files.teeCount(1), 2);
        QVERIFY(!QFileInfo::exists(Purge::backupPathOf(path)));
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.new-*")}, QDir::Files), QStringList());
        // What the operator is told says which file was not purged.
        QCOMPARE(Purge::outcomeText(files, Purge::PastRecords::TeeTimes, outcome),
                 QStringLiteral(
                     "course 1: not purged, Ttime1.txt stays as it was\ncourse 2: 0 bookings removed, 0 "
                     "kept\nThe files as they were are kept as Ttime1.bak and Ttime2.bak."));
    }

    void questions()
    {
        // The question texts are compared word for word, including "-7".
        QCOMPARE(Purge::question(Purge::PastRecords::TeeTimes),
                 QStringLiteral("This Deletes Tee-Times Older Than -7 Days!"));
        QCOMPARE(Purge::question(Purge::PastRecords::RestrictedTimes),
                 QStringLiteral("This Deletes Reserved Times Older Than -7 Days!"));
    }
};

QTEST_GUILESS_MAIN(TestPurge)
#include "tst_purge.moc"
