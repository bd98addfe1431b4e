/*
 * Drives TeeTimeDefaultsScreen through a ScreenFixture as a person would, by typing, tabbing,
 * leaving boxes, clicking and moving the mouse. It checks what the screen shows, the prompts the
 * fixture's person saw and the settings file's raw bytes. Fixture finds each control by object
 * name, and open() starts a fresh club with course names, help prompts on and no members before
 * showing the screen. init fixes the clock to one date and cleanup clears it. Course 1's block
 * starts at 72: start at 74, end at 76, minimum lead at 78, days at 80, maximum lead at 87,
 * interval at 93 and further flags at 97.
 */
#include "data/clock.h"
#include "data/fileset.h"
#include "mainscreen/mainscreen.h"
#include "settings/teetimedefaults.h"
#include "settings/teetimedefaultsscreen.h"
#include "settingsbytes.h"
#include "support/memorycredentialstore.h"
#include "support/screenfixture.h"
#include "ui/application.h"
#include "ui/statustips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace SettingsBytes;

// The tee-time defaults screen driven as a person would.
class TestTeeTimeDefaultsScreen : public QObject
{
    Q_OBJECT

private:
    // Named accessors over the fixture's control lookup, so the tests read by meaning rather than
    // by the screen's object names.
    struct Fixture : ScreenFixture<TeeTimeDefaultsScreen>
    {
        QString settingsPath() const { return folder.filePath(FileSet::kSettingsFile); }
        // The controls by what they hold.
        QComboBox* courseList() const { return control<QComboBox>("Combo1"); }
        // Text1_0 to Text1_8 follow the same order as the boxes() list.
        QLineEdit* minLeadBox() const { return control("Text1_0"); }
        QLineEdit* maxLeadBox() const { return control("Text1_1"); }
        QLineEdit* intervalBox() const { return control("Text1_2"); }
        QLineEdit* guestBox() const { return control("Text1_3"); }
        QLineEdit* twosomesAmBox() const { return control("Text1_4"); }
        QLineEdit* twosomesPmBox() const { return control("Text1_5"); }
        QLineEdit* cartsBox() const { return control("Text1_6"); }
        QLineEdit* startBox() const { return control("Text1_7"); }
        QLineEdit* endBox() const { return control("Text1_8"); }
        QLabel* twosomesLabel() const { return control<QLabel>("lblTwosomes"); }
        QLabel* cartsLabel() const { return control<QLabel>("lblCarts"); }
        // chk1_2 and chk1_3 have no accessor. The tips rows show they are the singles and the
        // random-shown boxes.
        QCheckBox* alternateCheck() const { return control<QCheckBox>("chk1_0"); }
        QCheckBox* namesCheck() const { return control<QCheckBox>("chk1_1"); }
        QCheckBox* twosomesCheck() const { return control<QCheckBox>("chk1_4"); }
        QCheckBox* cartsCheck() const { return control<QCheckBox>("chk1_5"); }
        QCheckBox* randomDayCheck(int day) const
        {
            // Looked up directly because the name is built from the day number, 0 to 6.
            return screen->findChild<QCheckBox*>(QStringLiteral("chk2_%1").arg(day));
        }
        QPushButton* saveButton() const { return control<QPushButton>("Cmd1"); }
        QPushButton* exitButton() const { return control<QPushButton>("Cmd2"); }
        QList<QLineEdit*> boxes() const
        {
            return {minLeadBox(),    maxLeadBox(), intervalBox(), guestBox(), twosomesAmBox(),
                    twosomesPmBox(), cartsBox(),   startBox(),    endBox()};
        }
        QList<QCheckBox*> checks() const
        {
            // Thirteen check boxes: chk1_0 to chk1_5, then the seven day boxes chk2_0 to chk2_6.
            QList<QCheckBox*> all;
            for (int i = 0; i < 6; ++i)
                all << screen->findChild<QCheckBox*>(QStringLiteral("chk1_%1").arg(i));
            for (int day = 0; day < 7; ++day)
                all << randomDayCheck(day);
            return all;
        }

