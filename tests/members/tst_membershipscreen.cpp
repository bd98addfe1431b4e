/*
 * Drives MembershipScreen through ScreenFixture: the fixture writes settings and members into a
 * test folder, opens the FileSet and shows the screen, and controls are found by object name. By
 * default, prompts are scripted: f->person records each text and can hold an answer ahead of time.
 * Tests that call for real message boxes run their steps inside RealPrompts::runInEventLoop.
 * Outcomes are checked through FileSet lookups and memberLookup, so each save is judged by the
 * file and its indexes, not just the boxes. One screen serves both Add and Edit, and setMode
 * switches an open one.
 */
#include "data/fileset.h"
#include "data/randomsource.h"
#include "members/memberlookup.h"
#include "members/membershipscreen.h"
#include "support/screenfixture.h"
#include "ui/application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

class TestMembershipScreen : public QObject
{
    Q_OBJECT

private:
    struct Fixture : ScreenFixture<MembershipScreen>
    {
        // The boxes by what they hold.
        QLineEdit* codeBox() { return control("Text1_9"); }
        QLineEdit* lookupBox() { return control("Text1_15"); }
        QLineEdit* lastNameBox() { return control("Text1_0"); }
        QLineEdit* firstNameBox() { return control("Text1_1"); }
        QLineEdit* streetBox() { return control("Text1_2"); }
        QLineEdit* emailBox() { return control("Text1_3"); }
        QLineEdit* postalCodeBox() { return control("Text1_5"); }
        // The drop-down that a lookup fills with matching members.
        QComboBox* list() { return control<QComboBox>("Combo1_3"); }
    };

    // A codeSelection of "A" draws codes and "M" leaves the code box for typing, as the add tests
    // show. Real boxes are chosen before open, and seeding follows open and comes before show, so
    // the code drawn when the screen appears repeats from run to run.
    static std::unique_ptr<Fixture> open(MembershipScreen::Mode mode,
                                         const QString& codeSelection = QStringLiteral("A"), int digits = 3,
                                         bool realBoxes = false)
    {
        auto f = std::make_unique<Fixture>();
        if (realBoxes)
            f->useRealBoxes();
        f->settings = SettingsRecord();
        f->settings.codeSelection.text = codeSelection;
        f->settings.codeDigits = static_cast<qint16>(digits);
        MemberRecord brown = TestClub::member(345, QStringLiteral("BROWN"), QStringLiteral("ANN"), 1);
        brown.reservationsMade = 12;
        brown.street = QStringLiteral("1 MAIN ST");
        f->members = {TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5), brown,
                      TestClub::member(346, QStringLiteral("BRODIE"), QStringLiteral("BOB"))};
        f->open();
        seedRandomSource(11);
        f->show(new MembershipScreen(f->files, mode));
        return f;
    }

