/*
 * Tests the tee-time summary and the reset of its counters on two fronts: built from
 * SettingsRecord values in memory, and cleared in settings and member files written byte by byte
 * into a TestClub folder. season() fills counters of both courses, including elements past
 * December that must never be counted, and the summary rows are checked against sums worked by
 * hand. Every byte of the written files is non-zero, so comparing whole files before and after a
 * reset shows which bytes clearStatistics zeroed. RecordFile::faults() forces read and lock
 * failures, and cleanup() restores them between tests.
 */
#include "data/fileset.h"
#include "reports/statistics.h"
#include "support/testfiles.h"

#include <QFile>
#include <QTest>

namespace {

// The enumerators are used only as indexes into the counter arrays, in the order of the heading's
// columns.
enum Class { Men, Ladies, Juniors, Seniors, ClassA, ClassB };
enum Month { Jan, Feb, Mar, Apr, May, Jun, Jul, Aug, Sep, Oct, Nov, Dec };

const QString kHeading = u"  MONTH    MEN    LAD    JUN    SEN      A      B"_qs;

// Counters of a season on both courses; the elements after December hold
// numbers the summary must not read.
SettingsRecord season()
{
    // Starts from a default record, so every counter not set below stays zero; allZero relies on
    // that default.
    SettingsRecord settings;
    CourseStatistics& one = settings.statistics1;
    one.classRounds[Men][Jan] = 5;
    one.classRounds[Men][Feb] = 12;
    one.classRounds[Men][Jul] = 120;
    one.classRounds[Ladies][Jan] = 3;
    one.classRounds[Ladies][Jul] = 45;
    one.classRounds[Juniors][Aug] = 8;
    one.classRounds[Seniors][Jul] = 30;
    one.classRounds[ClassA][Dec] = 1;
    one.cartsBooked[Jan] = 2;
    one.cartsBooked[Jul] = 40;
    one.cancelledRounds[Feb] = 4;
    one.nineHoleRounds[Jul] = 10;
    one.nineHoleCarts[Jul] = 3;
    CourseStatistics& two = settings.statistics2;
    two.classRounds[Men][Jan] = 2;
    two.classRounds[Men][Jul] = 60;
    two.classRounds[ClassB][Mar] = 9;
    two.cartsBooked[Jul] = 20;
    two.cancelledRounds[Jul] = 2;
    two.nineHoleRounds[Aug] = 6;
    // Poisons the elements after December in both courses: 999 and 777 in each class array, 999
    // and 555 in the other four. A summary that read them would show those values in its totals.
    for (CourseStatistics* course : {&one, &two}) {
        for (MonthCounts& counts : course->classRounds) {
            counts[12] = 999;
            counts[13] = 777;
        }
        for (MonthCounts* counts : {&course->cartsBooked, &course->cancelledRounds, &course->nineHoleRounds,
                                    &course->nineHoleCarts}) {
            (*counts)[12] = 999;
            (*counts)[52] = 555;
        }
    }
    return settings;
}

// The offsets of the twenty counter arrays in the settings record.
QList<int> counterOffsets()
{
    // The offsets are listed, not computed from the record type, so a layout change shows up as a
    // failed comparison. Worked: the six class arrays sit at 138, 350, 562, 774, 986 and 1198,
    // each 212 bytes after the last; the four other arrays follow at 1410, 1622, 1834 and 2046.
    // The second course repeats the block 2120 bytes later, starting at 2258.
    QList<int> offsets;
    for (int course : {0, 2120}) {
        for (int memberClass = 0; memberClass < 6; ++memberClass)
            offsets << 138 + course + 212 * memberClass;
        offsets << 1410 + course << 1622 + course << 1834 + course << 2046 + course;
    }
    return offsets;
}

// A member record with every byte set, its count of reservations `count`.
QByteArray memberBytes(qint16 code, const char* lastName, qint16 count)
{
    // Fills every byte with a repeating letter pattern, so no byte is zero and any byte a reset
    // touches changes visibly; only the name, the code at 188 and the count at 190 are then set.
    QByteArray bytes(MemberRecord::kLength, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char('A' + i % 23);
    TestBytes::putText(bytes, 12, 15, lastName);
    TestBytes::putI16(bytes, 188, code);
    TestBytes::putI16(bytes, 190, count);
    return bytes;
}

// A settings record with every byte set, except a blank data directory so the
// files are found.
QByteArray settingsBytes()
{
    QByteArray bytes(SettingsRecord::kLength, '\0');
    // 1 + (i * 7) % 251 lies between 1 and 251, so no byte of the record starts as zero.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(1 + (i * 7) % 251);
    // Blanks the 40 bytes from offset 13, the field the comment above calls the data directory.
    TestBytes::putText(bytes, 13, 40, "");
    return bytes;
}

// A program folder written byte by byte: those settings and three members.
class Club
{
public:
    Club()
    {
        // A failed open writes nothing, and the test then fails later on the file's size or bytes.
        QFile settings(folder.filePath(FileSet::kSettingsFile));
        if (settings.open(QIODevice::WriteOnly))
            settings.write(settingsBytes());
        QFile members(folder.filePath(FileSet::kMembersFile));
        // The four counts include zero and a negative value, so the reset has to zero each record
        // whatever it held; the first record is the guest member with code 999.
        if (members.open(QIODevice::WriteOnly)) {
            members.write(memberBytes(999, "GUESTS", 40));
            members.write(memberBytes(250, "SMITH", 12));
            members.write(memberBytes(260, "COX", 0));
            members.write(memberBytes(270, "DAVIS", -3));
        }
    }

    QString settingsPath() const { return folder.filePath(FileSet::kSettingsFile); }
    QString membersPath() const { return folder.filePath(FileSet::kMembersFile); }

    TestClub folder;
};

// The record as clearing must leave it: the first 13 elements of every
// counter array zero, every other byte as it was.
QByteArray cleared(QByteArray bytes)
{
    // Takes the bytes by value and zeroes 13 elements of 4 bytes (52 bytes) at each of the twenty
    // offsets, leaving the poisoned tail of each array as it was.
    for (int offset : counterOffsets())
        bytes.replace(offset, 13 * 4, QByteArray(13 * 4, '\0'));
    return bytes;
}

} // namespace

// Registers SettingsRecord with the meta-type system, which QTest::addColumn needs for the
// "settings" column below.
Q_DECLARE_METATYPE(SettingsRecord)

// The monthly summary of the booking counters, and their reset.
class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    // Resets the fault switches after every test, so a failed QVERIFY that returns early cannot
    // leave read or lock failures on for the next one.
    void cleanup() { RecordFile::faults() = {}; }

