#include "data/clock.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "mainscreen/mainscreen.h"
#include "support/testfiles.h"
#include "teesheet/reservationscreen.h"
#include "ui/scriptedtoolkit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

const QDate kToday(2012, 7, 12); // a Thursday
constexpr qint16 kGuest = 999;
constexpr qint16 kPalmer = 250;    // men
constexpr qint16 kSorenstam = 260; // ladies
constexpr qint16 kNicklaus = 270;  // seniors

} // namespace

// The reservation screen driven from the calendar as a member or the operator
// would, checking the files afterwards.
class TestReservationScreen : public QObject
{
    Q_OBJECT

private:
    struct Club
    {
        TestClub folder;
        SettingsRecord settings;
        FileSet files;
        ScriptedToolkit person;
        std::unique_ptr<MainScreen> calendar;
        ReservationScreen* sheet = nullptr;

        explicit Club(const QString& entryMode)
        {
            settings.entryMode = entryMode;
            settings.guestNumber = kGuest;
            settings.courseName1 = QStringLiteral("North");
            settings.courseName2 = QStringLiteral("South");
            for (int c : {1, 2}) {
                CourseSettings& course = settings.course(c);
                course = TestClub::standardCourse();
                course.alternateGuests = QStringLiteral("Y");
                course.namesInFoursome = QStringLiteral("Y");
                course.twosomesAm = 1;
                course.twosomesPm = 1;
            }
            settings.course1.maxLeadDays = 7;
            folder.appendMember(TestClub::member(kGuest, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5));
            folder.appendMember(TestClub::member(kPalmer, QStringLiteral("PALMER"), QStringLiteral("ARNOLD"), 0));
            folder.appendMember(TestClub::member(kSorenstam, QStringLiteral("SORENSTAM"), QStringLiteral("ANNIKA"), 1));
            folder.appendMember(TestClub::member(kNicklaus, QStringLiteral("NICKLAUS"), QStringLiteral("JACK"), 3));
        }

        // Opens the calendar, types the member number and clicks the day.
        void openDay(int dayOfMonth, qint16 member = 0)
        {
            folder.writeSettings(settings);
            QDir::setCurrent(folder.path());
            calendar = std::make_unique<MainScreen>(files);
            calendar->load();
            calendar->show();
            if (member)
                QTest::keyClicks(calendar->findChild<QLineEdit*>(QStringLiteral("Text2")), QString::number(member));
            calendar->clickDay(dayOfMonth);
            sheet = calendar->findChild<ReservationScreen*>(QStringLiteral("rsv"));
            QVERIFY(sheet);
            QVERIFY(sheet->isVisible());
            sheet->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(sheet));
        }

        template <class T = QLineEdit>
        T* control(const QString& name)
        {
            T* w = sheet->findChild<T*>(name);
            if (!w)
                qFatal("no control %s", qPrintable(name));
            return w;
        }
        QLineEdit* text1(int i) { return control(QStringLiteral("Text1_%1").arg(i)); }
        QLineEdit* text2(int i) { return control(QStringLiteral("Text2_%1").arg(i)); }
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
            const QRect cellRect = g->visualRect(g->model()->index(row - 1, 4));
            if (g->viewport()->rect().contains(cellRect.center()))
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellRect.center());
            else
                sheet->clickRow(course, row);
        }
        void type(QLineEdit* box, const QString& text)
        {
            box->setFocus();
            QTest::keyClicks(box, text);
        }
        TeeTimeRecord bookingAt(int course, int minutes)
        {
            for (qint32 n : files.bookingsOfDay(course, sheet->day())) {
                const TeeTimeRecord b = files.readBooking(course, n);
                if (!b.isCancelled() && b.teeTime == minutes)
                    return b;
            }
            return {};
        }
        qint16 made(qint16 code) { return files.FindMemberByCode(code)->record.reservationsMade; }
    };

