/*
 * Tests of saving and cancelling tee-time bookings through saveReservation and cancelReservation,
 * run against a fresh club folder for each case, with the clock pinned to a fixed Thursday. Club
 * extends the shared fixture and builds each request the way the screen would: it builds the tee
 * sheet the booker sees to fill in the row mark, whether the member already holds a time that day,
 * and, for a change, the record, player count, carts and names of the selected row. Settings must
 * be changed before open(), because opening writes them to the folder. The checks cover the member
 * rules and the order in which they are applied, the operator's freedom from those rules,
 * statistics and reservation counts, cart limits, and two file sets or two processes that share
 * one folder.
 */
#include "data/clock.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "support/testfiles.h"
#include "teesheet/booking.h"
#include "teesheet/carts.h"
#include "teesheet/sheet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// The date init() pins the clock to, so that lead days, today's carts and month indexes stay
// fixed; kDay is the Saturday two days later, and every request is for that day unless it is
// overridden.
const QDate kToday(2012, 7, 12); // a Thursday
const qint32 kDay = makeDayNumber(2012, 7, 14);
constexpr qint16 kGuest = ClubFixture::kGuest;
constexpr qint16 kPalmer = ClubFixture::kPalmer;
constexpr qint16 kSorenstam = ClubFixture::kSorenstam;
constexpr qint16 kNicklaus = ClubFixture::kNicklaus;

using Shown = BookingAnswer::Shown;

// Asks cartsFigure for the carts still free on the day's sheet. A file error records a test
// failure, but the function still returns whatever was left in `carts`, which starts at 0.
int figure(FileSet& files, int course, qint32 day, const SheetState& state)
{
    int carts = 0;
    if (const FileError error = cartsFigure(files, course, day, state, carts))
        QTest::qFail(qPrintable(error.message()), __FILE__, __LINE__);
    return carts;
}

// The "X" mark the screen passes along with a request. Only event and restricted rows carry one;
// reservations and open rows give None.
RowMark markOf(const SheetRow& row)
{
    if (row.kind == SheetRowKind::Event)
        return RowMark::Event;
    if (row.kind == SheetRowKind::Restricted)
        return RowMark::Restricted;
    return RowMark::None;
}

// The shared club with two open twosomes in the morning and two in the
// afternoon, and the requests the screen would make.
class Club : public ClubFixture
{
public:
    // "M" selects member entry and any other text selects the operator; the tests pass "C" for the
    // operator. The limit of two twosomes per half-day on both courses is what the twosome rules
    // in saveRules and changeRules are measured against.
    explicit Club(const QString& entryMode = QStringLiteral("M"))
        : ClubFixture(entryMode == u"M" ? EntryMode::Member : EntryMode::Operator)
    {
        for (int course : {1, 2}) {
            settings.course(course).twosomesAm = 2;
            settings.course(course).twosomesPm = 2;
        }
    }

    // A request as the screen would make it for a new booking of `code` at `time`.
    BookingRequest request(qint16 code, const QString& time, const QString& players, int course = 1)
    {
        // Fills a request as selecting a row and typing in the boxes would, for member `code` on
        // kDay.
        BookingRequest r;
        r.course = course;
        r.day = kDay;
        r.memberEntry = files.settings().entryMode.isMember();
        r.rowSelected = true;
        // An empty time text leaves `r.time` unset, which is how the "no time" case reaches its
        // refusal.
        if (!time.isEmpty())
            r.time = timeTextToMinutes(time);
        r.players = numericValue(players);
        r.memberCode = code;
        r.memberBoxCode = code;
        // Surnames count as shown only for a member and when course 1's names-in-foursome setting
        // is on.
        r.lastNamesShown = code != kGuest && files.settings().course1.namesInFoursome.isYes();
        // The sheet is built as `code` sees it, so memberHasBooking and the row mark come from the
        // files as they are now, not from the test's wishes.
        const TeeSheet sheet = buildTeeSheet(files, course, kDay, {files.settings().entryMode.mode(), code});
        r.memberHasBooking = sheet.state.memberHasBooking;
        for (const SheetRow& row : sheet.rows) {
            // Rows are matched by their time text, so a time missing from the sheet leaves the
            // mark at its default.
            if (row.time == time)
                r.rowMark = markOf(row);
        }
        return r;
    }

    // The same for changing the reservation at `time` (as selecting its row does).
    BookingRequest change(qint16 code, const QString& time, const QString& players, int course = 1)
    {
        // Starts from a new-booking request and then adds what selecting the booked row supplies.
        // If no row has that time, editRecord stays unset.
        BookingRequest r = request(code, time, players, course);
        const TeeSheet sheet = buildTeeSheet(files, course, kDay, {files.settings().entryMode.mode(), code});
        for (const SheetRow& row : sheet.rows) {
            if (row.time == time) {
                // editRecord and rowPlayers are what the save uses to tell a change of this
                // booking, or a join to it, from a new one.
                r.editRecord = row.recordNumber;
                r.rowPlayers = row.booking.players;
                // Selecting a booking fills the boxes from it.
                const TeeTimeRecord& b = row.booking;
                r.carts = b.carts;
                // A guest booking fills the six guest boxes in the order name1, name2, card1,
                // name3, name4, card2, the same order operatorBooksGuestsAndCancelsForMembers
                // types them in. A member's booking fills only the three other surnames.
                if (row.recordNumber && b.memberCode == kGuest)
                    r.guest = {b.name1.trimmed(), b.name2.trimmed(), b.card1.trimmed(),
                               b.name3.trimmed(), b.name4.trimmed(), b.card2.trimmed()};
                else if (row.recordNumber)
                    r.lastNames = {b.name2.trimmed(), b.name3.trimmed(), b.name4.trimmed()};
            }
        }
        return r;
    }

    // The "X" mark of the row at `time` on the sheet `code` sees.
    RowMark markAt(qint16 code, const QString& time, int course = 1)
    {
        // Rebuilds the sheet as `code` sees it; changeRules uses this to get the mark of the time
        // a booking is moved to.
        const TeeSheet sheet = buildTeeSheet(files, course, kDay, {files.settings().entryMode.mode(), code});
        for (const SheetRow& row : sheet.rows) {
            if (row.time == time)
                return markOf(row);
        }
        return RowMark::None;
    }

    // A booking straight into the file, past the rules.
    void book(int minutes, int players, qint16 code = kGuest, int course = 1)
    {
        // Appends the record directly, so no rule, statistic or reservation count is touched. A
        // failed append records a failure, and QVERIFY then returns from this helper only.
        TeeTimeRecord b = TestClub::booking(kDay, minutes, players, code, QStringLiteral("OTHER"));
        QVERIFY(appendBookingOf(files, course, b) > 0);
    }