    void summaryOfEachSelection_data()
    {
        QTest::addColumn<int>("selection");
        QTest::addColumn<QStringList>("expected");
        // April to June hold no counts in either course, so all three rows share these blank
        // lines.
        const QStringList quiet = {
            u"    APR                                                 "_qs,
            u"    MAY                                                 "_qs,
            u"    JUN                                                 "_qs,
        };
        // Worked: JAN is 5 men + 3 ladies = 8, and JUL is 120 + 45 + 30 = 195. PLAYERS gives men 5
        // + 12 + 120 = 137, ladies 48, juniors 8, seniors 30, class A 1, and the grand total 8 +
        // 12 + 195 + 8 + 1 = 224. Carts are 2 + 40 = 42. The 999, 777 and 555 values past December
        // appear nowhere.
        QTest::newRow("Course 1") << int(StatisticsSelection::Course1)
                                  << QStringList{
                                         kHeading,
                                         u""_qs,
                                         u"    JAN      5      3                                  8"_qs,
                                         u"    FEB     12                                        12"_qs,
                                         u"    MAR                                                 "_qs,
                                     } + quiet +
                                         QStringList{
                                             u"    JUL    120     45            30                  195"_qs,
                                             u"    AUG                    8                           8"_qs,
                                             u"    SEP                                                 "_qs,
                                             u"    OCT                                                 "_qs,
                                             u"    NOV                                                 "_qs,
                                             u"    DEC                                  1             1"_qs,
                                             u""_qs,
                                             u" PLAYERS   137     48      8     30      1           224"_qs,
                                             u""_qs,
                                             u" TOTAL CARTS BOOKED     42"_qs,
                                             u" TOTAL CANCELLATIONS     4"_qs,
                                             u" "_qs,
                                             u" INCLUDES: 10 9-HOLE ROUNDS 3 9-HOLE CARTS "_qs,
                                         };
        // Course 2 alone: men 2 + 60 = 62 and class B 9, giving 71. It has no 9-hole carts, so the
        // digit 0 is printed where other cells stay blank.
        QTest::newRow("Course 2") << int(StatisticsSelection::Course2)
                                  << QStringList{
                                         kHeading,
                                         u""_qs,
                                         u"    JAN      2                                         2"_qs,
                                         u"    FEB                                                 "_qs,
                                         u"    MAR                                         9      9"_qs,
                                     } + quiet +
                                         QStringList{
                                             u"    JUL     60                                        60"_qs,
                                             u"    AUG                                                 "_qs,
                                             u"    SEP                                                 "_qs,
                                             u"    OCT                                                 "_qs,
                                             u"    NOV                                                 "_qs,
                                             u"    DEC                                                 "_qs,
                                             u""_qs,
                                             u" PLAYERS    62                                  9     71"_qs,
                                             u""_qs,
                                             u" TOTAL CARTS BOOKED     20"_qs,
                                             u" TOTAL CANCELLATIONS     2"_qs,
                                             u" "_qs,
                                             u" INCLUDES: 6 9-HOLE ROUNDS 0 9-HOLE CARTS "_qs,
                                         };
        // Each cell is the sum of both courses. JAN men 5 + 2 = 7, JUL men 120 + 60 = 180, grand
        // total 224 + 71 = 295. Carts 42 + 20 = 62, cancellations 4 + 2 = 6, 9-hole rounds 10 + 6
        // = 16.
        QTest::newRow("Total Rounds") << int(StatisticsSelection::TotalRounds)
                                      << QStringList{
                                             kHeading,
                                             u""_qs,
                                             u"    JAN      7      3                                 10"_qs,
                                             u"    FEB     12                                        12"_qs,
                                             u"    MAR                                         9      9"_qs,
                                         } + quiet +
                                             QStringList{
                                                 u"    JUL    180     45            30                  255"_qs,
                                                 u"    AUG                    8                           8"_qs,
                                                 u"    SEP                                                 "_qs,
                                                 u"    OCT                                                 "_qs,
                                                 u"    NOV                                                 "_qs,
                                                 u"    DEC                                  1             1"_qs,
                                                 u""_qs,
                                                 u" PLAYERS   199     48      8     30      1      9    295"_qs,
                                                 u""_qs,
                                                 u" TOTAL CARTS BOOKED     62"_qs,
                                                 u" TOTAL CANCELLATIONS     6"_qs,
                                                 u" "_qs,
                                                 u" INCLUDES: 16 9-HOLE ROUNDS 3 9-HOLE CARTS "_qs,
                                             };
    }
    void summaryOfEachSelection()
    {
        QFETCH(int, selection);
        QFETCH(QStringList, expected);
        const BuiltReport built = buildStatistics(season(), StatisticsSelection(selection));
        QVERIFY(!built.error);
        QCOMPARE(built.report.caption(), u"Tee-Time Summary "_qs);
        QCOMPARE(built.report.textLines(), expected);
        // Pins the page end as well as the text, since both are part of the built report.
        QCOMPARE(built.report.pageEnd(), 58);
    }

