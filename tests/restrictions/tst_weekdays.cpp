/*
 * Tests the weekday restriction grid: how typed times are normalised, how grid columns pair into
 * start and end cells, and how settings convert to grid texts and back. Saving is checked against
 * the raw settings file bytes through storedElement. Its effect is followed onto the tee sheet
 * through sheetMarks. A refused lock is injected through RecordFile::faults(), which cleanup
 * clears after every test.
 */
#include "data/conventions.h"
#include "data/fileset.h"
#include "restrictions/weekdays.h"
#include "sheetmarks.h"
#include "support/testfiles.h"

#include <QFile>
#include <QTest>

namespace {

// Monday, 2 June 2008, and the Saturday of that week.
const qint32 kMonday = makeDayNumber(2008, 6, 2);
// The two dates are five days apart, as are kMondayRow and kSaturdayRow, so each date's row in the
// table is the one these constants name.
const qint32 kSaturday = makeDayNumber(2008, 6, 7);
constexpr int kMondayRow = 1;
constexpr int kSaturdayRow = 6;
constexpr qint16 kPalmer = ClubFixture::kPalmer;       // men
constexpr qint16 kSorenstam = ClubFixture::kSorenstam; // ladies
constexpr qint16 kNicklaus = ClubFixture::kNicklaus;   // seniors

// Where a course's table begins in the settings record, and one element of it.
constexpr int kTableOffset1 = 4378;
constexpr int kTableOffset2 = 4546;

qint16 storedElement(const QByteArray& settings, int course, int weekday, int element)
{
    // Each weekday row holds 12 two-byte elements, so course 2, Saturday (row 6), element 7 sits
    // at 4546 + (6*12+7)*2 = 4704. The second table starts 168 bytes (7*12*2) after the first, and
    // any course other than 2 reads the first table.
    const int offset = (course == 2 ? kTableOffset2 : kTableOffset1) + (weekday * 12 + element) * 2;
    return RecordCodec::getI16(settings.constData() + offset);
}

QByteArray settingsBytes(const ClubFixture& club)
{
    QFile file(club.folder.filePath(FileSet::kSettingsFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// The standard restrictions by weekday and class: the grid's texts, what a
// save stores, and the "R" rows the tee sheet then shows.
class TestWeekdays : public QObject
{
    Q_OBJECT

private slots:
    // Clearing the faults here keeps a test that stops early from leaving locks refused for the
    // tests after it.
    void cleanup() { RecordFile::faults() = {}; }

    void timeBoxNormalising_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("hour") << "8"
                              << "08:00";
        QTest::newRow("two-digit hour") << "15"
                                        << "15:00";
        QTest::newRow("three digits") << "830"
                                      << "08:30";
        QTest::newRow("four digits") << "1530"
                                     << "15:30";
        QTest::newRow("midnight end") << "2400"
                                      << "24:00";
        // An hour above 24 is clamped to the end of the day rather than rejected.
        QTest::newRow("hour 25 is the end of the day") << "2530"
                                                       << "24:00";
        // The 99 minutes carry into the hour: 7*60 + 99 = 519 minutes, shown as 08:39.
        QTest::newRow("minutes are not checked") << "0799"
                                                 << "08:39";
        QTest::newRow("zero stays") << "0"
                                    << "0";
        QTest::newRow("empty stays") << ""
                                     << "";
        QTest::newRow("pasted letters stay") << "ab"
                                             << "ab";
    }
    void timeBoxNormalising()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(normaliseTimeBox(typed), shown);
    }

    void cellPairs_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("men start") << 0 << 0 << 1;
        QTest::newRow("men end") << 1 << 0 << 1;
        // Cells pair as (2k, 2k+1), so the even cell is the start and the odd cell the end; cell 5
        // pairs with 4.
        QTest::newRow("juniors end") << 5 << 4 << 5;
        QTest::newRow("class B start") << 10 << 10 << 11;
        QTest::newRow("class B end") << 11 << 10 << 11;
    }
    void cellPairs()
    {
        QFETCH(int, cell);
        QFETCH(int, start);
        QFETCH(int, end);
        const CellPair pair = cellPairOf(cell);
        QCOMPARE(pair.start, start);
        QCOMPARE(pair.end, end);
    }

    // The grid shows set times as HH:MM and nothing for times below 1; its
    // texts read back as minutes, empty and non-numeric cells as 0.
    void cellsAndTable()
    {
        SettingsRecord settings;
        settings.classRestrictions2[kMondayRow][2] = 420;
        settings.classRestrictions2[kMondayRow][3] = 1440;
        // -5 is below 1, so the grid shows it as an empty cell.
        settings.classRestrictions2[kSaturdayRow][0] = -5;
        // A different value in course 1's table shows that weekdayCellsOf reads only the course it
        // is given.
        settings.classRestrictions1[kMondayRow][2] = 600;
        const WeekdayCells cells = weekdayCellsOf(settings, 2);
        QCOMPARE(cells[kMondayRow][2], QStringLiteral("07:00"));
        QCOMPARE(cells[kMondayRow][3], QStringLiteral("24:00"));
        QCOMPARE(cells[kSaturdayRow][0], QString());
        QCOMPARE(cells[0][0], QString());

        WeekdayCells typed = cells;
        typed[0][0] = QStringLiteral("XY");
        // Surrounding spaces are ignored: 8*60 + 15 = 495.
        typed[0][1] = QStringLiteral(" 08:15 ");
        typed[3][11] = QStringLiteral("2530");
        const WeekdayRestrictions table = weekdayTableOf(typed);
        QCOMPARE(table[kMondayRow][2], qint16(420));
        QCOMPARE(table[kMondayRow][3], qint16(1440));
        QCOMPARE(table[kSaturdayRow][0], qint16(0));
        QCOMPARE(table[0][0], qint16(0));
        QCOMPARE(table[0][1], qint16(495));
        QCOMPARE(table[3][11], qint16(1440));
    }

    // A save writes the selected course's seven arrays and nothing else;
    // what another workstation wrote to the settings meanwhile stays. The
    // course's sheets then mark the class's window for its members only.
    void saveWritesOneCourseAndTheSheetFollows_data()
    {
        QTest::addColumn<int>("course");
        QTest::newRow("course 1") << 1;
        QTest::newRow("course 2") << 2;
    }
    void saveWritesOneCourseAndTheSheetFollows()
    {
        QFETCH(int, course);
        const int other = course == 1 ? 2 : 1;
        ClubFixture club;
        // These values in the other course's table must survive the save. On the sheet they later
        // show as R 06:00-17:53.
        club.settings.classRestrictions(other)[kMondayRow][0] = 300;
        club.settings.classRestrictions(other)[kMondayRow][1] = 1440;
        club.settings.classRestrictions(course)[kSaturdayRow][6] = 480; // replaced by the save
        FileSet& files = club.open();

        // Another workstation names the club meanwhile.
        FileSet elsewhere;
        club.folder.open(elsewhere);
        QVERIFY(
            !elsewhere.updateSettings([](SettingsRecord& s) { s.clubName = QStringLiteral("PINE VALLEY"); }));

        WeekdayCells cells;
        cells[kMondayRow][0] = QStringLiteral("07:00"); // men
        cells[kMondayRow][1] = QStringLiteral("09:00");
        // A start with no end is still stored (720 and 0 below), but the sheet marks nothing for
        // this class.
        cells[kMondayRow][2] = QStringLiteral("12:00");   // ladies: no end, restricts nothing
        cells[kSaturdayRow][6] = QStringLiteral("06:30"); // seniors
        cells[kSaturdayRow][7] = QStringLiteral("24:00");
        QVERIFY(!saveWeekdayTable(files, course, cells));

        const QByteArray bytes = settingsBytes(club);
        QCOMPARE(storedElement(bytes, course, kMondayRow, 0), qint16(420));
        QCOMPARE(storedElement(bytes, course, kMondayRow, 1), qint16(540));
        QCOMPARE(storedElement(bytes, course, kMondayRow, 2), qint16(720));
        QCOMPARE(storedElement(bytes, course, kMondayRow, 3), qint16(0));
        QCOMPARE(storedElement(bytes, course, kSaturdayRow, 6), qint16(390));
        QCOMPARE(storedElement(bytes, course, kSaturdayRow, 7), qint16(1440));
        QCOMPARE(storedElement(bytes, other, kMondayRow, 0), qint16(300));
        // The club name the other FileSet wrote is still in the file, so the save changed only the
        // course's restriction arrays and did not write back its own copy of the whole record.
        QCOMPARE(QString::fromLatin1(bytes.mid(4714, 11)), QStringLiteral("PINE VALLEY"));
        // The open FileSet's copy of the settings is updated as well as the file.
        QCOMPARE(files.settings().classRestrictions(course)[kMondayRow][1], qint16(540));

        QCOMPARE(sheetMarks(files, course, kMonday, kPalmer), QStringList{u"R 07:00-08:53"_qs});
        QCOMPARE(sheetMarks(files, course, kMonday, kSorenstam), QStringList());
        QCOMPARE(sheetMarks(files, course, kSaturday, kNicklaus), QStringList{u"R 06:30-17:53"_qs});
        QCOMPARE(sheetMarks(files, course, kSaturday, kPalmer), QStringList());
        // The other course keeps its own table.
        QCOMPARE(sheetMarks(files, other, kMonday, kPalmer), QStringList{u"R 06:00-17:53"_qs});
        QCOMPARE(sheetMarks(files, other, kSaturday, kNicklaus), QStringList());
    }

    // A settings file whose lock cannot be taken is not written at all.
    void refusedLockWritesNothing()
    {
        ClubFixture club;
        FileSet& files = club.open();
        const QByteArray before = settingsBytes(club);
        RecordFile::faults().failLocks = true;
        // Only the settings file's lock is refused.
        RecordFile::faults().failLocksOf = FileSet::kSettingsFile;
        WeekdayCells cells;
        cells[kMondayRow][0] = QStringLiteral("07:00");
        cells[kMondayRow][1] = QStringLiteral("09:00");
        const FileError error = saveWeekdayTable(files, 1, cells);
        QCOMPARE(error.kind, FileError::Kind::LockFailed);
        // The file's bytes are unchanged.
        QCOMPARE(settingsBytes(club), before);
        // The faults are cleared before sheetMarks so that reading the sheet is not refused too.
        RecordFile::faults() = {};
        // No mark appears, so the refused save left the open FileSet's settings unchanged as well.
        QCOMPARE(sheetMarks(files, 1, kMonday, kPalmer), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestWeekdays)
#include "tst_weekdays.moc"
