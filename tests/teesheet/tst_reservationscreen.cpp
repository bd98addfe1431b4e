#include "data/clock.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "mainscreen/mainscreen.h"
#include "support/desktopprinting.h"
#include "support/dialogwatch.h"
#include "support/pdffile.h"
#include "support/screenfixture.h"
#include "teesheet/reservationscreen.h"
#include "ui/application.h"
#include "ui/keyfilter.h"
#include "ui/notewindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate kToday(2012, 7, 12); // a Thursday
constexpr qint16 kGuest = ClubFixture::kGuest;
constexpr qint16 kPalmer = ClubFixture::kPalmer;
constexpr qint16 kSorenstam = ClubFixture::kSorenstam;
constexpr qint16 kNicklaus = ClubFixture::kNicklaus;

// Keys as a person types them, each to the control that has the focus at
// that moment; "\t" is Tab.
void typeKeys(const QString& keys)
{
    for (const QChar key : keys) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus, "no control has the focus");
        if (key == u'\t')
            QTest::keyClick(focus, Qt::Key_Tab);
        else
            QTest::keyClick(focus, key.toLatin1());
    }
}

} // namespace

// The reservation screen driven from the calendar as a member or the operator
// would, checking the files afterwards.
class TestReservationScreen : public QObject
{
    Q_OBJECT

private:
    // The shared club with named courses, members and guests alternating, and
    // one open twosome each half of the day; opened from the real calendar.
    struct Club : ScreenFixture<ReservationScreen>
    {
        explicit Club(const QString& entryMode)
            : ScreenFixture(entryMode == u"M" ? EntryMode::Member : EntryMode::Operator)
        {
            settings.courseName1 = QStringLiteral("North");
            settings.courseName2 = QStringLiteral("South");
            for (int c : {1, 2}) {
                CourseSettings& course = settings.course(c);
                course.alternateGuests.set(true);
                course.namesInFoursome.set(true);
                course.twosomesAm = 1;
                course.twosomesPm = 1;
            }
            settings.course1.maxLeadDays = 7;
        }
        // Opens the calendar, types the member number and clicks the day.
        void openDay(int dayOfMonth, qint16 member = 0)
        {
            MainScreen& calendar = startMainScreen();
            if (member)
                QTest::keyClicks(calendar.findChild<QLineEdit*>(QStringLiteral("Text2")),
                                 QString::number(member));
            calendar.clickDay(dayOfMonth);
            screen = calendar.reservationScreen();
            QVERIFY(screen);
            QVERIFY(screen->isVisible());
            QVERIFY(!calendar.isVisible());
            screen->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(screen));
        }
        // The controls by what they are.
        QLineEdit* teeTimeBox() { return control(QStringLiteral("Text1_0")); }
        QLineEdit* playersBox() { return control(QStringLiteral("Text1_1")); }
        QLineEdit* cartsBox() { return control(QStringLiteral("Text1_2")); }
        QLineEdit* cartsLeftBox() { return control(QStringLiteral("Text1_6")); }
        QLineEdit* lastNameBox(int player) { return control(QStringLiteral("Text1_%1").arg(player + 1)); }
        // Guest names 1 to 4, top to bottom, and the two card boxes (1 for guests 1-2, 2 for 3-4).
        QLineEdit* guestBox(int guest)
        {
            static const char* const names[] = {"Text2_0", "Text2_1", "Text2_3", "Text2_4"};
            return control(QLatin1String(names[guest - 1]));
        }
        QLineEdit* guestCardBox(int card)
        {
            return control(card == 1 ? QStringLiteral("Text2_2") : QStringLiteral("Text2_5"));
        }
        QLineEdit* memberBox() { return control(QStringLiteral("Text3")); }
        QComboBox* memberList() { return control<QComboBox>(QStringLiteral("Combo1")); }
        QCheckBox* nineHoleBox() { return control<QCheckBox>(QStringLiteral("chkNineHole")); }
        QPushButton* saveButton() { return control<QPushButton>(QStringLiteral("cmd1")); }
        QPushButton* deleteButton() { return control<QPushButton>(QStringLiteral("Cmd2")); }
        QPushButton* addCartButton() { return control<QPushButton>(QStringLiteral("cmdAddCart")); }
        QPushButton* printButton() { return control<QPushButton>(QStringLiteral("cmd5")); }
        QGroupBox* lastNamesFrame() { return control<QGroupBox>(QStringLiteral("fraNames")); }
        QGroupBox* guestFrame() { return control<QGroupBox>(QStringLiteral("fraGuests")); }
        QTableWidget* grid(int c) { return control<QTableWidget>(QStringLiteral("grid%1").arg(c)); }
        QString cell(int course, int row, int column)
        {
            const QTableWidgetItem* item = grid(course)->item(row - 1, column);
            return item ? item->text() : QString();
        }
        int rowAt(int course, const QString& time)
        {
            for (int r = 1; r <= grid(course)->rowCount(); ++r)
                if (cell(course, r, 0) == time)
                    return r;
            return 0;
        }
        void clickTime(int course, const QString& time)
        {
            const int row = rowAt(course, time);
            QVERIFY2(row > 0, qPrintable(time));
            QTableWidget* g = grid(course);
            g->scrollToItem(g->item(row - 1, 0));
            const QRect cellRect = g->visualRect(g->model()->index(row - 1, 4));
            QVERIFY(g->viewport()->rect().contains(cellRect.center()));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellRect.center());
        }
        TeeTimeRecord bookingAt(int course, int minutes)
        {
            if (files.refreshTeeIndex(course))
                qFatal("refresh failed");
            for (qint32 n : files.bookingsOfDay(course, screen->day())) {
                const TeeTimeRecord b = readBookingOf(files, course, n);
                if (!b.isCancelled() && b.teeTime == minutes)
                    return b;
            }
            return {};
        }
        int activeBookings(int course)
        {
            if (files.refreshTeeIndex(course))
                qFatal("refresh failed");
            int n = 0;
            for (qint32 number : files.bookingsOfDay(course, screen->day()))
                n += readBookingOf(files, course, number).isCancelled() ? 0 : 1;
            return n;
        }
        qint16 made(qint16 code) { return files.findMemberByCode(code)->record.reservationsMade; }
    };