    // Nothing counted: blanks in every cell and total, the digit 0 in the
    // 9-hole line.
    void allZero()
    {
        for (StatisticsSelection selection :
             {StatisticsSelection::Course1, StatisticsSelection::Course2, StatisticsSelection::TotalRounds}) {
            // A default SettingsRecord has every counter at zero, which is the empty season.
            const QStringList lines = buildStatistics(SettingsRecord(), selection).report.textLines();
            // 21 lines: heading, empty line, twelve months, empty line, PLAYERS, empty line,
            // carts, cancellations, a single-space line and the 9-hole line; hence the indexes 2
            // to 13, 15, 17, 18 and 20.
            QCOMPARE(lines.size(), 21);
            QCOMPARE(lines.at(0), kHeading);
            for (int month = 0; month < 12; ++month)
                QCOMPARE(lines.at(2 + month), u"    "_qs + *monthAbbreviation(month) + QString(49, u' '));
            QCOMPARE(lines.at(15), u" PLAYERS"_qs + QString(48, u' '));
            QCOMPARE(lines.at(17), u" TOTAL CARTS BOOKED       "_qs);
            QCOMPARE(lines.at(18), u" TOTAL CANCELLATIONS      "_qs);
            QCOMPARE(lines.at(20), u" INCLUDES: 0 9-HOLE ROUNDS 0 9-HOLE CARTS "_qs);
        }
    }

