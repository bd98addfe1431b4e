/*
 * Drives the main calendar screen through clicks, key presses and scripted answers, and checks
 * what it shows, what it refuses and which day it asks to open. Most tests build a fresh
 * ScreenClub fixture through start, which writes the settings and two members and then starts the
 * screen; controls are then found by object name through namedControl. init pins the clock to 12
 * July 2012 before every test and cleanup clears it, so month captions, today's button and
 * lead-day limits are predictable. Refusals are read from the fixture's scripted person, which
 * records prompts and beeps; a few tests switch to real message boxes run inside
 * RealPrompts::runInEventLoop.
 */
#include "data/clock.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "mainscreen/accesscodedialog.h"
#include "mainscreen/mainscreen.h"
#include "settings/clubname.h"
#include "support/screenfixture.h"
#include "ui/application.h"
#include "ui/placement.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// The main screen driven as a person would: clicks, keys and scripted answers.
class TestMainScreen : public QObject
{
    Q_OBJECT

private:
    using Fixture = ScreenClub;

    // Builds and starts a club screen for one test. The caller owns the returned fixture, so the
    // screen lives until that unique_ptr goes out of scope. entryMode is stored as the setting's
    // text, and the lead limit is set only on course 1.
    static std::unique_ptr<Fixture> start(const QString& entryMode, const QString& accessCode = QString(),
                                          int maxLead = 7, bool realBoxes = false)
    {
        auto f = std::make_unique<Fixture>();
        // Chosen before startMainScreen, so the choice is already in place for everything the
        // screen does from its start.
        if (realBoxes)
            f->useRealBoxes();
        // Starts from a default record, so nothing from the fixture's own settings carries into
        // the test. s aliases the fixture's copy, so the assignments below change what
        // startMainScreen uses.
        SettingsRecord& s = f->settings = SettingsRecord();
        s.entryMode.text = entryMode;
        s.accessCode = accessCode;
        s.clubName = QStringLiteral("PINE HOLLOW GOLF CLUB");
        s.courseName1 = QStringLiteral("North");
        s.courseName2 = QStringLiteral("South");
        // With the default 7 and today the 12th, 19 July is the last day that opens, as
        // refusedDayClicks checks.
        s.course(1).maxLeadDays = static_cast<qint16>(maxLead);
        // 4321 is not among these members, so typing it is refused as not found.
        f->members = {TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5),
                      TestClub::member(250, QStringLiteral("PALMER"), QStringLiteral("ARNOLD"))};
        f->startMainScreen();
        return f;
    }

    // Looks a control up by object name. T defaults to QWidget for checks that only need geometry,
    // visibility or the enabled state.
    template <class T = QWidget> static T* child(MainScreen& s, const QString& name)
    {
        return namedControl<T>(s, name);
    }

    static QAction* action(MainScreen& s, const QString& name) { return child<QAction>(s, name); }

    // The controls by what they are.
    static QLineEdit* memberNumberBox(MainScreen& s) { return child<QLineEdit>(s, QStringLiteral("Text2")); }
    static QLineEdit* typedDayBox(MainScreen& s) { return child<QLineEdit>(s, QStringLiteral("dayEntry")); }
    static QPushButton* accessButton(MainScreen& s) { return child<QPushButton>(s, QStringLiteral("cmd5")); }
    static QPushButton* dayButton(MainScreen& s, int index)
    {
        return child<QPushButton>(s, QStringLiteral("cmd2_%1").arg(index));
    }
    static QAction* exitItem(MainScreen& s) { return action(s, QStringLiteral("gtot")); }
    static QAction* accessItem(MainScreen& s) { return action(s, QStringLiteral("mnuAccess")); }

    // The day button of the shown month with caption `day`.
    static QPushButton* buttonOfDay(MainScreen& s, int day)
    {
        // Scans all 37 day buttons, cmd2_0 to cmd2_36, in order, and the first whose caption
        // equals the number wins. The blank captions of unused cells never match.
        for (int i = 0; i < 37; ++i) {
            auto* button = dayButton(s, i);
            if (button->text() == QString::number(day))
                return button;
        }
        // Returned when the shown month has no such day, for example 31 in a 30-day month.
        return nullptr;
    }

    // Gives the captions in grid order, so index 0 is the first cell. A month that starts on a
    // Wednesday has its 1 at index 3.
    static QStringList captions(MainScreen& s)
    {
        QStringList list;
        for (int i = 0; i < 37; ++i)
            list << child<QPushButton>(s, QStringLiteral("cmd2_%1").arg(i))->text();
        return list;
    }

