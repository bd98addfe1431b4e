/*
 * Tests league posting on course restriction records. The tests cover how a series number is drawn
 * from the workstation counter and the course's file, the time-overlap rule, the weekly date step,
 * and how the rounds box is read. They also check how postLeague and saveLeague write one accepted
 * grid row over the start date and the weeks after it. Most tests fill a ClubFixture, open its
 * FileSet, load a LeagueSave grid from the start date's record, post it, and read every week back
 * through describeDay and sheetMarks. RecordFile::faults() is a shared switch that makes locks on
 * one named file fail. One test runs three leagueposter processes over one shared data folder,
 * gated by the go and edit files.
 */
#include "data/conventions.h"
#include "data/fileset.h"
#include "eventvalues.h"
#include "restrictions/leagues.h"
#include "sheetmarks.h"
#include "support/testfiles.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

namespace {

// Member passed to sheetMarks for every sheet built here. Its class decides the "R" rows, and none
// of the expected runs below hold an "R" run for this member.
constexpr qint16 kPalmer = ClubFixture::kPalmer;

// A date's record as "07-02-12: slot, slot, slot, slot Y" (Y: the season
// mark), or "07-02-12: none".
QString describeDay(FileSet& files, qint32 day)
{
    // Reads course 1 only. A date with no record at all prints "none", while a record whose slots
    // are all empty prints four "-". The posting rows rely on this difference to tell a written
    // empty week from an untouched one.
    const std::optional<RestrictionRecord> record = eventOf(files, 1, day);
    const QString date = dayNumberToDateText(day) + u": ";
    if (!record)
        return date + u"none";
    QStringList shown;
    // Every slot is listed, empty ones included, so the slot position of each event can be
    // checked. For example, a league written beside SENIORS shows up second.
    for (int slot = 0; slot < kEventSlots; ++slot)
        shown << describe(slotOf(*record, slot));
    // The season mark is printed only when it equals "Y". Records made by recordOf carry none, so
    // a trailing " Y" proves that the posting rewrote that date.
    return date + shown.join(u", ") + (record->seasonMark == u"Y" ? u" Y"_qs : QString());
}

// The dates of a league: the start and the weeks after it.
QList<qint32> weeksFrom(qint32 start, int count)
{
    // The start counts as the first date, so count 5 gives the start plus four weekly steps. For
    // 07-02-12 that is 07-02, 07-09, 07-16, 07-23 and 07-30.
    QList<qint32> days{start};
    // Each date steps from the previous one through weekAfter, so month and year ends follow its
    // rules.
    while (days.size() < count)
        days << weekAfter(days.last());
    return days;
}

} // namespace

// These declarations let QTest columns and QFETCH carry the grid row, record and stop types used
// by the data-driven tests.
Q_DECLARE_METATYPE(EventRow)
Q_DECLARE_METATYPE(RestrictionRecord)
Q_DECLARE_METATYPE(LeagueEffects::Stop)