    // A row total, the carts or the cancellations beyond 16 bits end the
    // summary there with error 6; the lines before stay. A total that just
    // fits is shown.
    void sixteenBitOverflow_data()
    {
        QTest::addColumn<SettingsRecord>("settings");
        QTest::addColumn<int>("selection");
        // linesKept also tells where the summary stopped: it is the count of lines emitted before
        // the failing one.
        QTest::addColumn<int>("linesKept"); // -1: no overflow
        QTest::addColumn<QString>("lastLine");

        SettingsRecord fits;
        fits.statistics1.classRounds[Men][Mar] = 30000;
        fits.statistics1.classRounds[Ladies][Mar] = 2767;
        // 30000 + 2767 = 32767, the largest signed 16-bit value, so the row total is printed.
        QTest::newRow("row total 32767")
            << fits << 1 << -1 << u"    MAR  30000   2767                              32767"_qs;

        SettingsRecord row = fits;
        // One more round in class B makes March's row 32768. The summary stops before MAR, keeping
        // the heading, the empty line, JAN and FEB (four lines).
        row.statistics1.classRounds[ClassB][Mar] = 1;
        // The heading, its empty line, January and February.
        QTest::newRow("row total 32768")
            << row << 1 << 4 << u"    FEB                                                 "_qs;

        // Each course's sum fits; their total does not.
        SettingsRecord both;
        both.statistics1.classRounds[Men][Jan] = 20000;
        both.statistics2.classRounds[Ladies][Jan] = 20000;
        // Each course's January alone is 20000 and fits. In the combined row, 20000 + 20000 =
        // 40000 fails at JAN, leaving only the heading and its empty line.
        QTest::newRow("course 1 alone")
            << both << 1 << -1 << u"    JAN  20000                                     20000"_qs;
        QTest::newRow("both courses") << both << 3 << 2 << u""_qs;

        // A partial sum beyond 16 bits already overflows.
        SettingsRecord partial;
        // 30000 + 30000 = 60000 overflows before the -30000 of the juniors would bring the row
        // back to 30000, so the check applies to each partial sum, not just the final total.
        partial.statistics1.classRounds[Men][Jan] = 30000;
        partial.statistics1.classRounds[Ladies][Jan] = 30000;
        partial.statistics1.classRounds[Juniors][Jan] = -30000;
        QTest::newRow("partial row sum") << partial << 1 << 2 << u""_qs;

        SettingsRecord carts;
        // Twelve months of 3000 make 36000 carts. The summary keeps its first 17 lines, through
        // the empty line after PLAYERS, and stops before the carts line. Course 1's carts stay
        // zero, so its carts line shows blanks.
        for (int month = 0; month < 12; ++month)
            carts.statistics2.cartsBooked[std::size_t(month)] = 3000;
        QTest::newRow("carts of course 2") << carts << 2 << 17 << u""_qs;
        QTest::newRow("carts of course 1 unaffected") << carts << 1 << -1 << u" TOTAL CARTS BOOKED       "_qs;

        SettingsRecord cancelled;
        cancelled.statistics1.cancelledRounds[Jan] = 20000;
        // 20000 in each course's cancellations fits alone, but the combined 40000 stops the total
        // summary before its cancellations line. That line comes after carts, yet the 17 lines
        // kept here match the carts case.
        cancelled.statistics2.cancelledRounds[Dec] = 20000;
        QTest::newRow("cancellations of both") << cancelled << 3 << 17 << u""_qs;

        // The 9-hole figures are 32-bit sums.
        SettingsRecord nine;
        // 40000 per course already exceeds 16 bits, and the 9-hole line still shows 80000 with no
        // error.
        nine.statistics1.nineHoleRounds[Jan] = 40000;
        nine.statistics2.nineHoleRounds[Feb] = 40000;
        QTest::newRow("9-hole rounds in 32 bits")
            << nine << 3 << -1 << u" INCLUDES: 80000 9-HOLE ROUNDS 0 9-HOLE CARTS "_qs;
    }
    void sixteenBitOverflow()
    {
        QFETCH(SettingsRecord, settings);
        QFETCH(int, selection);
        QFETCH(int, linesKept);
        QFETCH(QString, lastLine);
        const BuiltReport built = buildStatistics(settings, StatisticsSelection(selection));
        const QStringList lines = built.report.textLines();
        // Without overflow the row checked can be anywhere in the summary, so it is searched for
        // rather than taken as the last line; the full text is printed when it is not found.
        if (linesKept < 0) {
            QVERIFY(!built.error);
            QCOMPARE(lines.size(), 21);
            QVERIFY2(lines.contains(lastLine), qPrintable(lines.join(u'\n')));
            return;
        }
        QVERIFY(built.error);
        // Overflow is reported as a FileError of kind Other with code 6, not as a file failure.
        QCOMPARE(built.error.kind, FileError::Kind::Other);
        QCOMPARE(built.error.code, 6);
        QCOMPARE(FileError::errorNumberText(built.error.code), u" Error Number 6"_qs);
        QCOMPARE(lines.size(), linesKept);
        QCOMPARE(lines.last(), lastLine);
    }