    // Returns the first booking of kDay at `minutes` that is not cancelled, read from the file.
    // When there is none it returns an empty record, which is how deleteRules and the cart checks
    // see a cancelled or refused booking as absent.
    TeeTimeRecord bookingAt(int minutes, int course = 1)
    {
        for (qint32 n : files.bookingsOfDay(course, kDay)) {
            const TeeTimeRecord b = readBookingOf(files, course, n);
            if (!b.isCancelled() && b.teeTime == minutes)
                return b;
        }
        return {};
    }

    // Reads the member's reservation count from the file set in memory. The lookup result is
    // dereferenced without a check, so `code` must be a member on file.
    qint16 made(qint16 code) { return files.findMemberByCode(code)->record.reservationsMade; }
    // Index 6 of the month axis is July, the month of kDay; statisticsCountTheSheetDaysMonth shows
    // an August day landing at 7.
    qint32 rounds(int memberClass, int course = 1)
    {
        return files.settings().statistics(course).classRounds[static_cast<size_t>(memberClass)][6];
    }
};

} // namespace

class TestBooking : public QObject
{
    Q_OBJECT

private slots:
    // cleanup() passes a null date, which releases the fixed clock again after each test.
    void init() { Clock::setFixedDate(kToday); }
    void cleanup() { Clock::setFixedDate(QDate()); }

    // Every rule of a new booking, alone and two at a time (the first in the
    // order of the rules speaks), and the operator's freedom from the member rules.
    void saveRules_data()
    {
        // Each row sets up one situation. `mark` and `hasBooking` replace what the sheet would
        // report, so that a rule can be reached without building the files that would cause it.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("players");
        QTest::addColumn<int>("mark");
        QTest::addColumn<bool>("hasBooking");
        QTest::addColumn<bool>("twosomesAllowed");
        QTest::addColumn<int>("am"); // twosomes of others already on file, morning
        QTest::addColumn<int>("pm");
        QTest::addColumn<bool>("taken"); // another booking holds the time
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("beeps");
        // The enums are carried as ints so that they fit the test columns, and are cast back in
        // saveRules.
        const int none = int(RowMark::None);
        const int restricted = int(RowMark::Restricted);
        const int event = int(RowMark::Event);
        const int note = int(Shown::Note);
        const int box = int(Shown::Warning);
        const int nothing = int(Shown::Nothing);
        const QString written; // no message: the booking is written
        const QString pmLeft =
            QStringLiteral("PM times available for twosomes or team up with existing twosome");
        const QString amLeft =
            QStringLiteral("AM times available for twosomes or team up with existing twosome");
        const QString noPlaces =
            QStringLiteral("No available times for twosomes. Team up with existing twosome");
        const QString onePerDay = QStringLiteral("Sorry, one Tee-Time Per Day!");
        const QString single = QStringLiteral("Must team up with existing threesome");
        const QString reserved = QStringLiteral("Time Reserved!");
        const QString restrictedTime = QStringLiteral("Restricted Time");

        // The only refusals that beep are a missing time and a bad player count; every other
        // member refusal is a silent note.
        QTest::newRow("no time") << "M"
                                 << ""
                                 << "4" << none << false << true << 0 << 0 << false << note
                                 << "Select a Time and Enter Players" << 1;
        QTest::newRow("restricted row")
            << "M"
            << "08:00"
            << "4" << restricted << false << true << 0 << 0 << false << note << restrictedTime << 0;
        QTest::newRow("event row") << "M"
                                   << "08:00"
                                   << "4" << event << false << true << 0 << 0 << false << note
                                   << restrictedTime << 0;
        QTest::newRow("no players") << "M"
                                    << "08:00"
                                    << "" << none << false << true << 0 << 0 << false << note
                                    << "Enter 1 to 4 under # Players" << 1;
        QTest::newRow("five players")
            << "M"
            << "08:00"
            << "5" << none << false << true << 0 << 0 << false << note << "Enter 1 to 4 under # Players" << 1;
        QTest::newRow("one per day") << "M"
                                     << "08:00"
                                     << "4" << none << true << true << 0 << 0 << false << note << onePerDay
                                     << 0;
        QTest::newRow("single") << "M"
                                << "08:00"
                                << "1" << none << false << true << 0 << 0 << false << note << single << 0;
        QTest::newRow("no twosomes") << "M"
                                     << "08:00"
                                     << "2" << none << false << false << 0 << 0 << false << note
                                     << "Sorry, no twosomes allowed" << 0;
        // Two other twosomes in the morning and two in the afternoon put both halves of the day at
        // the limit of two, so no half has room.
        QTest::newRow("no twosome places")
            << "M"
            << "09:00"
            << "2" << none << false << true << 2 << 2 << false << note << noPlaces << 0;
        QTest::newRow("morning full")
            << "M"
            << "09:00"
            << "2" << none << false << true << 2 << 1 << false << note << pmLeft << 0;
        // A twosome at 12:00 meets the same refusal as one at 09:00, so noon falls in the morning
        // half.
        QTest::newRow("noon counts as morning")
            << "M"
            << "12:00"
            << "2" << none << false << true << 2 << 1 << false << note << pmLeft << 0;
        QTest::newRow("afternoon full")
            << "M"
            << "13:00"
            << "2" << none << false << true << 1 << 2 << false << note << amLeft << 0;
        // Only the half the time belongs to is checked: the morning is full, but an afternoon with
        // one of two twosomes takes this one.
        QTest::newRow("morning full, afternoon twosome")
            << "M"
            << "13:00"
            << "2" << none << false << true << 2 << 1 << false << nothing << written << 0;
        // Three morning twosomes are over the limit of two, and the save is still written. As
        // these rows expect, only a count exactly at the limit refuses.
        QTest::newRow("above a limit is not at it")
            << "M"
            << "09:00"
            << "2" << none << false << true << 3 << 0 << false << nothing << written << 0;
        QTest::newRow("above the morning limit, the afternoon at its own")
            << "M"
            << "09:00"
            << "2" << none << false << true << 3 << 2 << false << nothing << written << 0;
        // A taken time is reported in a warning box rather than a note, and the operator rows show
        // that it is refused for both kinds of entry.
        QTest::newRow("taken") << "M"
                               << "08:00"
                               << "4" << none << false << true << 0 << 0 << true << box << reserved << 0;

        // Each of these rows breaks two rules, and the expected message names the one checked
        // first: the row mark before the player count, one-per-day before a single, twosomes not
        // allowed before the half-day limits, and a single or the limits before a taken time.
        QTest::newRow("restricted before five")
            << "M"
            << "08:00"
            << "5" << restricted << false << true << 0 << 0 << false << note << restrictedTime << 0;
        QTest::newRow("one per day before single")
            << "M"
            << "08:00"
            << "1" << none << true << true << 0 << 0 << false << note << onePerDay << 0;
        QTest::newRow("no twosomes before limits")
            << "M"
            << "09:00"
            << "2" << none << false << false << 2 << 2 << false << note << "Sorry, no twosomes allowed" << 0;
        QTest::newRow("single before taken")
            << "M"
            << "08:00"
            << "1" << none << false << true << 0 << 0 << true << note << single << 0;
        QTest::newRow("limits before taken")
            << "M"
            << "09:00"
            << "2" << none << false << true << 2 << 1 << true << note << pmLeft << 0;

        // The operator's saves pass the restricted mark, a second booking that day, a single and a
        // twosome with no places (even with twosomes switched off); only a taken time still stops
        // them.
        QTest::newRow("operator: restricted row")
            << "C"
            << "08:00"
            << "4" << restricted << false << true << 0 << 0 << false << nothing << written << 0;
        QTest::newRow("operator: second time")
            << "C"
            << "08:00"
            << "4" << none << true << true << 0 << 0 << false << nothing << written << 0;
        QTest::newRow("operator: single")
            << "C"
            << "08:00"
            << "1" << none << false << true << 0 << 0 << false << nothing << written << 0;
        QTest::newRow("operator: twosome, no places")
            << "C"
            << "09:00"
            << "2" << none << false << false << 2 << 2 << false << nothing << written << 0;
        QTest::newRow("operator: taken")
            << "C"
            << "08:00"
            << "4" << none << false << true << 0 << 0 << true << box << reserved << 0;
    }
    void saveRules()
    {
        QFETCH(QString, entry);
        QFETCH(QString, time);
        QFETCH(QString, players);
        QFETCH(int, mark);
        QFETCH(bool, hasBooking);
        QFETCH(bool, twosomesAllowed);
        QFETCH(int, am);
        QFETCH(int, pm);
        QFETCH(bool, taken);
        QFETCH(int, shown);
        QFETCH(QString, message);
        QFETCH(int, beeps);
        Club club(entry);
        // The twosome setting must be set before open(), which writes the settings to the folder.
        club.settings.course1.allowTwosomes.set(twosomesAllowed);
        FileSet& files = club.open();
        // The other twosomes go at 06:00 and 06:15 in the morning and at 15:00 and 15:15 in the
        // afternoon, away from the times being requested.
        for (int i = 0; i < am; ++i)
            club.book(360 + 15 * i, 2);
        for (int i = 0; i < pm; ++i)
            club.book(900 + 15 * i, 2);
        if (taken)
            club.book(timeTextToMinutes(time), 4);
        const qint64 before = files.teeCount(1);
        BookingRequest r = club.request(kPalmer, time, players);
        // These overrides let a row test a rule the files do not bring about, such as a restricted
        // mark at 08:00 or a booking the member does not really hold.
        r.rowMark = static_cast<RowMark>(mark);
        r.memberHasBooking = hasBooking;
        const BookingAnswer a = saveReservation(files, r);
        QCOMPARE(a.message, message);
        QCOMPARE(int(a.shown), shown);
        QCOMPARE(a.beeps, beeps);
        // A save counts as written exactly when nothing is shown and no beep sounds; every other
        // row expects a refusal that leaves the file count as it was.
        const bool expectWritten = shown == int(Shown::Nothing) && beeps == 0;
        QCOMPARE(a.written, expectWritten);
        QCOMPARE(files.teeCount(1), before + (expectWritten ? 1 : 0));
        // A refusal leaves the counts alone, in memory and on file.
        FileSet fresh;
        club.folder.open(fresh);
        QCOMPARE(club.made(kPalmer), qint16(expectWritten ? 1 : 0));
        QCOMPARE(fresh.settings().statistics(1).classRounds[0][6], expectWritten ? r.players : 0);
        QCOMPARE(fresh.settings().statistics(1).cartsBooked[6], 0);
    }