// League series: the series numbers, the overlap rule, the weeks, and the
// posting of a Seasonal save over the following weeks, ending on the sheets.
class TestLeagues : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every test function, even one whose QCOMPARE failed partway. Without
    // it, a lock fault set by one test would still be active in the next.
    void cleanup() { RecordFile::faults() = {}; }

    // The number a new league takes: after the larger of the workstation's
    // counter and the highest number the course's file holds; past the last
    // number the lowest free one.
    void seriesCounter_data()
    {
        // The counter is the workstation's stored value before the draw, inFile lists the series
        // numbers the course's file already holds, number is the drawn series, and stored is the
        // counter written back.
        QTest::addColumn<int>("counter");
        QTest::addColumn<QList<int>>("inFile");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("stored");
        QTest::newRow("new club") << 0 << QList<int>() << 1 << 1;
        // The larger of counter 41 and file number 7 is 41, so the draw gives 42 and stores 42.
        QTest::newRow("counting on") << 41 << QList<int>{7} << 42 << 42;
        QTest::newRow("last but one") << 30999 << QList<int>() << 31000 << 31000;
        // Drawing the last number hands it out but stores 0. The next draw from this workstation
        // then starts again at 1.
        QTest::newRow("the last number; the counter starts again") << 31000 << QList<int>() << 31001 << 0;
        // A counter already past the last number does not count on; it falls back to the lowest
        // free number, 1.
        QTest::newRow("beyond the range") << 31001 << QList<int>() << 1 << 1;
        QTest::newRow("highest a field holds") << 32767 << QList<int>() << 1 << 1;
        // A negative counter gives 1 in the same way as a new club.
        QTest::newRow("below 0") << -4 << QList<int>() << 1 << 1;
        // The file's highest number, 9, beats counter 3, so the draw gives 10.
        QTest::newRow("another workstation's series are ahead") << 3 << QList<int>{2, 3, 9} << 10 << 10;
        // The file's highest number is the last number, so the draw takes the lowest free one. 1
        // and 2 are taken, so the result is 3.
        QTest::newRow("the file holds the last number") << 0 << QList<int>{31001, 1, 2, 4} << 3 << 3;
        // 32000 in the file is the largest value but lies past the range, so the lowest free
        // number is used. 1 is taken, so the result is 2; the counter of 12 plays no part.
        QTest::newRow("a number beyond the range in the file") << 12 << QList<int>{32000, 1} << 2 << 2;
        QList<int> all;
        for (int n = 1; n <= kLastSeriesNumber; ++n)
            all << n;
        // With every number from 1 to kLastSeriesNumber taken, no number is free. Both the drawn
        // number and the stored counter are 0.
        QTest::newRow("every number in use") << 5 << all << 0 << 0;
    }
    void seriesCounter()
    {
        QFETCH(int, counter);
        QFETCH(QList<int>, inFile);
        QFETCH(int, number);
        QFETCH(int, stored);
        // Only the numbers in use are fed in, so this checks the arithmetic of nextSeriesNumber
        // without any file.
        SeriesInUse inUse;
        for (int series : inFile)
            inUse.add(static_cast<qint16>(series));
        const SeriesDraw draw = nextSeriesNumber(static_cast<qint16>(counter), inUse);
        QCOMPARE(int(draw.number), number);
        QCOMPARE(int(draw.counter), stored);
    }

    // Each course counts on its own; the settings are written at once and
    // keep what another workstation wrote meanwhile: 31000 -> 31001 -> 1.
    void seriesNumbersAreWrittenAtOnce()
    {
        ClubFixture club;
        // Course 1 starts at the last-but-one counter value and course 2 at 7, so both the wrap
        // and the separate per-course counters show.
        club.settings.leagueCounter1 = 31000;
        club.settings.leagueCounter2 = 7;
        FileSet& files = club.open();
        FileSet elsewhere;
        club.folder.open(elsewhere);
        // The second FileSet changes the club name in the shared settings first. If
        // drawSeriesNumber wrote back a stale copy of the settings, the later check for OAKMONT
        // would fail.
        QVERIFY(!elsewhere.updateSettings([](SettingsRecord& s) { s.clubName = QStringLiteral("OAKMONT"); }));

        qint16 number = 0;
        QVERIFY(!drawSeriesNumber(files, 1, number));
        QCOMPARE(number, qint16(31001));
        QVERIFY(!elsewhere.rereadSettings());
        // After 31001 is drawn, the stored counter is 0, and the other FileSet sees it at once on
        // reread, before any further save.
        QCOMPARE(elsewhere.settings().leagueCounter1, qint16(0));
        QVERIFY(!drawSeriesNumber(files, 1, number));
        // With counter 0 and an empty file, the next draw on course 1 starts again at 1.
        QCOMPARE(number, qint16(1));
        QVERIFY(!drawSeriesNumber(files, 2, number));
        // Course 2 counts from its own counter, 7, so it draws 8 and leaves course 1's counter at
        // 1.
        QCOMPARE(number, qint16(8));
        QVERIFY(!elsewhere.rereadSettings());
        QCOMPARE(elsewhere.settings().leagueCounter1, qint16(1));
        QCOMPARE(elsewhere.settings().leagueCounter2, qint16(8));
        QCOMPARE(elsewhere.settings().clubName.trimmed(), QStringLiteral("OAKMONT"));

        RecordFile::faults().failLocks = true;
        RecordFile::faults().failLocksOf = FileSet::kSettingsFile;
        // With the settings file refusing its lock, the draw fails with LockFailed and resets the
        // out-parameter to 0, so a caller cannot reuse a stale number.
        QCOMPARE(drawSeriesNumber(files, 1, number).kind, FileError::Kind::LockFailed);
        QCOMPARE(number, qint16(0));
    }

    // A series another workstation started counts, whatever this one's
    // counter says: the number is drawn from the course's file.
    void seriesNumbersFollowTheFile()
    {
        ClubFixture club;
        club.settings.leagueCounter1 = 4;
        // Course 1's file holds series 17 and then 23. Both are above the counter of 4, so the
        // file decides the draw.
        club.folder.appendRestriction(1,
                                      recordOf("07-02-12", {eventSlot(480, 600, "MENS LEAGUE", 40, 10, 17)}));
        // An emptied slot still carrying a number keeps it taken.
        club.folder.appendRestriction(1, recordOf("07-03-12", {eventSlot(0, 0, "", 0, 0, 23)}));
        // Course 2's series 90 does not raise course 1's draw. The draw reads only the file of the
        // course it draws for.
        club.folder.appendRestriction(2, recordOf("07-02-12", {eventSlot(480, 600, "LADIES", 40, 10, 90)}));
        FileSet& files = club.open();
        qint16 number = 0;
        QVERIFY(!drawSeriesNumber(files, 1, number));
        // The highest number in course 1's file is 23, taken by the emptied slot, so the draw
        // gives 24 and stores it as the counter.
        QCOMPARE(number, qint16(24));
        QCOMPARE(files.settings().leagueCounter1, qint16(24));

        RecordFile::faults().failLocks = true;
        RecordFile::faults().failLocksOf = FileSet::restrictionFileName(1);
        // When the restriction file's lock fails, the draw fails as well. The file must be read to
        // find the numbers in use.
        QCOMPARE(drawSeriesNumber(files, 1, number).kind, FileError::Kind::LockFailed);
        QCOMPARE(number, qint16(0));
        RecordFile::faults() = {};
        QVERIFY(!files.rereadSettings());
        // After the failed draw, the counter on disk is still the 24 from the successful draw, so
        // a failure leaves the counter as it was.
        QCOMPARE(files.settings().leagueCounter1, qint16(24));
    }

    // Three workstations start a league on one date at once: each gets a
    // number of its own, so each one's later edit changes its own rounds
    // and no other league's. Each workstation has its settings (and its
    // series counter) in its own program folder; the data folder is shared.
    void leaguesFromThreeWorkstations()
    {
        ClubFixture club;
        FileSet& files = club.open();
        // Each helper process gets a program folder of its own, with settings whose hostDirectory
        // points at the shared data folder. Each therefore keeps its own series counter while
        // writing to the same course file.
        std::array<TestClub, 3> programFolders;
        for (TestClub& folder : programFolders) {
            SettingsRecord own = club.settings;
            own.hostDirectory = club.folder.path();
            folder.writeSettings(own);
        }
        const QString go = club.folder.filePath(QStringLiteral("go"));
        const QString edit = club.folder.filePath(QStringLiteral("edit"));
        const qint32 start = dayOfText("07-02-12");
        constexpr int weeks = 4;
        const QStringList tags = {u"EARLY"_qs, u"MIDDLE"_qs, u"LATE"_qs};
        std::array<QProcess, 3> desks;
        for (int k = 0; k < 3; ++k) {
            // Desk k posts its league at hour 7 + k under its tag, so the three leagues land at
            // 07:00, 08:00 and 09:00 and never conflict with one another.
            desks[static_cast<size_t>(k)].start(QStringLiteral(LEAGUEPOSTER_PATH),
                                                {programFolders[static_cast<size_t>(k)].path(),
                                                 QString::number(start), QString::number(weeks),
                                                 QString::number(7 + k), tags[k], go, edit});
            QVERIFY(desks[static_cast<size_t>(k)].waitForStarted());
        }
        // A fixed pause before go is created. A process that has not opened its file set yet would
        // still work, but it would start later than the others and the draws would overlap less.
        QTest::qWait(300); // all three have opened their file sets
        // The temporary QFile creates the empty go file and closes it at the end of the statement.
        // That file's existence is the signal every helper is polling for.
        QFile(go).open(QIODevice::WriteOnly);
        QSet<int> numbers;
        for (QProcess& desk : desks) {
            // Each helper prints "series N" once its league is posted. A helper whose save was
            // stopped or failed prints something else, and the prefix check below then fails with
            // that line as its message.
            QVERIFY(desk.waitForReadyRead(60000));
            const QString line = QString::fromUtf8(desk.readLine()).trimmed();
            QVERIFY2(line.startsWith(u"series "_qs), qPrintable(line));
            numbers.insert(line.mid(7).toInt());
        }
        // All three counters start at 0, so the draws can only come out distinct through the
        // course file. The numbers in use must then be exactly 1, 2 and 3.
        QCOMPARE(numbers, (QSet<int>{1, 2, 3}));

        QFile(edit).open(QIODevice::WriteOnly);
        for (QProcess& desk : desks) {
            QVERIFY(desk.waitForFinished(60000));
            QCOMPARE(desk.exitCode(), 0);
            // The whole remaining output must be "edited". Any stop or error line from the edit
            // phase would make this comparison fail.
            QCOMPARE(QString::fromUtf8(desk.readAllStandardOutput()), u"edited\n"_qs);
        }

        // Every week holds the three leagues as edited, each in its own slot
        // under its own number.
        for (const qint32 day : weeksFrom(start, weeks)) {
            const std::optional<RestrictionRecord> record = eventOf(files, 1, day);
            QVERIFY(record);
            QStringList leagues;
            QSet<int> series;
            for (int slot = 0; slot < kEventSlots; ++slot) {
                const EventSlot event = slotOf(*record, slot);
                if (event.isEmpty())
                    continue;
                leagues << QStringLiteral("%1-%2 %3")
                               .arg(minutesToTimeText(event.start), minutesToTimeText(event.end),
                                    event.name.trimmed());
                series.insert(event.series);
            }
            leagues.sort();
            // The leagues are sorted by text before comparing, because which slot each league took
            // depends on the order in which the processes saved.
            QCOMPARE(leagues, (QStringList{u"07:05-07:50 EARLY EDITED"_qs, u"08:05-08:50 MIDDLE EDITED"_qs,
                                           u"09:05-09:50 LATE EDITED"_qs}));
            // Each slot keeps the series number its league was given, so each edit changed only
            // the rounds of its own number.
            QCOMPARE(series, numbers);
        }
        // Four records for four weeks: concurrent saves on one date reused that date's record
        // instead of adding a second one.
        QCOMPARE(files.restrictionCount(1), weeks);
    }

    void overlapRule_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("slotStart");
        QTest::addColumn<int>("slotEnd");
        QTest::addColumn<bool>("conflict");
        // Conflict holds when the entry's start or its end falls within the slot's times, ends
        // included. 420-480 lies wholly before 540-600, so neither end falls inside.
        QTest::newRow("before") << 420 << 480 << 540 << 600 << false;
        QTest::newRow("after") << 660 << 720 << 540 << 600 << false;
        QTest::newRow("end inside") << 500 << 560 << 540 << 600 << true;
        QTest::newRow("start inside") << 570 << 660 << 540 << 600 << true;
        QTest::newRow("inside") << 550 << 590 << 540 << 600 << true;
        QTest::newRow("same times") << 540 << 600 << 540 << 600 << true;
        QTest::newRow("same start, ends later") << 540 << 700 << 540 << 600 << true;
        // The start, 600, equals the slot's end, and ends count as inside, so touching times
        // conflict.
        QTest::newRow("starts at its end") << 600 << 660 << 540 << 600 << true;
        QTest::newRow("ends at its start") << 480 << 540 << 540 << 600 << true;
        // Neither 480 nor 660 lies within 540-600, so an entry that encloses a slot does not
        // conflict even though the two overlap.
        QTest::newRow("encloses it") << 480 << 660 << 540 << 600 << false;
        // An empty slot counts as times 0-0. An end of 0 falls within 0-0, so an entry with no end
        // conflicts with every empty slot.
        QTest::newRow("end 0 against an empty slot") << 480 << 0 << 0 << 0 << true;
        // Both 480 and 600 lie outside 0-0, so a real entry never conflicts with an empty slot.
        QTest::newRow("a real entry against an empty slot") << 480 << 600 << 0 << 0 << false;
    }
    void overlapRule()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, slotStart);
        QFETCH(int, slotEnd);
        QFETCH(bool, conflict);
        QCOMPARE(timesConflict(qint16(start), qint16(end), qint16(slotStart), qint16(slotEnd)), conflict);
    }

    void weekAfter_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("next");
        QTest::newRow("inside a month") << "07-02-12"
                                        << "07-09-12";
        QTest::newRow("across a month end") << "07-30-12"
                                            << "08-06-12";
        // The step crosses into the next year, and the text keeps the two-digit year.
        QTest::newRow("across a year end") << "12-31-12"
                                           << "01-07-13";
        QTest::newRow("into a leap day") << "02-22-12"
                                         << "02-29-12";
        QTest::newRow("over February") << "02-25-13"
                                       << "03-04-13";
        // 02-31-12 is taken as counting on past February: 2012 has 29 days in February, so it is
        // 03-02-12, and a week later is 03-09-12.
        QTest::newRow("a day the calendar lacks counts on") << "02-31-12"
                                                            << "03-09-12";
    }
    void weekAfter()
    {
        QFETCH(QString, day);
        QFETCH(QString, next);
        QCOMPARE(dayNumberToDateText(::weekAfter(dateTextToDayNumber(day))), next);
        // Day number 0 stays 0 instead of becoming a date a week after it.
        QCOMPARE(::weekAfter(0), 0);
    }

    void roundsBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("weeks"); // -1: "Number of Rounds Missing"
        // The result is the count of later weeks, one less than the rounds typed, so 4 rounds give
        // 3 later weeks.
        QTest::newRow("four rounds") << "4" << 3;
        QTest::newRow("two rounds") << "2" << 1;
        // One round leaves no later week, and that is refused the same way as an empty box.
        QTest::newRow("one round") << "1" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("letters") << "ABC" << -1;
        QTest::newRow("negative") << "-6" << -1;
        // Leading blanks are skipped, so 5 rounds give 4 later weeks.
        QTest::newRow("blanks first") << "  5" << 4;
        // Rounding happens after the subtraction: 3.5 - 1 = 2.5, which rounds half to even to 2.
        QTest::newRow("a half rounds to even") << "3.5" << 2;
        // 2.6 - 1 = 1.6, which rounds to 2.
        QTest::newRow("a fraction") << "2.6" << 2;
        // Only the leading digits are read, so "6X" counts as 6 rounds and gives 5 later weeks.
        QTest::newRow("digits then letters") << "6X" << 5;
    }
    void roundsBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, weeks);
        const std::optional<int> later = laterWeeksOf(typed);
        QCOMPARE(later.value_or(-1), weeks);
    }

    // One Seasonal save: the records before it, the grid as the tab holds it
    // (loaded from the start date's record, one row accepted), and what the
    // weeks and their sheets hold afterwards.
    void posting_data()
    {
        QTest::addColumn<QList<RestrictionRecord>>("before");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("startDate");
        // The accepted row is 1-based. 0 leaves the grid exactly as it was loaded.
        QTest::addColumn<int>("acceptedRow"); // 0: no Accept
        QTest::addColumn<EventRow>("cells");
        // A nonzero newEntryRow marks that row as a new league, which draws a series number. A
        // nonzero selectedRow marks the clicked row as an edit of that row's existing series.
        QTest::addColumn<int>("newEntryRow");
        QTest::addColumn<int>("selectedRow");
        QTest::addColumn<QString>("rounds");
        QTest::addColumn<LeagueEffects::Stop>("stop");
        QTest::addColumn<QString>("stopDate");
        QTest::addColumn<int>("series");
        QTest::addColumn<QStringList>("weeks"); // the start date and the four weeks after it
        QTest::addColumn<QStringList>("sheets");

        using Stop = LeagueEffects::Stop;
        const EventRow league = row("800", "1000", "MENS LEAGUE", "40", "10");
        const QString leagueRun = QStringLiteral("T 08:00-09:53 MENS LEAGUE 40/10");

        // With counter 0 and an empty file, the draw gives series 1. Four rounds fill 07-02
        // through 07-23, and the fifth week stays without a record.
        QTest::newRow("new series over four Mondays")
            << QList<RestrictionRecord>{} << 0 << "07-02-12" << 1 << league << 1 << 0 << "4" << Stop::None
            << "" << 1
            << QStringList{"07-02-12: 08:00-10:00 MENS LEAGUE 40/10 #1, -, -, - Y",
                           "07-09-12: 08:00-10:00 MENS LEAGUE 40/10 #1, -, -, - Y",
                           "07-16-12: 08:00-10:00 MENS LEAGUE 40/10 #1, -, -, - Y",
                           "07-23-12: 08:00-10:00 MENS LEAGUE 40/10 #1, -, -, - Y", "07-30-12: none"}
            << QStringList{leagueRun, leagueRun, leagueRun, leagueRun, ""};

        // 07-30-12 already holds SENIORS in slot 0, so the league takes slot 1. 08-13-12's empty
        // record is reused, and the counter of 11 gives series 12.
        QTest::newRow("weeks with and without records, across a month end")
            << QList<RestrictionRecord>{recordOf("07-30-12", {eventSlot(780, 900, "SENIORS", 20, 5)}),
                                        recordOf("08-13-12", {})}
            << 11 << "07-23-12" << 1 << league << 1 << 0 << "4" << Stop::None << "" << 12
            << QStringList{"07-23-12: 08:00-10:00 MENS LEAGUE 40/10 #12, -, -, - Y",
                           "07-30-12: 13:00-15:00 SENIORS 20/5 #0, 08:00-10:00 MENS LEAGUE 40/10 #12, -, - Y",
                           "08-06-12: 08:00-10:00 MENS LEAGUE 40/10 #12, -, -, - Y",
                           "08-13-12: 08:00-10:00 MENS LEAGUE 40/10 #12, -, -, - Y", "08-20-12: none"}
            << QStringList{leagueRun, leagueRun + u" | T 13:00-14:53 SENIORS 20/5", leagueRun, leagueRun, ""};

        QTest::newRow("across a year end")
            << QList<RestrictionRecord>{} << 0 << "12-24-12" << 1 << league << 1 << 0 << "3" << Stop::None
            << "" << 1
            << QStringList{"12-24-12: 08:00-10:00 MENS LEAGUE 40/10 #1, -, -, - Y",
                           "12-31-12: 08:00-10:00 MENS LEAGUE 40/10 #1, -, -, - Y",
                           "01-07-13: 08:00-10:00 MENS LEAGUE 40/10 #1, -, -, - Y", "01-14-13: none",
                           "01-21-13: none"}
            << QStringList{leagueRun, leagueRun, leagueRun, "", ""};

        // CLUB CUP starts at 10:00, where the league ends, so the third week conflicts. The two
        // weeks already written stay as they are, and the conflicting date gets no season mark.
        QTest::newRow("touching ends conflict; earlier weeks stay written")
            << QList<RestrictionRecord>{recordOf("07-16-12", {eventSlot(600, 660, "CLUB CUP", 40, 10)})} << 0
            << "07-02-12" << 1 << league << 1 << 0 << "4" << Stop::Conflict << "07-16-12" << 1
            << QStringList{"07-02-12: 08:00-10:00 MENS LEAGUE 40/10 #1, -, -, - Y",
                           "07-09-12: 08:00-10:00 MENS LEAGUE 40/10 #1, -, -, - Y",
                           "07-16-12: 10:00-11:00 CLUB CUP 40/10 #0, -, -, -", "07-23-12: none",
                           "07-30-12: none"}
            << QStringList{leagueRun, leagueRun, "T 10:00-10:53 CLUB CUP 40/10", "", ""};

        // The league's 08:00-10:00 encloses SHORT's 08:30-09:00, so the rule finds no conflict. On
        // the sheet, the league's run is split around SHORT's rows.
        QTest::newRow("an entry enclosing an event does not conflict")
            << QList<RestrictionRecord>{recordOf("07-09-12", {eventSlot(510, 540, "SHORT", 4, 1)})} << 0
            << "07-02-12" << 1 << league << 1 << 0 << "2" << Stop::None << "" << 1
            << QStringList{"07-02-12: 08:00-10:00 MENS LEAGUE 40/10 #1, -, -, - Y",
                           "07-09-12: 08:30-09:00 SHORT 4/1 #0, 08:00-10:00 MENS LEAGUE 40/10 #1, -, - Y",
                           "07-16-12: none", "07-23-12: none", "07-30-12: none"}
            << QStringList{leagueRun,
                           "T 08:00-08:23 MENS LEAGUE 40/10 | T 08:30-08:53 SHORT 4/1 | T 09:00-09:53 MENS "
                           "LEAGUE 40/10",
                           "", "", ""};

        // Every slot of 07-09-12 is taken, so the posting stops there with Stop::Full. Only the
        // start date is written.
        QTest::newRow("a full week stops the posting")
            << QList<RestrictionRecord>{recordOf("07-09-12",
                                                 {eventSlot(720, 780, "A"), eventSlot(780, 840, "B"),
                                                  eventSlot(840, 900, "C"), eventSlot(900, 960, "D")})}
            << 0 << "07-02-12" << 1 << league << 1 << 0 << "3" << Stop::Full << "07-09-12" << 1
            << QStringList{"07-02-12: 08:00-10:00 MENS LEAGUE 40/10 #1, -, -, - Y",
                           "07-09-12: 12:00-13:00 A 0/0 #0, 13:00-14:00 B 0/0 #0, 14:00-15:00 C 0/0 #0, "
                           "15:00-16:00 D 0/0 #0",
                           "07-16-12: none", "07-23-12: none", "07-30-12: none"}
            << QStringList{
                   leagueRun,
                   "T 12:00-12:53 A 0/0 | T 13:00-13:53 B 0/0 | T 14:00-14:53 C 0/0 | T 15:00-15:53 D 0/0",
                   "", "", ""};

        // The end of 0 conflicts with the empty slots left beside SENIORS on 07-09-12. The start
        // date is still written, and its sheet shows no run for an 08:00-00:00 entry.
        QTest::newRow("an entry ending at 0 conflicts with an empty slot")
            << QList<RestrictionRecord>{recordOf("07-09-12", {eventSlot(780, 840, "SENIORS")})} << 0
            << "07-02-12" << 1 << row("800", "", "OPEN END") << 1 << 0 << "3" << Stop::Conflict << "07-09-12"
            << 1
            << QStringList{"07-02-12: 08:00-00:00 OPEN END 0/0 #1, -, -, - Y",
                           "07-09-12: 13:00-14:00 SENIORS 0/0 #0, -, -, -", "07-16-12: none",
                           "07-23-12: none", "07-30-12: none"}
            << QStringList{"", "T 13:00-13:53 SENIORS 0/0", "", "", ""};

        // With newEntryRow 0, no series is drawn and the counter stays 5. The later weeks still
        // get records that carry the season mark and no events.
        QTest::newRow("an entry without a start time starts no series")
            << QList<RestrictionRecord>{} << 5 << "07-02-12" << 1 << row("", "1000", "NO START") << 0 << 0
            << "3" << Stop::None << "" << 0
            << QStringList{"07-02-12: -, -, -, - Y", "07-09-12: -, -, -, - Y", "07-16-12: -, -, -, - Y",
                           "07-23-12: none", "07-30-12: none"}
            << QStringList{"", "", "", "", ""};

        // Counter 31000 draws the last number, 31001, and the stored counter wraps to 0, as the
        // check on the stored counter expects.
        QTest::newRow("the series number wraps")
            << QList<RestrictionRecord>{} << 31000 << "07-02-12" << 1 << league << 1 << 0 << "2" << Stop::None
            << "" << 31001
            << QStringList{"07-02-12: 08:00-10:00 MENS LEAGUE 40/10 #31001, -, -, - Y",
                           "07-09-12: 08:00-10:00 MENS LEAGUE 40/10 #31001, -, -, - Y", "07-16-12: none",
                           "07-23-12: none", "07-30-12: none"}
            << QStringList{leagueRun, leagueRun, "", "", ""};

        // Series 5 sits in slot 0 on two dates and in slot 1 beside CLUB CUP on 07-09. 07-23 holds
        // only SENIORS, so an edit meets a week where the series is missing.
        const QList<RestrictionRecord> series5 = {
            recordOf("07-02-12", {eventSlot(480, 600, "MENS LEAGUE", 40, 10, 5)}),
            recordOf("07-09-12", {eventSlot(660, 720, "CLUB CUP", 40, 10),
                                  eventSlot(480, 600, "MENS LEAGUE", 40, 10, 5)}),
            recordOf("07-16-12", {eventSlot(480, 600, "MENS LEAGUE", 40, 10, 5)}),
            recordOf("07-23-12", {eventSlot(780, 840, "SENIORS")})};
        const EventRow moved = row("0900", "1030", "MENS LEAGUE", "36", "9");
        const QString movedRun = QStringLiteral("T 09:00-10:23 MENS LEAGUE 36/9");
        // Five rounds reach 07-30-12. Each round of series 5 is rewritten in its own slot. 07-23
        // and 07-30 get the season mark but no league, so an edit adds no rounds where the series
        // was absent. No new number is drawn, so the series is 0.
        QTest::newRow("edit of a series")
            << series5 << 5 << "07-02-12" << 1 << moved << 0 << 1 << "5" << Stop::None << "" << 0
            << QStringList{"07-02-12: 09:00-10:30 MENS LEAGUE 36/9 #5, -, -, - Y",
                           "07-09-12: 11:00-12:00 CLUB CUP 40/10 #0, 09:00-10:30 MENS LEAGUE 36/9 #5, -, - Y",
                           "07-16-12: 09:00-10:30 MENS LEAGUE 36/9 #5, -, -, - Y",
                           "07-23-12: 13:00-14:00 SENIORS 0/0 #0, -, -, - Y", "07-30-12: -, -, -, - Y"}
            << QStringList{movedRun, movedRun + u" | T 11:00-11:53 CLUB CUP 40/10", movedRun,
                           "T 13:00-13:53 SENIORS 0/0", ""};

        // The new end, 11:00, touches CLUB CUP's start on 07-09, so the edit stops there. The
        // start date holds the new times, while 07-09 and 07-16 keep the old round and no season
        // mark.
        QTest::newRow("an edit that meets another event stops")
            << series5 << 5 << "07-02-12" << 1 << row("0900", "1100", "MENS LEAGUE", "40", "10") << 0 << 1
            << "3" << Stop::Conflict << "07-09-12" << 0
            << QStringList{"07-02-12: 09:00-11:00 MENS LEAGUE 40/10 #5, -, -, - Y",
                           "07-09-12: 11:00-12:00 CLUB CUP 40/10 #0, 08:00-10:00 MENS LEAGUE 40/10 #5, -, -",
                           "07-16-12: 08:00-10:00 MENS LEAGUE 40/10 #5, -, -, -",
                           "07-23-12: 13:00-14:00 SENIORS 0/0 #0, -, -, -", "07-30-12: none"}
            << QStringList{"T 09:00-10:53 MENS LEAGUE 40/10", leagueRun + u" | T 11:00-11:53 CLUB CUP 40/10",
                           leagueRun, "T 13:00-13:53 SENIORS 0/0", ""};

        // Accepting an empty row over the selected series clears that series' slots over three
        // rounds and leaves CLUB CUP. The emptied dates keep their records with the season mark.
        QTest::newRow("an edit that empties the entry takes the rounds off")
            << series5 << 5 << "07-02-12" << 1 << EventRow() << 0 << 1 << "3" << Stop::None << "" << 0
            << QStringList{"07-02-12: -, -, -, - Y", "07-09-12: 11:00-12:00 CLUB CUP 40/10 #0, -, -, - Y",
                           "07-16-12: -, -, -, - Y", "07-23-12: 13:00-14:00 SENIORS 0/0 #0, -, -, -",
                           "07-30-12: none"}
            << QStringList{"", "T 11:00-11:53 CLUB CUP 40/10", "", "T 13:00-13:53 SENIORS 0/0", ""};

        // The selected row carries series 0, so there is no series to follow. Over three rounds,
        // the dates only gain the season mark, and missing later weeks get empty records.
        QTest::newRow("no Accept, a row of no series selected")
            << QList<RestrictionRecord>{recordOf("07-02-12", {eventSlot(480, 600, "CLUB CUP", 40, 10)})} << 0
            << "07-02-12" << 0 << EventRow() << 0 << 1 << "3" << Stop::None << "" << 0
            << QStringList{"07-02-12: 08:00-10:00 CLUB CUP 40/10 #0, -, -, - Y", "07-09-12: -, -, -, - Y",
                           "07-16-12: -, -, -, - Y", "07-23-12: none", "07-30-12: none"}
            << QStringList{"T 08:00-09:53 CLUB CUP 40/10", "", "", "", ""};
    }
    void posting()
    {
        QFETCH(QList<RestrictionRecord>, before);
        QFETCH(int, counter);
        QFETCH(QString, startDate);
        QFETCH(int, acceptedRow);
        QFETCH(EventRow, cells);
        QFETCH(int, newEntryRow);
        QFETCH(int, selectedRow);
        QFETCH(QString, rounds);
        QFETCH(LeagueEffects::Stop, stop);
        QFETCH(QString, stopDate);
        QFETCH(int, series);
        QFETCH(QStringList, weeks);
        QFETCH(QStringList, sheets);

        ClubFixture club;
        club.settings.leagueCounter1 = static_cast<qint16>(counter);
        for (const RestrictionRecord& record : before)
            club.folder.appendRestriction(1, record);
        FileSet& files = club.open();

        LeagueSave save;
        save.startDay = dateTextToDayNumber(startDate);
        // The grid is loaded from the start date's record, as the tab holds it, so accepted rows
        // overwrite cells loaded from the file.
        save.grid = eventGridOf(eventOf(files, 1, save.startDay));
        if (acceptedRow > 0) {
            save.grid[static_cast<size_t>(acceptedRow - 1)].cells = cells;
            save.grid[static_cast<size_t>(acceptedRow - 1)].accepted = true;
        }
        save.newEntryRow = newEntryRow;
        save.selectedRow = selectedRow;
        // A rounds text that is refused posts no later weeks here, instead of stopping the test.
        save.laterWeeks = laterWeeksOf(rounds).value_or(0);
        const LeagueSaveAnswer result = postLeague(files, 1, save);

        QVERIFY2(!result.error, qPrintable(result.error.message()));
        QCOMPARE(result.effects.stop, stop);
        QCOMPARE(result.effects.stopDay ? dayNumberToDateText(result.effects.stopDay) : QString(), stopDate);
        QCOMPARE(int(result.effects.series), series);
        // The stored counter is 0 after the last number was drawn, equals the series when one was
        // drawn, and stays at the starting counter when no series was drawn.
        QCOMPARE(int(files.settings().leagueCounter1), series == 31001 ? 0 : series ? series : counter);

        QStringList shownWeeks;
        QStringList shownSheets;
        for (qint32 day : weeksFrom(save.startDay, 5)) {
            shownWeeks << describeDay(files, day);
            // Rows of a sheet's runs are joined with " | ", so an empty string means the sheet
            // showed no restriction or event at all.
            shownSheets << sheetMarks(files, 1, day, kPalmer).join(u" | ");
        }
        QCOMPARE(shownWeeks, weeks);
        QCOMPARE(shownSheets, sheets);
        // One record per date, whatever was posted.
        QSet<qint32> days;
        // Record numbers count from 1. Reading each one catches a posting that appended a second
        // record for a date that already had one.
        for (qint32 n = 1; n <= files.restrictionCount(1); ++n) {
            RestrictionRecord record;
            QVERIFY(!files.readRestriction(1, n, record));
            QVERIFY2(!days.contains(record.day), qPrintable(dayNumberToDateText(record.day)));
            days.insert(record.day);
        }
        // The same date on course 2 stays bare, so posting on course 1 writes nothing to another
        // course's file.
        QCOMPARE(sheetMarks(files, 2, save.startDay, kPalmer), QStringList());
    }

    // The form is read before anything is written: the rounds first, then the date.
    void formIsReadBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("rounds");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("roundsBox");
        QTest::newRow("one round") << "07-02-12"
                                   << "1"
                                   << "Number of Rounds Missing"
                                   << "" << true;
        // With both fields empty, the rounds message comes first, which shows the rounds are
        // checked before the date.
        QTest::newRow("nothing typed") << ""
                                       << ""
                                       << "Number of Rounds Missing"
                                       << "" << true;
        QTest::newRow("no date") << ""
                                 << "4"
                                 << "Enter Date!"
                                 << "Attention!" << false;
        QTest::newRow("three characters") << "7-2"
                                          << "4"
                                          << "Enter Date!"
                                          << "Attention!" << false;
        // A date text of the right shape is still refused when it reads as day zero.
        QTest::newRow("day zero") << "00-00-00"
                                  << "4"
                                  << "Enter Date!"
                                  << "Attention!" << false;
    }
    void formIsReadBeforeAnythingIsWritten()
    {
        QFETCH(QString, date);
        QFETCH(QString, rounds);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(bool, roundsBox);
        ClubFixture club;
        club.settings.leagueCounter1 = 41;
        FileSet& files = club.open();
        LeagueForm form;
        form.dateText = date;
        form.roundsText = rounds;
        form.grid[0].cells = row("800", "1000", "MENS LEAGUE");
        form.grid[0].accepted = true;
        form.newEntryRow = 1;
        const LeagueSaveAnswer answer = saveLeague(files, 1, form);
        QVERIFY(answer.isRefused());
        QCOMPARE(answer.refusal->message, message);
        QCOMPARE(answer.refusal->title, title);
        QCOMPARE(answer.refusal->box, roundsBox ? LeagueBox::Rounds : LeagueBox::Date);
        // No record was written and the counter was not advanced, so a refusal happens before any
        // series number is drawn.
        QCOMPARE(files.restrictionCount(1), 0);
        QCOMPARE(int(files.settings().leagueCounter1), 41);

        // Read right, the same form is posted.
        form.dateText = QStringLiteral("07-02-12");
        form.roundsText = QStringLiteral("2");
        // The same grid is saved again with readable fields. Two rounds give one later week, which
        // is what weeksWritten counts.
        const LeagueSaveAnswer posted = saveLeague(files, 1, form);
        QVERIFY(posted.isDone());
        QCOMPARE(posted.effects.weeksWritten, 1);
        // No players or carts were typed, so the run shows 0/0.
        QCOMPARE(sheetMarks(files, 1, dayOfText("07-09-12"), kPalmer),
                 QStringList{u"T 08:00-09:53 MENS LEAGUE 0/0"_qs});
    }

    // A stop is said in an error box whose title is the date it stopped at.
    void stopsAreSaidWithTheirDate_data()
    {
        QTest::addColumn<LeagueEffects::Stop>("stop");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("none") << LeagueEffects::Stop::None << ""
                              << "";
        QTest::newRow("start date full")
            << LeagueEffects::Stop::StartDateFull << "Exceeds Four-Tournament Limit on Above Date "
            << "07-02-12";
        QTest::newRow("conflict") << LeagueEffects::Stop::Conflict << "Time Conflict on Above Date"
                                  << "07-02-12";
        QTest::newRow("full") << LeagueEffects::Stop::Full << "Exceeds Four-Tournament Limit on Above Date "
                              << "07-02-12";
    }
    void stopsAreSaidWithTheirDate()
    {
        QFETCH(LeagueEffects::Stop, stop);
        QFETCH(QString, message);
        QFETCH(QString, title);
        LeagueEffects effects;
        effects.stop = stop;
        effects.stopDay = dayOfText("07-02-12");
        QCOMPARE(effects.stopMessage(), message);
        QCOMPARE(effects.stopTitle(), title);
    }

    // A tournament another workstation saves on a later week while the
    // league is being entered here stays beside the league's round.
    void anotherWorkstationsEventStays()
    {
        ClubFixture club;
        FileSet& desk = club.open();
        FileSet office;
        club.folder.open(office);
        LeagueSave save;
        save.startDay = dayOfText("07-02-12");
        // The grid is loaded before the other workstation saves, so it does not hold the CLUB CUP
        // written to the start date below.
        save.grid = eventGridOf(eventOf(desk, 1, save.startDay));
        save.grid[0].cells = row("800", "1000", "MENS LEAGUE", "40", "10");
        save.grid[0].accepted = true;
        save.newEntryRow = 1;
        save.laterWeeks = 2;

        EventGrid cup = eventGridOf(std::nullopt);
        cup[0].cells = row("1300", "1500", "CLUB CUP", "40", "10");
        cup[0].accepted = true;
        // Saving the cup on the later week first and then on the start date means both dates
        // already have records when the league is posted.
        QVERIFY(!saveTournaments(office, 1, dayOfText("07-09-12"), cup).error);
        QVERIFY(!saveTournaments(office, 1, dayOfText("07-02-12"), cup).error);

        // Posting a grid read earlier does not wipe the start date's CLUB CUP. The league goes
        // into the next free slot of the record as it now stands.
        const LeagueSaveAnswer result = postLeague(desk, 1, save);
        QVERIFY(!result.error);
        QCOMPARE(result.effects.stop, LeagueEffects::Stop::None);
        QCOMPARE(describeDay(office, dayOfText("07-02-12")),
                 QStringLiteral(
                     "07-02-12: 13:00-15:00 CLUB CUP 40/10 #0, 08:00-10:00 MENS LEAGUE 40/10 #1, -, - Y"));
        QCOMPARE(describeDay(office, dayOfText("07-09-12")),
                 QStringLiteral(
                     "07-09-12: 13:00-15:00 CLUB CUP 40/10 #0, 08:00-10:00 MENS LEAGUE 40/10 #1, -, - Y"));
        // Three records in all: the two dates the office wrote were reused, and only 07-16-12 was
        // added.
        QCOMPARE(office.restrictionCount(1), 3);
        QCOMPARE(sheetMarks(office, 1, dayOfText("07-16-12"), kPalmer),
                 QStringList{u"T 08:00-09:53 MENS LEAGUE 40/10"_qs});
    }

    // The restricted-time file refusing its lock: no series number is drawn
    // and nothing is written.
    void refusedLockWritesNoRecord()
    {
        ClubFixture club;
        FileSet& files = club.open();
        RecordFile::faults().failLocks = true;
        // Only the course 1 restriction file fails to lock; the settings file still works, so the
        // check below shows the counter was not touched.
        RecordFile::faults().failLocksOf = FileSet::restrictionFileName(1);
        LeagueSave save;
        save.startDay = dayOfText("07-02-12");
        save.grid[0].cells = row("800", "1000", "MENS LEAGUE");
        save.grid[0].accepted = true;
        save.newEntryRow = 1;
        save.laterWeeks = 3;
        const LeagueSaveAnswer result = postLeague(files, 1, save);
        QCOMPARE(result.error.kind, FileError::Kind::LockFailed);
        // No series number is drawn when the restriction file cannot be locked, so the counter
        // read back after clearing the fault is still 0.
        QCOMPARE(result.effects.series, qint16(0));
        RecordFile::faults() = {};
        QCOMPARE(files.restrictionCount(1), 0);
        QVERIFY(!files.rereadSettings());
        QCOMPARE(files.settings().leagueCounter1, qint16(0));
        QCOMPARE(sheetMarks(files, 1, save.startDay, kPalmer), QStringList());
    }
};

// The test runs without a GUI application; QProcess and the file sets need only the core event
// loop.
QTEST_GUILESS_MAIN(TestLeagues)
#include "tst_leagues.moc"
