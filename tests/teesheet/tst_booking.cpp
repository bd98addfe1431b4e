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

const QDate kToday(2012, 7, 12); // a Thursday
const qint32 kDay = MakeDayNumber(2012, 7, 14);
constexpr qint16 kGuest = 999;
constexpr qint16 kPalmer = 250; // men
constexpr qint16 kSorenstam = 260; // ladies
constexpr qint16 kNicklaus = 270; // seniors

using Shown = BookingAnswer::Shown;

class Club
{
public:
    explicit Club(const QString& entryMode = QStringLiteral("M"))
    {
        settings.guestNumber = kGuest;
        settings.entryMode = entryMode;
        for (int c : {1, 2}) {
            CourseSettings& course = settings.course(c);
            course = TestClub::standardCourse();
            course.twosomesAm = 2;
            course.twosomesPm = 2;
        }
    }

    FileSet& open()
    {
        folder.writeSettings(settings);
        folder.appendMember(TestClub::member(kGuest, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5));
        folder.appendMember(TestClub::member(kPalmer, QStringLiteral("PALMER"), QStringLiteral("ARNOLD"), 0));
        folder.appendMember(TestClub::member(kSorenstam, QStringLiteral("SORENSTAM"), QStringLiteral("ANNIKA"), 1));
        folder.appendMember(TestClub::member(kNicklaus, QStringLiteral("NICKLAUS"), QStringLiteral("JACK"), 3));
        folder.open(files);
        return files;
    }

    // A request as the screen would make it for a new booking of `code` at `time`.
    BookingRequest request(qint16 code, const QString& time, const QString& players, int course = 1)
    {
        BookingRequest r;
        r.course = course;
        r.day = kDay;
        r.entryMode = files.settings().entryMode;
        r.rowSelected = true;
        r.time = time;
        r.players = players;
        r.memberCode = code;
        r.memberBox = QString::number(code);
        const TeeSheet sheet = shtime(files, course, kDay, {r.entryMode, code});
        r.memberHasBooking = sheet.state.memberHasBooking;
        r.amTwosomes = sheet.state.amTwosomes;
        r.pmTwosomes = sheet.state.pmTwosomes;
        return r;
    }

    // The same for changing the reservation at `time` (as selecting its row does).
    BookingRequest change(qint16 code, const QString& time, const QString& players, int course = 1)
    {
        BookingRequest r = request(code, time, players, course);
        const TeeSheet sheet = shtime(files, course, kDay, {r.entryMode, code});
        for (const SheetRow& row : sheet.rows) {
            if (row.time == time) {
                r.editRecord = row.recordNumber;
                r.rowPlayers = row.players;
                r.rowMark = row.mark;
                // Selecting a guest booking fills the guest boxes from it.
                const TeeTimeRecord& b = row.booking;
                if (row.recordNumber && b.memberCode == kGuest)
                    r.guest = {b.name1, b.name2, b.card1, b.name3, b.name4, b.card2};
            }
        }
        return r;
    }

    TeeTimeRecord bookingAt(int minutes, int course = 1)
    {
        for (qint32 n : files.bookingsOfDay(course, kDay)) {
            const TeeTimeRecord b = files.readBooking(course, n);
            if (!b.isCancelled() && b.teeTime == minutes)
                return b;
        }
        return {};
    }

    qint16 made(qint16 code) { return files.FindMemberByCode(code)->record.reservationsMade; }
    qint32 rounds(int memberClass, int course = 1)
    {
        return files.settings().statistics(course).classRounds[static_cast<size_t>(memberClass)][6];
    }

    TestClub folder;
    SettingsRecord settings;
    FileSet files;
};

} // namespace