private slots:
    void init() { Clock::setFixedDate(kToday); }
    void cleanup() { Clock::setFixedDate(QDate()); }

    void memberBooksChangesAndCancels()
    {
        Club club(QStringLiteral("M"));
        club.openDay(14, kPalmer);
        ReservationScreen& s = *club.sheet;
        QCOMPARE(s.windowTitle(), QStringLiteral("Tee Time Reservation For Saturday, Jul 14, 2012"));
        QVERIFY(!club.calendar->isVisible());
        QCOMPARE(club.control<QLabel>(QStringLiteral("Label2"))->text(), QStringLiteral(" ARNOLD PALMER         "));
        QVERIFY(club.control<QGroupBox>(QStringLiteral("fraNames"))->isVisible());
        QVERIFY(!club.control<QGroupBox>(QStringLiteral("fraGuests"))->isVisible());
        QVERIFY(!club.control(QStringLiteral("Text3"))->isVisible());
        QVERIFY(!club.control<QPushButton>(QStringLiteral("cmdAddCart"))->isEnabled());
        QCOMPARE(club.text1(1)->text(), QStringLiteral("4"));
        QVERIFY(club.calendar->memberNumberTag().isEmpty()); // the next member types again
        // A member sees every other time: the member rows.
        QCOMPARE(club.cell(1, 2, 0), QStringLiteral("06:15"));

        club.clickTime(1, QStringLiteral("07:00"));
        QCOMPARE(club.text1(0)->text(), QStringLiteral("07:00"));
        QVERIFY(club.text1(1)->text().isEmpty());
        club.type(club.text1(1), QStringLiteral("3"));
        club.type(club.text1(2), QStringLiteral("1"));
        // Names are typed, not taken as commands: S and D here are letters.
        club.type(club.text1(3), QStringLiteral("snead"));
        club.type(club.text1(4), QStringLiteral("Hogan"));
        QCOMPARE(club.text1(3)->text(), QStringLiteral("SNEAD"));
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
        QCOMPARE(club.cell(1, club.rowAt(1, QStringLiteral("07:00")), 4), QStringLiteral("PALMER ARNOLD SNEAD HOGAN"));
        QVERIFY(club.text1(1)->text().isEmpty());

        // One time per day on this course.
        club.clickTime(1, QStringLiteral("08:00"));
        club.type(club.text1(1), QStringLiteral("4"));
        s.saveCommand();
        QCOMPARE(club.person.currentNote(), QStringLiteral("Sorry, one Tee-Time Per Day!"));
        QCOMPARE(club.files.teeCount(1), 1);
        // ... but one on the other course is fine.
        club.clickTime(2, QStringLiteral("08:00"));
        club.type(club.text1(1), QStringLiteral("4"));
        s.saveCommand();
        QCOMPARE(club.bookingAt(2, 480).memberCode, kPalmer);
        QCOMPARE(club.made(kPalmer), qint16(2));

        // A change of the own booking.
        club.clickTime(1, QStringLiteral("07:00"));
        QCOMPARE(club.text1(1)->text(), QStringLiteral("3"));
        QCOMPARE(club.text1(3)->text(), QStringLiteral("SNEAD"));
        QCOMPARE(club.text1(2)->text(), QStringLiteral("1"));
        club.text1(2)->clear();
        club.type(club.text1(2), QStringLiteral("2"));
        QTest::mouseClick(club.control<QPushButton>(QStringLiteral("cmd1")), Qt::LeftButton);
        QCOMPARE(club.bookingAt(1, 420).carts, qint16(2));
        QCOMPARE(club.files.settings().statistics(1).cartsBooked[6], 2);

        // Cancelled with the Delete key.
        club.clickTime(1, QStringLiteral("07:00"));
        club.grid(1)->setFocus();
        QTest::keyClick(club.grid(1), Qt::Key_Delete);
        QCOMPARE(club.bookingAt(1, 420).players, qint16(0));
        QCOMPARE(club.made(kPalmer), qint16(1));
        QCOMPARE(club.files.settings().statistics(1).classRounds[0][6], 0);
        QCOMPARE(club.files.settings().statistics(1).cancelledRounds[6], 3);
        QVERIFY(club.cell(1, club.rowAt(1, QStringLiteral("07:00")), 4).isEmpty());
        QVERIFY(club.person.prompts().isEmpty());

        // Closing goes back to the calendar without a question: entries were saved.
        QTest::keyClick(club.grid(1), Qt::Key_X);
        QVERIFY(club.calendar->isVisible());
        QVERIFY(club.person.prompts().isEmpty());
    }

    void twosomeRulesOnTheScreen()
    {
        Club club(QStringLiteral("M"));
        club.folder.appendBooking(1, TestClub::booking(MakeDayNumber(2012, 7, 14), 450, 2, kNicklaus,
                                                       QStringLiteral("NICKLAUS")));
        club.settings.course2.allowTwosomes = QStringLiteral("N");
        club.openDay(14, kSorenstam);
        ReservationScreen& s = *club.sheet;
        club.clickTime(1, QStringLiteral("09:00"));
        club.type(club.text1(1), QStringLiteral("2"));
        s.saveCommand();
        QCOMPARE(club.person.currentNote(),
                 QStringLiteral("PM times available for twosomes or team up with existing twosome"));
        club.clickTime(1, QStringLiteral("13:00"));
        club.type(club.text1(1), QStringLiteral("2"));
        s.saveCommand();
        QCOMPARE(club.bookingAt(1, 780).players, qint16(2));
        club.clickTime(2, QStringLiteral("13:00"));
        club.type(club.text1(1), QStringLiteral("2"));
        s.saveCommand();
        QCOMPARE(club.person.currentNote(), QStringLiteral("Sorry, no twosomes allowed"));
        QCOMPARE(club.files.teeCount(2), 0);
        // A single must team up.
        club.clickTime(2, QStringLiteral("14:00"));
        club.type(club.text1(1), QStringLiteral("1"));
        s.saveCommand();
        QCOMPARE(club.person.currentNote(), QStringLiteral("Must team up with existing threesome"));
    }

    void singleJoinsAnotherMembersThreesome()
    {
        Club club(QStringLiteral("M"));
        TeeTimeRecord three = TestClub::booking(MakeDayNumber(2012, 7, 14), 420, 3, kPalmer, QStringLiteral("PALMER"));
        three.firstName = QStringLiteral("ARNOLD");
        club.folder.appendBooking(1, three);
        club.openDay(14, kNicklaus);
        ReservationScreen& s = *club.sheet;
        // Enter on another member's row is refused; a click loads it.
        const int row = club.rowAt(1, QStringLiteral("07:00"));
        club.grid(1)->setFocus();
        club.grid(1)->setCurrentCell(row - 1, 0);
        QTest::keyClick(club.grid(1), Qt::Key_Return);
        QCOMPARE(club.person.currentNote(), QStringLiteral("Wrong Member Selected"));
        club.clickTime(1, QStringLiteral("07:00"));
        QCOMPARE(club.text1(1)->text(), QStringLiteral("3"));
        club.text1(1)->clear();
        club.type(club.text1(1), QStringLiteral("4"));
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
        QVERIFY(club.text1(0)->text().isEmpty());
        QCOMPARE(club.cell(1, club.rowAt(1, QStringLiteral("09:00")), 1), QString());
    }

    void operatorBooksGuestsAndCancelsAMembersTime()
    {
        Club club(QStringLiteral("C"));
        TeeTimeRecord palmers = TestClub::booking(MakeDayNumber(2012, 7, 14), 480, 3, kPalmer, QStringLiteral("PALMER"));
        club.folder.appendBooking(1, palmers);
        MemberRecord palmer = TestClub::member(kPalmer, QStringLiteral("PALMER"), QStringLiteral("ARNOLD"), 0);
        club.openDay(14);
        ReservationScreen& s = *club.sheet;
        QCOMPARE(club.control(QStringLiteral("Text3"))->text(), QStringLiteral("999"));
        QVERIFY(club.control<QGroupBox>(QStringLiteral("fraGuests"))->isVisible());
        QVERIFY(!club.control<QGroupBox>(QStringLiteral("fraNames"))->isVisible());
        QVERIFY(!club.control<QPushButton>(QStringLiteral("cmdAddCart"))->isEnabled()); // not today
        QCOMPARE(club.cell(1, 2, 0), QStringLiteral("06:08")); // the operator sees every time

        club.clickTime(1, QStringLiteral("06:08"));
        club.type(club.text1(1), QStringLiteral("4"));
        club.type(club.text2(0), QStringLiteral("woods"));
        club.type(club.text2(1), QStringLiteral("mickelson"));
        club.type(club.text2(2), QStringLiteral("visa 4111"));
        club.type(club.text2(3), QStringLiteral("els"));
        club.type(club.text2(4), QStringLiteral("garcia"));
        club.type(club.text2(5), QStringLiteral("555-0199"));
        club.control<QCheckBox>(QStringLiteral("chkNineHole"))->setChecked(true);
        QTest::mouseClick(club.control<QPushButton>(QStringLiteral("cmd1")), Qt::LeftButton);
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
        club.type(club.text1(1), QStringLiteral("2"));
        s.saveCommand();
        QCOMPARE(club.person.lastPrompt().text, QStringLiteral("Enter a Name"));
        QCOMPARE(club.text1(1)->text(), QStringLiteral("2")); // kept, to be put right

        // Selecting Palmer's booking makes him the member worked for.
        club.clickTime(1, QStringLiteral("08:00"));
        QCOMPARE(club.control(QStringLiteral("Text3"))->text(), QStringLiteral("250"));
        QCOMPARE(s.memberCode(), kPalmer);
        QVERIFY(!club.control<QGroupBox>(QStringLiteral("fraGuests"))->isVisible());
        QCOMPARE(club.text1(1)->text(), QStringLiteral("3"));
        QTest::mouseClick(club.control<QPushButton>(QStringLiteral("Cmd2")), Qt::LeftButton);
        QCOMPARE(club.bookingAt(1, 480).players, qint16(0));
        FileSet fresh;
        club.folder.open(fresh);
        QCOMPARE(fresh.readBooking(1, 1).status, QStringLiteral("C"));
        QCOMPARE(fresh.settings().statistics(1).cancelledRounds[6], 3);
        Q_UNUSED(palmer);

        // Back on a guest booking the guest entry is worked for again, on either course.
        club.clickTime(2, QStringLiteral("06:15"));
        club.type(club.text1(1), QStringLiteral("2"));
        club.text2(0)->clear();
        club.type(club.text2(0), QStringLiteral("LOPEZ"));
        QCOMPARE(s.memberCode(), kPalmer);
        s.saveCommand();
        QCOMPARE(club.bookingAt(2, 375).memberCode, kPalmer); // Palmer was still chosen
        club.clickTime(1, QStringLiteral("06:08"));
        QCOMPARE(s.memberCode(), kGuest);
        QCOMPARE(s.currentCourse(), 1);
        QVERIFY(club.control<QGroupBox>(QStringLiteral("fraGuests"))->isVisible());
    }

    void cartsFigureWithATournament()
    {
        Club club(QStringLiteral("C"));
        const qint32 today = MakeDayNumber(2012, 7, 12);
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
        ReservationScreen& s = *club.sheet;
        QCOMPARE(club.text1(6)->text(), QStringLiteral("20")); // course 2 is built last
        club.clickTime(1, QStringLiteral("09:00"));
        QCOMPARE(club.text1(6)->text(), QStringLiteral("12"));
        const int cup10 = club.rowAt(1, QStringLiteral("10:00"));
        QCOMPARE(club.cell(1, cup10, 1), QStringLiteral("T"));
        QCOMPARE(club.cell(1, cup10, 4), QStringLiteral("CLUB CUP"));

        auto* addCart = club.control<QPushButton>(QStringLiteral("cmdAddCart"));
        QVERIFY(addCart->isEnabled());
        club.person.answerNext(Toolkit::Answer::Yes);
        QTest::mouseClick(addCart, Qt::LeftButton);
        QCOMPARE(club.person.lastPrompt().text, QStringLiteral("Add a Cart?"));
        QCOMPARE(club.text1(6)->text(), QStringLiteral("13"));
        QCOMPARE(club.files.readCarts().addedCarts(1), qint16(1));
        QCOMPARE(club.files.readCarts().addedCartsDay(1), today);
        QTest::mouseClick(addCart, Qt::LeftButton); // answered No
        QCOMPARE(club.files.readCarts().addedCarts(1), qint16(1));

        // The guest entry may take three carts; a member at most two.
        club.type(club.text1(2), QStringLiteral("3"));
        club.text1(1)->setFocus();
        QCOMPARE(club.text1(2)->text(), QStringLiteral("3"));
        Q_UNUSED(s);
    }

    void savingEntriesIsAskedOnce()
    {
        Club club(QStringLiteral("C"));
        club.openDay(14);
        club.clickTime(1, QStringLiteral("09:00"));
        club.type(club.text1(1), QStringLiteral("4"));
        club.sheet->close();
        QCOMPARE(club.person.prompts().size(), 1);
        QCOMPARE(club.person.lastPrompt().title, QStringLiteral("Save Entries?"));
        QVERIFY(club.person.lastPrompt().text.isEmpty());
        QCOMPARE(club.files.teeCount(1), 0); // answered No
        QVERIFY(club.calendar->isVisible());
    }

    void entryBoxRules()
    {
        Club club(QStringLiteral("M"));
        club.openDay(14, kPalmer);
        // Players without a time first: told to pick a time.
        club.text1(1)->clear();
        club.type(club.text1(1), QStringLiteral("3"));
        QCOMPARE(club.person.lastPrompt().text, QStringLiteral("Select a Time and Enter Players"));
        // Letters are refused in the number boxes.
        club.clickTime(1, QStringLiteral("08:00"));
        const int beeps = club.person.beeps();
        club.type(club.text1(1), QStringLiteral("a4"));
        QCOMPARE(club.text1(1)->text(), QStringLiteral("4"));
        QCOMPARE(club.person.beeps(), beeps + 1);
        // A member takes at most two carts: a third empties the box on leaving it.
        club.type(club.text1(2), QStringLiteral("3"));
        club.text1(1)->setFocus();
        QVERIFY(club.text1(2)->text().isEmpty());
        QCOMPARE(club.person.beeps(), beeps + 2);
        club.type(club.text1(2), QStringLiteral("2"));
        club.text1(1)->setFocus();
        QCOMPARE(club.text1(2)->text(), QStringLiteral("2"));
        // The time box takes nothing typed; an arrow key goes back to the sheet.
        club.type(club.text1(0), QStringLiteral("9"));
        QCOMPARE(club.text1(0)->text(), QStringLiteral("08:00"));
        club.text1(1)->setFocus();
        QTest::keyClick(club.text1(1), Qt::Key_Down);
        QVERIFY(club.text1(0)->text().isEmpty());
        QVERIFY(club.text1(1)->text().isEmpty());
        QVERIFY(club.grid(1)->hasFocus());
    }

    void calendarCommandReturnsTheMemberNumber()
    {
        Club club(QStringLiteral("C"));
        club.openDay(14, kSorenstam);
        QCOMPARE(club.sheet->memberCode(), kSorenstam);
        QVERIFY(club.control<QGroupBox>(QStringLiteral("fraNames"))->isVisible());
        QTest::keyClick(club.grid(1), Qt::Key_D);
        QVERIFY(club.calendar->isVisible());
        QCOMPARE(club.calendar->memberNumberTag(), QStringLiteral("260"));
    }
};

QTEST_MAIN(TestReservationScreen)
#include "tst_reservationscreen.moc"