        // Choosing a course in the selector, as the mouse does.
        void chooseCourse(int course) const
        {
            // setCurrentIndex alone does not emit QComboBox::activated, which fires only for a
            // user's choice. The signal is therefore emitted by hand to reach the screen as a
            // mouse pick would.
            courseList()->setCurrentIndex(course - 1);
            emit courseList()->activated(course - 1);
        }
    };

    // A club after its first start, with its course names set.
    static std::unique_ptr<Fixture> open(bool realBoxes = false,
                                         const QString& course1 = QStringLiteral("NORTH"),
                                         const QString& course2 = QStringLiteral("SOUTH"))
    {
        auto f = std::make_unique<Fixture>();
        // With real boxes, prompts go through RealPrompts, which realBoxesLeaveTheProgramRunning
        // reads back.
        if (realBoxes)
            f->useRealBoxes();
        // A default record stands for the first start; only the course names and help prompts are
        // set on it.
        f->settings = SettingsRecord();
        f->settings.courseName1 = course1;
        f->settings.courseName2 = course2;
        f->settings.helpPrompts.set(true);
        f->members.clear(); // the first start: the guest member and its number
        f->open();
        f->show(new TeeTimeDefaultsScreen(f->files));
        return f;
    }

private slots:
    void initTestCase() { applyApplicationSettings(); }
    // A fixed date keeps the screen's time-dependent text the same on every run. cleanup passes an
    // invalid QDate to undo it.
    void init() { Clock::setFixedDate(QDate(2012, 7, 12)); }
    void cleanup() { Clock::setFixedDate(QDate()); }

    // The selector trims each name and adds one trailing space: "NORTH   " becomes "NORTH " and "
    // SOUTH" becomes "SOUTH ". Empty names fall back to "Course 1 " and "Course 2 ".
    void courseSelectorNamesBothCourses_data()
    {
        QTest::addColumn<QString>("course1");
        QTest::addColumn<QString>("course2");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::newRow("names") << "NORTH   "
                               << "  SOUTH"
                               << "NORTH "
                               << "SOUTH ";
        QTest::newRow("no names yet") << ""
                                      << ""
                                      << "Course 1 "
                                      << "Course 2 ";
    }
    void courseSelectorNamesBothCourses()
    {
        QFETCH(QString, course1);
        QFETCH(QString, course2);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        auto f = open(false, course1, course2);
        // The object name and the exact title, trailing space included, are checked because the
        // main screen finds the window by "tup".
        QCOMPARE(f->screen->objectName(), QStringLiteral("tup"));
        QCOMPARE(f->screen->windowTitle(), QStringLiteral("Tee -Time Reservation Default Settings "));
        QCOMPARE(f->courseList()->count(), 2);
        QCOMPARE(f->courseList()->itemText(0), line1);
        QCOMPARE(f->courseList()->itemText(1), line2);
        QCOMPARE(f->courseList()->currentIndex(), 0);
        // course() counts from 1 while the selector's index counts from 0.
        QCOMPARE(f->screen->course(), 1);
    }

