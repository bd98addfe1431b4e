/*
 * Tests tournament events kept in a date's restriction record: how typed grid rows become stored
 * slots, how a record becomes the Tournaments grid, and how accepted rows are applied to the
 * record as it stands at save time. It also checks what a save writes to the restriction file and
 * the "T" rows it puts on that day's sheet. The anonymous helpers turn a record into one string
 * per slot and build the grid the tab would hold after one row is accepted. Tests that inject lock
 * faults through RecordFile::faults() rely on cleanup to clear them, and one test races two
 * external poster processes against the same folder.
 */
#include "data/conventions.h"
#include "data/fileset.h"
#include "eventvalues.h"
#include "restrictions/tournaments.h"
#include "sheetmarks.h"
#include "support/testfiles.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Thursday, 12 July 2012.
const qint32 kDay = makeDayNumber(2012, 7, 12);
// Index into classRestrictions1 that the class-window test sets so that a window applies on kDay.
constexpr int kThursday = 4;
// The player whose sheet marks are compared; the class-window test sets a window that shows for
// this player and not for another class.
constexpr qint16 kPalmer = ClubFixture::kPalmer; // men

// Gives one string per slot in slot order, so comparing with a four-item list checks both the
// content and the position of every slot; an empty slot reads "-".
QStringList describe(const RestrictionRecord& record)
{
    QStringList shown;
    for (int slot = 0; slot < kEventSlots; ++slot)
        shown << describe(slotOf(record, slot));
    return shown;
}

// The grid the Tournaments tab shows for the record, with `row` accepted into grid row `index`.
EventGrid acceptInto(const std::optional<RestrictionRecord>& loaded, int index, const EventRow& cells)
{
    // The grid comes from the loaded record, so each row's origin is the slot as loaded, which is
    // what the apply step compares against the record at save time.
    EventGrid grid = eventGridOf(loaded);
    // Only the cells and the accepted flag change and the origin stays, so a row over an existing
    // slot counts as an edit and a row over an empty one counts as a new event.
    grid[static_cast<size_t>(index)].cells = cells;
    grid[static_cast<size_t>(index)].accepted = true;
    return grid;
}

} // namespace

// These declarations let QTest::addColumn and QFETCH carry the grid, row and record types through
// the data-driven tests.
Q_DECLARE_METATYPE(EventGrid)
Q_DECLARE_METATYPE(EventRow)
Q_DECLARE_METATYPE(RestrictionRecord)