class TestBooking : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::setFixedDate(kToday); }
    void cleanup() { Clock::setFixedDate(QDate()); }

    void memberRefusals_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("players");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("hasBooking");
        QTest::addColumn<int>("am");
        QTest::addColumn<int>("pm");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("no time") << "" << "4" << "" << false << 0 << 0 << int(Shown::Beep) << "";
        QTest::newRow("restricted row") << "08:00" << "4" << "R" << false << 0 << 0 << int(Shown::Note)
                                        << "Restricted Time";
        QTest::newRow("event row") << "08:00" << "4" << "T" << false << 0 << 0 << int(Shown::Note)
                                   << "Restricted Time";
        QTest::newRow("no players") << "08:00" << "" << "" << false << 0 << 0 << int(Shown::Beep) << "";
        QTest::newRow("five players") << "08:00" << "5" << "" << false << 0 << 0 << int(Shown::Beep) << "";
        QTest::newRow("one per day") << "08:00" << "4" << "" << true << 0 << 0 << int(Shown::Note)
                                     << "Sorry, one Tee-Time Per Day!";
        QTest::newRow("single") << "08:00" << "1" << "" << false << 0 << 0 << int(Shown::Note)
                                << "Must team up with existing threesome";
        QTest::newRow("no twosome places") << "09:00" << "2" << "" << false << 2 << 2 << int(Shown::Note)
                                           << "No available times for twosomes. Team up with existing twosome";
        QTest::newRow("morning full") << "09:00" << "2" << "" << false << 2 << 1 << int(Shown::Note)
                                      << "PM times available for twosomes or team up with existing twosome";
        QTest::newRow("noon counts as morning") << "12:00" << "2" << "" << false << 2 << 1 << int(Shown::Note)
                                                << "PM times available for twosomes or team up with existing twosome";
        QTest::newRow("afternoon full") << "13:00" << "2" << "" << false << 1 << 2 << int(Shown::Note)
                                        << "AM times available for twosomes or team up with existing twosome";
    }
    void memberRefusals()
    {
        QFETCH(QString, time);
        QFETCH(QString, players);
        QFETCH(QString, mark);
        QFETCH(bool, hasBooking);
        QFETCH(int, am);
        QFETCH(int, pm);
        QFETCH(int, shown);
        QFETCH(QString, message);
        Club club;
        FileSet& files = club.open();
        BookingRequest r = club.request(kPalmer, time, players);
        r.rowMark = mark;
        r.memberHasBooking = hasBooking;
        r.amTwosomes = static_cast<qint16>(am);
        r.pmTwosomes = static_cast<qint16>(pm);
        const BookingAnswer a = saventry(files, r);
        QVERIFY(!a.written);
        QCOMPARE(int(a.shown), shown);
        QCOMPARE(a.message, message);
        QCOMPARE(files.teeCount(1), 0);
    }

    void twosomesWithinTheLimits()
    {
        // Morning full, afternoon free: an afternoon twosome is taken.
        Club club;
        FileSet& files = club.open();
        BookingRequest r = club.request(kPalmer, QStringLiteral("13:00"), QStringLiteral("2"));
        r.amTwosomes = 2;
        r.pmTwosomes = 1;
        QVERIFY(saventry(files, r).written);
        // With twosomes not allowed on course 1 nothing else is looked at.
        files.settings().course(1).allowTwosomes = QStringLiteral("N");
        r = club.request(kSorenstam, QStringLiteral("14:00"), QStringLiteral("2"));
        QCOMPARE(saventry(files, r).message, QStringLiteral("Sorry, no twosomes allowed"));
        // The operator is not bound by them.
        files.settings().entryMode = QStringLiteral("C");
        r = club.request(kSorenstam, QStringLiteral("14:00"), QStringLiteral("2"));
        QVERIFY(saventry(files, r).written);
    }

    void memberBooksChangesAndCancels()
    {
        Club club;
        FileSet& files = club.open();
        BookingRequest r = club.request(kPalmer, QStringLiteral("08:00"), QStringLiteral("3"));
        r.lastNames = {QStringLiteral(" FALDO "), QStringLiteral("WATSON"), QString()};
        r.carts = QStringLiteral("2");
        BookingAnswer a = saventry(files, r);
        QVERIFY(a.written);
        QVERIFY(a.rebuild);
        TeeTimeRecord b = files.readBooking(1, a.recordNumber);
        QCOMPARE(b.memberCode, kPalmer);
        QCOMPARE(b.memberClass, qint16(0));
        QCOMPARE(b.day, kDay);
        QCOMPARE(b.teeTime, qint16(480));
        QCOMPARE(b.players, qint16(3));
        QCOMPARE(b.carts, qint16(2));
        QCOMPARE(b.name1.trimmed(), QStringLiteral("PALMER"));
        QCOMPARE(b.firstName.trimmed(), QStringLiteral("ARNOLD"));
        QCOMPARE(b.name2.trimmed(), QStringLiteral("FALDO"));
        QCOMPARE(b.name3.trimmed(), QStringLiteral("WATSON"));
        QCOMPARE(b.status, QStringLiteral(" "));
        QCOMPARE(club.made(kPalmer), qint16(1));
        QCOMPARE(club.rounds(0), 3);
        QCOMPARE(files.settings().statistics(1).cartsBooked[6], 2);

        // The second time the same day is refused; on the other course it is fine.
        r = club.request(kPalmer, QStringLiteral("09:00"), QStringLiteral("4"));
        QVERIFY(r.memberHasBooking);
        QCOMPARE(saventry(files, r).message, QStringLiteral("Sorry, one Tee-Time Per Day!"));
        r = club.request(kPalmer, QStringLiteral("09:00"), QStringLiteral("4"), 2);
        QVERIFY(saventry(files, r).written);
        QCOMPARE(club.made(kPalmer), qint16(2));

        // A change of the own booking: the statistics move by the difference.
        r = club.change(kPalmer, QStringLiteral("08:00"), QStringLiteral("4"));
        r.carts = QStringLiteral("1");
        QVERIFY(saventry(files, r).written);
        b = club.bookingAt(480);
        QCOMPARE(b.players, qint16(4));
        QCOMPARE(b.carts, qint16(1));
        QCOMPARE(club.rounds(0), 4);
        QCOMPARE(club.rounds(0, 2), 4); // each course counts its own
        QCOMPARE(files.settings().statistics(1).cartsBooked[6], 1);
        QCOMPARE(club.made(kPalmer), qint16(2));

        // Cancelling.
        r = club.change(kPalmer, QStringLiteral("08:00"), QStringLiteral("4"));
        a = CancelReservation(files, r);
        QVERIFY(a.written);
        QVERIFY(files.readBooking(1, r.editRecord).isCancelled());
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
        QVERIFY(saventry(files, r).written);
    }

    void joiningGroups()
    {
        Club club;
        FileSet& files = club.open();
        QVERIFY(saventry(files, club.request(kPalmer, QStringLiteral("08:00"), QStringLiteral("3"))).written);
        QVERIFY(saventry(files, club.request(kSorenstam, QStringLiteral("09:00"), QStringLiteral("2"))).written);

        // A single joins the threesome: named fourth, the booking stays Palmer's.
        BookingRequest r = club.change(kNicklaus, QStringLiteral("08:00"), QStringLiteral("4"));
        QCOMPARE(r.rowPlayers, QStringLiteral("3"));
        QVERIFY(saventry(files, r).written);
        TeeTimeRecord b = club.bookingAt(480);
        QCOMPARE(b.players, qint16(4));
        QCOMPARE(b.name4.trimmed(), QStringLiteral("NICKLAUS"));
        QCOMPARE(b.memberCode, kPalmer);
        QCOMPARE(club.made(kNicklaus), qint16(0));
        QCOMPARE(club.rounds(0), 4); // the group's class, by the added player
        // The joiner can neither change nor cancel it.
        r = club.change(kNicklaus, QStringLiteral("08:00"), QStringLiteral("4"));
        r.carts = QStringLiteral("2");
        BookingAnswer a = saventry(files, r);
        QCOMPARE(a.message, QStringLiteral("Cannot replace other member's tee-time!"));
        QCOMPARE(a.shown, Shown::Warning);
        QVERIFY(a.beep);
        QCOMPARE(club.bookingAt(480).carts, qint16(0));
        a = CancelReservation(files, r);
        QCOMPARE(a.message, QStringLiteral("Cannot cancel other member's tee-time!"));
        QCOMPARE(a.shown, Shown::Note);
        QVERIFY(!club.bookingAt(480).isCancelled());

        // A twosome joins the twosome.
        r = club.change(kPalmer, QStringLiteral("09:00"), QStringLiteral("4"));
        r.memberHasBooking = false;
        r.lastNames[2] = QStringLiteral("PLAYER");
        QVERIFY(saventry(files, r).written);
        b = club.bookingAt(540);
        QCOMPARE(b.name3.trimmed(), QStringLiteral("PALMER"));
        QCOMPARE(b.name4.trimmed(), QStringLiteral("PLAYER"));
        QCOMPARE(b.memberCode, kSorenstam);

        // Where singles may not join threesomes, the change is refused and nothing written.
        QVERIFY(saventry(files, club.request(kNicklaus, QStringLiteral("10:00"), QStringLiteral("3"))).written);
        files.settings().course(1).allowSingleWithThree = QStringLiteral("N");
        r = club.change(kSorenstam, QStringLiteral("10:00"), QStringLiteral("4"));
        a = saventry(files, r);
        QCOMPARE(a.message, QStringLiteral("Grouping single with 3-some not allowed!"));
        QCOMPARE(a.shown, Shown::Note);
        QVERIFY(a.beep);
        QCOMPARE(club.bookingAt(600).players, qint16(3));
    }

    void guestEntryAtTheMembersTerminal()
    {
        Club club; // member entry
        FileSet& files = club.open();
        QVERIFY(saventry(files, club.request(kPalmer, QStringLiteral("08:00"), QStringLiteral("3"))).written);
        BookingRequest guests = club.request(kGuest, QStringLiteral("09:00"), QStringLiteral("2"));
        guests.guest[0] = QStringLiteral("VISITOR");
        QVERIFY(saventry(files, guests).written); // no member rules for the guest entry

        // Its own guest booking it may change and cancel; a member's it may not.
        BookingRequest r = club.change(kGuest, QStringLiteral("08:00"), QStringLiteral("4"));
        r.guest[0] = QStringLiteral("INTRUDER");
        BookingAnswer a = saventry(files, r);
        QCOMPARE(a.message, QStringLiteral("Cannot replace other member's tee-time!"));
        QCOMPARE(club.bookingAt(480).name1.trimmed(), QStringLiteral("PALMER"));
        a = CancelReservation(files, club.change(kGuest, QStringLiteral("08:00"), QStringLiteral("3")));
        QCOMPARE(a.message, QStringLiteral("Cannot cancel other member's tee-time!"));
        QVERIFY(!club.bookingAt(480).isCancelled());
        QCOMPARE(club.bookingAt(480).players, qint16(3));

        r = club.change(kGuest, QStringLiteral("09:00"), QStringLiteral("4"));
        QVERIFY(saventry(files, r).written);
        QCOMPARE(club.bookingAt(540).players, qint16(4));
        QVERIFY(CancelReservation(files, club.change(kGuest, QStringLiteral("09:00"), QStringLiteral("4"))).written);
    }

    void takenTimesAreRefusedAcrossWorkstations()
    {
        Club club(QStringLiteral("C"));
        FileSet& files = club.open();
        // Booked at the other workstation after this one opened its files.
        FileSet there;
        club.folder.open(there);
        BookingRequest theirs = club.request(kGuest, QStringLiteral("06:08"), QStringLiteral("4"));
        theirs.guest[0] = QStringLiteral("VISITOR");
        QVERIFY(saventry(there, theirs).written);

        BookingRequest r = club.request(kPalmer, QStringLiteral("06:08"), QStringLiteral("4"));
        const BookingAnswer a = saventry(files, r);
        QCOMPARE(a.message, QStringLiteral("Time Reserved!"));
        QCOMPARE(a.shown, Shown::Warning);
        QVERIFY(a.rebuild);
        QCOMPARE(files.teeCount(1), 1);
        QCOMPARE(club.made(kPalmer), qint16(0));
        // The other course's times are its own.
        QVERIFY(saventry(files, club.request(kPalmer, QStringLiteral("06:08"), QStringLiteral("4"), 2)).written);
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
        QVERIFY(saventry(there, first).written);
        const BookingAnswer a = saventry(here, second);
        QCOMPARE(a.message, QStringLiteral("Sorry, one Tee-Time Per Day!"));
        QCOMPARE(here.teeCount(1), 1);
    }

    void operatorBooksGuestsAndCancelsForMembers()
    {
        Club club(QStringLiteral("C"));
        FileSet& files = club.open();
        BookingRequest r = club.request(kGuest, QStringLiteral("10:00"), QStringLiteral("4"));
        r.guest = {QStringLiteral("WOODS"), QStringLiteral("MICKELSON"), QStringLiteral("VISA 1234"),
                   QStringLiteral("ELS"), QStringLiteral("GARCIA"), QStringLiteral("555-0199")};
        r.nineHole = true;
        r.carts = QStringLiteral("2");
        QVERIFY(saventry(files, r).written);
        TeeTimeRecord b = club.bookingAt(600);
        QCOMPARE(b.memberCode, kGuest);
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
        QVERIFY(saventry(files, r).written);
        QCOMPARE(club.bookingAt(600).name4.trimmed(), QStringLiteral("GARCIA"));
        QCOMPARE(club.rounds(5), 2);

        // A guest booking without a first name is refused.
        r = club.request(kGuest, QStringLiteral("11:00"), QStringLiteral("4"));
        BookingAnswer a = saventry(files, r);
        QCOMPARE(a.message, QStringLiteral("Enter a Name"));
        QCOMPARE(a.focus, BookingAnswer::Focus::FirstGuestName);
        // No member chosen in the member box: a beep.
        r.memberBox.clear();
        QCOMPARE(saventry(files, r).shown, Shown::Beep);

        // The operator cancels a member's booking: the member's count goes down.
        const BookingAnswer sorenstam = saventry(files, club.request(kSorenstam, QStringLiteral("12:00"), QStringLiteral("3")));
        QVERIFY2(sorenstam.written, qPrintable(sorenstam.message));
        QCOMPARE(club.made(kSorenstam), qint16(1));
        r = club.change(kGuest, QStringLiteral("12:00"), QStringLiteral("3"));
        QVERIFY(CancelReservation(files, r).written);
        QCOMPARE(club.made(kSorenstam), qint16(0));
        QCOMPARE(club.rounds(1), 0);
        QCOMPARE(files.settings().statistics(1).cancelledRounds[6], 3);

        // Nothing to cancel on an open row.
        r = club.request(kGuest, QStringLiteral("13:00"), QStringLiteral("4"));
        QCOMPARE(CancelReservation(files, r).shown, Shown::Beep);
    }

    void memberPurgedMeanwhile()
    {
        Club club(QStringLiteral("C"));
        FileSet& files = club.open();
        BookingRequest r = club.request(4444, QStringLiteral("10:00"), QStringLiteral("4"));
        const BookingAnswer a = saventry(files, r);
        QVERIFY(!a.written);
        QCOMPARE(a.shown, Shown::Warning);
        QVERIFY(a.message.contains(QStringLiteral("4444")));
        QCOMPARE(files.teeCount(1), 0);
    }

    void cartsFigure()
    {
        Club club(QStringLiteral("C"));
        RestrictionRecord tournament;
        tournament.day = Today().dayNumber;
        tournament.slotStart[0] = 480;
        tournament.slotEnd[0] = 600;
        tournament.slotCarts[0] = 5;
        tournament.slotName[0] = QStringLiteral("CLUB CUP");
        club.folder.appendRestriction(1, tournament);
        TeeTimeRecord two = TestClub::booking(Today().dayNumber, 660, 4, kGuest, QStringLiteral("A"));
        two.carts = 2;
        TeeTimeRecord one = TestClub::booking(Today().dayNumber, 675, 3, kGuest, QStringLiteral("B"));
        one.carts = 1;
        club.folder.appendBooking(1, two);
        club.folder.appendBooking(1, one);
        FileSet& files = club.open();
        const qint32 today = Today().dayNumber;
        TeeSheet sheet = shtime(files, 1, today, {QStringLiteral("C"), kGuest});
        QCOMPARE(CartsFigure(files, 1, today, sheet.state), 12);
        // Rebuilding changes nothing.
        sheet = shtime(files, 1, today, {QStringLiteral("C"), kGuest});
        QCOMPARE(CartsFigure(files, 1, today, sheet.state), 12);

        QCOMPARE(AddCart(files, 1, today).addedToday, qint16(1));
        QCOMPARE(AddCart(files, 1, today).addedToday, qint16(2));
        QCOMPARE(CartsFigure(files, 1, today, sheet.state), 14);
        QCOMPARE(files.readCarts().addedCartsDay(1), today);
        QCOMPARE(files.readCarts().addedCarts(2), qint16(0));
        // Only today's sheet counts them, and a future sheet cannot add.
        QCOMPARE(CartsFigure(files, 1, kDay, {}), 20);
        QVERIFY(!AddCart(files, 1, kDay).added);
        // The next day the count starts again.
        Clock::setFixedDate(kToday.addDays(1));
        QCOMPARE(CartsFigure(files, 1, Today().dayNumber, {}), 20);
        QCOMPARE(AddCart(files, 1, Today().dayNumber).addedToday, qint16(1));
        QCOMPARE(files.readCarts().addedCartsDay(1), Today().dayNumber);
    }

    void twoWorkstationsSavingOneTime()
    {
        // Two real processes race for the same times; each time is booked once.
        Club club(QStringLiteral("C"));
        club.open();
        const QString go = club.folder.filePath(QStringLiteral("go"));
        const int rounds = 12;
        QProcess a;
        QProcess b;
        for (QProcess* p : {&a, &b}) {
            p->setWorkingDirectory(club.folder.path());
            p->start(QStringLiteral(BOOKER_PATH),
                     {club.folder.path(), QString::number(kDay), QString::number(rounds), go});
            QVERIFY(p->waitForStarted());
        }
        QTest::qWait(300); // both have opened their file sets
        QFile(go).open(QIODevice::WriteOnly);
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const QStringList outA = QString::fromUtf8(a.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        const QStringList outB = QString::fromUtf8(b.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(outA.size(), rounds);
        QCOMPARE(outB.size(), rounds);
        for (int i = 0; i < rounds; ++i) {
            const QStringList results = {outA.at(i), outB.at(i)};
            QCOMPARE(results.count(QStringLiteral("written")), 1);
            QCOMPARE(results.count(QStringLiteral("Time Reserved!")), 1);
        }
        FileSet after;
        club.folder.open(after);
        QCOMPARE(after.teeCount(1), rounds);
    }
};

QTEST_GUILESS_MAIN(TestBooking)
#include "tst_booking.moc"