    // The chart's figures: players per class and month of the selection.
    void monthlyRoundsOfEachSelection()
    {
        const SettingsRecord settings = season();
        // The chart figures come from the same season as the summary tests, so each can be checked
        // against the numbers worked there.
        const MonthlyRounds one = monthlyRounds(settings, StatisticsSelection::Course1);
        const MonthlyRounds two = monthlyRounds(settings, StatisticsSelection::Course2);
        const MonthlyRounds both = monthlyRounds(settings, StatisticsSelection::TotalRounds);
        QCOMPARE(both.selection, StatisticsSelection::TotalRounds);
        QCOMPARE(one.players[Men][Jul], 120);
        QCOMPARE(two.players[Men][Jul], 60);
        QCOMPARE(both.players[Men][Jul], 180);
        QCOMPARE(both.players[ClassB][Mar], 9);
        QCOMPARE(one.players[ClassB][Mar], 0);
        qint64 sum = 0;
        // Adds every element of every class array in players. A total of 295 can only come out if
        // the 999 and 777 placed past December were never copied into the chart figures.
        for (const auto& months : both.players)
            for (qint64 players : months)
                sum += players;
        // The grand total of the summary; elements 12 and on are not months.
        QCOMPARE(sum, 295);
    }

    // Clearing: the first 13 elements of the twenty arrays and every
    // member's count become 0; no other byte of either file changes.
    void clearingTouchesOnlyTheCounters()
    {
        Club club;
        const QByteArray settingsBefore = fileBytes(club.settingsPath());
        const QByteArray membersBefore = fileBytes(club.membersPath());
        // Guards the offsets used by cleared(): they assume a file exactly one record long.
        QCOMPARE(settingsBefore.size(), SettingsRecord::kLength);
        FileSet files;
        club.folder.open(files);
        // Opening a folder with a guest member writes nothing.
        QCOMPARE(fileBytes(club.settingsPath()), settingsBefore);

        // clearStatistics returns a FileError that converts to false on success.
        QVERIFY(!clearStatistics(files));

        const QByteArray settingsAfter = fileBytes(club.settingsPath());
        QCOMPARE(settingsAfter, cleared(settingsBefore));
        // The reset changed bytes that were all non-zero before, which proves the counters were
        // actually reached, not just left as they were.
        QVERIFY(settingsAfter != settingsBefore);
        // What the program holds is what the file holds.
        QCOMPARE(RecordCodec::encode(files.settings()), settingsAfter);
        // Element 12 is the thirteenth and so is cleared; element 13 keeps its non-zero byte
        // pattern.
        QCOMPARE(files.settings().statistics2.classRounds[ClassB][12], 0);
        QVERIFY(files.settings().statistics2.classRounds[ClassB][13] != 0);

        // Expects only the 16-bit count at byte 190 of each of the four records to become 0, the
        // guest's included; every other byte stays the same.
        QByteArray membersExpected = membersBefore;
        for (int n = 0; n < 4; ++n)
            TestBytes::putI16(membersExpected, n * MemberRecord::kLength + 190, 0);
        QCOMPARE(fileBytes(club.membersPath()), membersExpected);

        // The summary of every selection then shows nothing counted.
        for (StatisticsSelection selection :
             {StatisticsSelection::Course1, StatisticsSelection::Course2, StatisticsSelection::TotalRounds}) {
            // Builds from the settings the FileSet now holds, not from the file, so the cleared
            // state in memory is checked too.
            const BuiltReport built = buildStatistics(files.settings(), selection);
            QVERIFY(!built.error);
            QCOMPARE(built.report.textLines().at(15), u" PLAYERS"_qs + QString(48, u' '));
            QCOMPARE(built.report.textLines().at(20), u" INCLUDES: 0 9-HOLE ROUNDS 0 9-HOLE CARTS "_qs);
        }
    }