private slots:
    // Runs once, before any test builds a screen.
    void initTestCase() { applyApplicationSettings(); }
    // Every test sees 12 July 2012 as today, which fixes the shown month, the bold Today button
    // and where lead days end.
    void init() { Clock::setFixedDate(QDate(2012, 7, 12)); }
    // Runs after each test, including those that set a different day themselves, such as
    // leadDaysReachIntoTheNextMonth.
    void cleanup() { Clock::setFixedDate(QDate()); }

    // July 2012 starts in the first cell, so 1 to 31 fill indexes 0 to 30, and the six cells after
    // them are blank and disabled. Starting raises no prompt.
    void startsOnTheCurrentMonthWithTheClubsNames()
    {
        auto f = start(QStringLiteral("C"));
        MainScreen& s = *f->main;
        QCOMPARE(s.windowTitle(), QStringLiteral("Quorvel Brindlee"));
        QCOMPARE(child<QLabel>(s, QStringLiteral("pan3"))->text(), QStringLiteral("PINE HOLLOW GOLF CLUB"));
        QCOMPARE(child<QLabel>(s, QStringLiteral("pan4"))->text(), QStringLiteral("North"));
        QCOMPARE(child<QLabel>(s, QStringLiteral("pan5"))->text(), QStringLiteral("South"));
        QCOMPARE(s.shownYear(), 2012);
        QCOMPARE(s.shownMonth(), 7);
        const QStringList c = captions(s);
        QCOMPARE(c.at(0), QStringLiteral("1"));
        QCOMPARE(c.at(30), QStringLiteral("31"));
        for (int i = 31; i < 37; ++i) {
            QVERIFY(c.at(i).isEmpty());
            QVERIFY(!child<QPushButton>(s, QStringLiteral("cmd2_%1").arg(i))->isEnabled());
        }
        QVERIFY(f->person.prompts().isEmpty());
    }

    // From July 2012, cmmo1 gives August, two F8 give June, F6 gives June 2013 and two F5 give
    // June 2011; then cmyr1 and F7 return to July 2012. So cmmo1 and F7 step a month forward, F8 a
    // month back, cmyr1 and F6 a year forward and F5 a year back.
    void navigatesByButtonAndKey()
    {
        auto f = start(QStringLiteral("C"));
        MainScreen& s = *f->main;
        QTest::mouseClick(child<QPushButton>(s, QStringLiteral("cmmo1")), Qt::LeftButton);
        QCOMPARE(s.shownMonth(), 8);
        QCOMPARE(captions(s).at(3), QStringLiteral("1")); // 1 August 2012 was a Wednesday
        QTest::keyClick(&s, Qt::Key_F8);
        QTest::keyClick(&s, Qt::Key_F8);
        QCOMPARE(s.shownMonth(), 6);
        QTest::keyClick(&s, Qt::Key_F6);
        QCOMPARE(s.shownYear(), 2013);
        QTest::keyClick(&s, Qt::Key_F5);
        QTest::keyClick(&s, Qt::Key_F5);
        QCOMPARE(s.shownYear(), 2011);
        QTest::mouseClick(child<QPushButton>(s, QStringLiteral("cmyr1")), Qt::LeftButton);
        QTest::keyClick(&s, Qt::Key_F7);
        QCOMPARE(s.shownYear(), 2012);
        QCOMPARE(s.shownMonth(), 7);
        // Navigation works while the member box has the focus, too.
        memberNumberBox(s)->setFocus();
        // Sent to the line edit itself rather than to the screen, so the check covers keys that
        // start in the box.
        QTest::keyClick(memberNumberBox(s), Qt::Key_F7);
        QCOMPARE(s.shownMonth(), 8);
    }

    // In member mode the box echoes one star per kept digit and stores the digits in
    // memberNumberTag. The letter and the dash in 2a5-0 are dropped, which leaves 250 and three
    // stars.
    void memberBoxShowsStarsAndKeepsDigits()
    {
        auto f = start(QStringLiteral("M"));
        MainScreen& s = *f->main;
        auto* box = memberNumberBox(s);
        QTest::keyClicks(box, QStringLiteral("2a5-0"));
        QCOMPARE(box->text(), QStringLiteral("***"));
        QCOMPARE(s.memberNumberTag(), QStringLiteral("250"));
        QTest::keyClick(box, Qt::Key_Backspace); // swallowed
        QCOMPARE(s.memberNumberTag(), QStringLiteral("250"));
        // cmd2_18 carries the caption 19 in July 2012, which is today plus the default 7 lead
        // days.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(s, QStringLiteral("cmd2_18")));
    }

    // Walks the refusals member mode can give: no number, an unknown number, a past day and days
    // beyond the lead limit.
    void refusedDayClicks()
    {
        auto f = start(QStringLiteral("M"));
        MainScreen& s = *f->main;
        QSignalSpy opened(&s, &MainScreen::teeSheetRequested);
        auto* box = memberNumberBox(s);

        // Nothing has been typed yet, so the click is refused with a request for the number.
        s.clickDay(12);
        QCOMPARE(f->person.lastPrompt().text, QStringLiteral("Enter Your Membership Number"));
        QCOMPARE(f->person.lastPrompt().title, QStringLiteral("Attention"));

        // 4321 is not a member, so both the box and the stored number are emptied and the next
        // entry starts fresh.
        QTest::keyClicks(box, QStringLiteral("4321"));
        s.clickDay(12);
        QCOMPARE(f->person.lastPrompt().text, QStringLiteral("Membership Number Not Found"));
        QVERIFY(box->text().isEmpty());
        QVERIFY(s.memberNumberTag().isEmpty());

        QTest::keyClicks(box, QStringLiteral("250"));
        // 10 and 11 July both lie before today, the 12th, yet the screen answers them with
        // different prompts.
        s.clickDay(10);
        QCOMPARE(f->person.lastPrompt().text, QStringLiteral("No Records Available"));
        s.clickDay(11);
        QCOMPARE(f->person.lastPrompt().text, QStringLiteral("Exceeds Allowed Lead Times"));
        // 20 July is today plus 8, one day past the default 7 lead days.
        s.clickDay(20);
        QCOMPARE(f->person.lastPrompt().text, QStringLiteral("Exceeds Allowed Lead Times"));
        // There are three beeps against five refusal prompts in all, so the two prompts about the
        // number did not beep.
        QCOMPARE(f->person.beeps(), 3);
        QCOMPARE(opened.count(), 0);

        // The number survives a refused choice: the next click uses it.
        const int prompts = f->person.prompts().size();
        // 19 July is exactly 12 plus 7, the last day allowed, so it opens with the 250 still held
        // and adds no prompt.
        s.clickDay(19);
        QCOMPARE(f->person.prompts().size(), prompts);
        QCOMPARE(opened.count(), 1);
        // The signal carries the day as a single number from makeDayNumber, and the reservation
        // screen is left on that same day.
        QCOMPARE(opened.at(0).at(0).toInt(), makeDayNumber(2012, 7, 19));
        QCOMPARE(s.reservationScreen()->day(), makeDayNumber(2012, 7, 19));
    }

    // With 60 lead days August opens. After the tee sheet is requested, the calendar goes back to
    // July rather than staying on the month that was clicked.
    void openingADayReturnsToTheCurrentMonth()
    {
        auto f = start(QStringLiteral("C"), QString(), 60);
        MainScreen& s = *f->main;
        QSignalSpy opened(&s, &MainScreen::teeSheetRequested);
        QTest::keyClick(&s, Qt::Key_F7);
        s.clickDay(3);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toInt(), makeDayNumber(2012, 8, 3));
        QCOMPARE(s.shownMonth(), 7);
    }

    // The typed-day box keeps digits only, so 2x0 reads as 20. Return then opens 20 July of the
    // shown month and empties the box; with 30 lead days, 12 plus 30 reaches well past the 20th.
    void typedDayOpensThatDay()
    {
        auto f = start(QStringLiteral("C"), QString(), 30);
        MainScreen& s = *f->main;
        QSignalSpy opened(&s, &MainScreen::teeSheetRequested);
        auto* entry = typedDayBox(s);
        QTest::keyClicks(entry, QStringLiteral("2x0"));
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toInt(), makeDayNumber(2012, 7, 20));
        QVERIFY(entry->text().isEmpty());
        // The tee sheet took the calendar's place; closing it brings the calendar back.
        QWidget* sheet = s.reservationScreen();
        QVERIFY(sheet && sheet->isVisible());
        QVERIFY(!s.isVisible());
        sheet->close();
        QVERIFY(s.isVisible());
        // A digit typed on a day button goes to the typed day.
        auto* day = dayButton(s, 4);
        day->setFocus();
        // Key_1 on the button captioned 5 lands in the typed-day box instead of pressing that
        // button, so the 1 and then the 4 make 14.
        QTest::keyClick(day, Qt::Key_1);
        QCOMPARE(entry->text(), QStringLiteral("1"));
        QTest::keyClick(entry, Qt::Key_4);
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(opened.count(), 2);
        QCOMPARE(opened.at(1).at(0).toInt(), makeDayNumber(2012, 7, 14));
        // A day the month does not have beeps.
        QTest::keyClicks(entry, QStringLiteral("35"));
        QTest::keyClick(entry, Qt::Key_Return);
        // The count stays at two, because July has no 35th.
        QCOMPARE(opened.count(), 2);
        QVERIFY(f->person.beeps() >= 2);
    }

    // A day button with the focus is pressed by Enter or Space, as any
    // button is; today's stands out from the rest of the month.
    void dayButtonPressedFromTheKeyboard_data()
    {
        // Each row reruns the test with one key, stored as an int to match the column type.
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void dayButtonPressedFromTheKeyboard()
    {
        QFETCH(int, key);
        auto f = start(QStringLiteral("C"), QString(), 30);
        MainScreen& s = *f->main;
        QSignalSpy opened(&s, &MainScreen::teeSheetRequested);
        // The buttons are found by caption, so the check holds whatever cell the 12th falls in.
        // The 13th is the neighbour that the font and colour are compared against.
        QPushButton* today = buttonOfDay(s, 12);
        QCOMPARE(today->toolTip(), QStringLiteral("Today"));
        QVERIFY(today->font().bold());
        QVERIFY(!buttonOfDay(s, 13)->font().bold());
        QVERIFY(today->palette().color(QPalette::Button) !=
                buttonOfDay(s, 13)->palette().color(QPalette::Button));
        QPushButton* day = buttonOfDay(s, 16);
        day->setFocus();
        // Qt::Key(key) turns the row's int back into the key that is clicked.
        QTest::keyClick(day, Qt::Key(key));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toInt(), makeDayNumber(2012, 7, 16));
        // Closed so that the calendar is shown again before F7 is sent to it.
        s.reservationScreen()->close();
        // Another month marks no day as today.
        QTest::keyClick(&s, Qt::Key_F7);
        // In August no button is bold, since today, 12 July, is not in the shown month.
        for (int i = 0; i < 37; ++i)
            QVERIFY(!dayButton(s, i)->font().bold());
    }

    // Member mode with an access code starts locked. The mnuMembers, mnuSetup and mnuBackup menus
    // and gtot are disabled, while mnuAccess, cmd5, the member box and the day buttons stay
    // usable.
    void memberEntryIsLockedUntilTheCodeIsGiven()
    {
        auto f = start(QStringLiteral("M"), QStringLiteral("4711"));
        MainScreen& s = *f->main;
        QVERIFY(s.isLocked());
        QVERIFY(!child<QMenu>(s, QStringLiteral("mnuMembers"))->isEnabled());
        QVERIFY(!child<QMenu>(s, QStringLiteral("mnuSetup"))->isEnabled());
        QVERIFY(!child<QMenu>(s, QStringLiteral("mnuBackup"))->isEnabled());
        QVERIFY(!exitItem(s)->isEnabled());
        QVERIFY(accessItem(s)->isVisible());
        QVERIFY(accessItem(s)->isEnabled());
        QVERIFY(accessButton(s)->isEnabled());
        QVERIFY(child<QWidget>(s, QStringLiteral("Text2"))->isEnabled());
        QVERIFY(child<QWidget>(s, QStringLiteral("cmd2_3"))->isEnabled());

        // A wrong code: told so, box emptied, still locked.
        QTest::mouseClick(accessButton(s), Qt::LeftButton);
        // The dialog is found as a child named keyc, so it is parented to the screen.
        auto* dialog = s.findChild<QDialog*>(QStringLiteral("keyc"));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Enter Access Code"));
        auto* code = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
        QTest::keyClicks(code, QStringLiteral("4712"));
        // The code box echoes one star per character typed.
        QCOMPARE(code->text(), QStringLiteral("****"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmd2")), Qt::LeftButton);
        QCOMPARE(f->person.lastPrompt().text, QStringLiteral("Wrong Password. Please Try Again"));
        QVERIFY(code->text().isEmpty());
        QVERIFY(s.isLocked());

        // The right code unlocks and closes the dialog.
        QTest::keyClicks(code, QStringLiteral("4711"));
        // Return in the code box submits the code just as clicking cmd2 does.
        QTest::keyClick(code, Qt::Key_Return);
        QVERIFY(!s.isLocked());
        QVERIFY(exitItem(s)->isEnabled());
        QVERIFY(child<QMenu>(s, QStringLiteral("mnuMembers"))->isEnabled());
        // QTRY_VERIFY keeps processing events while it polls, since the dialog may leave the
        // object tree only after the key press has returned.
        QTRY_VERIFY(!s.findChild<QDialog*>(QStringLiteral("keyc")));
    }

    // Both sides are trimmed and upper-cased before they are compared, so " ab12 " equals "AB12
    // ", but a missing character still makes them differ.
    void codesCompareTrimmedAndInUpperCase()
    {
        QVERIFY(AccessCodeDialog::matches(QStringLiteral(" ab12 "), QStringLiteral("AB12    ")));
        QVERIFY(!AccessCodeDialog::matches(QStringLiteral("AB1"), QStringLiteral("AB12")));
    }

    // Entry mode C with no code is unlocked from the start. Submitting an empty entry matches the
    // empty stored code and raises no prompt.
    void operatorEntryNeverLocksAndHidesAccess()
    {
        auto f = start(QStringLiteral("C"));
        MainScreen& s = *f->main;
        QVERIFY(!s.isLocked());
        QVERIFY(!accessItem(s)->isVisible());
        QVERIFY(exitItem(s)->isEnabled());
        // The access button still opens the dialog; an empty entry then unlocks.
        QTest::mouseClick(accessButton(s), Qt::LeftButton);
        auto* dialog = s.findChild<QDialog*>(QStringLiteral("keyc"));
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmd2")), Qt::LeftButton);
        QVERIFY(f->person.prompts().isEmpty());
        QVERIFY(!s.isLocked());
    }

    // Closing the window ends the program even while it is locked: memberCount drops to 0 and no
    // prompt asks for the code.
    void closeBoxEndsTheProgramEvenWhenLocked()
    {
        auto f = start(QStringLiteral("M"), QStringLiteral("4711"));
        MainScreen& s = *f->main;
        QVERIFY(s.isLocked());
        QVERIFY(f->files.memberCount() > 0);
        s.close();
        QVERIFY(!s.isVisible());
        QCOMPARE(f->files.memberCount(), 0); // every file closed
        QVERIFY(f->person.prompts().isEmpty());
    }

    // Triggering gtot with station set to 1 hides the screen, leaves memberCount at 0 and raises
    // no prompt.
    void exitEndsThroughEndProgram()
    {
        auto f = start(QStringLiteral("C"));
        MainScreen& s = *f->main;
        SettingsRecord& settings = f->files.settings();
        settings.station = 1;
        exitItem(s)->trigger();
        QVERIFY(!s.isVisible());
        QCOMPARE(f->files.memberCount(), 0);
        QVERIFY(f->person.prompts().isEmpty());
    }

    // Builds the fixture by hand with a host directory that does not exist and no members, then
    // checks that load reports the path and still fills the labels.
    void wrongPathIsShownAndTheScreenOpensAnyway()
    {
        Fixture f;
        f.settings = SettingsRecord();
        f.settings.hostDirectory = QStringLiteral("no-such-folder\\");
        f.settings.courseName1 = QStringLiteral("North");
        f.members.clear();
        f.write();
        ScriptedToolkit& person = f.person;
        // The screen is constructed on the stack and never shown; load alone raises the warning
        // and sets pan4.
        MainScreen screen(f.files);
        screen.load(f.folder.path());
        // Exactly one prompt is raised, as a warning titled Attention.
        QCOMPARE(person.promptTexts(),
                 QStringList{QStringLiteral("Wrong Path! Enter New Path in Default Settings")});
        QCOMPARE(person.lastPrompt().icon, Toolkit::Icon::Warning);
        QCOMPARE(person.lastPrompt().title, QStringLiteral("Attention"));
        QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("pan4"))->text(), QStringLiteral("North"));
    }

    // Member mode with hideDesktop makes load enter kiosk mode, full screen and on top. endProgram
    // leaves kiosk mode and drops the stays-on-top flag.
    void kioskRunsFullScreenAndEndsRestored()
    {
        auto f = std::make_unique<Fixture>();
        f->settings = SettingsRecord();
        f->settings.entryMode.set(EntryMode::Member);
        f->settings.hideDesktop.set(true);
        f->members.clear();
        f->write();
        f->main = std::make_unique<MainScreen>(f->files);
        f->main->load(f->folder.path());
        MainScreen& screen = *f->main;
        QVERIFY(screen.isKiosk());
        QVERIFY(screen.windowState() & Qt::WindowFullScreen);
        QVERIFY(screen.windowFlags() & Qt::WindowStaysOnTopHint);
        screen.endProgram();
        QVERIFY(!screen.isKiosk());
        QVERIFY(!(screen.windowFlags() & Qt::WindowStaysOnTopHint));
    }

    // The calendar's and the access code's own message boxes, answered at the
    // real desktop: each belongs to the screen that asked and shows its whole
    // title, and the program runs on.
    void realBoxesOnTheCalendar()
    {
        // Uses real boxes, the code 1234 and no member number, so the day click and the wrong code
        // 99 each raise a real box while runInEventLoop spins.
        auto f = start(QStringLiteral("M"), QStringLiteral("1234"), 7, true);
        MainScreen& s = *f->main;
        RealPrompts& person = f->real();
        // A QPointer, so the later comparison reads null rather than a dangling address if the
        // dialog has been destroyed.
        QPointer<QWidget> dialog;
        const int exitCode = RealPrompts::runInEventLoop([&] {
            s.clickDay(14); // no member number typed
            QTest::mouseClick(accessButton(s), Qt::LeftButton);
            dialog = s.findChild<QWidget*>(QStringLiteral("keyc"));
            QVERIFY(dialog);
            // widthForTitle gives the width the dialog's title needs, and the dialog must be at
            // least that wide.
            QVERIFY(dialog->width() >= widthForTitle(*dialog, dialog->windowTitle()));
            auto* code = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
            QTest::keyClicks(code, QStringLiteral("99"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmd2")), Qt::LeftButton);
        });
        // kStillRunning confirms that the two boxes did not end the program.
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(person.texts(), QStringList({QStringLiteral("Enter Your Membership Number"),
                                              QStringLiteral("Wrong Password. Please Try Again")}));
        // The membership box is owned by the screen and the wrong-code box by the access dialog.
        // Each box is window-modal and keeps a non-negative titleRoom.
        QCOMPARE(person.seen().at(0).owner.data(), static_cast<QWidget*>(&s));
        QCOMPARE(person.seen().at(1).owner.data(), dialog.data());
        for (const RealPrompts::Seen& box : person.seen()) {
            QCOMPARE(box.modality, Qt::WindowModal);
            QVERIFY(box.titleRoom >= 0);
        }
        QVERIFY(s.isVisible());
        QVERIFY(s.isLocked());
    }

    // However small the window is made, the week's header stays above the
    // first row of days and the club's name is shown whole.
    void smallestSizeKeepsHeaderAndName()
    {
        auto f = start(QStringLiteral("C"));
        MainScreen& s = *f->main;
        SettingsRecord& settings = f->files.settings();
        settings.clubName = QStringLiteral("ROYAL AND ANCIENT PINE HOLLOW COUNTRY CLUB");
        // The long name is set after the screen has started, so applySettingsToScreen is called to
        // bring it into pan3.
        s.applySettingsToScreen();
        // A 10 by 10 request asks for less than the layout can give. qWait lets the resize and the
        // relayout run before anything is measured.
        s.resize(10, 10);
        QTest::qWait(20);
        QWidget* calendar = child(s, QStringLiteral("pxcal"));
        // This is the header's line height in 9-point bold Liberation Mono; cmd2_0 must start at
        // least three such lines down.
        const QFont header(QStringLiteral("Liberation Mono"), 9, QFont::Bold);
        const int lines = QFontMetrics(header).height();
        QVERIFY(child(s, QStringLiteral("cmd2_0"))->geometry().top() >= 3 * lines);
        QVERIFY(calendar->isVisible());
        auto* club = child<QLabel>(s, QStringLiteral("pan3"));
        // The club name's pixel width in pan3's own font must fit within the label's width.
        QVERIFY(club->fontMetrics().horizontalAdvance(club->text()) <= club->width());
    }

    // A member added at the desk books at the kiosk at once.
    void memberAddedAtTheDeskIdentifiesAtTheKiosk()
    {
        // A second FileSet opens the same folder as the desk would and adds 4321 there. The kiosk
        // screen, whose files are already open, must find that member on the next click without
        // raising any prompt.
        auto f = start(QStringLiteral("M"));
        MainScreen& s = *f->main;
        FileSet desk;
        f->folder.open(desk);
        addMemberOf(desk, TestClub::member(4321, QStringLiteral("DAVIS"), QStringLiteral("ROY")));
        QTest::keyClicks(memberNumberBox(s), QStringLiteral("4321"));
        s.clickDay(13);
        // On failure, the message lists the prompts joined with slashes.
        QVERIFY2(f->person.prompts().isEmpty(), qPrintable(f->person.promptTexts().join(u'/')));
        QVERIFY(s.reservationScreen());
        // memberCode is a qint16, so the member number is compared as one.
        QCOMPARE(s.reservationScreen()->memberCode(), qint16(4321));
    }

    // Lead days are calendar days, across month and year ends: from the
    // real calendar, with F7 to the next month, clicks on the day buttons
    // and the real boxes.
    void leadDaysReachIntoTheNextMonth_data()
    {
        // Each row gives a December today, the lead days and the January days expected to open,
        // followed by the first January day that is refused.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("maxLead");
        QTest::addColumn<QList<int>>("opening"); // days of January that open
        QTest::addColumn<int>("refused");        // the first one beyond
        // 13 December plus 30 days is 12 January, so the 7th and the 12th open and the 13th is
        // refused.
        QTest::newRow("13 Dec + 30") << QDate(2026, 12, 13) << 30 << QList<int>{7, 12} << 13;
        // 28 December plus 7 days is 4 January, across the year end, so the 1st and the 4th open
        // and the 5th is refused.
        QTest::newRow("28 Dec + 7") << QDate(2026, 12, 28) << 7 << QList<int>{1, 4} << 5;
    }
    void leadDaysReachIntoTheNextMonth()
    {
        QFETCH(QDate, today);
        QFETCH(int, maxLead);
        QFETCH(QList<int>, opening);
        QFETCH(int, refused);
        // Set before start, so the screen opens on that December; cleanup clears the date
        // afterwards.
        Clock::setFixedDate(today);
        auto f = start(QStringLiteral("C"), QString(), maxLead, true);
        MainScreen& s = *f->main;
        RealPrompts& person = f->real();
        QSignalSpy opened(&s, &MainScreen::teeSheetRequested);
        const int exitCode = RealPrompts::runInEventLoop([&] {
            for (const int day : opening + QList<int>{refused}) {
                // An opened day brings the calendar back to December.
                QApplication::setActiveWindow(&s);
                // The screen is made active first, so that after a tee sheet closes the F7 reaches
                // the calendar again.
                if (s.shownMonth() == 12)
                    QTest::keyClick(&s, Qt::Key_F7);
                QCOMPARE(s.shownMonth(), 1);
                QTest::mouseClick(buttonOfDay(s, day), Qt::LeftButton);
                // Only an allowed day leaves a tee sheet. It is closed, and QTRY_VERIFY waits
                // until the screen is visible again before the next day is tried.
                if (s.reservationScreen()) {
                    s.reservationScreen()->close();
                    QTRY_VERIFY(s.isVisible());
                }
            }
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        // The refused day is clicked last, so every opened day comes before it and it raises the
        // only box.
        QCOMPARE(opened.count(), opening.size());
        // January 2027 follows December 2026, hence the year passed to makeDayNumber.
        for (qsizetype i = 0; i < opening.size(); ++i)
            QCOMPARE(opened.at(i).at(0).toInt(), makeDayNumber(2027, 1, opening.at(i)));
        QCOMPARE(person.texts(), QStringList{QStringLiteral("Exceeds Allowed Lead Times")});
        // The one refusal box is owned by the screen.
        QCOMPARE(person.seen().first().owner.data(), static_cast<QWidget*>(&s));
    }

    // A new club gives its name with one Enter, and is told once where the
    // courses' times and lead days are set; the second start says nothing.
    void newClubIsToldWhereItsRulesAreSet()
    {
        // One TestClub folder is loaded twice, each time by a fresh FileSet and MainScreen, so the
        // second start sees what the first one saved.
        TestClub club;
        RealPrompts person;
        // This is the text the new club is expected to be told, once.
        const QStringList told = {newClubNextStep()};
        for (int start = 1; start <= 2; ++start) {
            FileSet files;
            MainScreen main(files);
            const int exitCode = RealPrompts::runInEventLoop([&] {
                main.load(club.path());
                main.show();
                QTest::qWait(50);
                // cnm appears only on the first start. On the second start the test checks that it
                // is absent and returns early.
                auto* dialog = main.findChild<QDialog*>(QStringLiteral("cnm"));
                QCOMPARE(dialog != nullptr, start == 1);
                if (!dialog)
                    return;
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("txtClubName"));
                // The name is typed in lower case, but pan3 later shows PINE HOLLOW.
                QTest::keyClicks(name, QStringLiteral("pine hollow"));
                QTest::keyClick(name, Qt::Key_Return);
                QTRY_VERIFY(!main.findChild<QDialog*>(QStringLiteral("cnm")));
                // The next-step box comes after the name dialog has closed, so QTRY_COMPARE waits
                // for it.
                QTRY_COMPARE(person.texts(), told);
                // Until the lead days are set, tomorrow is refused, as told.
                QApplication::setActiveWindow(&main);
                // Tomorrow is 13 July 2012 by the fixed clock, and it is refused because no lead
                // days have been set yet.
                QTest::mouseClick(buttonOfDay(main, 13), Qt::LeftButton);
            });
            QCOMPARE(exitCode, RealPrompts::kStillRunning);
            QCOMPARE(child<QLabel>(main, QStringLiteral("pan3"))->text(), QStringLiteral("PINE HOLLOW"));
            // Ends each pass's screen before its FileSet goes out of scope at the end of the loop
            // body.
            main.endProgram();
        }
        // Over both starts, the next-step text appears once, followed by one lead-time refusal
        // from the first start only, since the second start returns before it clicks.
        QCOMPARE(person.texts(), told + QStringList{QStringLiteral("Exceeds Allowed Lead Times")});
        // The first box, the next-step one, is an information box.
        QCOMPARE(person.seen().first().icon, QMessageBox::Information);
    }
};

// QTEST_MAIN builds the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(TestMainScreen)
#include "tst_mainscreen.moc"