    // A new club: empty boxes but 7.5 and 999, nothing ticked, the twosome
    // and cart boxes hidden; saved at once, 06:00 to 17:59 every 7.5 minutes.
    void firstStartAndItsSave()
    {
        auto f = open();
        for (QLineEdit* box : f->boxes()) {
            if (box == f->intervalBox())
                QCOMPARE(box->text(), QStringLiteral("7.5"));
            else if (box == f->guestBox())
                QCOMPARE(box->text(), QStringLiteral("999"));
            else if (box == f->minLeadBox() || box == f->maxLeadBox())
                QCOMPARE(box->text(), QStringLiteral("0")); // a lead of 0 days is a rule
            else
                QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        }
        for (QCheckBox* check : f->checks())
            QVERIFY2(!check->isChecked(), qPrintable(check->objectName()));
        // With twosomes and carts unticked, their labels and boxes start hidden.
        for (QWidget* hidden :
             {static_cast<QWidget*>(f->twosomesLabel()), static_cast<QWidget*>(f->twosomesAmBox()),
              static_cast<QWidget*>(f->twosomesPmBox()), static_cast<QWidget*>(f->cartsLabel()),
              static_cast<QWidget*>(f->cartsBox())})
            QVERIFY(!hidden->isVisible());

        // Saving the untouched form gives no prompt. Empty start and end are accepted and stored
        // as 360 and 1079 minutes.
        f->click(f->saveButton());
        QVERIFY(f->person.prompts().isEmpty());
        const QByteArray bytes = read(f->settingsPath());
        QCOMPARE(i16At(bytes, 74), qint16(360));
        QCOMPARE(i16At(bytes, 76), qint16(1079));
        QCOMPARE(f32At(bytes, 93), 7.5f);
        // All six flags stay "N": two at 72 and four at 97, and the days stay "I".
        QCOMPARE(textAt(bytes, 72, 2), QByteArray("NN"));
        QCOMPARE(textAt(bytes, 80, 7), QByteArray("IIIIIII"));
        QCOMPARE(textAt(bytes, 97, 4), QByteArray("NNNN"));
        // The saved hours are what the screen shows now.
        QCOMPARE(f->startBox()->text(), QStringLiteral("06:00"));
        QCOMPARE(f->endBox()->text(), QStringLiteral("17:59"));
        // Saved: leaving asks nothing.
        f->click(f->exitButton());
        // The screen pointer clears only once the window is gone, so QTRY waits for it.
        QTRY_VERIFY(!f->screen);
        QVERIFY(f->person.prompts().isEmpty());
    }

    // Fills every kind of box on course 1 and saves. Switching courses then shows each course is
    // loaded from the record rather than keeping what was typed.
    void eachCourseShowsItsOwnRules()
    {
        auto f = open();
        f->type(f->startBox(), QStringLiteral("0700"));
        f->type(f->endBox(), QStringLiteral("1830"));
        f->type(f->intervalBox(), QStringLiteral("8"));
        f->type(f->minLeadBox(), QStringLiteral("1"));
        f->type(f->maxLeadBox(), QStringLiteral("10"));
        f->click(f->twosomesCheck());
        f->type(f->twosomesAmBox(), QStringLiteral("2"));
        f->type(f->twosomesPmBox(), QStringLiteral("4"));
        f->click(f->cartsCheck());
        f->type(f->cartsBox(), QStringLiteral("30"));
        f->click(f->namesCheck());
        f->click(f->randomDayCheck(6));
        f->click(f->saveButton());
        QVERIFY(f->person.prompts().isEmpty());

        // Course 2 was never saved: empty boxes and cleared check boxes.
        f->chooseCourse(2);
        QCOMPARE(f->screen->course(), 2);
        for (QLineEdit* box : f->boxes()) {
            if (box == f->minLeadBox() || box == f->maxLeadBox())
                QCOMPARE(box->text(), QStringLiteral("0"));
            else if (box != f->intervalBox() && box != f->guestBox())
                QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        }
        QCOMPARE(f->intervalBox()->text(), QStringLiteral("7.5"));
        for (QCheckBox* check : f->checks())
            QVERIFY2(!check->isChecked(), qPrintable(check->objectName()));
        QVERIFY(!f->cartsBox()->isVisible());

        // Back to course 1: what was saved.
        f->chooseCourse(1);
        // Course 1 comes back from the record, its times with a colon and its interval as "8"
        // without a decimal.
        QCOMPARE(f->startBox()->text(), QStringLiteral("07:00"));
        QCOMPARE(f->endBox()->text(), QStringLiteral("18:30"));
        QCOMPARE(f->intervalBox()->text(), QStringLiteral("8"));
        QCOMPARE(f->maxLeadBox()->text(), QStringLiteral("10"));
        QCOMPARE(f->twosomesPmBox()->text(), QStringLiteral("4"));
        QCOMPARE(f->cartsBox()->text(), QStringLiteral("30"));
        // The twosome and cart boxes show again because their ticks were saved.
        QVERIFY(f->twosomesAmBox()->isVisible());
        QVERIFY(f->cartsBox()->isVisible());
        QVERIFY(f->namesCheck()->isChecked());
        QVERIFY(f->randomDayCheck(6)->isChecked());
        QVERIFY(!f->randomDayCheck(0)->isChecked());
        const QByteArray bytes = read(f->settingsPath());
        QCOMPARE(i16At(bytes, 107), qint16(0)); // course 2 untouched
    }

