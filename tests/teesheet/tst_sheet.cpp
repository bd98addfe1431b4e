/*
 * Tests for building one course's tee sheet for one day. Each test fills a Club fixture with
 * settings, bookings and event records, opens the folder, builds a sheet through build() or
 * buildTeeSheet, and checks the rows, the counters in SheetState and the printed totals. On
 * random-order days the build also re-times the bookings and writes the new times to the booking
 * file, so those tests open the folder again with a second FileSet to see what was stored. The
 * last test starts the admin program as a separate process and checks its output and exit codes.
 */
#include "data/conventions.h"
#include "data/fileset.h"
#include "support/testfiles.h"
#include "teesheet/sheet.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

// Monday, 2 June 2008.
const qint32 kDay = makeDayNumber(2008, 6, 2);
// Index of kDay's weekday in the per-weekday tables (sortDays, classRestrictions1). Rules set at
// this index apply on kDay and not on kDay + 1.
constexpr int kMonday = 1;
// Code used both for guest bookings and for sheets built for no particular member;
// memberHasBooking is never set for it.
constexpr qint16 kGuest = ClubFixture::kGuest;
constexpr qint16 kPalmer = ClubFixture::kPalmer;       // class 0 (men)
constexpr qint16 kSorenstam = ClubFixture::kSorenstam; // class 1 (ladies)

// The shared club with members and guests alternating on both courses;
// bookings and events are added before open().
class Club : public ClubFixture
{
public:
    // Alternation is on for both courses. In member entry a member therefore sees every other time
    // from the first (06:00, 06:15, ...) and a guest sees the times between (06:08, 06:23, ...).
    // Operator entry still lists every time.
    Club()
    {
        for (int course : {1, 2})
            settings.course(course).alternateGuests.set(true);
    }

    // Both helpers append to the course's file in the fixture folder. The course defaults to 1,
    // the only course most tests build.
    void book(const TeeTimeRecord& booking, int course = 1) { folder.appendBooking(course, booking); }
    void addEvent(const RestrictionRecord& event, int course = 1) { folder.appendRestriction(course, event); }
};

// A booking on kDay at the given minute of the day. It defaults to a guest group named GREEN with
// no carts.
TeeTimeRecord booking(int time, int players, qint16 code = kGuest,
                      const QString& name1 = QStringLiteral("GREEN"), int carts = 0)
{
    TeeTimeRecord b = TestClub::booking(kDay, time, players, code, name1);
    // Carts are narrowed to 16 bits, the width of the record field.
    b.carts = static_cast<qint16>(carts);
    return b;
}

// A cancelled guest twosome named GONE. The sheet counts it in cancellationCount, lists its record
// number and leaves its time open.
TeeTimeRecord cancelled(int time, int players)
{
    TeeTimeRecord b = booking(time, players, kGuest, QStringLiteral("GONE"));
    b.status.setCancelled(true);
    return b;
}

// One event slot as the tests describe it. Start and end are minutes of the day; players, carts
// and name are what an event row shows.
struct Slot
{
    int start;
    int end;
    int players;
    int carts;
    const char* name;
};

// Copies the slots into the record's slot arrays from index 0 in list order; slots not given keep
// the record's defaults. The list may hold no more slots than the record has, because j is not
// checked against the array size.
RestrictionRecord eventRecord(qint32 day, std::initializer_list<Slot> eventSlots)
{
    RestrictionRecord r;
    r.day = day;
    int j = 0;
    for (const Slot& s : eventSlots) {
        r.slotStart[j] = static_cast<qint16>(s.start);
        r.slotEnd[j] = static_cast<qint16>(s.end);
        r.slotPlayers[j] = static_cast<qint16>(s.players);
        r.slotCarts[j] = static_cast<qint16>(s.carts);
        r.slotName[j] = QString::fromLatin1(s.name);
        ++j;
    }
    return r;
}

// Only "M" selects member entry; any other text, "C" included, builds an operator sheet. The
// member code decides the class restrictions, memberClass and memberHasBooking.
TeeSheet build(FileSet& files, const QString& mode = QStringLiteral("C"), qint16 member = kGuest,
               int course = 1, qint32 day = kDay)
{
    return buildTeeSheet(files, course, day,
                         SheetView{mode == u"M" ? EntryMode::Member : EntryMode::Operator, member});
}

// The time text of every row in row order, so a whole sheet's times can be compared in one
// QCOMPARE.
QStringList Times(const TeeSheet& sheet)
{
    QStringList times;
    for (const SheetRow& row : sheet.rows)
        times << row.time;
    return times;
}

// Returns a pointer into sheet.rows, so it is valid only while that sheet lives. Returns null when
// no row has that time, which tests use to check that a time is hidden.
const SheetRow* findRow(const TeeSheet& sheet, const QString& time)
{
    for (const SheetRow& row : sheet.rows) {
        if (row.time == time)
            return &row;
    }
    return nullptr;
}

// The row at a time the test expects to exist; a missing row fails the test.
const SheetRow* rowAt(const TeeSheet& sheet, const QString& time)
{
    static const SheetRow missing{SheetRowKind::Open, -1, QStringLiteral("missing")};
    if (const SheetRow* row = findRow(sheet, time))
        return row;
    // qFail records the failure at this file and line and then returns here. The test slot goes on
    // until its next check.
    QTest::qFail(qPrintable(u"no row at "_qs + time), __FILE__, __LINE__);
    return &missing;
}

// Every counter of the state, so two builds can be compared in one go.
QList<int> countersOf(const TeeSheet& sheet)
{
    // The order is fixed: slotCount, activeCount, cancellationCount, memberHasBooking, amTwosomes,
    // pmTwosomes, cartsBooked, eventCarts, playersTotal, cartsTotal and the row count. Expected
    // lists elsewhere rely on this order.
    const SheetState& s = sheet.state;
    return {s.slotCount,        s.activeCount,    s.cancellationCount,   int(s.memberHasBooking),
            s.amTwosomes,       s.pmTwosomes,     s.cartsBooked,         s.eventCarts,
            sheet.playersTotal, sheet.cartsTotal, int(sheet.rows.size())};
}

} // namespace