// Tournaments by date: the grid's rows, what a save writes to the date's
// record, and the "T" rows of that day's sheet.
class TestTournaments : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, even one that stopped on a failed check, so a lock fault
    // injected in one test never reaches the next.
    void cleanup() { RecordFile::faults() = {}; }

    // Parsing rules by example: "800" reads as 08:00, players "AB" give 0, "12AB" gives 12,
    // negative or out-of-range counts give 0, a long name is cut, and an empty start leaves the
    // whole slot empty.
    void rowsAndSlots_data()
    {
        QTest::addColumn<EventRow>("cells");
        QTest::addColumn<QString>("slot");
        QTest::newRow("typed times") << row("800", "1000", "CLUB CUP", "40", "10")
                                     << "08:00-10:00 CLUB CUP 40/10 #0";
        QTest::newRow("normalised times")
            << row("08:00", "24:00", "NIGHT", "4", "0") << "08:00-24:00 NIGHT 4/0 #0";
        QTest::newRow("players with letters")
            << row("800", "900", "CUP", "AB", "2") << "08:00-09:00 CUP 0/2 #0";
        QTest::newRow("players with a leading number")
            << row("800", "900", "CUP", "12AB", "") << "08:00-09:00 CUP 12/0 #0";
        QTest::newRow("a negative count") << row("800", "900", "CUP", "-5", "-1") << "08:00-09:00 CUP 0/0 #0";
        QTest::newRow("a count beyond the field")
            << row("800", "900", "CUP", "99999", "") << "08:00-09:00 CUP 0/0 #0";
        QTest::newRow("a long name is cut") << row("800", "900", "THE ANNUAL MEMBER GUEST INVITATIONAL")
                                            << "08:00-09:00 THE ANNUAL MEMBER GUEST 0/0 #0";
        QTest::newRow("no start") << row("", "900", "CUP", "4", "1") << "-";
    }
    void rowsAndSlots()
    {
        QFETCH(EventRow, cells);
        QFETCH(QString, slot);
        // The trailing "#0" in the expected text is the series, which a typed row never sets.
        const EventSlot values = eventSlotOf(cells);
        QCOMPARE(describe(values), slot);
        // The cut applies whatever is typed, so a stored name never exceeds kEventNameLength.
        QVERIFY(values.name.size() <= kEventNameLength);
        // Shown again, a stored slot reads back as the same values.
        if (!values.isEmpty())
            QVERIFY(eventSlotOf(eventRowOf(values)).sameAs(values));
    }

    void gridOfARecord()
    {
        RestrictionRecord record =
            recordOf(kDay, {eventSlot(480, 600, "CLUB CUP", 40, 10, 0), eventSlot(0, 700, "GONE", 4),
                            eventSlot(900, 960, "LEAGUE", 8, 2, 17)});
        // A name padded with spaces, as stored in the fixed-length field, still shows as "CLUB
        // CUP" in the grid.
        record.slotName[0] = QStringLiteral("CLUB CUP                ");
        const EventGrid grid = eventGridOf(record);
        QCOMPARE(grid[0].cells, row("08:00", "10:00", "CLUB CUP", "40", "10"));
        QVERIFY(grid[0].origin && grid[0].origin->sameAs(eventSlot(480, 600, "CLUB CUP", 40, 10)));
        // A slot without a start shows nothing, whatever it still holds.
        QCOMPARE(grid[1].cells, EventRow());
        // Slot 1 has start 0 but still holds an end of 700 and a name; it gets neither cells nor
        // an origin.
        QVERIFY(!grid[1].origin);
        QCOMPARE(grid[2].cells, row("15:00", "16:00", "LEAGUE", "8", "2"));
        // The row's cells never show the series, but the origin keeps 17 so that an edit can write
        // it back.
        QCOMPARE(grid[2].origin->series, qint16(17));
        QVERIFY(!grid[3].origin);
        for (const EventGridRow& line : grid)
            QVERIFY(!line.accepted);
        // A date with no record gives a grid of empty rows.
        QCOMPARE(eventGridOf(std::nullopt)[0].cells, EventRow());
    }

    // The accepted rows against the record as it stands at the save, which
    // another workstation may have changed since the date was entered.
    void acceptedRowsApplied_data()
    {
        // "loaded" is the record the grid was built from, "now" is the record read at save time,
        // and "applied" is what applyAcceptedRows returns.
        QTest::addColumn<RestrictionRecord>("loaded");
        QTest::addColumn<RestrictionRecord>("now");
        QTest::addColumn<EventGrid>("grid");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QStringList>("expected");

        const RestrictionRecord empty = recordOf(kDay, {});
        const RestrictionRecord cup = recordOf(kDay, {eventSlot(480, 600, "CUP", 40, 10)});
        const RestrictionRecord league =
            recordOf(kDay, {eventSlot(480, 600, "CUP", 40, 10), eventSlot(900, 960, "LEAGUE", 8, 2, 17)});
        const RestrictionRecord full = recordOf(kDay, {eventSlot(480, 540, "A"), eventSlot(540, 600, "B"),
                                                       eventSlot(600, 660, "C"), eventSlot(660, 720, "D")});

        QTest::newRow("new event on an empty date")
            << empty << empty << acceptInto(empty, 0, row("800", "1000", "CUP", "40", "10")) << true
            << QStringList{"08:00-10:00 CUP 40/10 #0", "-", "-", "-"};
        QTest::newRow("new event beside one")
            << cup << cup << acceptInto(cup, 1, row("1300", "1400", "SHOOTOUT")) << true
            << QStringList{"08:00-10:00 CUP 40/10 #0", "13:00-14:00 SHOOTOUT 0/0 #0", "-", "-"};
        // The row has no origin, but slot 0 of the current record is taken, so the new event goes
        // to slot 1, the first free one.
        QTest::newRow("new event whose row was taken meanwhile: the next free slot")
            << empty << cup << acceptInto(empty, 0, row("1300", "1400", "SHOOTOUT")) << true
            << QStringList{"08:00-10:00 CUP 40/10 #0", "13:00-14:00 SHOOTOUT 0/0 #0", "-", "-"};
        QTest::newRow("edit keeps the league series")
            << league << league << acceptInto(league, 1, row("930", "1030", "LEAGUE", "12", "3")) << true
            << QStringList{"08:00-10:00 CUP 40/10 #0", "09:30-10:30 LEAGUE 12/3 #17", "-", "-"};
        // The origin (end 600) no longer matches the current slot 0 (end 660), so the edit goes to
        // a free slot instead of overwriting what the other station saved.
        QTest::newRow("edit of an event changed meanwhile: both kept")
            << cup << recordOf(kDay, {eventSlot(480, 660, "CUP", 40, 10)})
            << acceptInto(cup, 0, row("800", "1100", "CUP FINAL", "40", "10")) << true
            << QStringList{"08:00-11:00 CUP 40/10 #0", "08:00-11:00 CUP FINAL 40/10 #0", "-", "-"};
        QTest::newRow("delete by an emptied start")
            << cup << cup << acceptInto(cup, 0, row("", "10:00", "CUP", "40", "10")) << true
            << QStringList{"-", "-", "-", "-"};
        // An emptied row deletes only a slot that still matches its origin; here the slot has
        // changed, so it stays.
        QTest::newRow("delete of an event changed meanwhile changes nothing")
            << cup << recordOf(kDay, {eventSlot(480, 660, "CUP", 40, 10)}) << acceptInto(cup, 0, EventRow())
            << true << QStringList{"08:00-11:00 CUP 40/10 #0", "-", "-", "-"};
        // With all four slots taken the new row has nowhere to go; the call returns false and the
        // record is left exactly as it was.
        QTest::newRow("no free slot left: nothing changes")
            << empty << full << acceptInto(empty, 0, row("1300", "1400", "E")) << false
            << QStringList{"08:00-09:00 A 0/0 #0", "09:00-10:00 B 0/0 #0", "10:00-11:00 C 0/0 #0",
                           "11:00-12:00 D 0/0 #0"};
        {
            // A league round taken off here keeps its number; a tournament
            // put in its place later belongs to no league.
            RestrictionRecord offWeek = league;
            // Only the start is cleared, so slot 1 still holds series 17 while it reads as empty.
            offWeek.slotStart[1] = 0;
            // The new event overwrites that slot with series 0, so the old round number does not
            // carry over to it.
            QTest::newRow("new event over a league's emptied slot")
                << offWeek << offWeek << acceptInto(offWeek, 1, row("1500", "1700", "MEMBER DAY")) << true
                << QStringList{"08:00-10:00 CUP 40/10 #0", "15:00-17:00 MEMBER DAY 0/0 #0", "-", "-"};
        }
        {
            // Rows not accepted are not written, whatever they show.
            EventGrid grid = eventGridOf(cup);
            // The cells differ from the stored slot but accepted stays false, so the apply step
            // ignores this row.
            grid[0].cells = row("600", "700", "SHOWN ONLY");
            QTest::newRow("rows not accepted stay as stored")
                << cup << cup << grid << true << QStringList{"08:00-10:00 CUP 40/10 #0", "-", "-", "-"};
        }
        // A start of 0 is the stored mark of an empty slot, so a typed "0" creates nothing.
        QTest::newRow("a start of 0 takes no slot")
            << empty << empty << acceptInto(empty, 0, row("0", "900", "ZERO")) << true
            << QStringList{"-", "-", "-", "-"};
    }
    void acceptedRowsApplied()
    {
        QFETCH(RestrictionRecord, loaded);
        QFETCH(RestrictionRecord, now);
        QFETCH(EventGrid, grid);
        QFETCH(bool, applied);
        QFETCH(QStringList, expected);
        // The grid is the one the tab showed for the record as loaded.
        for (int index = 0; index < kEventSlots; ++index) {
            const std::optional<EventSlot>& origin = grid[static_cast<size_t>(index)].origin;
            QCOMPARE(origin.has_value(), !slotOf(loaded, index).isEmpty());
        }
        RestrictionRecord record = now;
        QCOMPARE(applyAcceptedRows(record, grid), applied);
        QCOMPARE(describe(record), expected);
        // Applying rows changes slots only, never the record's date.
        QCOMPARE(record.day, now.day);
    }

    // A deleted event's slot keeps its name, players and carts, only its
    // start is gone, and the sheet shows nothing there.
    void deletedSlotKeepsItsFields()
    {
        ClubFixture club;
        club.folder.appendRestriction(
            1, recordOf(kDay, {eventSlot(480, 600, "CUP", 40, 10), eventSlot(840, 900, "TWILIGHT", 8, 4)}));
        FileSet& files = club.open();
        const std::optional<RestrictionRecord> loaded = eventOf(files, 1, kDay);
        QVERIFY(loaded);
        const EventsSaveResult saved =
            saveTournaments(files, 1, kDay, acceptInto(loaded, 0, row("", "10:00", "CUP", "40", "10")));
        QVERIFY(!saved.error);
        const RestrictionRecord after = *eventOf(files, 1, kDay);
        // The delete clears only the start; the end, name and player count stay in the file.
        QCOMPARE(after.slotStart[0], qint16(0));
        QCOMPARE(after.slotEnd[0], qint16(600));
        QCOMPARE(after.slotName[0].trimmed(), QStringLiteral("CUP"));
        QCOMPARE(after.slotPlayers[0], qint16(40));
        // The sheet lists only the slot that still has a start.
        QCOMPARE(sheetMarks(files, 1, kDay, kPalmer), QStringList{u"T 14:00-14:53 TWILIGHT 8/4"_qs});
    }

    // Saves: a new date appends its record, a known one is written in place;
    // series and season mark stay; the sheet of the day follows.
    void saveWritesTheDatesRecord()
    {
        ClubFixture club;
        RestrictionRecord leagueDay = recordOf(kDay, {eventSlot(900, 960, "LEAGUE", 8, 2, 17)});
        leagueDay.seasonMark = QStringLiteral("Y");
        // The other day's record is appended first, so the league day becomes record 2, which is
        // read back by that index below.
        club.folder.appendRestriction(1, recordOf(kDay + 1, {eventSlot(480, 540, "OTHER DAY")}));
        club.folder.appendRestriction(1, leagueDay);
        FileSet& files = club.open();

        // A date without a record, saved with an empty grid: a record of four empty slots.
        const qint32 newDay = kDay + 7;
        EventsSaveResult saved = saveTournaments(files, 1, newDay, eventGridOf(std::nullopt));
        QVERIFY(!saved.error && !saved.full);
        // The new date gets a record appended after the two existing ones.
        QCOMPARE(files.restrictionCount(1), 3);
        QCOMPARE(describe(*eventOf(files, 1, newDay)), (QStringList{"-", "-", "-", "-"}));

        // The league day: a tournament added before the league round.
        std::optional<RestrictionRecord> loaded = eventOf(files, 1, kDay);
        // The league holds slot 0, so the new tournament is accepted into row 1, the first free
        // one.
        saved = saveTournaments(files, 1, kDay,
                                acceptInto(loaded, 1, row("800", "1000", "CLUB CUP", "40", "10")));
        QVERIFY(!saved.error && !saved.full);
        // The known date is rewritten in place, so the record count stays at 3.
        QCOMPARE(files.restrictionCount(1), 3);
        RestrictionRecord after;
        // readRestriction is expected to return a falsy value when the read succeeds.
        QVERIFY(!files.readRestriction(1, 2, after));
        QCOMPARE(describe(after),
                 (QStringList{"15:00-16:00 LEAGUE 8/2 #17", "08:00-10:00 CLUB CUP 40/10 #0", "-", "-"}));
        QCOMPARE(after.seasonMark, QStringLiteral("Y"));
        QCOMPARE(after.day, kDay);
        QCOMPARE(sheetMarks(files, 1, kDay, kPalmer),
                 (QStringList{u"T 08:00-09:53 CLUB CUP 40/10"_qs, u"T 15:00-15:53 LEAGUE 8/2"_qs}));
        // Course 2 has no events on that date.
        QCOMPARE(sheetMarks(files, 2, kDay, kPalmer), QStringList());
        // The carts of both events add up: 10 for the cup plus 2 for the league gives 12.
        QCOMPARE(buildTeeSheet(files, 1, kDay, {EntryMode::Operator, kPalmer}).state.eventCarts, qint16(12));
    }

    // A tournament takes its rows from a class window: "T" wins over "R".
    void tournamentReplacesTheClassWindowsMarks()
    {
        ClubFixture club;
        // Minutes from midnight: 420 is 07:00 and 540 is 09:00.
        club.settings.classRestrictions1[kThursday][0] = 420; // men 07:00-09:00
        club.settings.classRestrictions1[kThursday][1] = 540;
        FileSet& files = club.open();
        QCOMPARE(sheetMarks(files, 1, kDay, kPalmer), QStringList{u"R 07:00-08:53"_qs});
        const EventsSaveResult saved = saveTournaments(
            files, 1, kDay, acceptInto(std::nullopt, 0, row("0800", "1000", "CLUB CUP", "40", "10")));
        QVERIFY(!saved.error);
        // The tournament starts at 08:00, so the class window's mark is cut back to end before it.
        QCOMPARE(sheetMarks(files, 1, kDay, kPalmer),
                 (QStringList{u"R 07:00-07:53"_qs, u"T 08:00-09:53 CLUB CUP 40/10"_qs}));
        // A member of another class sees only the tournament.
        QCOMPARE(sheetMarks(files, 1, kDay, ClubFixture::kSorenstam, EntryMode::Member),
                 QStringList{u"T 08:00-09:53 CLUB CUP 40/10"_qs});
    }

    // Two workstations with the same date entered save events of their own:
    // one record holds both, whichever saves first.
    void twoWorkstationsKeepBothEvents()
    {
        ClubFixture club;
        FileSet& desk = club.open();
        // A second FileSet opened on the same folder acts as a second workstation with its own
        // view.
        FileSet office;
        club.folder.open(office);
        const EventGrid deskGrid =
            acceptInto(eventOf(desk, 1, kDay), 0, row("800", "1000", "CLUB CUP", "40", "10"));
        const EventGrid officeGrid =
            acceptInto(eventOf(office, 1, kDay), 0, row("1300", "1500", "SENIORS", "20", "5"));
        QVERIFY(!saveTournaments(desk, 1, kDay, deskGrid).error);
        QVERIFY(!saveTournaments(office, 1, kDay, officeGrid).error);
        QCOMPARE(desk.restrictionCount(1), 1);
        QCOMPARE(describe(*eventOf(desk, 1, kDay)),
                 (QStringList{"08:00-10:00 CLUB CUP 40/10 #0", "13:00-15:00 SENIORS 20/5 #0", "-", "-"}));
        // An edit at the desk of its own event keeps the office's.
        const EventGrid edit =
            acceptInto(eventOf(desk, 1, kDay), 0, row("730", "1000", "CLUB CUP", "44", "10"));
        QVERIFY(!saveTournaments(office, 1, kDay,
                                 acceptInto(eventOf(office, 1, kDay), 2, row("1600", "1700", "JUNIORS")))
                     .error);
        QVERIFY(!saveTournaments(desk, 1, kDay, edit).error);
        QCOMPARE(describe(*eventOf(office, 1, kDay)),
                 (QStringList{"07:30-10:00 CLUB CUP 44/10 #0", "13:00-15:00 SENIORS 20/5 #0",
                              "16:00-17:00 JUNIORS 0/0 #0", "-"}));
        QCOMPARE(sheetMarks(office, 1, kDay, kPalmer),
                 (QStringList{u"T 07:30-09:53 CLUB CUP 44/10"_qs, u"T 13:00-14:53 SENIORS 20/5"_qs,
                              u"T 16:00-16:53 JUNIORS 0/0"_qs}));
    }

    // Two real workstations booking the same dates at once: every event of
    // both is kept, one record per date.
    void twoProcessesKeepEveryEvent()
    {
        ClubFixture club;
        // The fixture is written to disk so the child processes can open the same folder.
        club.write();
        FileSet opened;
        club.folder.open(opened); // the first start of the folder
        const QString go = club.folder.filePath(QStringLiteral("go"));
        const int dates = 6;
        const int rounds = 2;
        QProcess a;
        QProcess b;
        // Each poster gets the folder, the first day, the number of dates and rounds, its tag, and
        // the path of the go file.
        for (auto [process, tag] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
            process->start(QStringLiteral(EVENTPOSTER_PATH),
                           {club.folder.path(), QString::number(kDay), QString::number(dates),
                            QString::number(rounds), QString::fromLatin1(tag), go});
            QVERIFY(process->waitForStarted());
        }
        // This pause gives both processes time to start and wait for the go file, and creating
        // that file releases them together so their saves overlap.
        QTest::qWait(300);
        QFile(go).open(QIODevice::WriteOnly);
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        // Each process prints one "saved" line per date and round: 6 × 2 = 12 lines.
        const QString expected = QStringList(dates * rounds, QStringLiteral("saved")).join(u'\n') + u'\n';
        QCOMPARE(QString::fromUtf8(a.readAllStandardOutput()), expected);
        QCOMPARE(QString::fromUtf8(b.readAllStandardOutput()), expected);

        FileSet after;
        club.folder.open(after);
        // Even with saves racing, every date ends up with exactly one record.
        QCOMPARE(after.restrictionCount(1), dates);
        for (int date = 0; date < dates; ++date) {
            // Days are stepped through QDate, so the dates follow the calendar from kDay.
            const QDate calendarDay = dayNumberToDate(kDay).addDays(date);
            const qint32 day = makeDayNumber(calendarDay.year(), calendarDay.month(), calendarDay.day());
            const std::optional<RestrictionRecord> record = eventOf(after, 1, day);
            QVERIFY(record);
            QStringList names;
            for (int slot = 0; slot < kEventSlots; ++slot)
                names << record->slotName[static_cast<size_t>(slot)].trimmed();
            names.sort();
            // Each process writes two events per date, so all four slots are filled with no event
            // lost.
            QCOMPARE(names, (QStringList{"A0", "A1", "B0", "B1"}));
            QCOMPARE(sheetMarks(after, 1, day, kPalmer).size(),
                     2); // 07:00-07:45 and 08:00-08:45, two events each
        }
    }

    // A lock that cannot be taken writes nothing; a full file takes no record.
    void failuresWriteNothing()
    {
        ClubFixture club;
        FileSet& files = club.open();
        RecordFile::faults().failLocks = true;
        // The lock fault is limited to course 1's restriction file.
        RecordFile::faults().failLocksOf = FileSet::restrictionFileName(1);
        const EventsSaveResult saved =
            saveTournaments(files, 1, kDay, acceptInto(std::nullopt, 0, row("800", "900", "CUP")));
        QCOMPARE(saved.error.kind, FileError::Kind::LockFailed);
        // The fault is cleared before the checks below read the file.
        RecordFile::faults() = {};
        // The failed lock left the file with no record at all.
        QCOMPARE(files.restrictionCount(1), 0);
        QCOMPARE(sheetMarks(files, 1, kDay, kPalmer), QStringList());
    }
};

// This main needs no GUI, while QProcess and qWait still get the event loop they need.
QTEST_GUILESS_MAIN(TestTournaments)
#include "tst_tournaments.moc"