    // The rules on a change of the member's own booking at 09:00, kept in
    // place or moved to the time the Tee Time box was moved to.
    void changeRules_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("oldPlayers");
        QTest::addColumn<QString>("players");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("am"); // twosomes of others on file
        QTest::addColumn<int>("pm");
        QTest::addColumn<QString>("message");
        const QString written;
        const QString pmLeft =
            QStringLiteral("PM times available for twosomes or team up with existing twosome");
        const QString amLeft =
            QStringLiteral("AM times available for twosomes or team up with existing twosome");
        // One other morning twosome plus Palmer's own twosome make up the morning's two. A change
        // that keeps a twosome a twosome adds none, so it is written at the limit.
        QTest::newRow("own twosome, carts only, at the limit") << "M" << 2 << "2"
                                                               << "09:00" << 1 << 0 << written;
        // Cutting a foursome to two players does add a twosome, so with two others already in the
        // morning it meets the afternoon-only message.
        QTest::newRow("foursome cut to a twosome, morning full") << "M" << 4 << "2"
                                                                 << "09:00" << 2 << 0 << pmLeft;
        QTest::newRow("foursome cut to a single")
            << "M" << 4 << "1"
            << "09:00" << 0 << 0 << "Must team up with existing threesome";
        QTest::newRow("twosome moved into a full afternoon") << "M" << 2 << "2"
                                                             << "14:30" << 0 << 2 << amLeft;
        QTest::newRow("twosome moved into the afternoon") << "M" << 2 << "2"
                                                          << "14:30" << 1 << 1 << written;
        // 09:15 belongs to another group's foursome, which changeRules books directly.
        QTest::newRow("moved onto a taken time") << "M" << 4 << "4"
                                                 << "09:15" << 0 << 0 << "Time Reserved!";
        // 10:00 falls in the Saturday window for class 0 that changeRules sets, and Palmer is
        // class 0.
        QTest::newRow("moved into the class's window") << "M" << 4 << "4"
                                                       << "10:00" << 0 << 0 << "Restricted Time";
        // For the operator, only a taken time stops a change, just as for new bookings.
        QTest::newRow("operator: cut to a twosome, morning full") << "C" << 4 << "2"
                                                                  << "09:00" << 2 << 0 << written;
        QTest::newRow("operator: moved into the window") << "C" << 4 << "4"
                                                         << "10:00" << 0 << 0 << written;
        QTest::newRow("operator: moved onto a taken time") << "C" << 4 << "4"
                                                           << "09:15" << 0 << 0 << "Time Reserved!";
    }
    void changeRules()
    {
        QFETCH(QString, entry);
        QFETCH(int, oldPlayers);
        QFETCH(QString, players);
        QFETCH(QString, time);
        QFETCH(int, am);
        QFETCH(int, pm);
        QFETCH(QString, message);
        Club club(entry);
        // Saturdays 10:00-11:00 are closed to men on course 1.
        club.settings.classRestrictions1[6][0] = 600;
        club.settings.classRestrictions1[6][1] = 660;
        FileSet& files = club.open();
        // Palmer's booking at 09:00 goes straight onto the file and is the one each row changes.
        club.book(540, oldPlayers, kPalmer);
        club.book(555, 4); // 09:15, someone else's
        for (int i = 0; i < am; ++i)
            club.book(360 + 15 * i, 2);
        for (int i = 0; i < pm; ++i)
            club.book(900 + 15 * i, 2);
        // Selecting the 09:00 row and then editing the Tee Time box: the request keeps the record
        // number but takes the new time and the mark of the row it is moved to.
        BookingRequest r = club.change(kPalmer, QStringLiteral("09:00"), players);
        QVERIFY(r.editRecord > 0);
        r.time = timeTextToMinutes(time);
        r.rowMark = club.markAt(kPalmer, time);
        const BookingAnswer a = saveReservation(files, r);
        QCOMPARE(a.message, message);
        // The record changed is reread under its own number, so a written move rewrites that
        // record in place, while a refusal leaves its time and players untouched.
        const TeeTimeRecord after = readBookingOf(files, 1, r.editRecord);
        if (message.isEmpty()) {
            QVERIFY(a.written);
            QCOMPARE(after.teeTime, *r.time);
            QCOMPARE(after.players, qint16(r.players));
        } else {
            QVERIFY(!a.written);
            QCOMPARE(after.teeTime, qint16(540));
            QCOMPARE(after.players, qint16(oldPlayers));
        }
    }

    void operatorCutsAGroup()
    {
        // The operator's change names the group from the boxes, whatever the count.
        Club club(QStringLiteral("C"));
        // With names in foursome switched on, request() marks the surnames as shown, so the saves
        // below take the names from the boxes.
        club.settings.course1.namesInFoursome.set(true);
        FileSet& files = club.open();
        BookingRequest r = club.request(kPalmer, QStringLiteral("08:00"), QStringLiteral("4"));
        r.lastNames = {QStringLiteral("FALDO"), QStringLiteral("WATSON"), QStringLiteral("LYLE")};
        QVERIFY(saveReservation(files, r).written);
        // change() fills the boxes from the record (FALDO, WATSON, LYLE). The test then overwrites
        // them, and the statistics fall from 4 rounds to 2.
        r = club.change(kPalmer, QStringLiteral("08:00"), QStringLiteral("2"));
        r.lastNames = {QStringLiteral("WOOSNAM"), QString(), QString()};
        QVERIFY(saveReservation(files, r).written);
        TeeTimeRecord b = club.bookingAt(480);
        QCOMPARE(b.players, qint16(2));
        QCOMPARE(b.name2.trimmed(), QStringLiteral("WOOSNAM"));
        QCOMPARE(b.name3.trimmed(), QString());
        QCOMPARE(club.rounds(0), 2);
        // More players: the name typed for the new player is saved, never the
        // booker's own in its place.
        r = club.change(kPalmer, QStringLiteral("08:00"), QStringLiteral("3"));
        r.lastNames[1] = QStringLiteral("ANDERSEN");
        QVERIFY(saveReservation(files, r).written);
        b = club.bookingAt(480);
        QCOMPARE(b.name1.trimmed(), QStringLiteral("PALMER"));
        QCOMPARE(b.name2.trimmed(), QStringLiteral("WOOSNAM"));
        QCOMPARE(b.name3.trimmed(), QStringLiteral("ANDERSEN"));
        // Where no box shows the names, a change keeps them as they are.
        r = club.change(kPalmer, QStringLiteral("08:00"), QStringLiteral("4"));
        // Nothing is shown and the boxes are empty, yet ANDERSEN stays. Raising the count to four
        // leaves the fourth name blank.
        r.lastNamesShown = false;
        r.lastNames = {};
        QVERIFY(saveReservation(files, r).written);
        b = club.bookingAt(480);
        QCOMPARE(b.players, qint16(4));
        QCOMPARE(b.name3.trimmed(), QStringLiteral("ANDERSEN"));
        QCOMPARE(b.name4.trimmed(), QString());
    }

    // The operator puts a single of another class into a threesome where
    // members may not do so themselves: written, and the round counts under
    // the class the group's booking carries.
    void operatorJoinsASingleToAThreesome()
    {
        Club club(QStringLiteral("C"));
        // Turning the setting off before opening is what makes this a join that a member could not
        // make.
        club.settings.course1.allowSingleWithThree.set(false);
        FileSet& files = club.open();
        QVERIFY(saveReservation(files, club.request(kPalmer, QStringLiteral("08:00"), QStringLiteral("3")))
                    .written);
        // Sorenstam selects Palmer's threesome and asks for four. Under operator entry the booking
        // stays Palmer's, and all four rounds count under class 0, unlike the member's join in
        // joiningGroups.
        const BookingRequest r = club.change(kSorenstam, QStringLiteral("08:00"), QStringLiteral("4"));
        QCOMPARE(r.rowPlayers, 3);
        const BookingAnswer a = saveReservation(files, r);
        QVERIFY2(a.written, qPrintable(a.message));
        const TeeTimeRecord b = club.bookingAt(480);
        QCOMPARE(b.players, qint16(4));
        QCOMPARE(b.name4.trimmed(), QStringLiteral("SORENSTAM"));
        QCOMPARE(b.memberCode, kPalmer);
        QCOMPARE(club.rounds(0), 4); // Palmer's men
        QCOMPARE(club.rounds(1), 0); // not Sorenstam's ladies
    }

    void statisticsCountTheSheetDaysMonth()
    {
        // Booked in July for a day in August: August's figures move.
        Club club(QStringLiteral("C"));
        // The lead limit is raised to 60 days so that the August day, three weeks ahead, can be
        // booked.
        club.settings.course1.maxLeadDays = 60;
        FileSet& files = club.open();
        BookingRequest r = club.request(kSorenstam, QStringLiteral("08:00"), QStringLiteral("3"));
        r.day = makeDayNumber(2012, 8, 2);
        r.carts = 1;
        QVERIFY(saveReservation(files, r).written);
        // The rounds and carts land under index 7 (August, the month of the booked day), and
        // nothing moves under July, the month the booking was made in.
        const CourseStatistics& s = files.settings().statistics(1);
        QCOMPARE(s.classRounds[1][7], 3);
        QCOMPARE(s.classRounds[1][6], 0);
        QCOMPARE(s.cartsBooked[7], 1);
    }

    void deleteRules()
    {
        Club club;
        // The Saturday window does not cover 08:00. The refusals below come from the mark passed
        // in with the request, not from the club's windows.
        club.settings.classRestrictions1[6][0] = 600;
        club.settings.classRestrictions1[6][1] = 660;
        FileSet& files = club.open();
        club.book(480, 4, kPalmer);
        // A member's Delete on a restricted or event row cancels nothing.
        for (RowMark mark : {RowMark::Restricted, RowMark::Event}) {
            BookingRequest r = club.change(kPalmer, QStringLiteral("08:00"), QStringLiteral("4"));
            r.rowMark = mark;
            const BookingAnswer a = cancelReservation(files, r);
            QCOMPARE(a.message, QStringLiteral("Restricted Time"));
            QVERIFY(!a.written);
            QVERIFY(!club.bookingAt(480).isCancelled());
        }
        // The own booking: one beep, then it is gone.
        const BookingAnswer a =
            cancelReservation(files, club.change(kPalmer, QStringLiteral("08:00"), QStringLiteral("4")));
        QVERIFY(a.written);
        // A member's Delete beeps once even when it succeeds; joiningGroups shows the same beep
        // added to a refusal.
        QCOMPARE(a.beeps, 1);
        QVERIFY(club.bookingAt(480).players == 0);
    }

    void memberBooksChangesAndCancels()
    {
        Club club;
        FileSet& files = club.open();
        BookingRequest r = club.request(kPalmer, QStringLiteral("08:00"), QStringLiteral("3"));
        r.lastNames = {QStringLiteral("FALDO"), QStringLiteral("WATSON"), QString()};
        r.carts = 2;
        BookingAnswer a = saveReservation(files, r);
        QVERIFY(a.written);
        // `rebuild` asks the screen to rebuild its sheet after a save that was written.
        QVERIFY(a.rebuild);
        TeeTimeRecord b = readBookingOf(files, 1, a.recordNumber);
        QCOMPARE(b.memberCode, kPalmer);
        QCOMPARE(b.memberClass, qint16(0));
        QCOMPARE(b.day, kDay);
        QCOMPARE(b.teeTime, qint16(480));
        QCOMPARE(b.players, qint16(3));
        QCOMPARE(b.carts, qint16(2));
        // name1 and firstName come from Palmer's member record in the fixture, not from the
        // request. The status field is saved as a single blank.
        QCOMPARE(b.name1.trimmed(), QStringLiteral("PALMER"));
        QCOMPARE(b.firstName.trimmed(), QStringLiteral("ARNOLD"));
        QCOMPARE(b.name2.trimmed(), QStringLiteral("FALDO"));
        QCOMPARE(b.name3.trimmed(), QStringLiteral("WATSON"));
        QCOMPARE(b.status.text, QStringLiteral(" "));
        QCOMPARE(club.made(kPalmer), qint16(1));
        QCOMPARE(club.rounds(0), 3);
        QCOMPARE(files.settings().statistics(1).cartsBooked[6], 2);

        // The second time the same day is refused; on the other course it is fine.
        r = club.request(kPalmer, QStringLiteral("09:00"), QStringLiteral("4"));
        QVERIFY(r.memberHasBooking);
        QCOMPARE(saveReservation(files, r).message, QStringLiteral("Sorry, one Tee-Time Per Day!"));
        r = club.request(kPalmer, QStringLiteral("09:00"), QStringLiteral("4"), 2);
        QVERIFY(saveReservation(files, r).written);
        QCOMPARE(club.made(kPalmer), qint16(2));

        // A change of the own booking: the statistics move by the difference.
        r = club.change(kPalmer, QStringLiteral("08:00"), QStringLiteral("4"));
        r.carts = 1;
        QVERIFY(saveReservation(files, r).written);
        b = club.bookingAt(480);
        QCOMPARE(b.players, qint16(4));
        QCOMPARE(b.carts, qint16(1));
        QCOMPARE(club.rounds(0), 4);
        QCOMPARE(club.rounds(0, 2), 4); // each course counts its own
        QCOMPARE(files.settings().statistics(1).cartsBooked[6], 1);
        QCOMPARE(club.made(kPalmer), qint16(2));

        // Cancelling.
        r = club.change(kPalmer, QStringLiteral("08:00"), QStringLiteral("4"));
        // Cancelling marks the record as cancelled rather than removing it. It lowers Palmer's
        // count, moves all 4 rounds from booked to cancelled and gives back the cart.
        a = cancelReservation(files, r);
        QVERIFY(a.written);
        QVERIFY(readBookingOf(files, 1, r.editRecord).isCancelled());
        QCOMPARE(club.made(kPalmer), qint16(1));
        QCOMPARE(club.rounds(0), 0);
        QCOMPARE(files.settings().statistics(1).cartsBooked[6], 0);
        QCOMPARE(files.settings().statistics(1).cancelledRounds[6], 4);
        // The statistics reached the file.
        FileSet fresh;
        club.folder.open(fresh);
        QCOMPARE(fresh.settings().statistics(1).cancelledRounds[6], 4);
        QCOMPARE(fresh.settings().statistics(2).classRounds[0][6], 4);
        // And the day is free for the member again.
        r = club.request(kPalmer, QStringLiteral("10:00"), QStringLiteral("4"));
        QVERIFY(!r.memberHasBooking);
        QVERIFY(saveReservation(files, r).written);
    }

    void joiningGroups()
    {
        Club club;
        FileSet& files = club.open();
        QVERIFY(saveReservation(files, club.request(kPalmer, QStringLiteral("08:00"), QStringLiteral("3")))
                    .written);
        QVERIFY(saveReservation(files, club.request(kSorenstam, QStringLiteral("09:00"), QStringLiteral("2")))
                    .written);

        // A single joins the threesome: named fourth, the booking stays Palmer's.
        BookingRequest r = club.change(kNicklaus, QStringLiteral("08:00"), QStringLiteral("4"));
        QCOMPARE(r.rowPlayers, 3);
        QVERIFY(saveReservation(files, r).written);
        TeeTimeRecord b = club.bookingAt(480);
        QCOMPARE(b.players, qint16(4));
        QCOMPARE(b.name4.trimmed(), QStringLiteral("NICKLAUS"));
        QCOMPARE(b.memberCode, kPalmer);
        QCOMPARE(club.made(kNicklaus), qint16(0));
        // The joiner's player counts under his own class, the group's under Palmer's.
        QCOMPARE(club.rounds(0), 3);
        QCOMPARE(club.rounds(3), 1);
        // The joiner can neither change nor cancel it.
        r = club.change(kNicklaus, QStringLiteral("08:00"), QStringLiteral("4"));
        r.carts = 2;
        BookingAnswer a = saveReservation(files, r);
        QCOMPARE(a.message, QStringLiteral("Cannot replace other member's tee-time!"));
        QCOMPARE(a.shown, Shown::Warning);
        QCOMPARE(a.beeps, 1);
        QCOMPARE(club.bookingAt(480).carts, qint16(0));
        a = cancelReservation(files, r);
        QCOMPARE(a.message, QStringLiteral("Cannot cancel other member's tee-time!"));
        QCOMPARE(a.shown, Shown::Note);
        QCOMPARE(a.beeps, 2); // one for a member's Delete, one for the refusal
        QVERIFY(!club.bookingAt(480).isCancelled());

        // A twosome joins the twosome.
        r = club.change(kPalmer, QStringLiteral("09:00"), QStringLiteral("4"));
        // Palmer already holds 08:00 that day, so the flag from the sheet is cleared to test the
        // join by itself.
        r.memberHasBooking = false;
        r.lastNames[2] = QStringLiteral("PLAYER");
        QVERIFY(saveReservation(files, r).written);
        b = club.bookingAt(540);
        // Palmer, joining Sorenstam's twosome, is named third; the fourth name comes from the
        // third surname box, and the booking stays Sorenstam's.
        QCOMPARE(b.name3.trimmed(), QStringLiteral("PALMER"));
        QCOMPARE(b.name4.trimmed(), QStringLiteral("PLAYER"));
        QCOMPARE(b.memberCode, kSorenstam);

        // Where singles may not join threesomes, the change is refused and nothing written.
        QVERIFY(saveReservation(files, club.request(kNicklaus, QStringLiteral("10:00"), QStringLiteral("3")))
                    .written);
        // The setting is changed only in the open file set, and the next save already follows it
        // without reopening.
        files.settings().course(1).allowSingleWithThree.set(false);
        r = club.change(kSorenstam, QStringLiteral("10:00"), QStringLiteral("4"));
        a = saveReservation(files, r);
        QCOMPARE(a.message, QStringLiteral("Grouping single with 3-some not allowed!"));
        QCOMPARE(a.shown, Shown::Note);
        QCOMPARE(a.beeps, 1);
        QCOMPARE(club.bookingAt(600).players, qint16(3));
    }

    void guestEntryAtTheMembersTerminal()
    {
        Club club; // member entry
        FileSet& files = club.open();
        QVERIFY(saveReservation(files, club.request(kPalmer, QStringLiteral("08:00"), QStringLiteral("3")))
                    .written);
        // The guest code is exempt from the member rules even at the members' terminal; a morning
        // twosome is still within the limit of two here.
        BookingRequest guests = club.request(kGuest, QStringLiteral("09:00"), QStringLiteral("2"));
        guests.guest[0] = QStringLiteral("VISITOR");
        QVERIFY(saveReservation(files, guests).written); // no member rules for the guest entry

        // Its own guest booking it may change and cancel; a member's it may not.
        BookingRequest r = club.change(kGuest, QStringLiteral("08:00"), QStringLiteral("4"));
        r.guest[0] = QStringLiteral("INTRUDER");
        BookingAnswer a = saveReservation(files, r);
        QCOMPARE(a.message, QStringLiteral("Cannot replace other member's tee-time!"));
        QCOMPARE(club.bookingAt(480).name1.trimmed(), QStringLiteral("PALMER"));
        a = cancelReservation(files, club.change(kGuest, QStringLiteral("08:00"), QStringLiteral("3")));
        QCOMPARE(a.message, QStringLiteral("Cannot cancel other member's tee-time!"));
        QVERIFY(!club.bookingAt(480).isCancelled());
        QCOMPARE(club.bookingAt(480).players, qint16(3));

        r = club.change(kGuest, QStringLiteral("09:00"), QStringLiteral("4"));
        QVERIFY(saveReservation(files, r).written);
        QCOMPARE(club.bookingAt(540).players, qint16(4));
        QVERIFY(cancelReservation(files, club.change(kGuest, QStringLiteral("09:00"), QStringLiteral("4")))
                    .written);
    }

    void takenTimesAreRefusedAcrossWorkstations()
    {
        Club club(QStringLiteral("C"));
        FileSet& files = club.open();
        // Booked at the other workstation after this one opened its files.
        FileSet there;
        club.folder.open(there);
        // The other file set saves after this one was opened, so the time only shows up in this
        // file set if the save reads the booking file again.
        BookingRequest theirs = club.request(kGuest, QStringLiteral("06:08"), QStringLiteral("4"));
        theirs.guest[0] = QStringLiteral("VISITOR");
        QVERIFY(saveReservation(there, theirs).written);

        BookingRequest r = club.request(kPalmer, QStringLiteral("06:08"), QStringLiteral("4"));
        const BookingAnswer a = saveReservation(files, r);
        QCOMPARE(a.message, QStringLiteral("Time Reserved!"));
        QCOMPARE(a.shown, Shown::Warning);
        // A refusal for a taken time still asks for a rebuild, so the screen can show the booking
        // it missed. teeCount already includes the other workstation's record.
        QVERIFY(a.rebuild);
        QCOMPARE(files.teeCount(1), 1);
        QCOMPARE(club.made(kPalmer), qint16(0));
        // The other course's times are its own.
        QVERIFY(saveReservation(files, club.request(kPalmer, QStringLiteral("06:08"), QStringLiteral("4"), 2))
                    .written);
    }

    void oneTimePerDayAcrossWorkstations()
    {
        Club club;
        FileSet& here = club.open();
        FileSet there;
        club.folder.open(there);
        // Both terminals show the member's day free; the second save is still refused.
        const BookingRequest first = club.request(kPalmer, QStringLiteral("08:00"), QStringLiteral("4"));
        const BookingRequest second = club.request(kPalmer, QStringLiteral("09:00"), QStringLiteral("4"));
        QVERIFY(!second.memberHasBooking);
        QVERIFY(saveReservation(there, first).written);
        const BookingAnswer a = saveReservation(here, second);
        QCOMPARE(a.message, QStringLiteral("Sorry, one Tee-Time Per Day!"));
        QCOMPARE(here.teeCount(1), 1);
    }

    void operatorBooksGuestsAndCancelsForMembers()
    {
        Club club(QStringLiteral("C"));
        FileSet& files = club.open();
        BookingRequest r = club.request(kGuest, QStringLiteral("10:00"), QStringLiteral("4"));
        // The six boxes are read in order as name1, name2, card1, name3, name4, card2; the checks
        // below show where each one is stored.
        r.guest = {QStringLiteral("WOODS"), QStringLiteral("MICKELSON"), QStringLiteral("VISA 1234"),
                   QStringLiteral("ELS"),   QStringLiteral("GARCIA"),    QStringLiteral("555-0199")};
        r.nineHole = true;
        r.carts = 2;
        QVERIFY(saveReservation(files, r).written);
        TeeTimeRecord b = club.bookingAt(600);
        QCOMPARE(b.memberCode, kGuest);
        // A guest booking is stored under class 5 and without a first name. Its rounds count under
        // that class, and the guest entry's own reservation count is not raised.
        QCOMPARE(b.memberClass, qint16(5));
        QCOMPARE(b.firstName.trimmed(), QString());
        QCOMPARE(b.name1.trimmed(), QStringLiteral("WOODS"));
        QCOMPARE(b.name2.trimmed(), QStringLiteral("MICKELSON"));
        QCOMPARE(b.name3.trimmed(), QStringLiteral("ELS"));
        QCOMPARE(b.name4.trimmed(), QStringLiteral("GARCIA"));
        QCOMPARE(b.card1.trimmed(), QStringLiteral("VISA 1234"));
        QCOMPARE(b.card2.trimmed(), QStringLiteral("555-0199"));
        QCOMPARE(club.made(kGuest), qint16(0));
        QCOMPARE(club.rounds(5), 4);
        QCOMPARE(files.settings().statistics(1).nineHoleRounds[6], 4);
        QCOMPARE(files.settings().statistics(1).nineHoleCarts[6], 2);

        // Fewer guests keep the names they had.
        r = club.change(kGuest, QStringLiteral("10:00"), QStringLiteral("2"));
        QVERIFY(saveReservation(files, r).written);
        QCOMPARE(club.bookingAt(600).name4.trimmed(), QStringLiteral("GARCIA"));
        QCOMPARE(club.rounds(5), 2);

        // A guest booking without a first name is refused.
        r = club.request(kGuest, QStringLiteral("11:00"), QStringLiteral("4"));
        BookingAnswer a = saveReservation(files, r);
        QCOMPARE(a.message, QStringLiteral("Enter a Name"));
        QCOMPARE(a.focus, BookingAnswer::Focus::FirstGuestName);
        // No member chosen in the member box: a beep.
        r.memberBoxCode = 0;
        a = saveReservation(files, r);
        QCOMPARE(a.beeps, 1);
        QVERIFY(!a.written);

        // The operator cancels a member's booking: the member's count goes down.
        const BookingAnswer sorenstam =
            saveReservation(files, club.request(kSorenstam, QStringLiteral("12:00"), QStringLiteral("3")));
        QVERIFY2(sorenstam.written, qPrintable(sorenstam.message));
        QCOMPARE(club.made(kSorenstam), qint16(1));
        // The operator selects the member's booking through the guest code. Cancelling lowers
        // Sorenstam's count and moves her 3 rounds to cancelled.
        r = club.change(kGuest, QStringLiteral("12:00"), QStringLiteral("3"));
        QVERIFY(cancelReservation(files, r).written);
        QCOMPARE(club.made(kSorenstam), qint16(0));
        QCOMPARE(club.rounds(1), 0);
        QCOMPARE(files.settings().statistics(1).cancelledRounds[6], 3);
        // The same cancellation again, as from a desk that still showed the
        // booking: it is gone meanwhile, and nothing is counted twice.
        a = cancelReservation(files, r);
        QVERIFY(!a.written);
        QVERIFY(a.goneMeanwhile);
        QCOMPARE(club.made(kSorenstam), qint16(0));
        QCOMPARE(files.settings().statistics(1).cancelledRounds[6], 3);

        // Nothing to cancel on an open row.
        r = club.request(kGuest, QStringLiteral("13:00"), QStringLiteral("4"));
        a = cancelReservation(files, r);
        QCOMPARE(a.beeps, 1);
        QVERIFY(!a.written);
        QVERIFY(!a.goneMeanwhile);
    }

    void memberPurgedMeanwhile()
    {
        Club club(QStringLiteral("C"));
        FileSet& files = club.open();
        // 4444 is not one of the fixture's members, so the warning names the code and no booking
        // is added.
        BookingRequest r = club.request(4444, QStringLiteral("10:00"), QStringLiteral("4"));
        const BookingAnswer a = saveReservation(files, r);
        QVERIFY(!a.written);
        QCOMPARE(a.shown, Shown::Warning);
        QVERIFY(a.message.contains(QStringLiteral("4444")));
        QCOMPARE(files.teeCount(1), 0);
    }

    void cartsFigure()
    {
        Club club(QStringLiteral("C"));
        // A tournament from 08:00 to 10:00 today holds 5 carts, and two bookings hold 2 and 1.
        // With the fleet of 20 that gives 20 - 5 - 2 - 1 = 12.
        RestrictionRecord tournament;
        tournament.day = currentDay().dayNumber;
        tournament.slotStart[0] = 480;
        tournament.slotEnd[0] = 600;
        tournament.slotCarts[0] = 5;
        tournament.slotName[0] = QStringLiteral("CLUB CUP");
        club.folder.appendRestriction(1, tournament);
        TeeTimeRecord two = TestClub::booking(currentDay().dayNumber, 660, 4, kGuest, QStringLiteral("A"));
        two.carts = 2;
        TeeTimeRecord one = TestClub::booking(currentDay().dayNumber, 675, 3, kGuest, QStringLiteral("B"));
        one.carts = 1;
        club.folder.appendBooking(1, two);
        club.folder.appendBooking(1, one);
        FileSet& files = club.open();
        const qint32 today = currentDay().dayNumber;
        TeeSheet sheet = buildTeeSheet(files, 1, today, {EntryMode::Operator, kGuest});
        QCOMPARE(figure(files, 1, today, sheet.state), 12);
        // Rebuilding changes nothing.
        sheet = buildTeeSheet(files, 1, today, {EntryMode::Operator, kGuest});
        QCOMPARE(figure(files, 1, today, sheet.state), 12);

        // Each added cart raises today's count (1, then 2), so the figure rises to 14. Course 2's
        // added count stays at 0.
        QCOMPARE(addCart(files, 1, today).addedToday, qint16(1));
        QCOMPARE(addCart(files, 1, today).addedToday, qint16(2));
        QCOMPARE(figure(files, 1, today, sheet.state), 14);
        QCOMPARE(readCartsOf(files).addedCartsDay(1), today);
        QCOMPARE(readCartsOf(files).addedCarts(2), qint16(0));
        // Only today's sheet counts them, and a future sheet cannot add.
        QCOMPARE(figure(files, 1, kDay, {}), 20);
        QVERIFY(!addCart(files, 1, kDay).added);
        // The next day the count starts again.
        Clock::setFixedDate(kToday.addDays(1));
        QCOMPARE(figure(files, 1, currentDay().dayNumber, {}), 20);
        QCOMPARE(addCart(files, 1, currentDay().dayNumber).addedToday, qint16(1));
        QCOMPARE(readCartsOf(files).addedCartsDay(1), currentDay().dayNumber);
    }

    // The carts a save may give are counted from the course's files under the
    // booking file's lock, whatever figure the screen showed: the fleet and
    // today's added carts, less the other bookings and the day's events.
    void cartsAreCheckedAgainstTheCoursesFiles_data()
    {
        QTest::addColumn<int>("course");
        QTest::addColumn<int>("carts");
        QTest::addColumn<QString>("refusal");
        // Course 1: 9 carts, 4 booked, a tournament with 3: 2 left. Course 2: 8 of 8 booked.
        QTest::newRow("two of two left") << 1 << 2 << "";
        QTest::newRow("three of two left") << 1 << 3 << "No carts available: at most 2 for this tee-time";
        QTest::newRow("none left") << 2 << 1 << "No carts available";
        QTest::newRow("no carts asked") << 2 << 0 << "";
        // Five carts for one group is refused with its own message before anything is checked
        // against the files.
        QTest::newRow("more than a group takes") << 1 << 5 << "At most 4 carts for one tee-time";
    }
    void cartsAreCheckedAgainstTheCoursesFiles()
    {
        QFETCH(int, course);
        QFETCH(int, carts);
        QFETCH(QString, refusal);
        Club club(QStringLiteral("C"));
        club.settings.course1.cartsAvailable = 9;
        club.settings.course2.cartsAvailable = 8;
        RestrictionRecord cup;
        cup.day = kDay;
        cup.slotStart[0] = 600;
        cup.slotEnd[0] = 660;
        cup.slotCarts[0] = 3;
        club.folder.appendRestriction(1, cup);
        FileSet& files = club.open();
        TeeTimeRecord four = TestClub::booking(kDay, 420, 4, kGuest, QStringLiteral("WOODS"));
        four.carts = 4;
        QVERIFY(appendBookingOf(files, 1, four) > 0);
        four.carts = 8;
        QVERIFY(appendBookingOf(files, 2, four) > 0);
        BookingRequest r = club.request(kGuest, QStringLiteral("08:00"), QStringLiteral("4"), course);
        r.guest[0] = QStringLiteral("COX");
        // cartsInUse makes the save count carts. The two 07:00 bookings are appended after
        // opening, so they exist only in the files and not in any figure the screen had.
        r.cartsInUse = true;
        r.carts = carts;
        const BookingAnswer a = saveReservation(files, r);
        QCOMPARE(a.message, refusal);
        QCOMPARE(a.written, refusal.isEmpty());
        // A refused save leaves no booking at 08:00, so the empty record's carts of 0 are
        // compared.
        QCOMPARE(club.bookingAt(480, course).carts, qint16(refusal.isEmpty() ? carts : 0));
        // A change keeps what it holds however full the day is.
        if (refusal.isEmpty() && carts > 0) {
            // change() fills the carts from the saved booking. Keeping them is written even after
            // this booking has used up the last free carts.
            BookingRequest kept = club.change(kGuest, QStringLiteral("08:00"), QStringLiteral("3"), course);
            kept.cartsInUse = true;
            QVERIFY(saveReservation(files, kept).written);
            QCOMPARE(club.bookingAt(480, course).carts, qint16(carts));
        }
    }

    void twoWorkstationsSavingOneTime()
    {
        // Two real processes race for the same times; each time is booked once.
        Club club(QStringLiteral("C"));
        // Opening writes the settings and members into the folder before the helpers open it.
        club.open();
        const QString go = club.folder.filePath(QStringLiteral("go"));
        const int rounds = 12;
        QProcess a;
        QProcess b;
        // Each helper opens the folder, waits for the "go" file, then books a guest foursome at
        // 07:00, 07:08, and so on, one line of output per time. The second helper is given each
        // path as another workstation would reach it.
        for (QProcess* p : {&a, &b}) {
            // The second is another workstation, through a mount of its own where there is one.
            const auto at = [&](const QString& path) {
                return p == &b ? asOtherWorkstation(path) : path;
            };
            p->setWorkingDirectory(at(club.folder.path()));
            p->start(QStringLiteral(BOOKER_PATH),
                     {at(club.folder.path()), QString::number(kDay), QString::number(rounds), at(go)});
            QVERIFY(p->waitForStarted());
        }
        // The pause is meant to let both helpers open their file sets first. A helper that starts
        // late finds "go" already there and begins at once, and the checks below still hold.
        QTest::qWait(300); // both have opened their file sets
        QFile(go).open(QIODevice::WriteOnly);
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const QStringList outA =
            QString::fromUtf8(a.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        const QStringList outB =
            QString::fromUtf8(b.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(outA.size(), rounds);
        QCOMPARE(outB.size(), rounds);
        // The i-th line of each helper is about the same time, so each pair must hold exactly one
        // "written" and one "Time Reserved!".
        for (int i = 0; i < rounds; ++i) {
            const QStringList results = {outA.at(i), outB.at(i)};
            QCOMPARE(results.count(QStringLiteral("written")), 1);
            QCOMPARE(results.count(QStringLiteral("Time Reserved!")), 1);
        }
        FileSet after;
        club.folder.open(after);
        // Twelve bookings reached the file from the two processes, one for each time.
        QCOMPARE(after.teeCount(1), rounds);
    }
};

// Runs the tests with a console application and no GUI.
QTEST_GUILESS_MAIN(TestBooking)
#include "tst_booking.moc"