    // The settings are read afresh under their lock: fields another program
    // wrote after this one opened the files stay, and the counters it wrote
    // are cleared too.
    void clearingKeepsWhatOthersWrote()
    {
        Club club;
        // Two FileSets on the same folder. The second writes after the first opened, so the first
        // one's in-memory settings are out of date when it clears.
        FileSet here;
        club.folder.open(here);
        FileSet elsewhere;
        club.folder.open(elsewhere);
        QVERIFY(!elsewhere.updateSettings([](SettingsRecord& settings) {
            settings.clubName = u"PINE VALLEY GC"_qs;
            settings.statistics1.classRounds[Men][May] += 4;
        }));
        // Counts a reservation for member 260 through the other FileSet; this too has to be zeroed
        // by the reset run from here.
        QVERIFY(!elsewhere.countReservation(260, 2));

        QVERIFY(!clearStatistics(here));
        SettingsRecord settings;
        QFile file(club.settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Decodes the file itself, so the check does not depend on what either FileSet holds in
        // memory.
        settings = RecordCodec::decode<SettingsRecord>(file.readAll());
        QCOMPARE(settings.clubName.trimmed(), u"PINE VALLEY GC"_qs);
        QCOMPARE(settings.statistics1.classRounds[Men][May], 0);
        // The reset also refreshes here's copy with the name the other program wrote, not with the
        // name it held when it opened.
        QCOMPARE(here.settings().clubName.trimmed(), u"PINE VALLEY GC"_qs);
        // Members are read back by record number, 1 to 4, which covers every record Club wrote.
        for (qint32 n = 1; n <= 4; ++n)
            QCOMPARE(readMemberOf(here, n).reservationsMade, 0);
    }

    // A lock that cannot be taken writes nothing in that file; the reset
    // stops there, and running it again finishes it.
    void lockRefused_data()
    {
        QTest::addColumn<QString>("lockedFile");
        QTest::addColumn<bool>("membersCleared");
        QTest::newRow("members") << FileSet::kMembersFile << false;
        QTest::newRow("settings") << FileSet::kSettingsFile << true;
    }
    void lockRefused()
    {
        QFETCH(QString, lockedFile);
        QFETCH(bool, membersCleared);
        Club club;
        const QByteArray settingsBefore = fileBytes(club.settingsPath());
        const QByteArray membersBefore = fileBytes(club.membersPath());
        FileSet files;
        club.folder.open(files);
        // failLocksOf limits the refused lock to one file; locks on the other file are still
        // granted.
        RecordFile::faults().failLocks = true;
        RecordFile::faults().failLocksOf = lockedFile;
        const FileError error = clearStatistics(files);
        QCOMPARE(error.kind, FileError::Kind::LockFailed);
        // In both cases the settings file is untouched. Yet when the settings lock is refused the
        // members have already changed, so the members are cleared before the settings lock is
        // asked for; when the members lock is refused the reset stops before anything is written.
        QCOMPARE(fileBytes(club.settingsPath()), settingsBefore);
        QCOMPARE(fileBytes(club.membersPath()) != membersBefore, membersCleared);

        RecordFile::faults() = {};
        // Running again with the faults cleared finishes the reset: the settings end up exactly as
        // one full clear leaves them, whichever lock was refused first.
        QVERIFY(!clearStatistics(files));
        QCOMPARE(fileBytes(club.settingsPath()), cleared(settingsBefore));
    }
};

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