    // Each check box shows and hides only its own label and boxes; unticking twosomes leaves the
    // carts box shown.
    void checkBoxesShowTheirBoxes()
    {
        auto f = open();
        f->click(f->twosomesCheck());
        QVERIFY(f->twosomesLabel()->isVisible());
        QCOMPARE(f->twosomesLabel()->text(), QStringLiteral("Number  Allowed AM/PM"));
        QVERIFY(f->twosomesAmBox()->isVisible());
        QVERIFY(f->twosomesPmBox()->isVisible());
        QVERIFY(!f->cartsBox()->isVisible());
        f->click(f->cartsCheck());
        QVERIFY(f->cartsLabel()->isVisible());
        QCOMPARE(f->cartsLabel()->text(), QStringLiteral("Number Available"));
        QVERIFY(f->cartsBox()->isVisible());
        f->click(f->twosomesCheck());
        QVERIFY(!f->twosomesAmBox()->isVisible());
        QVERIFY(!f->twosomesLabel()->isVisible());
        // Captions are shown whole.
        for (QLabel* label : f->screen->findChildren<QLabel*>()) {
            // Every non-empty caption must fit its label's width in the current font, and each
            // check box's size hint its width, so no text is cut.
            if (!label->text().isEmpty())
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->text()));
        }
        for (QCheckBox* check : f->checks())
            QVERIFY2(check->sizeHint().width() <= check->width(), qPrintable(check->text()));
    }

    // Leaving a start or end box normalises it as normaliseTimeEntry does, with an empty box
    // becoming 00:00, and a refused time is left as typed. "7a3b0" shows the key filter dropping
    // the letters, leaving 730, which becomes 07:30.
    void startAndEndAreNormalisedWhenLeft_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("730") << "730"
                             << "07:30" << false;
        QTest::newRow("empty") << ""
                               << "00:00" << false;
        QTest::newRow("1530") << "1530"
                              << "15:30" << false;
        QTest::newRow("2400") << "2400"
                              << "24:00" << false;
        QTest::newRow("2575") << "2575"
                              << "2575" << true;
        QTest::newRow("9999") << "9999"
                              << "9999" << true;
        QTest::newRow("letters swallowed") << "7a3b0"
                                           << "07:30" << false;
    }
    void startAndEndAreNormalisedWhenLeft()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        auto f = open();
        for (QLineEdit* box : {f->startBox(), f->endBox()}) {
            // The prompts are cleared for each box so that each box's own prompts are counted.
            f->person.clear();
            f->type(box, typed);
            f->leave(box);
            // The short wait lets the handling after the focus leaves run before the text is read.
            QTest::qWait(10);
            QCOMPARE(box->text(), shown);
            if (refused) {
                // A refusal prompt titled Attention brings the focus back to the box. The box is
                // then cleared so its wrong time does not interfere while the end box is tried.
                QTRY_COMPARE(f->person.promptTexts(), QStringList{timeEntryRefusal()});
                QCOMPARE(f->person.lastPrompt().title, QStringLiteral("Attention"));
                QTRY_VERIFY(box->hasFocus());
                box->clear();
            } else {
                QVERIFY(f->person.prompts().isEmpty());
            }
        }
    }

    // A wrong time is told once per click elsewhere, and the focus comes
    // back to its box, wherever the click went.
    void wrongTimeIsToldOnceWhenClickingAway()
    {
        auto f = open();
        f->type(f->startBox(), QStringLiteral("2575"));
        QVERIFY(f->startBox()->hasFocus());
        f->click(f->namesCheck());
        QTRY_COMPARE(f->person.prompts().size(), 1);
        // After the first prompt, a pause and a second count show that no further prompt follows
        // as the focus comes back.
        QTest::qWait(100);
        QCOMPARE(f->person.prompts().size(), 1);
        QTRY_VERIFY(f->startBox()->hasFocus());
        // The wrong text is selected, so typing replaces it: 0700 gives 07:00, not 25750700.
        QCOMPARE(f->startBox()->selectedText(), QStringLiteral("2575"));
        // Put right, the box lets the user go.
        QTest::keyClicks(f->startBox(), QStringLiteral("0700"));
        // Once the time is good, clicking away raises no new prompt and the box shows its
        // normalised text.
        f->click(f->namesCheck());
        QTest::qWait(50);
        QCOMPARE(f->person.prompts().size(), 1);
        QCOMPARE(f->startBox()->text(), QStringLiteral("07:00"));
    }

    // Count boxes keep only digits ("1x.-4" gives "14"). The interval box keeps digits and a point
    // ("7a.5" gives "7.5"). The guest box drops the minus sign. Dropped keys beep, at least four
    // of the five here.
    void keyFilters()
    {
        auto f = open();
        f->type(f->minLeadBox(), QStringLiteral("1x.-4"));
        QCOMPARE(f->minLeadBox()->text(), QStringLiteral("14"));
        f->type(f->intervalBox(), QStringLiteral("7a.5"));
        QCOMPARE(f->intervalBox()->text(), QStringLiteral("7.5"));
        f->type(f->guestBox(), QStringLiteral("9-9"));
        QCOMPARE(f->guestBox()->text(), QStringLiteral("99"));
        QVERIFY(f->person.beeps() >= 4);
    }

    // The rules typed from the keyboard as a person types them, Tab from box
    // to box: every box is left by its Tab, the interval's too, and saved.
    void rulesTypedWithTab()
    {
        auto f = open();
        f->minLeadBox()->setFocus();
        QTRY_VERIFY(f->minLeadBox()->hasFocus());
        // In tab order from the minimum lead: minimum lead, maximum lead, interval, guest, start,
        // end. The hidden twosome and cart boxes are passed over, and the Tab from end lands on
        // the alternate check box.
        const QStringList typed = {"1", "14", "8", "999", "0630", "1800"};
        for (const QString& text : typed) {
            QWidget* box = QApplication::focusWidget();
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Tab);
            QTest::qWait(1);
            // Each Tab must move the focus, so no box keeps it over a refusal, the interval box
            // included.
            QVERIFY2(QApplication::focusWidget() != box, qPrintable(box->objectName()));
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->alternateCheck()));
        // No beep: every key typed was allowed in its box.
        QCOMPARE(f->person.beeps(), 0);
        // Tab selects what a box holds: what is typed replaces it.
        QCOMPARE(f->intervalBox()->text(), QStringLiteral("8"));
        f->click(f->saveButton());
        QVERIFY(f->person.prompts().isEmpty());
        const QByteArray bytes = read(f->settingsPath());
        // 14 is the maximum lead at 87, 8 the interval at 93, and 0630 and 1800 are 390 and 1080
        // minutes.
        QCOMPARE(i16At(bytes, 87), qint16(14));
        QCOMPARE(f32At(bytes, 93), 8.0f);
        QCOMPARE(i16At(bytes, 74), qint16(390));
        QCOMPARE(i16At(bytes, 76), qint16(1080));
        // The save is seen, and so is where the sheet begins: 06:30 is not a
        // whole number of 8-minute rows from midnight.
        QVERIFY(f->control<QLabel>("Panel3D1")->text().startsWith(QStringLiteral(" Saved at ")));
        // 06:30 is 390 minutes and 390/8 = 48.75 rows, so the first whole row is 49*8 = 392
        // minutes, shown as 06:32.
        QCOMPARE(f->control<QLabel>("lblFirstTee")->text(),
                 QStringLiteral("First tee time 06:32 (rows are every 8 minutes from 00:00)"));
        // A lead of 0 days comes back as 0.
        f->minLeadBox()->selectAll();
        QTest::keyClicks(f->minLeadBox(), QStringLiteral("0"));
        f->click(f->saveButton());
        // Offset 78 is course 1's minimum lead.
        QCOMPARE(i16At(read(f->settingsPath()), 78), qint16(0));
        QCOMPARE(f->minLeadBox()->text(), QStringLiteral("0"));
    }

    // Numbers the record cannot hold are refused with a message, on their
    // box, and nothing is written.
    void badEntriesAreRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("minimum lead") << "Text1_0"
                                      << "40000" << numberEntryRefusal();
        QTest::newRow("guest entry") << "Text1_3"
                                     << "99999" << numberEntryRefusal();
        // The carts box is unticked and hidden, yet its text is still read and can refuse the
        // save.
        QTest::newRow("carts, hidden box") << "Text1_6"
                                           << "50000" << numberEntryRefusal();
        QTest::newRow("interval 0.5") << "Text1_2"
                                      << "0.5" << intervalEntryRefusal();
        QTest::newRow("interval huge") << "Text1_2"
                                       << "99999" << intervalEntryRefusal();
        QTest::newRow("interval signs") << "Text1_2"
                                        << "-7-" << intervalEntryRefusal();
    }
    void badEntriesAreRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto f = open();
        const QByteArray before = read(f->settingsPath());
        auto* target = f->screen->findChild<QLineEdit*>(box);
        QVERIFY(target);
        f->type(target, typed);
        f->click(f->saveButton());
        // Exactly one prompt, with the message for that kind of box.
        QCOMPARE(f->person.promptTexts(), QStringList{message});
        QCOMPARE(read(f->settingsPath()), before);
        // The refused box is shown and given the focus, even the hidden carts box.
        QVERIFY(target->isVisible());
        QVERIFY(target->hasFocus());
    }

    // Status tips by control name, each with a leading space. The exit button has none, so its row
    // expects an empty panel.
    void tipsFollowTheMouse_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("tip");
        QTest::newRow("random sort frame") << "fraRandomSort"
                                           << " Select days for randomly selecting all tee-times";
        QTest::newRow("a day") << "chk2_3"
                               << " Select days for randomly selecting all tee-times";
        QTest::newRow("minimum lead") << "Text1_0"
                                      << " Minimum number of days prior that a tee-time may be entered";
        QTest::newRow("maximum lead") << "Text1_1"
                                      << " Maximum number of days prior that a tee-time may be entered";
        QTest::newRow("interval") << "Text1_2"
                                  << " Defaults to 7.5";
        QTest::newRow("guest") << "Text1_3"
                               << " Code required to enter times for green-fee players";
        QTest::newRow("alternate") << "chk1_0"
                                   << " Alternates tee-times between members and guests ";
        QTest::newRow("names") << "chk1_1"
                               << " Allows entry and display of names on reservations listing ";
        QTest::newRow("singles") << "chk1_2"
                                 << " Allows single players to team with existing three-somes ";
        QTest::newRow("random shown")
            << "chk1_3"
            << " Will display randomly selected times only if within minimum days lead time ";
        QTest::newRow("twosomes")
            << "chk1_4"
            << " Click to enter number of twosomes in AM and PM for subsequent grouping ";
        QTest::newRow("carts") << "chk1_5"
                               << " Cart reservations. Click to enter number of carts available ";
        QTest::newRow("save") << "Cmd1"
                              << " Save settings";
        QTest::newRow("start")
            << "Text1_7"
            << " Reservations start and end times. 24 hour clock eg. enter 1530 for 3:30pm";
        QTest::newRow("end") << "Text1_8"
                             << " Reservations start and end times. 24 hour clock eg. enter 1530 for 3:30pm";
        QTest::newRow("exit") << "Cmd2"
                              << "";
    }
    void tipsFollowTheMouse()
    {
        QFETCH(QString, control);
        QFETCH(QString, tip);
        auto f = open();
        auto* tips = f->screen->findChild<StatusTips*>();
        QVERIFY(tips);
        auto* target = f->screen->findChild<QWidget*>(control);
        QVERIFY(target);
        // The mouse is first put on the guest box so that every row starts its move from the same
        // place.
        QTest::mouseMove(f->guestBox(), {3, 3});
        QTest::mouseMove(target, {3, 3});
        // current() becomes non-zero once a tip is waiting. For the exit row it may stay 0.
        QTRY_VERIFY(tips->current() != 0 || tip.isEmpty());
        // tick() is called by hand so the panel is updated without waiting.
        tips->tick();
        QCOMPARE(f->control<QLabel>("Panel3D1")->text(), tip);
    }

    void openedFromTheMainScreen()
    {
        Fixture f;
        f.settings = SettingsRecord();
        f.settings.entryMode.set(EntryMode::Operator);
        f.settings.courseName1 = QStringLiteral("NORTH");
        f.members.clear();
        MemoryCredentialStore store;
        MainScreen& main = f.startMainScreen();
        // cmd6 opens the screen as "tup". The menu action after it must not open a second one.
        QTest::mouseClick(main.findChild<QPushButton*>(QStringLiteral("cmd6")), Qt::LeftButton);
        QPointer<TeeTimeDefaultsScreen> screen =
            main.findChild<TeeTimeDefaultsScreen*>(QStringLiteral("tup"));
        QVERIFY(screen);
        QVERIFY(screen->isVisible());
        main.findChild<QAction*>(QStringLiteral("mnuTeeTimeDefaults"))->trigger();
        QCOMPARE(main.findChildren<TeeTimeDefaultsScreen*>().size(), 1);

        // Course names saved on the program defaults reach the open selector.
        main.findChild<QAction*>(QStringLiteral("mnuProgramDefaults"))->trigger();
        auto* programDefaults = main.findChild<QWidget*>(QStringLiteral("sup"));
        QVERIFY(programDefaults);
        auto* course2 = programDefaults->findChild<QLineEdit*>(QStringLiteral("Text5"));
        // Text5 on the program defaults screen "sup" is course 2's name. Saving it with Cmd1
        // relabels the already open selector.
        course2->setText(QStringLiteral("SOUTH"));
        QTest::mouseClick(programDefaults->findChild<QPushButton*>(QStringLiteral("Cmd1")), Qt::LeftButton);
        QCOMPARE(screen->findChild<QComboBox*>(QStringLiteral("Combo1"))->itemText(1),
                 QStringLiteral("SOUTH "));
        // Ending the program closes the tee-time screen as well, which clears the QPointer.
        main.endProgram();
        QTRY_VERIFY(!screen);
    }

    void realBoxesLeaveTheProgramRunning()
    {
        auto f = open(true);
        RealPrompts& person = f->real();
        // Answers are used in order: Ok for the time refusal, Ok for the number refusal, and No to
        // "Save Entries?" asked on exit.
        f->answerNext(Toolkit::Answer::Ok);
        f->answerNext(Toolkit::Answer::Ok);
        f->answerNext(Toolkit::Answer::No);
        QPointer<TeeTimeDefaultsScreen> screen = f->screen;
        const int exitCode = RealPrompts::runInEventLoop([&] {
            f->type(f->startBox(), QStringLiteral("2575"));
            // Clicking away from a wrong time tells it once, and the box gets the focus back.
            f->click(f->namesCheck());
            QTest::qWait(300);
            QApplication::setActiveWindow(f->screen);
            QTRY_VERIFY(f->startBox()->hasFocus());
            f->type(f->startBox(), QStringLiteral("0700"));
            f->type(f->maxLeadBox(), QStringLiteral("40000"));
            f->click(f->saveButton());
            f->click(f->exitButton());
            QTest::qWait(100);
        });
        // kStillRunning: none of the three boxes ended the program.
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(person.texts(),
                 QStringList({timeEntryRefusal(), numberEntryRefusal(), QStringLiteral("Save Entries?")}));
        // Each box is window-modal on the screen, and its title fits (titleRoom is not negative).
        for (const RealPrompts::Seen& box : person.seen()) {
            QCOMPARE(box.owner.data(), static_cast<QWidget*>(screen.data()));
            QCOMPARE(box.modality, Qt::WindowModal);
            QVERIFY2(box.titleRoom >= 0, qPrintable(box.title));
        }
        QCOMPARE(person.seen().at(0).title, QStringLiteral("Attention"));
        QCOMPARE(person.seen().at(0).icon, QMessageBox::Warning);
        QTRY_VERIFY(!screen);
        // Because 40000 was refused and No was answered on exit, the maximum lead at 87 is still
        // 0.
        QCOMPARE(i16At(read(f->settingsPath()), 87), qint16(0));
    }
};

QTEST_MAIN(TestTeeTimeDefaultsScreen)
#include "tst_teetimedefaultsscreen.moc"