// Every slot makes its own Club and files, so no bookings or settings carry from one test to the
// next.
class TestSheet : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the course's start, end and interval, the entry mode and member, and the
    // expected row count, first times and last time.
    void rowTimes_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<float>("interval");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("member");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QString>("last");

        const QStringList operatorRows = {u"06:00"_qs, u"06:08"_qs, u"06:15"_qs, u"06:23"_qs, u"06:30"_qs};
        // Operator rows are 360 + k * 7.5 for as long as that stays below 1079, which gives 96
        // rows. The last, k = 95, is 1072.5 and rounds up to 1073, shown as 17:53.
        QTest::newRow("operator entry: every time, half minutes up")
            << 360 << 1079 << 7.5f << "C" << int(kGuest) << 96 << operatorRows << "17:53";
        // With alternation a member gets 360 + k * 15: 48 rows, the last at 1065 (17:45).
        QTest::newRow("member entry, alternation: the member rows")
            << 360 << 1079 << 7.5f << "M" << int(kPalmer) << 48
            << QStringList{u"06:00"_qs, u"06:15"_qs, u"06:30"_qs} << "17:45";
        QTest::newRow("member entry, alternation: the guest rows")
            << 360 << 1079 << 7.5f << "M" << int(kGuest) << 48
            << QStringList{u"06:08"_qs, u"06:23"_qs, u"06:38"_qs} << "17:53";
        // Deliberately the same figures as the first row. With a guest code, operator entry still
        // lists all 96 times and ignores alternation.
        QTest::newRow("operator entry ignores alternation for the guest entry")
            << 360 << 1079 << 7.5f << "C" << int(kGuest) << 96 << operatorRows << "17:53";
        // First time round(round(start / interval) * interval): 367.5 goes up, 382.5 goes down.
        QTest::newRow("first time rounds 367.5 to even 368")
            << 367 << 1079 << 7.5f << "C" << int(kGuest) << 95
            << QStringList{u"06:08"_qs, u"06:16"_qs, u"06:23"_qs} << "17:53";
        // Later rows are the first time plus k * interval, with halves rounded up. From 368 this
        // gives 375.5 → 06:16 and 383 → 06:23, 95 rows in all. From 382 it gives 389.5 → 06:30,
        // and k = 92 reaches 1072 (17:52), 93 rows.
        QTest::newRow("first time rounds 382.5 to even 382")
            << 382 << 1079 << 7.5f << "C" << int(kGuest) << 93 << QStringList{u"06:22"_qs, u"06:30"_qs}
            << "17:52";
        // A day ending on a row time: that time is no row, so the members'
        // last row is 17:45.
        QTest::newRow("member entry, alternation: the end time is no row")
            << 360 << 1080 << 7.5f << "M" << int(kPalmer) << 48
            << QStringList{u"06:00"_qs, u"06:15"_qs, u"06:30"_qs} << "17:45";
        // Ten minutes causes no rounding: 360 to 1070 (17:50), 72 rows.
        QTest::newRow("whole-minute interval") << 360 << 1079 << 10.0f << "C" << int(kGuest) << 72
                                               << QStringList{u"06:00"_qs, u"06:10"_qs} << "17:50";
    }

    void rowTimes()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(float, interval);
        QFETCH(QString, mode);
        QFETCH(int, member);
        QFETCH(int, rows);
        QFETCH(QStringList, first);
        QFETCH(QString, last);

        Club club;
        club.settings.course1.startTime = static_cast<qint16>(start);
        club.settings.course1.endTime = static_cast<qint16>(end);
        club.settings.course1.teeInterval = interval;
        FileSet& files = club.open();
        const TeeSheet sheet = build(files, mode, static_cast<qint16>(member));
        QVERIFY(!sheet.error);
        const QStringList times = Times(sheet);
        QCOMPARE(times.size(), rows);
        QCOMPARE(times.mid(0, first.size()), first);
        QCOMPARE(times.last(), last);
        // Every row must be open, and its time text must equal minutesToTimeText of its minutes.
        // This keeps the shown time and the stored minutes in step.
        for (const SheetRow& row : sheet.rows) {
            QCOMPARE(row.kind, SheetRowKind::Open);
            QCOMPARE(minutesToTimeText(row.minutes), row.time);
        }
    }

    void fullOperatorDay()
    {
        Club club;
        FileSet& files = club.open();
        const TeeSheet sheet = build(files);
        QCOMPARE(sheet.state.slotCount, qint16(96));
        QCOMPARE(sheet.rows.size(), std::size_t(96));
        // The grid holds 28 rows; the 29th and later are added to it.
        QVERIFY(sheet.rows.size() > std::size_t(kSheetGridRows));
        // Index kSheetGridRows is the first row beyond the grid. With 28 rows that index is 360 +
        // 28 * 7.5 = 570, 09:30.
        QCOMPARE(sheet.rows[kSheetGridRows].time, u"09:30"_qs);
        // 360 + 95 * 7.5 = 1072.5, rounded up to 1073.
        QCOMPARE(sheet.rows.back().minutes, qint16(1073));
    }

    void courseWithoutTimesPlaysSixToSix()
    {
        Club club;
        // All three zero, as for a course never set up; the build falls back to 06:00 to 17:59
        // every 7.5 minutes.
        club.settings.course2.startTime = 0;
        club.settings.course2.endTime = 0;
        club.settings.course2.teeInterval = 0;
        FileSet& files = club.open();
        const TeeSheet sheet = build(files, u"C"_qs, kGuest, 2);
        QCOMPARE(sheet.state.slotCount, qint16(96));
        QCOMPARE(Times(sheet).first(), u"06:00"_qs);
        QCOMPARE(Times(sheet).last(), u"17:53"_qs);
        // The settings held in memory now carry the fallback times 360 and 1079.
        QCOMPARE(files.settings().course2.startTime, qint16(360));
        QCOMPARE(files.settings().course2.endTime, qint16(1079));
        // Only the memory copy changes; the file gets it with the next settings write.
        FileSet reopened;
        club.folder.open(reopened);
        // The file still holds 0, which shows that the build did not write settings.
        QCOMPARE(reopened.settings().course2.startTime, qint16(0));
    }

    void eachCourseUsesItsOwnFilesAndSettings()
    {
        Club club;
        // Course 2 runs 08:00 to 10:00 every 10 minutes: 480 + k * 10 below 600, 12 rows. Its
        // booking at 500 therefore sits on the 08:20 row.
        club.settings.course2.startTime = 480;
        club.settings.course2.endTime = 600;
        club.settings.course2.teeInterval = 10;
        club.book(booking(360, 4, kGuest, u"ONE"_qs), 1);
        club.book(booking(500, 3, kGuest, u"TWO"_qs), 2);
        FileSet& files = club.open();
        const TeeSheet two = build(files, u"C"_qs, kGuest, 2);
        QCOMPARE(two.rows.size(), std::size_t(12));
        QCOMPARE(two.rows.front().time, u"08:00"_qs);
        // Each course counts only the booking in its own file.
        QCOMPARE(two.state.activeCount, qint16(1));
        QCOMPARE(rowAt(two, u"08:20"_qs)->name, u"TWO"_qs);
        const TeeSheet one = build(files, u"C"_qs, kGuest, 1);
        QCOMPARE(one.rows.front().name, u"ONE"_qs);
        QCOMPARE(one.state.activeCount, qint16(1));
    }

    // For members the name cell is name1 and then the trimmed first name, followed by name2 to
    // name4. For guests the first-name field is left out. Empty names add no blanks.
    void reservationCells_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("names"); // firstName, name1..name4
        QTest::addColumn<int>("players");
        QTest::addColumn<int>("carts");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("crt");

        QTest::newRow("member foursome")
            << int(kPalmer)
            << QStringList{u"JOHN        "_qs, u"SMITH          "_qs, u"JONES"_qs, u"KING"_qs, u"LANE"_qs}
            << 4 << 2 << "SMITH JOHN JONES KING LANE"
            << "4"
            << "2";
        // With no carts the carts cell is one blank, while the players cell stays empty only when
        // there are no players.
        QTest::newRow("member alone: no trailing blanks")
            << int(kPalmer) << QStringList{u"JOHN"_qs, u"SMITH"_qs, u""_qs, u""_qs, u""_qs} << 1 << 0
            << "SMITH JOHN"
            << "1"
            << " ";
        QTest::newRow("missing middle name leaves no double blank")
            << int(kPalmer) << QStringList{u"  JOHN"_qs, u"SMITH"_qs, u""_qs, u"KING"_qs, u""_qs} << 3 << 1
            << "SMITH JOHN KING"
            << "3"
            << "1";
        QTest::newRow("guest group ignores the first-name field")
            << int(kGuest) << QStringList{u"X"_qs, u"ADAMS"_qs, u"BAKER"_qs, u""_qs, u"DAVIS"_qs} << 3 << 0
            << "ADAMS BAKER DAVIS"
            << "3"
            << " ";
        QTest::newRow("no players shows an empty count")
            << int(kGuest) << QStringList{u""_qs, u"ADAMS"_qs, u""_qs, u""_qs, u""_qs} << 0 << 0 << "ADAMS"
            << ""
            << " ";
    }

    void reservationCells()
    {
        QFETCH(int, code);
        QFETCH(QStringList, names);
        QFETCH(int, players);
        QFETCH(int, carts);
        QFETCH(QString, name);
        QFETCH(QString, no);
        QFETCH(QString, crt);

        Club club;
        // names[1] is name1, the surname shown first; the booking is at 375, the 06:15 row and
        // record 1 of the file.
        TeeTimeRecord b = booking(375, players, static_cast<qint16>(code), names[1], carts);
        b.firstName = names[0];
        b.name2 = names[2];
        b.name3 = names[3];
        b.name4 = names[4];
        club.book(b);
        FileSet& files = club.open();
        const TeeSheet sheet = build(files);
        const SheetRow* row = rowAt(sheet, u"06:15"_qs);
        QVERIFY(row);
        QCOMPARE(row->kind, SheetRowKind::Reservation);
        QCOMPARE(row->mark, QString());
        QCOMPARE(row->name, name);
        QCOMPARE(row->players, no);
        QCOMPARE(row->carts, crt);
        QCOMPARE(row->recordNumber, 1);
        QCOMPARE(row->booking.teeTime, qint16(375));
        // With a single booking the sheet totals equal that booking's players and carts.
        QCOMPARE(sheet.playersTotal, players);
        QCOMPARE(sheet.cartsTotal, carts);
    }

    void operatorBookingOffTheMemberRowsIsHiddenFromMembers()
    {
        Club club;
        // 368 is a guest row under alternation, so a member's member-entry sheet has no row at
        // that time.
        club.book(booking(368, 4, kGuest, u"VISITOR"_qs));
        FileSet& files = club.open();

        const TeeSheet member = build(files, u"M"_qs, kPalmer);
        QVERIFY(!findRow(member, u"06:08"_qs));
        for (const SheetRow& row : member.rows)
            QVERIFY(row.kind != SheetRowKind::Reservation);
        // Hidden, yet it is a booking of the day for the rules.
        QCOMPARE(member.state.activeCount, qint16(1));

        // A guest in member entry sees the guest rows, and the operator sees every row; both show
        // the booking.
        const TeeSheet guest = build(files, u"M"_qs, kGuest);
        QCOMPARE(rowAt(guest, u"06:08"_qs)->name, u"VISITOR"_qs);
        const TeeSheet desk = build(files);
        QCOMPARE(rowAt(desk, u"06:08"_qs)->kind, SheetRowKind::Reservation);
    }

    void twoBookingsAtOneTime()
    {
        Club club;
        // Two bookings at 375. Only the first record fills the 06:15 row, but both enter the day's
        // state: cartsBooked 1 + 2 = 3, amTwosomes 1 from FIRST's two players, and
        // memberHasBooking from SECOND's kPalmer code.
        club.book(booking(375, 2, kGuest, u"FIRST"_qs, 1));
        club.book(booking(375, 3, kPalmer, u"SECOND"_qs, 2));
        FileSet& files = club.open();
        const TeeSheet sheet = build(files, u"C"_qs, kPalmer);
        QCOMPARE(rowAt(sheet, u"06:15"_qs)->name, u"FIRST"_qs);
        QCOMPARE(Times(sheet).count(u"06:15"_qs), 1);
        QCOMPARE(sheet.state.activeCount, qint16(2));
        QCOMPARE(sheet.state.entries.size(), std::size_t(2));
        QCOMPARE(sheet.state.cartsBooked, qint16(3));
        QCOMPARE(sheet.state.amTwosomes, qint16(1));
        QVERIFY(sheet.state.memberHasBooking);
        // Only what is shown goes into the printed totals.
        QCOMPARE(sheet.playersTotal, 2);
        QCOMPARE(sheet.cartsTotal, 1);
    }

    void entryListIsSortedByTimeOnOrdinaryDays()
    {
        Club club;
        // Records 1 to 4 hold 600, 400, 500 and 400. On an ordinary day each entry's key is its
        // tee time, so sorting gives the record order 2, 4, 3, 1.
        club.book(booking(600, 4));
        club.book(booking(400, 4));
        club.book(booking(500, 4));
        club.book(booking(400, 2));
        FileSet& files = club.open();
        const TeeSheet sheet = build(files);
        QList<QPair<int, int>> entries;
        for (const SheetEntry& e : sheet.state.entries)
            entries << qMakePair(int(e.key), int(e.recordNumber));
        // Equal keys keep their index order.
        QCOMPARE(entries, (QList<QPair<int, int>>{{400, 2}, {400, 4}, {500, 3}, {600, 1}}));
    }

    void counters()
    {
        Club club;
        // 720 (12:00) counts as a morning twosome and 728 as an afternoon one, so the afternoon
        // begins after noon itself. The threesome at 700 and the cancelled twosome at 375 count in
        // neither.
        club.book(booking(720, 2, kPalmer, u"NOON"_qs, 1));
        club.book(booking(728, 2, kGuest, u"AFTER"_qs, 2));
        club.book(booking(700, 3, kGuest, u"THREE"_qs));
        club.book(cancelled(375, 2));
        club.book(cancelled(383, 4));
        // Record 6 is on the next day and counts nowhere on this sheet, so activeCount is 3.
        club.book(TestClub::booking(kDay + 1, 720, 2, kPalmer)); // another day
        FileSet& files = club.open();

        const TeeSheet smith = build(files, u"C"_qs, kPalmer);
        QCOMPARE(smith.state.amTwosomes, qint16(1));
        QCOMPARE(smith.state.pmTwosomes, qint16(1));
        QCOMPARE(smith.state.activeCount, qint16(3));
        QCOMPARE(smith.state.cancellationCount, qint16(2));
        // Cancelled record numbers are listed in file order: records 4 and 5.
        QCOMPARE(smith.cancelledRecords, (std::vector<qint32>{4, 5}));
        QCOMPARE(smith.state.cartsBooked, qint16(3));
        QVERIFY(smith.state.memberHasBooking);
        // Cancelled bookings leave their times open.
        QCOMPARE(rowAt(smith, u"06:15"_qs)->kind, SheetRowKind::Open);

        QCOMPARE(smith.cancelledBookings.size(), std::size_t(2));
        QCOMPARE(smith.cancelledBookings[1].teeTime, qint16(383));
        // A sheet that only counts the cancelled bookings is the same sheet.
        const TeeSheet counting = buildTeeSheet(
            files, 1, kDay,
            {.entryMode = EntryMode::Operator, .memberCode = kPalmer, .keepCancelledBookings = false});
        QCOMPARE(countersOf(counting), countersOf(smith));
        QCOMPARE(Times(counting), Times(smith));
        QCOMPARE(counting.cancelledRecords, smith.cancelledRecords);
        QVERIFY(counting.cancelledBookings.empty());

        // Sorenstam has no booking on this day.
        QVERIFY(!build(files, u"C"_qs, kSorenstam).state.memberHasBooking);
        // Guest bookings never count as the guest entry's own.
        QVERIFY(!build(files, u"C"_qs, kGuest).state.memberHasBooking);
    }

    void eventRows()
    {
        Club club;
        // An event on the next day adds nothing to kDay's sheet.
        club.addEvent(eventRecord(kDay + 1, {{360, 1000, 9, 9, "OTHER DAY"}}));
        club.addEvent(eventRecord(kDay, {{480, 600, 40, 8, "CLUB CUP"},
                                         {0, 1000, 12, 5, "CLEARED"}, // no start: an empty slot
                                         {600, 660, 8, 2, "LADIES LEAGUE"}}));
        // A second record for the same day adds no rows and no carts: 06:00 stays open and
        // eventCarts stays at 10.
        club.addEvent(eventRecord(kDay, {{360, 1000, 1, 1, "SECOND RECORD"}}));
        club.book(booking(510, 4, kGuest, u"EARLY"_qs));
        FileSet& files = club.open();
        const TeeSheet sheet = build(files);

        QVERIFY(sheet.event);
        // 8 from CLUB CUP plus 2 from LADIES LEAGUE. The cleared slot's 5 carts are not added.
        QCOMPARE(sheet.state.eventCarts, qint16(10));
        QCOMPARE(rowAt(sheet, u"07:53"_qs)->kind, SheetRowKind::Open);
        const SheetRow* first = rowAt(sheet, u"08:00"_qs);
        QCOMPARE(first->kind, SheetRowKind::Event);
        QCOMPARE(first->mark, u"T"_qs);
        QCOMPARE(first->players, u"40"_qs);
        QCOMPARE(first->carts, u"8"_qs);
        QCOMPARE(first->name, u"CLUB CUP"_qs);
        QCOMPARE(first->slot, 0);
        // 09:53 is minute 593, still below the slot's end of 600.
        QCOMPARE(rowAt(sheet, u"09:53"_qs)->mark, u"T"_qs);
        // A reservation inside the event shows as a reservation.
        QCOMPARE(rowAt(sheet, u"08:30"_qs)->kind, SheetRowKind::Reservation);
        QCOMPARE(rowAt(sheet, u"08:30"_qs)->mark, QString());
        // The event ends before 10:00; the next slot takes over there.
        const SheetRow* ten = rowAt(sheet, u"10:00"_qs);
        QCOMPARE(ten->name, u"LADIES LEAGUE"_qs);
        QCOMPARE(ten->slot, 2);
        // 11:00 is minute 660, the slot's end, which no longer belongs to the slot.
        QCOMPARE(rowAt(sheet, u"11:00"_qs)->kind, SheetRowKind::Open);
        QCOMPARE(rowAt(sheet, u"06:00"_qs)->kind, SheetRowKind::Open);
    }

    void emptyEventSlotsShowNothing()
    {
        Club club;
        // A slot whose start is 0 or negative is empty whatever else it holds. The record still
        // makes sheet.event true.
        club.addEvent(eventRecord(kDay, {{0, 1000, 40, 8, "STORED NAME"}, {-5, 1000, 4, 4, "NEGATIVE"}}));
        FileSet& files = club.open();
        const TeeSheet sheet = build(files);
        QVERIFY(sheet.event);
        QCOMPARE(sheet.state.eventCarts, qint16(0));
        for (const SheetRow& row : sheet.rows)
            QCOMPARE(row.kind, SheetRowKind::Open);
    }

    void classWindows()
    {
        Club club;
        // Ladies (class 1) may not book on Mondays from 07:00 to 09:00.
        club.settings.classRestrictions1[kMonday][2] = 420;
        // Indexes 2 and 3 hold the window's start and end for class 1, the same layout that
        // clschkReadsTheWeekdayTable reads for class 2 at indexes 4 and 5.
        club.settings.classRestrictions1[kMonday][3] = 540;
        club.addEvent(eventRecord(kDay, {{510, 540, 20, 0, "SHOTGUN"}}));
        // BROWN is a lady's booking at 450 (07:30), inside her own class's window.
        club.book(booking(450, 4, kSorenstam, u"BROWN"_qs));
        FileSet& files = club.open();

        const TeeSheet brown = build(files, u"C"_qs, kSorenstam);
        QCOMPARE(brown.memberClass, qint16(1));
        QCOMPARE(rowAt(brown, u"06:53"_qs)->mark, QString());
        QCOMPARE(rowAt(brown, u"07:00"_qs)->mark, u"R"_qs);
        QCOMPARE(rowAt(brown, u"07:00"_qs)->kind, SheetRowKind::Restricted);
        // Her own booking inside the window shows as a reservation with no mark.
        QCOMPARE(rowAt(brown, u"07:30"_qs)->kind, SheetRowKind::Reservation);
        QCOMPARE(rowAt(brown, u"07:30"_qs)->mark, QString());
        QCOMPARE(rowAt(brown, u"08:23"_qs)->mark, u"R"_qs);
        // From 08:30 (510) the SHOTGUN event covers the window, and its T mark replaces R. At
        // 09:00 (540) both have ended, since neither end is included.
        QCOMPARE(rowAt(brown, u"08:30"_qs)->mark, u"T"_qs);
        QCOMPARE(rowAt(brown, u"08:53"_qs)->mark, u"T"_qs);
        QCOMPARE(rowAt(brown, u"09:00"_qs)->mark, QString());

        // Other classes, and members the file does not know (class 0), are not restricted.
        for (const qint16 code : {kPalmer, qint16(555)}) {
            const TeeSheet other = build(files, u"C"_qs, code);
            QCOMPARE(rowAt(other, u"07:00"_qs)->mark, QString());
        }
        // On Tuesday the window does not apply.
        const TeeSheet tuesday = build(files, u"C"_qs, kSorenstam, 1, kDay + 1);
        QCOMPARE(rowAt(tuesday, u"07:00"_qs)->mark, QString());
    }

    void clschkReadsTheWeekdayTable()
    {
        SettingsRecord settings;
        // For weekday 3 the pair at index clas * 2 and clas * 2 + 1 is read: class 2 → indexes 4
        // and 5. The second argument picks classRestrictions1 or classRestrictions2.
        settings.classRestrictions1[3][4] = 600;
        settings.classRestrictions1[3][5] = 660;
        settings.classRestrictions2[3][4] = 700;
        settings.classRestrictions2[3][5] = 760;
        qint16 ow = -1;
        qint16 ow1 = -1;
        classRestrictionAt(settings, 1, 3, 2, ow, ow1);
        QCOMPARE(ow, qint16(600));
        QCOMPARE(ow1, qint16(660));
        classRestrictionAt(settings, 2, 3, 2, ow, ow1);
        QCOMPARE(ow, qint16(700));
        QCOMPARE(ow1, qint16(760));
        for (const auto& [px, clas] :
             {std::pair{-1, 2}, std::pair{7, 2}, std::pair{3, -1}, std::pair{3, 6}}) {
            ow = 11;
            ow1 = 22;
            classRestrictionAt(settings, 1, px, clas, ow, ow1);
            QCOMPARE(ow, qint16(11));
            QCOMPARE(ow1, qint16(22));
        }
    }

    void randomOrderDayIsRetimedInIndexOrder()
    {
        Club club;
        club.settings.course1.sortDays[kMonday].set(true);
        // Records 1 to 4: ALPHA at 900, a cancelled twosome at 400, BRAVO at 600 and CHARLIE at
        // 800.
        club.book(booking(900, 4, kGuest, u"ALPHA"_qs));
        club.book(cancelled(400, 2));
        club.book(booking(600, 3, kGuest, u"BRAVO"_qs));
        club.book(booking(800, 2, kPalmer, u"CHARLIE"_qs));
        FileSet& files = club.open();

        const TeeSheet sheet = build(files);
        QVERIFY(!sheet.error);
        // The active bookings take the first times in record order: ALPHA 360, BRAVO 368, CHARLIE
        // 375. A random-order day shows rows only for bookings.
        QCOMPARE(Times(sheet), (QStringList{u"06:00"_qs, u"06:08"_qs, u"06:15"_qs}));
        QCOMPARE(sheet.rows[0].name, u"ALPHA"_qs);
        QCOMPARE(sheet.rows[1].name, u"BRAVO"_qs);
        QCOMPARE(sheet.rows[2].name, u"CHARLIE"_qs);
        QCOMPARE(sheet.retimedRecords, 3);
        // The twosome moved from the afternoon into the morning, and counts there.
        QCOMPARE(sheet.state.amTwosomes, qint16(1));
        QCOMPARE(sheet.state.pmTwosomes, qint16(0));
        // Written to the file, not only shown.
        FileSet reopened;
        club.folder.open(reopened);
        QCOMPARE(readBookingOf(reopened, 1, 1).teeTime, qint16(360));
        QCOMPARE(readBookingOf(reopened, 1, 3).teeTime, qint16(368));
        QCOMPARE(readBookingOf(reopened, 1, 4).teeTime, qint16(375));
        // The cancelled record 2 keeps 400 and takes no time from the others.
        QCOMPARE(readBookingOf(reopened, 1, 2).teeTime, qint16(400)); // cancelled: untouched
        QCOMPARE(trimBlanks(readBookingOf(reopened, 1, 4).name1), u"CHARLIE"_qs);

        // Once in place, a rebuild changes nothing.
        const TeeSheet again = build(files);
        // Every booking already holds its new time, so nothing is rewritten.
        QCOMPARE(again.retimedRecords, 0);
        QCOMPARE(Times(again), Times(sheet));
    }

    void randomOrderDayWithoutBookingsShowsNoTimes()
    {
        Club club;
        club.settings.course1.sortDays[kMonday].set(true);
        club.book(cancelled(400, 2));
        FileSet& files = club.open();
        const TeeSheet sheet = build(files);
        // The day still counts its 96 slots, but with no active booking a random-order day shows
        // no rows.
        QCOMPARE(sheet.state.slotCount, qint16(96));
        QVERIFY(sheet.rows.empty());
        QCOMPARE(sheet.state.cancellationCount, qint16(1));
    }

    void repeatedBuildsKeepTheCounters()
    {
        Club club;
        club.addEvent(eventRecord(kDay, {{480, 600, 40, 8, "CLUB CUP"}, {700, 760, 10, 3, "LEAGUE"}}));
        club.book(booking(375, 2, kPalmer, u"SMITH"_qs, 2));
        club.book(booking(803, 2, kGuest, u"PM"_qs, 1));
        club.book(cancelled(383, 4));
        FileSet& files = club.open();
        const QList<int> first = countersOf(build(files, u"C"_qs, kPalmer));
        // 96 slots; 2 active; 1 cancelled; member has a booking (SMITH is kPalmer); 1 morning
        // twosome at 375 and 1 afternoon one at 803; carts 2 + 1 = 3; event carts 8 + 3 = 11; 4
        // players and 3 carts shown; 96 rows.
        QCOMPARE(first, (QList<int>{96, 2, 1, 1, 1, 1, 3, 11, 4, 3, 96}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(countersOf(build(files, u"C"_qs, kPalmer)), first);
    }

    void listHoldsOneBookingPerSlot()
    {
        Club club;
        // 360 and 367.5 → 368 are below 375; the next time, 375, is not.
        club.settings.course1.endTime = 375; // two slots: 06:00 and 06:08
        club.book(booking(360, 4, kGuest, u"A"_qs, 1));
        club.book(booking(368, 4, kGuest, u"B"_qs, 1));
        club.book(booking(368, 4, kPalmer, u"C"_qs, 1));
        FileSet& files = club.open();
        const TeeSheet sheet = build(files, u"C"_qs, kPalmer);
        QCOMPARE(sheet.state.slotCount, qint16(2));
        QCOMPARE(sheet.state.activeCount, qint16(2));
        // With two slots the list holds two entries: records 1 and 2 in record order. Record 3, at
        // the same time as record 2, is left out and activeCount stays 2.
        QCOMPARE(sheet.state.entries.back().recordNumber, 2);
        // The unlisted booking still counts for the day's rules.
        QCOMPARE(sheet.state.cartsBooked, qint16(3));
        QVERIFY(sheet.state.memberHasBooking);
    }

    void badSettingsNeverHangTheBuild_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<float>("interval");
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("skipped");

        // Each row gives the settings, the expected slotCount and row count, and whether the build
        // reports skipped steps.
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Times and intervals that make no day are built as a course never
        // set: 06:00-17:59 every 7.5 minutes.
        QTest::newRow("negative interval taken as 7.5") << 360 << 1079 << -3.0f << 96 << 96 << false;
        QTest::newRow("garbage interval taken as 7.5") << 360 << 1079 << nan << 96 << 96 << false;
        QTest::newRow("huge interval taken as 7.5") << 360 << 1079 << 1e30f << 96 << 96 << false;
        QTest::newRow("infinite interval taken as 7.5") << 360 << 1079 << inf << 96 << 96 << false;
        // 719 minutes at 0.001 would be 719000 slots, far more than the qint16 slotCount holds.
        // The build counts none and records a skipped step.
        QTest::newRow("tiny interval: too many slots to count") << 360 << 1079 << 0.001f << 0 << 0 << true;
        QTest::newRow("end before start: six to six") << 900 << 600 << 7.5f << 96 << 96 << false;
        QTest::newRow("end at the start: six to six") << 600 << 600 << 7.5f << 96 << 96 << false;
        // Falling back to six to six but keeping the one-minute interval gives 360 to 1078, 719
        // slots.
        QTest::newRow("whole int16 range: six to six, every minute")
            << -32768 << 32767 << 1.0f << 719 << 719 << false;
        QTest::newRow("start -32768, interval NaN: six to six") << -32768 << 1079 << nan << 96 << 96 << false;
        QTest::newRow("negative start: six to six") << -30 << 30 << 7.5f << 96 << 96 << false;
        QTest::newRow("end beyond the day: six to six") << 360 << 1440 << 7.5f << 96 << 96 << false;
        QTest::newRow("one short slot") << 364 << 368 << 7.5f << 1 << 1 << false;
    }

    void badSettingsNeverHangTheBuild()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(float, interval);
        QFETCH(int, slotCount);
        QFETCH(int, rows);
        QFETCH(bool, skipped);

        Club club;
        club.settings.course1.startTime = static_cast<qint16>(start);
        club.settings.course1.endTime = static_cast<qint16>(end);
        club.settings.course1.teeInterval = interval;
        // A random-order day, so the build also re-times and writes the two bookings. This checks
        // that no setting leads to a stored time outside the day.
        club.settings.course1.sortDays[kMonday].set(true);
        club.book(booking(360, 4));
        club.book(booking(370, 4));
        FileSet& files = club.open();
        const TeeSheet sheet = build(files);
        QVERIFY(!sheet.error);
        QCOMPARE(int(sheet.state.slotCount), slotCount);
        QVERIFY(int(sheet.state.activeCount) <= std::max(slotCount, 0));
        // On this random-order day the rows follow the listed bookings.
        QCOMPARE(int(sheet.rows.size()), std::min(rows, int(sheet.state.activeCount)));
        QCOMPARE(!sheet.skippedSteps.isEmpty(), skipped);
        // A second build, after the bookings were re-timed, gives the same counters.
        QCOMPARE(countersOf(build(files)), countersOf(sheet));
        // Nothing is re-timed to a time outside the day, on the sheet or in the file.
        for (const SheetRow& row : sheet.rows)
            QVERIFY2(row.minutes >= 0 && row.minutes < kMinutesPerDay, qPrintable(row.time));
        for (qint32 n : {1, 2}) {
            const qint16 time = readBookingOf(files, 1, n).teeTime;
            QVERIFY2(time >= 0 && time < kMinutesPerDay, qPrintable(QString::number(time)));
        }
    }

    void garbageRecordsShowWhatTheyCan()
    {
        Club club;
        // Times of 3000 and -5 fall outside every row, yet both bookings count: 6 active bookings
        // in all.
        club.book(booking(3000, 4, kGuest, u"LATE"_qs));
        club.book(booking(-5, 4, kGuest, u"EARLY"_qs));
        club.book(booking(360, 0, kGuest, u"NOBODY"_qs));
        club.book(booking(368, -3, kGuest, u"MINUS"_qs, 32767));
        club.book(booking(375, 2, kGuest, u"MORE"_qs, 10)); // carts beyond 16 bits: not added
        // A record decoded from all-zero bytes and then placed on kDay at 383 (06:23); its empty
        // name shows as empty.
        TeeTimeRecord zeros = RecordCodec::decode<TeeTimeRecord>(QByteArray(TeeTimeRecord::kLength, '\0'));
        zeros.day = kDay;
        zeros.teeTime = 383;
        club.book(zeros);
        RestrictionRecord event =
            eventRecord(kDay, {{700, 650, 4, 4, "BACKWARDS"}, {32767, -32768, 1, 1, "HUGE"}});
        QByteArray garbage(24, '\xff');
        event.slotName[3] = Cp1252::decode(garbage);
        // Slot 3 runs 398 to 399, covering only the 06:38 row, which shows its carts of -7 as they
        // are.
        event.slotStart[3] = 398;
        event.slotEnd[3] = 399;
        event.slotCarts[3] = -7;
        club.addEvent(event);
        FileSet& files = club.open();

        const TeeSheet sheet = build(files);
        QVERIFY(!sheet.error);
        QCOMPARE(sheet.rows.size(), std::size_t(96));
        QCOMPARE(sheet.state.activeCount, qint16(6));
        QCOMPARE(rowAt(sheet, u"06:00"_qs)->players, QString());
        QCOMPARE(rowAt(sheet, u"06:08"_qs)->players, u"-3"_qs);
        QCOMPARE(rowAt(sheet, u"06:08"_qs)->carts, u"32767"_qs);
        QCOMPARE(rowAt(sheet, u"06:23"_qs)->name, QString());
        // The 32767 carts already fill the qint16 counter. Further carts are not added, and the
        // skipped step is reported.
        QCOMPARE(sheet.state.cartsBooked, qint16(32767));
        QVERIFY(!sheet.skippedSteps.isEmpty());
        QCOMPARE(sheet.state.eventCarts, qint16(-2));
        QCOMPARE(rowAt(sheet, u"06:38"_qs)->kind, SheetRowKind::Event);
        QCOMPARE(rowAt(sheet, u"06:38"_qs)->carts, u"-7"_qs);
        QCOMPARE(rowAt(sheet, u"11:45"_qs)->kind, SheetRowKind::Open); // after the start of a backwards slot
    }

    void invalidDayNumber()
    {
        Club club;
        FileSet& files = club.open();
        // 31 February gives a day number that names no real date. The sheet reports weekday -1 and
        // no day order, and still lists the 96 rows.
        const TeeSheet sheet = build(files, u"C"_qs, kGuest, 1, makeDayNumber(2008, 2, 31));
        QCOMPARE(sheet.weekday, -1);
        QCOMPARE(sheet.dayOrder.text, QString());
        QCOMPARE(sheet.rows.size(), std::size_t(96));
    }

    void fileShortenedElsewhereIsReadAsItIsNow()
    {
        Club club;
        club.book(booking(360, 4));
        club.book(booking(368, 4));
        FileSet& files = club.open();
        // Another workstation shortens the file after this one built its index:
        // the index starts again, and nothing is read past the end.
        QVERIFY(QFile::resize(files.teeFile(1).path(), TeeTimeRecord::kLength));
        const TeeSheet sheet = build(files);
        QVERIFY(!sheet.error);
        QCOMPARE(sheet.state.activeCount, qint16(1));
        // The index is rebuilt from the file as it now is: one record.
        QCOMPARE(files.teeIndex(1).size(), std::size_t(1));
    }

    void recordOfAnotherDayIsLeftAlone()
    {
        Club club;
        club.settings.course1.sortDays[kMonday].set(true);
        club.book(booking(600, 4, kGuest, u"TODAY"_qs));
        club.book(booking(700, 4, kGuest, u"ALSO"_qs));
        FileSet& files = club.open();
        // Record 1 now holds another day's booking (the file was rewritten elsewhere).
        TeeTimeRecord other = TestClub::booking(kDay + 5, 1000, 4, kGuest, u"ELSEWHERE"_qs);
        // Like openFileSet, rewriteBooking returns false when nothing went wrong.
        QVERIFY(!files.rewriteBooking(1, 1, other));
        const TeeSheet sheet = build(files);
        QVERIFY(!sheet.error);
        // Record 1 is no longer on kDay, so only ALSO is re-timed, to the first time, 06:00.
        QCOMPARE(Times(sheet), QStringList{u"06:00"_qs});
        QCOMPARE(sheet.rows[0].name, u"ALSO"_qs);
        // The other day's record keeps its time of 1000.
        QCOMPARE(readBookingOf(files, 1, 1).teeTime, qint16(1000));
    }

    void adminSheetCommand()
    {
        Club club;
        club.settings.courseName1 = QStringLiteral("NORTH");
        club.settings.course1.sortDays[kMonday].set(true);
        club.addEvent(eventRecord(kDay, {{360, 400, 40, 8, "CLUB CUP"}}));
        // SMITH is record 1 and ADAMS record 2; the admin run is expected to re-time them to 06:00
        // and 06:08 and to leave the cancelled record 3 alone.
        club.book(booking(900, 4, kPalmer, u"SMITH"_qs, 2));
        club.book(booking(600, 2, kGuest, u"ADAMS"_qs));
        club.book(cancelled(400, 2));
        club.open();
        // Closes the fixture's own files before another process works on the folder.
        club.files.closeAll();

        QProcess admin;
        // The date is month-day-year: 06-02-08 is kDay, 2 June 2008.
        admin.start(QStringLiteral(BRINDLEE_ADMIN_PATH),
                    {u"sheet"_qs, u"--dir"_qs, club.folder.path(), u"--course"_qs, u"1"_qs, u"--date"_qs,
                     u"06-02-08"_qs, u"--member"_qs, QString::number(kPalmer)});
        QVERIFY(admin.waitForFinished(30000));
        const QString out = QString::fromUtf8(admin.readAllStandardOutput());
        QCOMPARE(admin.exitCode(), 0);
        const QStringList lines = out.split(u'\n');
        // Each booking line gives the time, players, carts and name; carts are left blank when
        // there are none.
        QVERIFY2(lines.contains(u"06:00     4    2  SMITH"_qs), qPrintable(out));
        QVERIFY2(lines.contains(u"06:08     2       ADAMS"_qs), qPrintable(out));
        // No third time appears: the cancelled booking has no row, and on a random-order day the
        // event gets none either.
        QVERIFY2(!out.contains(u"06:15"_qs), qPrintable(out));
        for (const char* counter : {"slots: 96", "active: 2", "cancelled: 1", "member has booking: yes",
                                    "AM twosomes: 1", "carts booked: 2", "event carts: 8", "re-timed: 2"})
            QVERIFY2(lines.contains(QString::fromLatin1(counter)), counter);
        FileSet after;
        club.folder.open(after);
        // The admin run wrote SMITH's new time to the file.
        QCOMPARE(readBookingOf(after, 1, 1).teeTime, qint16(360));

        admin.start(QStringLiteral(BRINDLEE_ADMIN_PATH), {u"sheet"_qs, u"--help"_qs});
        QVERIFY(admin.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(admin.readAllStandardOutput()).contains(u"re-timed and written back"_qs));

        // The refusals are a folder that does not exist, month 13, a date that is not a date,
        // course 3 and a missing date.
        const QList<QStringList> refused = {
            {u"--dir"_qs, club.folder.filePath(u"missing"_qs), u"--course"_qs, u"1"_qs, u"--date"_qs,
             u"06-02-08"_qs},
            {u"--dir"_qs, club.folder.path(), u"--course"_qs, u"1"_qs, u"--date"_qs, u"13-45-08"_qs},
            {u"--dir"_qs, club.folder.path(), u"--course"_qs, u"1"_qs, u"--date"_qs, u"tomorrow"_qs},
            {u"--dir"_qs, club.folder.path(), u"--course"_qs, u"3"_qs, u"--date"_qs, u"06-02-08"_qs},
            {u"--dir"_qs, club.folder.path(), u"--course"_qs, u"1"_qs},
        };
        for (const QStringList& args : refused) {
            admin.start(QStringLiteral(BRINDLEE_ADMIN_PATH), QStringList{u"sheet"_qs} + args);
            QVERIFY(admin.waitForFinished(30000));
            // Each refusal must be a normal exit with code 2 and a message on standard error, not
            // a crash.
            QCOMPARE(admin.exitStatus(), QProcess::NormalExit);
            QCOMPARE(admin.exitCode(), 2);
            QVERIFY(!admin.readAllStandardError().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestSheet)
#include "tst_sheet.moc"