private slots:
    void initTestCase() { applyApplicationSettings(); }
    void init() { Clock::setFixedDate(kToday); }
    void cleanup() { Clock::setFixedDate(QDate()); }

    void memberBooksChangesAndCancels()
    {
        Club club(QStringLiteral("M"));
        club.openDay(14, kPalmer);
        ReservationScreen& s = *club.screen;
        QCOMPARE(s.windowTitle(), QStringLiteral("Tee Time Reservation For Saturday, Jul 14, 2012"));
        QVERIFY(!club.main->isVisible());
        QCOMPARE(club.control<QLabel>(QStringLiteral("Label2"))->text(),
                 QStringLiteral(" ARNOLD PALMER         "));
        QVERIFY(club.lastNamesFrame()->isVisible());
        QVERIFY(!club.guestFrame()->isVisible());
        QVERIFY(!club.memberBox()->isVisible());
        QVERIFY(!club.addCartButton()->isEnabled());
        QCOMPARE(club.playersBox()->text(), QStringLiteral("4"));
        QVERIFY(club.main->memberNumberTag().isEmpty()); // the next member types again
        // A member sees every other time: the member rows.
        QCOMPARE(club.cell(1, 2, 0), QStringLiteral("06:15"));

        club.clickTime(1, QStringLiteral("07:00"));
        QCOMPARE(club.teeTimeBox()->text(), QStringLiteral("07:00"));
        QVERIFY(club.playersBox()->text().isEmpty());
        club.type(club.playersBox(), QStringLiteral("3"));
        club.type(club.cartsBox(), QStringLiteral("1"));
        // Names are typed, not taken as commands: S and D here are letters.
        club.type(club.lastNameBox(2), QStringLiteral("snead"));
        club.type(club.lastNameBox(3), QStringLiteral("Hogan"));
        QCOMPARE(club.lastNameBox(2)->text(), QStringLiteral("SNEAD"));
        QCOMPARE(club.files.teeCount(1), 0);
        QVERIFY(s.isVisible());
        // S on the grid saves.
        club.grid(1)->setFocus();
        QTest::keyClick(club.grid(1), Qt::Key_S);
        TeeTimeRecord b = club.bookingAt(1, 420);
        QCOMPARE(b.players, qint16(3));
        QCOMPARE(b.carts, qint16(1));
        QCOMPARE(b.name1.trimmed(), QStringLiteral("PALMER"));
        QCOMPARE(b.name2.trimmed(), QStringLiteral("SNEAD"));
        QCOMPARE(b.name3.trimmed(), QStringLiteral("HOGAN"));
        QCOMPARE(club.made(kPalmer), qint16(1));
        QCOMPARE(club.files.settings().statistics(1).classRounds[0][6], 3);
        QCOMPARE(club.cell(1, club.rowAt(1, QStringLiteral("07:00")), 4),
                 QStringLiteral("PALMER ARNOLD SNEAD HOGAN"));
        QVERIFY(club.playersBox()->text().isEmpty());

        // One time per day on this course.
        club.clickTime(1, QStringLiteral("08:00"));
        club.type(club.playersBox(), QStringLiteral("4"));
        s.saveCommand();
        QCOMPARE(club.person.currentNote(), QStringLiteral("Sorry, one Tee-Time Per Day!"));
        QCOMPARE(club.files.teeCount(1), 1);
        // ... but one on the other course is fine.
        club.clickTime(2, QStringLiteral("08:00"));
        club.type(club.playersBox(), QStringLiteral("4"));
        s.saveCommand();
        QCOMPARE(club.bookingAt(2, 480).memberCode, kPalmer);
        QCOMPARE(club.made(kPalmer), qint16(2));

        // A change of the own booking.
        club.clickTime(1, QStringLiteral("07:00"));
        QCOMPARE(club.playersBox()->text(), QStringLiteral("3"));
        QCOMPARE(club.lastNameBox(2)->text(), QStringLiteral("SNEAD"));
        QCOMPARE(club.cartsBox()->text(), QStringLiteral("1"));
        club.cartsBox()->clear();
        club.type(club.cartsBox(), QStringLiteral("2"));
        QTest::mouseClick(club.saveButton(), Qt::LeftButton);
        QCOMPARE(club.bookingAt(1, 420).carts, qint16(2));
        QCOMPARE(club.files.settings().statistics(1).cartsBooked[6], 2);

        // Cancelled with the Delete key, once the question is answered Yes.
        club.clickTime(1, QStringLiteral("07:00"));
        club.grid(1)->setFocus();
        club.person.answerNext(Toolkit::Answer::Yes);
        QTest::keyClick(club.grid(1), Qt::Key_Delete);
        QCOMPARE(club.person.promptTexts(), QStringList{QStringLiteral("Cancel PALMER's 07:00 booking?")});
        QCOMPARE(club.bookingAt(1, 420).players, qint16(0));
        QCOMPARE(club.made(kPalmer), qint16(1));
        QCOMPARE(club.files.settings().statistics(1).classRounds[0][6], 0);
        QCOMPARE(club.files.settings().statistics(1).cancelledRounds[6], 3);
        QVERIFY(club.cell(1, club.rowAt(1, QStringLiteral("07:00")), 4).isEmpty());

        // Closing goes back to the calendar without a question: entries were saved.
        QTest::keyClick(club.grid(1), Qt::Key_X);
        QVERIFY(club.main->isVisible());
        QCOMPARE(club.person.prompts().size(), 1); // the cancellation's question only
    }

    void twosomeRulesOnTheScreen()
    {
        Club club(QStringLiteral("M"));
        club.folder.appendBooking(
            1, TestClub::booking(makeDayNumber(2012, 7, 14), 450, 2, kNicklaus, QStringLiteral("NICKLAUS")));
        club.settings.course2.allowTwosomes.set(false);
        club.openDay(14, kSorenstam);
        ReservationScreen& s = *club.screen;
        club.clickTime(1, QStringLiteral("09:00"));
        club.type(club.playersBox(), QStringLiteral("2"));
        s.saveCommand();
        QCOMPARE(club.person.currentNote(),
                 QStringLiteral("PM times available for twosomes or team up with existing twosome"));
        club.clickTime(1, QStringLiteral("13:00"));
        club.type(club.playersBox(), QStringLiteral("2"));
        s.saveCommand();
        QCOMPARE(club.bookingAt(1, 780).players, qint16(2));
        club.clickTime(2, QStringLiteral("13:00"));
        club.type(club.playersBox(), QStringLiteral("2"));
        s.saveCommand();
        QCOMPARE(club.person.currentNote(), QStringLiteral("Sorry, no twosomes allowed"));
        QCOMPARE(club.files.teeCount(2), 0);
        // A single must team up.
        club.clickTime(2, QStringLiteral("14:00"));
        club.type(club.playersBox(), QStringLiteral("1"));
        s.saveCommand();
        QCOMPARE(club.person.currentNote(), QStringLiteral("Must team up with existing threesome"));
    }

    void singleJoinsAnotherMembersThreesome()
    {
        Club club(QStringLiteral("M"));
        TeeTimeRecord three =
            TestClub::booking(makeDayNumber(2012, 7, 14), 420, 3, kPalmer, QStringLiteral("PALMER"));
        three.firstName = QStringLiteral("ARNOLD");
        club.folder.appendBooking(1, three);
        club.openDay(14, kNicklaus);
        ReservationScreen& s = *club.screen;
        // Enter on another member's row is refused; a click loads it.
        const int row = club.rowAt(1, QStringLiteral("07:00"));
        club.grid(1)->setFocus();
        club.grid(1)->setCurrentCell(row - 1, 0);
        QTest::keyClick(club.grid(1), Qt::Key_Return);
        QCOMPARE(club.person.currentNote(), QStringLiteral("Wrong Member Selected"));
        club.clickTime(1, QStringLiteral("07:00"));
        QCOMPARE(club.playersBox()->text(), QStringLiteral("3"));
        club.playersBox()->clear();
        club.type(club.playersBox(), QStringLiteral("4"));
        s.saveCommand();
        const TeeTimeRecord b = club.bookingAt(1, 420);
        QCOMPARE(b.players, qint16(4));
        QCOMPARE(b.name4.trimmed(), QStringLiteral("NICKLAUS"));
        QCOMPARE(b.memberCode, kPalmer);
        QCOMPARE(club.cell(1, row, 2), QStringLiteral("4"));
    }

    void restrictedTimesForTheMembersClass()
    {
        Club club(QStringLiteral("M"));
        // Saturdays 07:00-09:00 are closed to men on course 1.
        club.settings.classRestrictions1[6][0] = 420;
        club.settings.classRestrictions1[6][1] = 540;
        club.openDay(14, kPalmer);
        const int row = club.rowAt(1, QStringLiteral("07:30"));
        QCOMPARE(club.cell(1, row, 1), QStringLiteral("R"));
        const int beeps = club.person.beeps();
        club.clickTime(1, QStringLiteral("07:30"));
        QCOMPARE(club.person.currentNote(), QStringLiteral("Restricted Time"));
        QCOMPARE(club.person.beeps(), beeps + 1);
        QVERIFY(club.teeTimeBox()->text().isEmpty());
        QCOMPARE(club.cell(1, club.rowAt(1, QStringLiteral("09:00")), 1), QString());
    }

    void operatorBooksGuestsAndCancelsAMembersTime()
    {
        Club club(QStringLiteral("C"));
        TeeTimeRecord palmers =
            TestClub::booking(makeDayNumber(2012, 7, 14), 480, 3, kPalmer, QStringLiteral("PALMER"));
        club.folder.appendBooking(1, palmers);
        MemberRecord palmer =
            TestClub::member(kPalmer, QStringLiteral("PALMER"), QStringLiteral("ARNOLD"), 0);
        club.openDay(14);
        ReservationScreen& s = *club.screen;
        QCOMPARE(club.memberBox()->text(), QStringLiteral("999"));
        QVERIFY(club.guestFrame()->isVisible());
        QVERIFY(!club.lastNamesFrame()->isVisible());
        QVERIFY(!club.addCartButton()->isEnabled());           // not today
        QCOMPARE(club.cell(1, 2, 0), QStringLiteral("06:08")); // the operator sees every time

        club.clickTime(1, QStringLiteral("06:08"));
        club.type(club.playersBox(), QStringLiteral("4"));
        club.type(club.guestBox(1), QStringLiteral("woods"));
        club.type(club.guestBox(2), QStringLiteral("mickelson"));
        club.type(club.guestCardBox(1), QStringLiteral("visa 4111"));
        club.type(club.guestBox(3), QStringLiteral("els"));
        club.type(club.guestBox(4), QStringLiteral("garcia"));
        club.type(club.guestCardBox(2), QStringLiteral("555-0199"));
        club.nineHoleBox()->setChecked(true);
        QTest::mouseClick(club.saveButton(), Qt::LeftButton);
        TeeTimeRecord b = club.bookingAt(1, 368);
        QCOMPARE(b.memberCode, kGuest);
        QCOMPARE(b.name1.trimmed(), QStringLiteral("WOODS"));
        QCOMPARE(b.name4.trimmed(), QStringLiteral("GARCIA"));
        QCOMPARE(b.card1.trimmed(), QStringLiteral("VISA 4111"));
        QCOMPARE(b.card2.trimmed(), QStringLiteral("555-0199"));
        QCOMPARE(club.files.settings().statistics(1).nineHoleRounds[6], 4);
        QCOMPARE(club.cell(1, 2, 4), QStringLiteral("WOODS MICKELSON ELS GARCIA"));

        // A guest booking needs a first name.
        club.clickTime(1, QStringLiteral("06:15"));
        club.type(club.playersBox(), QStringLiteral("2"));
        s.saveCommand();
        QCOMPARE(club.person.lastPrompt().text, QStringLiteral("Enter a Name"));
        QCOMPARE(club.playersBox()->text(), QStringLiteral("2")); // kept, to be put right

        // Selecting Palmer's booking makes him the member worked for.
        club.clickTime(1, QStringLiteral("08:00"));
        QCOMPARE(club.memberBox()->text(), QStringLiteral("250"));
        QCOMPARE(s.memberCode(), kPalmer);
        QVERIFY(!club.guestFrame()->isVisible());
        QCOMPARE(club.playersBox()->text(), QStringLiteral("3"));
        QTest::mouseClick(club.deleteButton(), Qt::LeftButton);
        QCOMPARE(club.bookingAt(1, 480).players, qint16(0));
        FileSet fresh;
        club.folder.open(fresh);
        QVERIFY(readBookingOf(fresh, 1, 1).isCancelled());
        QCOMPARE(fresh.settings().statistics(1).cancelledRounds[6], 3);
        Q_UNUSED(palmer);

        // Back on a guest booking the guest entry is worked for again, on either course.
        club.clickTime(2, QStringLiteral("06:15"));
        club.type(club.playersBox(), QStringLiteral("2"));
        club.guestBox(1)->clear();
        club.type(club.guestBox(1), QStringLiteral("LOPEZ"));
        QCOMPARE(s.memberCode(), kPalmer);
        s.saveCommand();
        QCOMPARE(club.bookingAt(2, 375).memberCode, kPalmer); // Palmer was still chosen
        club.clickTime(1, QStringLiteral("06:08"));
        QCOMPARE(s.memberCode(), kGuest);
        QCOMPARE(s.currentCourse(), 1);
        QVERIFY(club.guestFrame()->isVisible());
    }

    void cartsFigureWithATournament()
    {
        Club club(QStringLiteral("C"));
        const qint32 today = makeDayNumber(2012, 7, 12);
        RestrictionRecord cup;
        cup.day = today;
        cup.slotStart[0] = 600;
        cup.slotEnd[0] = 720;
        cup.slotPlayers[0] = 40;
        cup.slotCarts[0] = 5;
        cup.slotName[0] = QStringLiteral("CLUB CUP");
        club.folder.appendRestriction(1, cup);
        TeeTimeRecord a = TestClub::booking(today, 480, 4, kGuest, QStringLiteral("A"));
        a.carts = 2;
        TeeTimeRecord b = TestClub::booking(today, 488, 3, kGuest, QStringLiteral("B"));
        b.carts = 1;
        club.folder.appendBooking(1, a);
        club.folder.appendBooking(1, b);
        club.openDay(12);
        ReservationScreen& s = *club.screen;
        QCOMPARE(club.cartsLeftBox()->text(), QStringLiteral("20")); // course 2 is built last
        club.clickTime(1, QStringLiteral("09:00"));
        QCOMPARE(club.cartsLeftBox()->text(), QStringLiteral("12"));
        const int cup10 = club.rowAt(1, QStringLiteral("10:00"));
        QCOMPARE(club.cell(1, cup10, 1), QStringLiteral("T"));
        QCOMPARE(club.cell(1, cup10, 4), QStringLiteral("CLUB CUP"));

        auto* addCart = club.addCartButton();
        QVERIFY(addCart->isEnabled());
        club.person.answerNext(Toolkit::Answer::Yes);
        QTest::mouseClick(addCart, Qt::LeftButton);
        QVERIFY(club.person.lastPrompt().text.startsWith(QStringLiteral("Add a Cart?")));
        QVERIFY(club.person.lastPrompt().text.contains(QStringLiteral("North")));
        QCOMPARE(club.cartsLeftBox()->text(), QStringLiteral("13"));
        QCOMPARE(readCartsOf(club.files).addedCarts(1), qint16(1));
        QCOMPARE(readCartsOf(club.files).addedCartsDay(1), today);
        QTest::mouseClick(addCart, Qt::LeftButton); // answered No
        QCOMPARE(readCartsOf(club.files).addedCarts(1), qint16(1));

        // The guest entry may take three carts; a member at most two.
        club.type(club.cartsBox(), QStringLiteral("3"));
        club.playersBox()->setFocus();
        QCOMPARE(club.cartsBox()->text(), QStringLiteral("3"));
        Q_UNUSED(s);
    }

    void entryBoxRules()
    {
        Club club(QStringLiteral("M"));
        club.openDay(14, kPalmer);
        // Players without a time first: told to pick a time.
        club.playersBox()->clear();
        club.type(club.playersBox(), QStringLiteral("3"));
        QCOMPARE(club.person.lastPrompt().text, QStringLiteral("Select a Time and Enter Players"));
        // Letters are refused in the number boxes.
        club.clickTime(1, QStringLiteral("08:00"));
        const int beeps = club.person.beeps();
        club.type(club.playersBox(), QStringLiteral("a4"));
        QCOMPARE(club.playersBox()->text(), QStringLiteral("4"));
        QCOMPARE(club.person.beeps(), beeps + 1);
        // A member takes at most two carts: a third empties the box on leaving it.
        club.type(club.cartsBox(), QStringLiteral("3"));
        club.playersBox()->setFocus();
        QVERIFY(club.cartsBox()->text().isEmpty());
        QCOMPARE(club.person.beeps(), beeps + 2);
        club.type(club.cartsBox(), QStringLiteral("2"));
        club.playersBox()->setFocus();
        QCOMPARE(club.cartsBox()->text(), QStringLiteral("2"));
        // The time box takes nothing typed; an arrow key goes back to the sheet.
        club.type(club.teeTimeBox(), QStringLiteral("9"));
        QCOMPARE(club.teeTimeBox()->text(), QStringLiteral("08:00"));
        club.playersBox()->setFocus();
        QTest::keyClick(club.playersBox(), Qt::Key_Down);
        QVERIFY(club.teeTimeBox()->text().isEmpty());
        QVERIFY(club.playersBox()->text().isEmpty());
        QVERIFY(club.grid(1)->hasFocus());
    }

    void calendarCommandReturnsTheMemberNumber()
    {
        Club club(QStringLiteral("C"));
        club.openDay(14, kSorenstam);
        QCOMPARE(club.screen->memberCode(), kSorenstam);
        QVERIFY(club.lastNamesFrame()->isVisible());
        QTest::keyClick(club.grid(1), Qt::Key_D);
        QVERIFY(club.main->isVisible());
        QCOMPARE(club.main->memberNumberTag(), QStringLiteral("260"));
        // The next member's number typed replaces it.
        QTest::keyClicks(club.main->findChild<QLineEdit*>(QStringLiteral("Text2")), QString::number(kPalmer));
        QCOMPARE(club.main->memberNumberTag(), QString::number(kPalmer));
    }

    // The program's own message boxes, answered by a person at the real
    // desktop, with the main screen hidden as in use: every box belongs to the
    // reservation screen, and the program is still running after it closed.
    void realBoxesLeaveTheProgramRunning_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("kiosk");
        QTest::newRow("operator") << "C" << false;
        QTest::newRow("kiosk") << "M" << true;
    }
    void realBoxesLeaveTheProgramRunning()
    {
        QFETCH(QString, entry);
        QFETCH(bool, kiosk);
        Club club(entry);
        if (kiosk)
            club.settings.hideDesktop.set(true);
        club.folder.appendBooking(1, TestClub::booking(makeDayNumber(2012, 7, 14), 420, 4, kSorenstam,
                                                       QStringLiteral("SORENSTAM")));
        club.useRealBoxes();
        RealPrompts& person = club.real();
        int exitCode = 0;
        exitCode = RealPrompts::runInEventLoop([&] {
            club.openDay(14, kiosk ? kPalmer : 0);
            if (kiosk) {
                QVERIFY(club.screen->isFullScreen());
                QVERIFY(club.screen->windowFlags() & Qt::WindowStaysOnTopHint);
            }
            // Players before a time.
            club.playersBox()->clear();
            club.type(club.playersBox(), QStringLiteral("3"));
            if (kiosk) {
                // Another member's foursome cannot be changed.
                club.clickTime(1, QStringLiteral("07:00"));
                club.cartsBox()->clear();
                club.type(club.cartsBox(), QStringLiteral("1"));
                QTest::mouseClick(club.saveButton(), Qt::LeftButton);
            } else {
                // A guest booking without a name.
                club.clickTime(1, QStringLiteral("08:00"));
                club.type(club.playersBox(), QStringLiteral("4"));
                QTest::mouseClick(club.saveButton(), Qt::LeftButton);
            }
            QTest::qWait(100);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        const QString second = kiosk ? QStringLiteral("Cannot replace other member's tee-time!")
                                     : QStringLiteral("Enter a Name");
        QCOMPARE(person.texts(), QStringList({QStringLiteral("Select a Time and Enter Players"), second}));
        QVERIFY(club.screen);
        QVERIFY(club.screen->isVisible());
        QVERIFY(!club.main->isVisible());
        for (const RealPrompts::Seen& box : person.seen()) {
            QCOMPARE(box.owner.data(), static_cast<QWidget*>(club.screen.data()));
            QCOMPARE(box.modality, Qt::WindowModal);
            QCOMPARE(box.title, QStringLiteral("Attention"));
            QCOMPARE(box.icon, QMessageBox::Warning);
            QVERIFY2(box.titleRoom >= 0, qPrintable(box.title));
            QVERIFY(qAbs(box.geometry.center().x() - box.ownerGeometry.center().x()) < 40);
        }
        QCOMPARE(club.files.teeCount(1), 1);
    }

    // Names typed where names go are names, never commands, in both entry modes.
    void namesAreTypedNotCommands_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<qint16>("member");
        QTest::addColumn<QString>("time"); // a row the member sees
        QTest::newRow("operator, guest entry") << "C" << kGuest << "07:00";
        QTest::newRow("operator, member") << "C" << kPalmer << "07:00";
        QTest::newRow("member") << "M" << kPalmer << "07:00";
        QTest::newRow("guest at the kiosk") << "M" << kGuest << "07:08";
    }
    void namesAreTypedNotCommands()
    {
        QFETCH(QString, entry);
        QFETCH(qint16, member);
        QFETCH(QString, time);
        Club club(entry);
        const qint16 minutes = timeTextToMinutes(time);
        club.folder.appendBooking(
            1, TestClub::booking(makeDayNumber(2012, 7, 14), minutes, 3, member, QStringLiteral("BOOKED")));
        club.openDay(14, member);
        // The booking is selected: C, S, D or X acting here would cancel, save or close.
        club.clickTime(1, time);
        QList<QLineEdit*> boxes;
        if (entry == u"C")
            boxes << club.memberBox();
        for (QLineEdit* box : {club.lastNameBox(2), club.lastNameBox(3), club.lastNameBox(4),
                               club.guestBox(1), club.guestBox(2), club.guestCardBox(1), club.guestBox(3),
                               club.guestBox(4), club.guestCardBox(2)}) {
            if (box->isVisible())
                boxes << box;
        }
        QVERIFY(boxes.size() >= 3);
        const QStringList names = {QStringLiteral("smith"), QStringLiteral("cox"), QStringLiteral("davis"),
                                   QStringLiteral("palmer")};
        for (QLineEdit* box : boxes) {
            for (const QString& name : names) {
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, name);
                QVERIFY(club.screen);
                QCOMPARE(box->text(), name.toUpper());
                QVERIFY(club.screen->isVisible());
            }
        }
        QCOMPARE(club.files.teeCount(1), 1);
        QCOMPARE(club.activeBookings(1), 1);
        QCOMPARE(club.bookingAt(1, minutes).players, qint16(3));
        // Numbers go where numbers go.
        club.clickTime(1, time);
        club.playersBox()->clear();
        club.type(club.playersBox(), QStringLiteral("4"));
        QCOMPARE(club.playersBox()->text(), QStringLiteral("4"));
    }

    // A save books the time the Tee Time box shows, under that time's rules.
    void saveGoesToTheTimeShown()
    {
        Club club(QStringLiteral("M"));
        club.settings.classRestrictions1[6][0] = 480; // Saturdays 08:00-09:00 closed to men
        club.settings.classRestrictions1[6][1] = 540;
        const qint32 day = makeDayNumber(2012, 7, 14);
        club.folder.appendBooking(1, TestClub::booking(day, 420, 4, kPalmer, QStringLiteral("PALMER")));
        club.folder.appendBooking(1, TestClub::booking(day, 450, 4, kSorenstam, QStringLiteral("SORENSTAM")));
        club.folder.appendBooking(2, TestClub::booking(day, 465, 4, kPalmer, QStringLiteral("PALMER")));
        club.openDay(14, kPalmer);
        // Palmer selects his 07:00 and moves down the sheet onto Sorenstam's 07:30.
        club.clickTime(1, QStringLiteral("07:00"));
        club.grid(1)->setFocus();
        QTest::keyClick(club.grid(1), Qt::Key_Down);
        QTest::keyClick(club.grid(1), Qt::Key_Down);
        QCOMPARE(club.teeTimeBox()->text(), QStringLiteral("07:30"));
        QTest::keyClick(club.grid(1), Qt::Key_4);
        club.screen->saveCommand();
        QCOMPARE(club.person.lastPrompt().text, QStringLiteral("Time Reserved!"));
        QCOMPARE(club.bookingAt(1, 450).memberCode, kSorenstam);
        QCOMPARE(club.bookingAt(1, 420).memberCode, kPalmer);
        QCOMPARE(club.activeBookings(1), 2);
        // On course 2 he moves his 07:45 into his class's closed hour.
        club.clickTime(2, QStringLiteral("07:45"));
        club.grid(2)->setFocus();
        QTest::keyClick(club.grid(2), Qt::Key_Down);
        QTest::keyClick(club.grid(2), Qt::Key_Up);
        QTest::keyClick(club.grid(2), Qt::Key_Down);
        QCOMPARE(club.teeTimeBox()->text(), QStringLiteral("08:00"));
        QCOMPARE(club.cell(2, club.rowAt(2, QStringLiteral("08:00")), 1),
                 QString()); // course 2 has no window
        // Course 1's window: the same move there is refused.
        club.clickTime(1, QStringLiteral("07:00"));
        club.grid(1)->setFocus();
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(club.grid(1), Qt::Key_Down);
        QCOMPARE(club.teeTimeBox()->text(), QStringLiteral("08:00"));
        QTest::keyClick(club.grid(1), Qt::Key_4);
        club.screen->saveCommand();
        QCOMPARE(club.person.currentNote(), QStringLiteral("Restricted Time"));
        QCOMPARE(club.bookingAt(1, 420).memberCode, kPalmer);
        QCOMPARE(club.bookingAt(1, 480).memberCode, qint16(0));
    }

    // The member box and the list name one member, the one a save books for.
    void memberBoxAndListAgree()
    {
        Club club(QStringLiteral("C"));
        const qint32 day = makeDayNumber(2012, 7, 14);
        club.folder.appendBooking(1, TestClub::booking(day, 480, 4, kPalmer, QStringLiteral("PALMER")));
        club.folder.appendBooking(1, TestClub::booking(day, 540, 3, kSorenstam, QStringLiteral("SORENSTAM")));
        club.openDay(14);
        QCOMPARE(club.memberList()->currentText(), QStringLiteral("GUESTS ALL"));
        club.clickTime(1, QStringLiteral("08:00"));
        QCOMPARE(club.memberBox()->text(), QStringLiteral("250"));
        QCOMPARE(club.memberList()->currentText(), QStringLiteral("PALMER ARNOLD"));
        club.clickTime(1, QStringLiteral("09:00"));
        QCOMPARE(club.memberBox()->text(), QStringLiteral("260"));
        QCOMPARE(club.memberList()->currentText(), QStringLiteral("SORENSTAM ANNIKA"));
        QCOMPARE(club.memberList()->count(), 1);
        // The next booking is Sorenstam's, as both boxes say.
        club.clickTime(1, QStringLiteral("10:00"));
        club.type(club.playersBox(), QStringLiteral("2"));
        club.screen->saveCommand();
        QCOMPARE(club.bookingAt(1, 600).memberCode, kSorenstam);
        // A name typed into the member box lists the members found, by name
        // only; until one is chosen, Save books for nobody.
        club.memberBox()->selectAll();
        club.type(club.memberBox(), QStringLiteral("PAL"));
        club.playersBox()->setFocus();
        club.memberList()->hidePopup();
        QCOMPARE(club.memberList()->count(), 1);
        QCOMPARE(club.memberList()->itemText(0), QStringLiteral("PALMER ARNOLD"));
        QCOMPARE(club.memberList()->currentIndex(), -1);
        club.clickTime(1, QStringLiteral("11:00"));
        club.type(club.playersBox(), QStringLiteral("4"));
        const int beeps = club.person.beeps();
        club.screen->saveCommand();
        QCOMPARE(club.person.beeps(), beeps + 1);
        QCOMPARE(club.bookingAt(1, 660).memberCode, qint16(0));
        emit club.memberList()->activated(0);
        QCOMPARE(club.memberBox()->text(), QStringLiteral("250"));
        QCOMPARE(club.memberList()->currentText(), QStringLiteral("PALMER ARNOLD"));
        QCOMPARE(club.screen->memberCode(), kPalmer);
    }

    void guestEntryBooksAtTheKiosk()
    {
        Club club(QStringLiteral("M"));
        club.openDay(14, kGuest);
        QVERIFY(club.guestFrame()->isVisible());
        QVERIFY(!club.lastNamesFrame()->isVisible());
        // The guest rows lie between the member rows.
        club.clickTime(1, QStringLiteral("06:08"));
        club.type(club.playersBox(), QStringLiteral("2"));
        club.type(club.guestBox(1), QStringLiteral("smith"));
        club.type(club.guestBox(2), QStringLiteral("cox"));
        club.screen->saveCommand();
        const TeeTimeRecord b = club.bookingAt(1, 368);
        QCOMPARE(b.memberCode, kGuest);
        QCOMPARE(b.name1.trimmed(), QStringLiteral("SMITH"));
        QCOMPARE(b.name2.trimmed(), QStringLiteral("COX"));
    }

    void nineHoleBelongsToOneBooking()
    {
        Club club(QStringLiteral("C"));
        club.openDay(14, kPalmer);
        club.clickTime(1, QStringLiteral("08:00"));
        club.type(club.playersBox(), QStringLiteral("4"));
        club.nineHoleBox()->setChecked(true);
        club.screen->saveCommand();
        QVERIFY(!club.nineHoleBox()->isChecked());
        club.clickTime(1, QStringLiteral("09:00"));
        club.type(club.playersBox(), QStringLiteral("3"));
        club.screen->saveCommand();
        QCOMPARE(club.files.settings().statistics(1).nineHoleRounds[6], 4);
        QCOMPARE(club.files.settings().statistics(1).classRounds[0][6], 7);
    }

    void bookingWithoutNamesIsStillABooking()
    {
        Club club(QStringLiteral("C"));
        TeeTimeRecord nameless = TestClub::booking(makeDayNumber(2012, 7, 14), 480, 4, kGuest);
        nameless.name1 = QString();
        club.folder.appendBooking(1, nameless);
        club.openDay(14);
        const int row = club.rowAt(1, QStringLiteral("08:00"));
        QCOMPARE(club.cell(1, row, 2), QStringLiteral("4"));
        QVERIFY(club.cell(1, row, 4).isEmpty());
        // Not offered as open: a new booking there is refused.
        club.clickTime(1, QStringLiteral("08:00"));
        QCOMPARE(club.playersBox()->text(), QStringLiteral("4"));
        QTest::mouseClick(club.deleteButton(), Qt::LeftButton);
        QVERIFY(readBookingOf(club.files, 1, 1).isCancelled());
    }

    void keysOfTheScreen()
    {
        Club club(QStringLiteral("M"));
        club.folder.appendBooking(1, TestClub::booking(makeDayNumber(2012, 7, 14), 420, 4, kSorenstam,
                                                       QStringLiteral("SORENSTAM")));
        club.openDay(14, kPalmer);
        // A member's Delete of another member's booking: two beeps and the note.
        club.clickTime(1, QStringLiteral("07:00"));
        const int beeps = club.person.beeps();
        club.grid(1)->setFocus();
        QTest::keyClick(club.grid(1), Qt::Key_C);
        QCOMPARE(club.person.beeps(), beeps + 2);
        QCOMPARE(club.person.currentNote(), QStringLiteral("Cannot cancel other member's tee-time!"));
        // On the "9 - Hole" box the letters are commands: D goes to the calendar.
        club.nineHoleBox()->setFocus();
        QTest::keyClick(club.nineHoleBox(), Qt::Key_D);
        QTRY_VERIFY(!club.screen);
        QVERIFY(club.main->isVisible());
        // Esc leaves like Exit, from a name box too.
        club.main->clearMemberBox();
        QTest::keyClicks(club.main->findChild<QLineEdit*>(QStringLiteral("Text2")), QString::number(kPalmer));
        club.main->clickDay(14);
        club.screen = club.main->reservationScreen();
        QVERIFY(club.screen);
        club.screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(club.screen));
        club.lastNameBox(2)->setFocus();
        QTest::keyClick(club.lastNameBox(2), Qt::Key_Escape);
        QTRY_VERIFY(!club.screen);
        QVERIFY(club.main->isVisible());
    }

    // What the desk books, changes and cancels shows on a sheet open at the
    // kiosk within moments, and what the member is typing stays.
    void sheetFollowsAnotherWorkstation()
    {
        Club club(QStringLiteral("C"));
        const qint32 day = makeDayNumber(2012, 7, 14);
        club.folder.appendBooking(1, TestClub::booking(day, 540, 4, kGuest, QStringLiteral("EARLY")));
        club.openDay(14);
        club.clickTime(1, QStringLiteral("08:00"));
        club.type(club.playersBox(), QStringLiteral("3"));
        club.type(club.guestBox(1), QStringLiteral("SMITH"));
        QVERIFY(club.guestBox(1)->hasFocus());

        FileSet desk;
        club.folder.open(desk);
        appendBookingOf(desk, 1, TestClub::booking(day, 600, 2, kGuest, QStringLiteral("COX")));
        TeeTimeRecord early = readBookingOf(desk, 1, 1);
        early.status.setCancelled(true);
        QVERIFY(!desk.rewriteBooking(1, 1, early));

        QTRY_COMPARE_WITH_TIMEOUT(club.cell(1, club.rowAt(1, QStringLiteral("10:00")), 4),
                                  QStringLiteral("COX"), 5000);
        QVERIFY(club.cell(1, club.rowAt(1, QStringLiteral("09:00")), 4).isEmpty());
        QCOMPARE(club.playersBox()->text(), QStringLiteral("3"));
        QCOMPARE(club.guestBox(1)->text(), QStringLiteral("SMITH"));
        QVERIFY(club.guestBox(1)->hasFocus());
        QCOMPARE(club.teeTimeBox()->text(), QStringLiteral("08:00"));
        // The booking in progress is still the one at the time selected.
        club.screen->saveCommand();
        QCOMPARE(club.bookingAt(1, 480).name1.trimmed(), QStringLiteral("SMITH"));
    }

    // Add Cart whose write fails says so and adds nothing.
    void addCartFailureIsShown()
    {
        Club club(QStringLiteral("C"));
        club.openDay(12); // today
        RecordFile::faults().failLocks = true;
        RecordFile::faults().failLocksOf = FileSet::kCartsFile;
        const QString before = club.cartsLeftBox()->text();
        club.person.answerNext(Toolkit::Answer::Yes);
        QTest::mouseClick(club.addCartButton(), Qt::LeftButton);
        RecordFile::faults() = {};
        QVERIFY2(club.person.lastPrompt().text.contains(QStringLiteral("cannot be locked")),
                 qPrintable(club.person.lastPrompt().text));
        QCOMPARE(club.cartsLeftBox()->text(), before);
        QCOMPARE(readCartsOf(club.files).addedCarts(1), qint16(0));
    }

    // Print is the operator's: at the members' terminal the button is off
    // and P and F5 do nothing.
    void noPrintingAtTheMembersTerminal()
    {
        Club club(QStringLiteral("M"));
        QTemporaryDir dir;
        club.person.printToPdf(dir.filePath(QStringLiteral("sheet.pdf")));
        club.openDay(14, kPalmer);
        QVERIFY(!club.printButton()->isEnabled());
        club.grid(1)->setFocus();
        QTest::keyClick(club.grid(1), Qt::Key_P);
        QTest::keyClick(club.grid(1), Qt::Key_F5);
        club.screen->printCommand();
        QCOMPARE(club.person.printerDialogs(), 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("sheet.pdf"))));
        QVERIFY(club.screen->isVisible());
    }

    // The operator prints the day sheet of the course last worked on, with
    // the button, P or F5; the grids stay as they were and the screen open.
    void operatorPrintsTheCurrentCourse()
    {
        Club club(QStringLiteral("C"));
        club.folder.appendBooking(1, TestClub::booking(makeDayNumber(2012, 7, 14), 420, 4, kSorenstam,
                                                       QStringLiteral("SORENSTAM")));
        club.folder.appendBooking(
            2, TestClub::booking(makeDayNumber(2012, 7, 14), 480, 2, kGuest, QStringLiteral("COX")));
        QTemporaryDir dir;
        club.openDay(14);
        QVERIFY(club.printButton()->isEnabled());
        const int rows = club.grid(1)->rowCount();
        const QString name = club.cell(1, club.rowAt(1, QStringLiteral("07:00")), 4);

        const QString first = dir.filePath(QStringLiteral("north.pdf"));
        club.person.printToPdf(first);
        club.clickTime(1, QStringLiteral("06:00"));
        QTest::mouseClick(club.printButton(), Qt::LeftButton);
        QStringList page = PdfFile::lines(first, 1);
        QCOMPARE(page.mid(0, 2),
                 QStringList({u"    North"_qs, u"    TEE TIME RESERVATIONS FOR Saturday, Jul 14, 2012"_qs}));
        QVERIFY(page.contains(u"    07:00    4    SORENSTAM"_qs));

        const QString second = dir.filePath(QStringLiteral("south.pdf"));
        club.person.printToPdf(second);
        club.clickTime(2, QStringLiteral("06:00"));
        club.grid(2)->setFocus();
        QTest::keyClick(club.grid(2), Qt::Key_P);
        page = PdfFile::lines(second, 1);
        QCOMPARE(page.first(), QStringLiteral("    South"));
        QVERIFY(page.contains(u"    08:00    2    COX"_qs));
        // 96 tee times: the totals are on the second page.
        QVERIFY(PdfFile::lines(second, 2).contains(u"    TOTAL PLAYERS: 2 TOTAL CARTS: 0"_qs));

        const QString third = dir.filePath(QStringLiteral("again.pdf"));
        club.person.printToPdf(third);
        QTest::keyClick(club.grid(2), Qt::Key_F5);
        QCOMPARE(PdfFile::pages(third), PdfFile::pages(second));

        QCOMPARE(club.person.printerDialogs(), 3);
        QVERIFY(club.person.prompts().isEmpty());
        QCOMPARE(club.person.busyDepth(), 0);
        QCOMPARE(club.grid(1)->rowCount(), rows);
        QCOMPARE(club.cell(1, club.rowAt(1, QStringLiteral("07:00")), 4), name);
        QVERIFY(club.screen->isVisible());
        QVERIFY(!club.main->isVisible());
    }

    // A sheet that can no longer be read shows its error number; no dialog
    // comes up and nothing prints.
    void unreadableSheetIsNotPrinted()
    {
        Club club(QStringLiteral("C"));
        for (int time : {420, 440})
            club.folder.appendBooking(
                1, TestClub::booking(makeDayNumber(2012, 7, 14), time, 4, kGuest, QStringLiteral("SMITH")));
        QTemporaryDir dir;
        club.person.printToPdf(dir.filePath(QStringLiteral("sheet.pdf")));
        club.openDay(14);
        club.clickTime(1, QStringLiteral("06:00"));
        // The disk stops answering reads.
        const QString before = club.cell(1, club.rowAt(1, QStringLiteral("07:20")), 4);
        RecordFile::faults().failReads = true;
        QTest::mouseClick(club.printButton(), Qt::LeftButton);
        RecordFile::faults() = {};
        QCOMPARE(club.person.promptTexts(), QStringList{u" Error Number  57"_qs});
        QCOMPARE(club.person.lastPrompt().icon, Toolkit::Icon::Warning);
        QCOMPARE(club.person.printerDialogs(), 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("sheet.pdf"))));
        QCOMPARE(club.cell(1, club.rowAt(1, QStringLiteral("07:20")), 4), before);
        QCOMPARE(club.person.busyDepth(), 0);
    }

    // Printing at the real desktop with a printer that fails: the real box
    // belongs to the reservation screen, Cancel ends the printing, and the
    // program goes on with the screen open and the calendar hidden.
    void printerTroubleAtTheRealDesktop()
    {
        Club club(QStringLiteral("C"));
        club.useRealBoxes();
        QTemporaryDir dir;
        DesktopPrinting desktop(dir.filePath(QStringLiteral("no-such-folder/sheet.pdf")));
        RealPrompts& person = club.real();
        club.answerNext(Toolkit::Answer::Cancel);
        const int exitCode = RealPrompts::runInEventLoop([&] {
            club.openDay(14);
            QTest::mouseClick(club.printButton(), Qt::LeftButton);
            QTest::qWait(50);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(person.texts(), QStringList{u" Check Printer! "_qs});
        const RealPrompts::Seen& box = person.seen().first();
        QCOMPARE(box.owner.data(), static_cast<QWidget*>(club.screen.data()));
        QVERIFY(box.titleRoom >= 0);
        QVERIFY(club.screen->isVisible());
        QVERIFY(!club.main->isVisible());
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        // Put right, the same Print writes the sheet; the course last built
        // on opening, course 2, is the current one.
        desktop.setPdfPath(dir.filePath(QStringLiteral("sheet.pdf")));
        QTest::mouseClick(club.printButton(), Qt::LeftButton);
        QCOMPARE(PdfFile::lines(dir.filePath(QStringLiteral("sheet.pdf")), 1).first(),
                 QStringLiteral("    South"));
        QCOMPARE(person.seen().size(), 1);
    }

    // A booking typed from the keyboard in the order a person types it, over
    // a booking selected with a click: players, Tab, carts, Tab, the names.
    // Tab goes from the carts to the first name box, and a letter typed one
    // Tab too far is never a command. Real keys, the real boxes.
    void bookingTypedFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<qint16>("member");
        QTest::addColumn<bool>("nameBoxes"); // "Enter Last Names" or the guest frame is shown
        QTest::newRow("member entry") << "M" << kPalmer << true;
        QTest::newRow("operator, guests") << "C" << kGuest << true;
        QTest::newRow("operator, member without names") << "C" << kPalmer << false;
    }
    void bookingTypedFromTheKeyboard()
    {
        QFETCH(QString, entry);
        QFETCH(qint16, member);
        QFETCH(bool, nameBoxes);
        Club club(entry);
        club.settings.course1.namesInFoursome.set(nameBoxes);
        TeeTimeRecord held =
            TestClub::booking(makeDayNumber(2012, 7, 14), 420, 4, member,
                              member == kGuest ? QStringLiteral("WOODS") : QStringLiteral("PALMER"));
        held.carts = 1;
        club.folder.appendBooking(1, held);
        club.useRealBoxes();
        RealPrompts& person = club.real();
        const int exitCode = RealPrompts::runInEventLoop([&] {
            club.openDay(14, entry == u"M" ? member : 0);
            club.clickTime(1, QStringLiteral("07:00"));
            QVERIFY(club.playersBox()->hasFocus());
            typeKeys(QStringLiteral("4\t2\tcox"));
            // Nothing was saved, cancelled or closed by a letter.
            QVERIFY(club.screen);
            QVERIFY(club.screen->isVisible());
            const TeeTimeRecord now = readBookingOf(club.files, 1, 1);
            QVERIFY(!now.isCancelled());
            QCOMPARE(now.carts, qint16(1));
            QCOMPARE(club.files.teeCount(1), 1);
            QVERIFY(!club.nineHoleBox()->isChecked());
            QLineEdit* firstName = member == kGuest ? club.guestBox(1) : club.lastNameBox(2);
            if (nameBoxes) {
                QCOMPARE(firstName->text(), QStringLiteral("COX"));
                typeKeys(QStringLiteral("\tdavis\tsmith\txd"));
                QVERIFY(club.screen);
                QVERIFY(club.screen->isVisible());
            } else {
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(club.nineHoleBox()));
            }
            QCOMPARE(club.cartsBox()->text(), QStringLiteral("2"));
            // F1 is no letter: it saves.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
            const TeeTimeRecord saved = club.bookingAt(1, 420);
            QCOMPARE(saved.players, qint16(4));
            QCOMPARE(saved.carts, qint16(2));
            if (member == kGuest) {
                QCOMPARE(saved.name1.trimmed(), QStringLiteral("COX"));
                QCOMPARE(saved.name2.trimmed(), QStringLiteral("DAVIS"));
            }
            QVERIFY(club.screen->isVisible());
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(person.texts(), QStringList());
        QCOMPARE(club.files.teeCount(1), 1);
    }

    // The letters on a button or check box are commands again once the
    // typing paused, and when the control was reached with the mouse.
    void lettersAreCommandsAfterAPause()
    {
        Club club(QStringLiteral("M"));
        club.openDay(14, kPalmer);
        club.clickTime(1, QStringLiteral("07:00"));
        typeKeys(QStringLiteral("4\t\tsnead\thogan\tcox\t"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(club.nineHoleBox()));
        const int beeps = club.person.beeps();
        typeKeys(QStringLiteral("d"));
        QVERIFY(club.screen);
        QCOMPARE(club.person.beeps(), beeps + 1);
        QTest::qWait(TypingRun::kPauseMs + 200);
        typeKeys(QStringLiteral("d"));
        QTRY_VERIFY(!club.screen); // D: the calendar
        QVERIFY(club.main->isVisible());
    }

    // A cart count the rules refuse never replaces the booking's carts:
    // the box's check empties it, and Save refuses what was typed with a
    // note that says what is allowed, by the Save button or by its key.
    void refusedCartsAreNeverSaved()
    {
        Club club(QStringLiteral("M"));
        TeeTimeRecord smiths =
            TestClub::booking(makeDayNumber(2012, 7, 14), 420, 4, kPalmer, QStringLiteral("PALMER"));
        smiths.carts = 2;
        club.folder.appendBooking(1, smiths);
        club.useRealBoxes();
        RealPrompts& person = club.real();
        const int exitCode = RealPrompts::runInEventLoop([&] {
            club.openDay(14, kPalmer);
            club.clickTime(1, QStringLiteral("07:00"));
            typeKeys(QStringLiteral("\t3"));
            QTest::mouseClick(club.saveButton(), Qt::LeftButton);
            QCOMPARE(NoteWindow::instance().text(), QStringLiteral("Members may book at most 2 carts"));
            QCOMPARE(club.bookingAt(1, 420).carts, qint16(2));
            QVERIFY(club.cartsBox()->hasFocus());
            // S typed in the carts box saves without leaving it: refused too.
            club.cartsBox()->clear();
            typeKeys(QStringLiteral("3s"));
            QCOMPARE(club.bookingAt(1, 420).carts, qint16(2));
            QVERIFY(club.screen->isVisible());
            // Typed again within the rules, it is saved.
            club.cartsBox()->selectAll();
            typeKeys(QStringLiteral("1"));
            QTest::mouseClick(club.saveButton(), Qt::LeftButton);
            QCOMPARE(club.bookingAt(1, 420).carts, qint16(1));
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(person.texts(), QStringList());
        QCOMPARE(club.files.settings().statistics(1).cartsBooked[6], -1);
    }

    // With no cart left on the day, a booking keeps the carts it holds (they
    // are counted already); more are refused, and a new booking gets none.
    void noCartLeftKeepsWhatABookingHolds()
    {
        Club club(QStringLiteral("C"));
        club.settings.course1.cartsAvailable = 2;
        TeeTimeRecord held =
            TestClub::booking(makeDayNumber(2012, 7, 14), 420, 4, kGuest, QStringLiteral("WOODS"));
        held.carts = 2;
        club.folder.appendBooking(1, held);
        club.openDay(14);
        club.clickTime(1, QStringLiteral("07:00"));
        QCOMPARE(club.cartsLeftBox()->text(), QStringLiteral("0"));
        // Tabbing through the carts keeps them.
        typeKeys(QStringLiteral("3\t\tcox"));
        QCOMPARE(club.cartsBox()->text(), QStringLiteral("2"));
        club.screen->saveCommand();
        QCOMPARE(club.bookingAt(1, 420).players, qint16(3));
        QCOMPARE(club.bookingAt(1, 420).carts, qint16(2));
        club.clickTime(1, QStringLiteral("07:00"));
        typeKeys(QStringLiteral("\t3"));
        club.screen->saveCommand();
        QCOMPARE(club.person.currentNote(),
                 QStringLiteral("No carts available: at most 2 for this tee-time"));
        QCOMPARE(club.bookingAt(1, 420).carts, qint16(2));
        club.clickTime(1, QStringLiteral("08:00"));
        typeKeys(QStringLiteral("2\t1\tlopez"));
        QVERIFY(club.cartsBox()->text().isEmpty());
        club.screen->saveCommand();
        QCOMPARE(club.person.currentNote(), QStringLiteral("No carts available"));
        QCOMPARE(club.bookingAt(1, 480).players, qint16(0));
    }

    // A booking moved with the arrow keys keeps its players and carts; the
    // open rows it passes have none to give it.
    void movedBookingKeepsItsPlayersAndCarts_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("keysAfterMove"); // on the sheet, after the arrows
        QTest::newRow("member, S on the sheet") << "M"
                                                << "s";
        QTest::newRow("member, a digit then S") << "M"
                                                << "5s";
        QTest::newRow("operator, S on the sheet") << "C"
                                                  << "s";
    }
    void movedBookingKeepsItsPlayersAndCarts()
    {
        QFETCH(QString, entry);
        QFETCH(QString, keysAfterMove);
        Club club(entry);
        TeeTimeRecord palmers =
            TestClub::booking(makeDayNumber(2012, 7, 14), 420, 3, kPalmer, QStringLiteral("PALMER"));
        palmers.carts = 2;
        club.folder.appendBooking(1, palmers);
        club.useRealBoxes();
        RealPrompts& person = club.real();
        const int exitCode = RealPrompts::runInEventLoop([&] {
            club.openDay(14, entry == u"M" ? kPalmer : 0);
            club.clickTime(1, QStringLiteral("07:00"));
            QCOMPARE(club.cartsBox()->text(), QStringLiteral("2"));
            // Down from the players box goes to the sheet; two rows further on.
            QTest::keyClick(club.playersBox(), Qt::Key_Down);
            QVERIFY(club.grid(1)->hasFocus());
            QTest::keyClick(club.grid(1), Qt::Key_Down);
            QTest::keyClick(club.grid(1), Qt::Key_Down);
            const QString target = club.teeTimeBox()->text();
            QVERIFY(!target.isEmpty());
            QVERIFY(club.cell(1, club.rowAt(1, target), 4).isEmpty());
            typeKeys(keysAfterMove);
            const TeeTimeRecord moved = club.bookingAt(1, timeTextToMinutes(target));
            QCOMPARE(moved.memberCode, kPalmer);
            QCOMPARE(moved.players, qint16(3));
            QCOMPARE(moved.carts, qint16(2));
            QCOMPARE(club.bookingAt(1, 420).players, qint16(0));
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(person.texts(), QStringList());
        QCOMPARE(club.files.teeCount(1), 1);
    }

    // Print at the real desktop: the printer dialog's Print, then the font
    // dialog, and the sheet is printed; no preview stands in between. The
    // preview is its own command: closing it prints nothing, its Print
    // prints as Print does.
    void printerDialogPrintsAndPreviewIsItsOwnCommand()
    {
        Club club(QStringLiteral("C"));
        club.folder.appendBooking(1, TestClub::booking(makeDayNumber(2012, 7, 14), 420, 4, kSorenstam,
                                                       QStringLiteral("SORENSTAM")));
        club.useRealBoxes();
        QTemporaryDir dir;
        int printDialogs = 0;
        int fontDialogs = 0;
        ShownCounter<QPrintPreviewDialog> previews;
        // A person in the printer dialog: "Print to File (PDF)", the file, Print.
        const auto printToFile = [&](const QString& path) {
            whenShown<QPrintDialog>([&, path](QPrintDialog* dialog) {
                ++printDialogs;
                auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
                QVERIFY(printers);
                printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
                auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                QVERIFY(file);
                file->setText(path);
                auto* buttons = dialog->findChild<QDialogButtonBox*>();
                QVERIFY(buttons);
                QPushButton* print = nullptr;
                for (QAbstractButton* b : buttons->buttons())
                    if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                        print = qobject_cast<QPushButton*>(b);
                QVERIFY(print);
                whenShown<QFontDialog>([&](QFontDialog* font) {
                    ++fontDialogs;
                    font->accept();
                });
                print->click();
            });
        };
        const QString first = dir.filePath(QStringLiteral("north.pdf"));
        const int exitCode = RealPrompts::runInEventLoop([&] {
            club.openDay(14);
            club.clickTime(1, QStringLiteral("06:00"));
            printToFile(first);
            QTest::mouseClick(club.printButton(), Qt::LeftButton);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(printDialogs, 1);
        QCOMPARE(fontDialogs, 1);
        QVERIFY(PdfFile::lines(first, 1).contains(u"    07:00    4    SORENSTAM"_qs));
        QCOMPARE(previews.count(), 0);

        // The preview, by its key: shown, closed, nothing printed.
        whenShown<QPrintPreviewDialog>([](QPrintPreviewDialog* preview) { preview->close(); });
        club.grid(1)->setFocus();
        QTest::keyClick(club.grid(1), Qt::Key_V);
        QCOMPARE(previews.count(), 1);
        QCOMPARE(printDialogs, 1);
        QVERIFY(club.screen->isVisible());

        // Its Print button: the printer dialog, the font dialog, the pages.
        const QString second = dir.filePath(QStringLiteral("again.pdf"));
        whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
            for (QAction* action : preview->findChildren<QAction*>())
                if (action->text() == u"Print") {
                    printToFile(second);
                    action->trigger();
                    return;
                }
        });
        QTest::mouseClick(club.control<QPushButton>(QStringLiteral("cmdPreview")), Qt::LeftButton);
        QCOMPARE(previews.count(), 2);
        QCOMPARE(printDialogs, 2);
        QCOMPARE(fontDialogs, 2);
        QCOMPARE(PdfFile::pages(second), PdfFile::pages(first));
        QCOMPARE(club.real().texts(), QStringList());
    }
    // At the desk a change saves the names, players and carts the boxes
    // show: a fourth typed into a threesome, a name put right. Real keys in
    // the order a person types them, Tab from box to box, F1 to save.
    void deskChangeSavesWhatTheBoxesShow_data()
    {
        QTest::addColumn<int>("players");  // the group as booked: PALMER, SMYTH, WHITE
        QTest::addColumn<QString>("keys"); // from the players box, after a click on the row
        QTest::addColumn<int>("savedPlayers");
        QTest::addColumn<int>("savedCarts");
        QTest::addColumn<QStringList>("savedNames"); // players 2 to 4
        QTest::newRow("threesome joined by a fourth")
            << 3 << "4\t2\t\t\tandersen" << 4 << 2 << QStringList{"SMYTH", "WHITE", "ANDERSEN"};
        QTest::newRow("a name put right")
            << 3 << "\t\t\twhyte" << 3 << 0 << QStringList{"SMYTH", "WHYTE", ""};
        QTest::newRow("twosome to a foursome")
            << 2 << "4\t\t\tcox\tdavis" << 4 << 0 << QStringList{"SMYTH", "COX", "DAVIS"};
        QTest::newRow("a player less") << 3 << "2\t\t\t\b" << 2 << 0 << QStringList{"SMYTH", "", ""};
    }
    void deskChangeSavesWhatTheBoxesShow()
    {
        QFETCH(int, players);
        QFETCH(QString, keys);
        QFETCH(int, savedPlayers);
        QFETCH(int, savedCarts);
        QFETCH(QStringList, savedNames);
        Club club(QStringLiteral("C"));
        TeeTimeRecord group = TestClub::booking(makeDayNumber(2012, 7, 14), 570, static_cast<qint16>(players),
                                                kPalmer, QStringLiteral("PALMER"));
        group.name2 = QStringLiteral("SMYTH");
        if (players == 3)
            group.name3 = QStringLiteral("WHITE");
        club.folder.appendBooking(1, group);
        club.useRealBoxes();
        const int exitCode = RealPrompts::runInEventLoop([&] {
            club.openDay(14);
            club.clickTime(1, QStringLiteral("09:30"));
            QCOMPARE(club.screen->memberCode(), kPalmer);
            QVERIFY(club.playersBox()->hasFocus());
            typeKeys(keys);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(club.real().texts(), QStringList());
        const TeeTimeRecord saved = club.bookingAt(1, 570);
        QCOMPARE(saved.memberCode, kPalmer);
        QCOMPARE(saved.name1.trimmed(), QStringLiteral("PALMER"));
        QCOMPARE(QStringList({saved.name2.trimmed(), saved.name3.trimmed(), saved.name4.trimmed()}),
                 savedNames);
        QCOMPARE(saved.players, qint16(savedPlayers));
        QCOMPARE(saved.carts, qint16(savedCarts));
        QCOMPARE(club.files.teeCount(1), 1);
    }

    // The carts figure and the cart check are those of the course whose row
    // is picked, also when the row is picked from the keyboard: Tab into the
    // second sheet, an arrow, Enter.
    void cartsFollowTheCourseOfTheRowPicked()
    {
        Club club(QStringLiteral("C"));
        club.settings.course1.cartsAvailable = 9;
        club.settings.course2.cartsAvailable = 8;
        TeeTimeRecord full =
            TestClub::booking(makeDayNumber(2012, 7, 14), 420, 4, kGuest, QStringLiteral("WOODS"));
        full.carts = 8;
        club.folder.appendBooking(2, full);
        club.useRealBoxes();
        const int exitCode = RealPrompts::runInEventLoop([&] {
            club.openDay(14);
            club.clickTime(1, QStringLiteral("08:00"));
            QCOMPARE(club.cartsLeftBox()->text(), QStringLiteral("9"));
            QTest::keyClick(club.playersBox(), Qt::Key_Down);
            QVERIFY(club.grid(1)->hasFocus());
            QTest::keyClick(club.grid(1), Qt::Key_Tab);
            QVERIFY(club.grid(2)->hasFocus());
            QCOMPARE(club.screen->currentCourse(), 2);
            QCOMPARE(club.cartsLeftBox()->text(), QStringLiteral("0"));
            QTest::keyClick(club.grid(2), Qt::Key_Down);
            QTest::keyClick(club.grid(2), Qt::Key_Down);
            const QString time = club.teeTimeBox()->text();
            QVERIFY(!time.isEmpty());
            QTest::keyClick(club.grid(2), Qt::Key_Return);
            QVERIFY(club.playersBox()->hasFocus());
            QCOMPARE(club.cartsLeftBox()->text(), QStringLiteral("0"));
            typeKeys(QStringLiteral("2\t3\tcox"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
            QCOMPARE(NoteWindow::instance().text(), QStringLiteral("No carts available"));
            QCOMPARE(club.bookingAt(2, timeTextToMinutes(time)).players, qint16(0));
            // Without carts the same booking is taken, on the second course.
            QVERIFY(club.cartsBox()->hasFocus());
            typeKeys(QStringLiteral("0"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
            QCOMPARE(club.bookingAt(2, timeTextToMinutes(time)).players, qint16(2));
            QVERIFY(NoteWindow::instance().text().isEmpty()); // the refusal went with the save
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(club.real().texts(), QStringList());
        QCOMPARE(club.files.teeCount(1), 0);
        QCOMPARE(club.files.teeCount(2), 2);
    }

    // Keys typed right after the names are not lost: Space ticks "9 - Hole",
    // S held back while the typing goes on says so, and pressed again it saves.
    void keysAfterTheNamesAreNotLost()
    {
        Club club(QStringLiteral("M"));
        club.openDay(14, kPalmer);
        club.clickTime(1, QStringLiteral("07:00"));
        typeKeys(QStringLiteral("4\t\tcox\tdavis\tsmith\t"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(club.nineHoleBox()));
        QTest::keyClick(club.nineHoleBox(), Qt::Key_Space);
        QVERIFY(club.nineHoleBox()->isChecked());
        typeKeys(QStringLiteral("s"));
        QVERIFY(club.person.currentNote().contains(QStringLiteral("Press S again")));
        QCOMPARE(club.files.teeCount(1), 0);
        QTest::qWait(TypingRun::kAgainMs + 50);
        typeKeys(QStringLiteral("s"));
        const TeeTimeRecord saved = club.bookingAt(1, 420);
        QCOMPARE(saved.players, qint16(4));
        QCOMPARE(saved.name4.trimmed(), QStringLiteral("SMITH"));
        QCOMPARE(club.files.settings().statistics(1).nineHoleRounds[6], 4);
    }

    // Delete or C typed in the players or carts box asks before cancelling,
    // and Enter answers No; the Delete button cancels at once.
    void strayKeyNeverCancels_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::newRow("Delete in the players box") << "Text1_1" << int(Qt::Key_Delete);
        QTest::newRow("C in the carts box") << "Text1_2" << int(Qt::Key_C);
    }
    void strayKeyNeverCancels()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        Club club(QStringLiteral("C"));
        club.folder.appendBooking(
            1, TestClub::booking(makeDayNumber(2012, 7, 14), 480, 3, kPalmer, QStringLiteral("PALMER")));
        club.useRealBoxes();
        RealPrompts& person = club.real();
        const int exitCode = RealPrompts::runInEventLoop([&] {
            club.openDay(14);
            club.clickTime(1, QStringLiteral("08:00"));
            person.pressEnterNext();
            QTest::keyClick(club.control(box), Qt::Key(key));
            QVERIFY(!club.bookingAt(1, 480).isCancelled());
            QCOMPARE(club.bookingAt(1, 480).players, qint16(3));
            person.answerNext(QMessageBox::Yes);
            QTest::keyClick(club.control(box), Qt::Key(key));
            QCOMPARE(club.activeBookings(1), 0);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        const QString question = QStringLiteral("Cancel PALMER's 08:00 booking?");
        QCOMPARE(person.texts(), QStringList({question, question}));
        QCOMPARE(person.seen().first().defaultButton, QMessageBox::No);
        QCOMPARE(person.seen().first().icon, QMessageBox::Question);
    }
};

QTEST_MAIN(TestReservationScreen)
#include "tst_reservationscreen.moc"