private slots:
    // Applies the application-wide settings once, before any screen is shown.
    void initTestCase() { applyApplicationSettings(); }

    void addWithDrawnCodes()
    {
        auto f = open(MembershipScreen::Mode::Add);
        QCOMPARE(f->screen->windowTitle(), QStringLiteral("Add Membership Record"));
        QVERIFY(!f->lookupBox()->isVisible());
        // A drawn three-digit code is already in the box when the screen opens.
        const int code = f->codeBox()->text().toInt();
        QVERIFY(code >= 100 && code <= 999);
        f->type(f->lastNameBox(), QStringLiteral("palmer"));
        QCOMPARE(f->lastNameBox()->text(), QStringLiteral("PALMER")); // capitals as typed
        f->type(f->firstNameBox(), QStringLiteral("arnold"));
        f->type(f->emailBox(), QStringLiteral("  arnie@example.com  "));
        // Class index 3 reaches the record as memberClass 3.
        f->screen->findChild<QComboBox*>(QStringLiteral("Combo1_1"))->setCurrentIndex(3);
        // Cmd1 is the Save button.
        QTest::mouseClick(f->screen->findChild<QPushButton*>(QStringLiteral("Cmd1")), Qt::LeftButton);

        const auto found = f->files.findMemberByCode(static_cast<qint16>(code));
        QVERIFY(found);
        QCOMPARE(found->recordNumber, 4);
        QCOMPARE(found->record.lastName, QStringLiteral("PALMER         "));
        QCOMPARE(found->record.firstName.trimmed(), QStringLiteral("ARNOLD"));
        QCOMPARE(found->record.email.trimmed(), QStringLiteral("arnie@example.com"));
        QCOMPARE(found->record.memberClass, qint16(3));
        QCOMPARE(found->record.raw.mid(387, 8), QByteArray(8, ' ')); // reserved text cleared
        // The name index knows PALMER, since a three-letter prefix search finds exactly one line.
        QCOMPARE(memberLookup(f->files, QStringLiteral("PAL")).lines.size(), 1);
        // The form is empty again and the next code already proposed.
        QVERIFY(f->lastNameBox()->text().isEmpty());
        QVERIFY(!f->codeBox()->text().isEmpty());
        // After a save the form is cleared and a fresh code is drawn, different from the one just
        // used.
        QVERIFY(f->codeBox()->text().toInt() != code);
        QVERIFY(f->person.prompts().isEmpty());
    }

    void addWithTypedCodes()
    {
        auto f = open(MembershipScreen::Mode::Add, QStringLiteral("M"));
        QVERIFY(f->codeBox()->text().isEmpty());
        // Leaving the code box checks the code at once. A refused code empties the box, and each
        // refusal adds one prompt.
        f->type(f->codeBox(), QStringLiteral("50"));
        f->leave(f->codeBox());
        QCOMPARE(f->person.lastPrompt().text, QStringLiteral("Number must be 100 or over"));
        QVERIFY(f->codeBox()->text().isEmpty());
        f->type(f->codeBox(), QStringLiteral("345"));
        f->leave(f->codeBox());
        QCOMPARE(f->person.lastPrompt().text, QStringLiteral("Number in Use!"));
        QVERIFY(f->codeBox()->text().isEmpty());
        f->type(f->codeBox(), QStringLiteral("40000"));
        f->leave(f->codeBox());
        QCOMPARE(f->person.lastPrompt().text, QStringLiteral("Number must be 32767 or under"));
        // Four digits with three-digit codes selected: the digits only shape drawn codes.
        f->type(f->codeBox(), QStringLiteral("1234"));
        f->leave(f->codeBox());
        QCOMPARE(f->codeBox()->text(), QStringLiteral("1234"));
        // Only the three refusals were prompted, and 1234 passed.
        QCOMPARE(f->person.prompts().size(), 3);

        QVERIFY(!f->screen->save());
        QCOMPARE(f->person.lastPrompt().text, QStringLiteral("Enter a Member Name!"));
        f->type(f->lastNameBox(), QStringLiteral("AVERYVERYLONGLASTNAME"));
        // The last name box holds at most 15 characters, so the stored name is the first 15 typed.
        QCOMPARE(f->lastNameBox()->text().size(), 15);
        QVERIFY(f->screen->save());
        QCOMPARE(f->files.findMemberByCode(1234)->record.lastName, QStringLiteral("AVERYVERYLONGLA"));
        // With typed codes nothing is proposed after a save.
        QVERIFY(f->codeBox()->text().isEmpty());
        f->type(f->lastNameBox(), QStringLiteral("NOCODE"));
        QVERIFY(!f->screen->save());
        QCOMPARE(f->person.lastPrompt().text, QStringLiteral("Enter a Member Code!"));
    }

    void typedCodeInUseIsRefusedEvenWithDrawnCodes()
    {
        auto f = open(MembershipScreen::Mode::Add);
        // Typing over the drawn code with 346 is caught at save, not at draw time, and no record
        // is added.
        f->type(f->codeBox(), QStringLiteral("346"));
        f->type(f->lastNameBox(), QStringLiteral("TWIN"));
        QVERIFY(!f->screen->save());
        QCOMPARE(f->person.lastPrompt().text, QStringLiteral("Number in Use!"));
        QCOMPARE(f->files.memberCount(), 3);
    }

    void noFreeCodeLeavesTheBoxToTheOperator()
    {
        // Built by hand: all 900 three-digit codes from 100 to 999 are taken, so a draw can find
        // nothing.
        auto f = std::make_unique<Fixture>();
        f->settings = SettingsRecord();
        f->settings.codeSelection.set(CodeSelection::Drawn);
        f->settings.codeDigits = 3;
        f->members.clear();
        for (int code = 100; code <= 999; ++code)
            f->members << TestClub::member(static_cast<qint16>(code), u"M" + QString::number(code));
        f->open();
        // Assigned rather than shown: the construction alone prompts the operator once and leaves
        // the code box empty.
        f->screen = new MembershipScreen(f->files, MembershipScreen::Mode::Add);
        QCOMPARE(f->person.prompts().size(), 1);
        QVERIFY(f->person.lastPrompt().text.contains(QStringLiteral("Enter a code of 100 or over")));
        QVERIFY(f->codeBox()->text().isEmpty());
    }

    void editRenamesAndKeepsIndexesTrue()
    {
        auto f = open(MembershipScreen::Mode::Edit);
        QCOMPARE(f->screen->windowTitle(), QStringLiteral("Edit Membership Record"));
        // Saving before any member is chosen is refused, and BROWN's record is still as it was.
        QVERIFY(!f->screen->save());
        QVERIFY(f->person.lastPrompt().text.contains(QStringLiteral("Choose a member")));
        QCOMPARE(readMemberOf(f->files, 2).lastName.trimmed(), QStringLiteral("BROWN"));

        f->type(f->lookupBox(), QStringLiteral("bro"));
        f->leave(f->lookupBox());
        // "bro" matches BROWN and BRODIE.
        QCOMPARE(f->list()->count(), 2);
        f->screen->chooseListLine(f->list()->findText(QStringLiteral("BROWN"), Qt::MatchStartsWith));
        QCOMPARE(f->lastNameBox()->text(), QStringLiteral("BROWN"));
        QCOMPARE(f->streetBox()->text(), QStringLiteral("1 MAIN ST"));
        QCOMPARE(f->codeBox()->text(), QStringLiteral("345"));
        // The reservation count is shown as a label, not an editable box.
        QCOMPARE(f->screen->findChild<QLabel*>(QStringLiteral("pnlReservations"))->text(),
                 QStringLiteral("12"));
        QVERIFY(f->postalCodeBox()->text().isEmpty());

        f->type(f->lastNameBox(), QStringLiteral("SMITH"));
        QVERIFY(f->screen->save());
        const MemberRecord saved = readMemberOf(f->files, 2);
        QCOMPARE(saved.lastName.trimmed(), QStringLiteral("SMITH"));
        // Fields the form does not edit keep their stored values.
        QCOMPARE(saved.reservationsMade, qint16(12)); // untouched by the form
        QCOMPARE(saved.street.trimmed(), QStringLiteral("1 MAIN ST"));
        QCOMPARE(memberLookup(f->files, QStringLiteral("SMI")).lines.size(), 1);
        // The old name left the name index when BROWN became SMITH.
        QCOMPARE(memberLookup(f->files, QStringLiteral("BRO")).lines.size(), 1); // only BRODIE now
        QVERIFY(f->files.findMemberByCode(346));
    }

    void editCodeInUseRestoresTheChosenCode()
    {
        auto f = open(MembershipScreen::Mode::Edit);
        f->type(f->lookupBox(), QStringLiteral("345"));
        // A numeric lookup picks that member straight away, with no list choice needed.
        f->leave(f->lookupBox()); // a code search chooses its member at once
        QCOMPARE(f->lastNameBox()->text(), QStringLiteral("BROWN"));
        f->type(f->codeBox(), QStringLiteral("346"));
        f->leave(f->codeBox());
        QCOMPARE(f->person.lastPrompt().text, QStringLiteral("Number in Use!"));
        // A refused code in edit mode restores the chosen member's code instead of emptying the
        // box.
        QCOMPARE(f->codeBox()->text(), QStringLiteral("345"));
        QVERIFY(f->screen->save());
        QCOMPARE(readMemberOf(f->files, 2).memberCode, qint16(345));

        // A free code is taken, and afterwards it is the member's own.
        f->type(f->codeBox(), QStringLiteral("777"));
        f->leave(f->codeBox());
        QVERIFY(f->screen->save());
        QVERIFY(!f->files.findMemberByCode(345));
        QCOMPARE(f->files.findMemberByCode(777)->recordNumber, 2);
        // Leaving the box with 777, now the member's own code, raises no refusal.
        f->leave(f->codeBox());
        QCOMPARE(f->codeBox()->text(), QStringLiteral("777"));
        QVERIFY(f->screen->save());
    }

    void secondMemberAfterASaveIsNotDropped()
    {
        auto f = open(MembershipScreen::Mode::Add);
        f->type(f->lastNameBox(), QStringLiteral("smith"));
        QVERIFY(f->screen->save());
        f->type(f->lastNameBox(), QStringLiteral("cox"));
        // The answer is queued before the close. Only one question is asked, so the first save
        // left nothing pending.
        f->person.answerNext(Toolkit::Answer::Yes);
        f->screen->close();
        QCOMPARE(f->person.promptTexts(), QStringList{QStringLiteral("Save Entries?")});
        QCOMPARE(memberLookup(f->files, QStringLiteral("COX")).lines.size(), 1);
        QCOMPARE(memberLookup(f->files, QStringLiteral("SMITH")).lines.size(), 1);
    }

    void editMembersSwitchesAnOpenAddScreen()
    {
        auto f = open(MembershipScreen::Mode::Add);
        f->type(f->lastNameBox(), QStringLiteral("davis"));
        // Switching to Edit clears the typed name and the drawn code and shows the lookup box.
        f->screen->setMode(MembershipScreen::Mode::Edit);
        QCOMPARE(f->screen->windowTitle(), QStringLiteral("Edit Membership Record"));
        QVERIFY(f->lookupBox()->isVisible());
        QVERIFY(f->lastNameBox()->text().isEmpty());
        QVERIFY(f->codeBox()->text().isEmpty());
        f->type(f->lookupBox(), QStringLiteral("BRO"));
        f->leave(f->lookupBox());
        QCOMPARE(f->list()->count(), 2);
        // Back in Add, the lookup box hides and a new code is drawn.
        f->screen->setMode(MembershipScreen::Mode::Add);
        QVERIFY(!f->lookupBox()->isVisible());
        QVERIFY(!f->codeBox()->text().isEmpty()); // a drawn code again
    }

    // The screen's own message boxes at the real desktop.
    void realBoxesLeaveTheProgramRunning()
    {
        // Typed codes with real message boxes.
        auto f = open(MembershipScreen::Mode::Add, QStringLiteral("M"), 3, true);
        RealPrompts& person = f->real();
        const int exitCode = RealPrompts::runInEventLoop([&] {
            f->type(f->lastNameBox(), QStringLiteral("palmer"));
            f->type(f->codeBox(), QStringLiteral("345")); // Brown's
            f->leave(f->codeBox());
            // Code 345 was refused and emptied, so Save asks for a code.
            f->click(f->control<QPushButton>("Cmd1"));
            f->type(f->codeBox(), QStringLiteral("400"));
            // Closing with unsaved entries asks Save Entries?. Code 400 is not in the file
            // afterwards, so the close did not save it.
            f->screen->close();
        });
        // Neither the boxes nor the closed screen ended the application's event loop.
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(person.texts(),
                 QStringList({QStringLiteral("Number in Use!"), QStringLiteral("Enter a Member Code!"),
                              QStringLiteral("Save Entries?")}));
        // The first box is owned by the screen.
        QCOMPARE(person.seen().at(0).owner.data(), static_cast<QWidget*>(f->screen.data()));
        // What a box says is shown as written, never read as markup.
        QCOMPARE(person.seen().at(0).format, Qt::PlainText);
        QCOMPARE(person.seen().at(2).icon, QMessageBox::Question);
        QVERIFY(!f->files.findMemberByCode(400));
    }

    // After a name search nothing looks chosen until a member is picked from
    // the list, and Save refuses until then: the member shown before is
    // never written by mistake. Real keys, the real boxes.
    void nameSearchChoosesNobody()
    {
        auto f = open(MembershipScreen::Mode::Edit, QStringLiteral("A"), 3, true);
        RealPrompts& person = f->real();
        MemberRecord cox = TestClub::member(347, QStringLiteral("COX"), QStringLiteral("ANN"));
        // Added straight to the file after open, so the screen finds them only through its
        // lookups.
        addMemberOf(f->files, cox);
        addMemberOf(f->files, TestClub::member(348, QStringLiteral("SMITH"), QStringLiteral("JOHN")));
        const int exitCode = RealPrompts::runInEventLoop([&] {
            f->enter(f->lookupBox(), QStringLiteral("347"));
            QCOMPARE(f->lastNameBox()->text(), QStringLiteral("COX"));
            f->type(f->firstNameBox(), QStringLiteral("davis"));
            // A first name typed for COX, then a name search. The search empties the form without
            // asking, so the unsaved change is dropped.
            f->enter(f->lookupBox(), QStringLiteral("smi"));
            f->list()->hidePopup();
            QCOMPARE(f->list()->count(), 1);
            QCOMPARE(f->list()->currentIndex(), -1);
            QVERIFY(f->list()->currentText().isEmpty());
            QVERIFY(f->lastNameBox()->text().isEmpty());
            QVERIFY(f->firstNameBox()->text().isEmpty());
            QVERIFY(f->codeBox()->text().isEmpty());
            f->click(f->control<QPushButton>("Cmd1"));
            // Makes the screen the active window again after the real box, before the next steps.
            QApplication::setActiveWindow(f->screen);
            // Picked, SMITH is the member shown and saved.
            f->screen->chooseListLine(0);
            QCOMPARE(f->lastNameBox()->text(), QStringLiteral("SMITH"));
            f->type(f->firstNameBox(), QStringLiteral("jon"));
            f->click(f->control<QPushButton>("Cmd1"));
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        // Only the refusal was prompted, and COX still has ANN.
        QCOMPARE(person.texts(), QStringList{QStringLiteral("Choose a member from the list before saving.")});
        QCOMPARE(f->files.findMemberByCode(347)->record.firstName.trimmed(), QStringLiteral("ANN"));
        QCOMPARE(f->files.findMemberByCode(348)->record.firstName.trimmed(), QStringLiteral("JON"));
    }

    // A name search that finds several opens the list with the first name
    // lit: the arrows go on from what is seen, and Enter takes the name lit.
    void foundNamesStartLitAtTheFirst()
    {
        auto f = open(MembershipScreen::Mode::Edit);
        addMemberOf(f->files, TestClub::member(350, QStringLiteral("ANDERSEN"), QStringLiteral("KARL")));
        addMemberOf(f->files, TestClub::member(351, QStringLiteral("ANDERSON"), QStringLiteral("PAUL")));
        f->enter(f->lookupBox(), QStringLiteral("anders"));
        QAbstractItemView* view = f->list()->view();
        // The popup opens asynchronously, so the check waits for it.
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(view->currentIndex().row(), 0);
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->currentIndex().row(), 1);
        // The first word of a list line is the last name.
        const QString second = f->list()->itemText(1).section(u' ', 0, 0);
        QVERIFY(second.startsWith(QStringLiteral("ANDERS")));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(f->lastNameBox()->text(), second);
    }

    // After a member is added, the screen says who it was and the code given,
    // until the next entry: a drawn code is noted from the screen, not before
    // Save. Real keys, the real boxes.
    void addedMemberShowsTheCode()
    {
        auto f = open(MembershipScreen::Mode::Add, QStringLiteral("A"), 3, true);
        RealPrompts& person = f->real();
        // The label is visible in Add mode and empty until a member is added.
        auto* added = f->control<QLabel>("lblAdded");
        QVERIFY(added->isVisible());
        QVERIFY(added->text().isEmpty());
        QString code;
        const int exitCode = RealPrompts::runInEventLoop([&] {
            code = f->codeBox()->text();
            f->enter(f->lastNameBox(), QStringLiteral("smith"));
            f->enter(f->firstNameBox(), QStringLiteral("john"));
            f->click(f->control<QPushButton>("Cmd1"));
            // The label gives the code actually used and the name in capitals.
            QCOMPARE(added->text(), QStringLiteral("Member %1 added: SMITH JOHN").arg(code));
            QVERIFY(f->lastNameBox()->text().isEmpty());
            QVERIFY(f->codeBox()->text() != code);
            f->type(f->lastNameBox(), QStringLiteral("cox"));
            // Typing the next entry clears the label.
            QVERIFY(added->text().isEmpty());
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QVERIFY(person.texts().isEmpty());
        QCOMPARE(f->files.findMemberByCode(static_cast<qint16>(code.toInt()))->record.lastName.trimmed(),
                 QStringLiteral("SMITH"));
        f->screen->setMode(MembershipScreen::Mode::Edit);
        // Edit mode hides the label.
        QVERIFY(!added->isVisible());
    }
};

// Widgets are shown, so a full QApplication is needed.
QTEST_MAIN(TestMembershipScreen)
#include "tst_membershipscreen.moc"
