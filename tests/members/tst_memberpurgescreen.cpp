#include "data/clock.h"
#include "data/conventions.h"
#include "members/memberpurge.h"
#include "members/memberpurgescreen.h"
#include "support/screenfixture.h"
#include "ui/application.h"

#include <QLabel>
#include <QListWidget>

namespace {

class Fixture : public ScreenFixture<MemberPurgeScreen>
{
public:
    Fixture()
    {
        members = {TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5),
                   TestClub::member(250, QStringLiteral("SMITH"), QStringLiteral("JOHN")),
                   TestClub::member(260, QStringLiteral("COX"), QStringLiteral("MARY"), 1),
                   TestClub::member(270, QStringLiteral("DAVIS"), QStringLiteral("ANN"), 1)};
    }
    QListWidget* memberList() const { return control<QListWidget>("List1"); }
    QListWidget* purgeList() const { return control<QListWidget>("List2"); }
    QString count() const { return control<QLabel>("Label2")->text(); }
    QPushButton* button(const char* name) const { return control<QPushButton>(name); }
    QStringList names(QListWidget* list) const
    {
        QStringList listed;
        for (int row = 0; row < list->count(); ++row)
            listed << list->item(row)->text().mid(6).section(u' ', 0, 0);
        return listed;
    }
    QStringList namesOnFile() const
    {
        QStringList onFile;
        for (qint32 n = 1; n <= files.memberCount(); ++n)
            onFile << readMemberOf(files, n).lastName.trimmed();
        return onFile;
    }
    void clickItem(QListWidget* list, int row) const
    {
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

} // namespace

// "Purge Membership Records" as the operator uses it.
class TestMemberPurgeScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyApplicationSettings(); }

    // From the menu: "&Display" lists everyone in name order; clicks move
    // members to the purge list and back out; "&Purge" removes them.
    void pickAndPurgeWithTheMouse()
    {
        Fixture f;
        QVERIFY(f.openFromMainScreen("mnuPurgeMembers"));
        QCOMPARE(f.screen->windowTitle(), QStringLiteral("Purge Membership Records"));
        QCOMPARE(f.memberList()->count(), 0);
        f.click(f.button("Command5"));
        QCOMPARE(f.names(f.memberList()), (QStringList{"COX", "DAVIS", "GUESTS", "SMITH"}));
        QCOMPARE(f.count(), QString());

        f.clickItem(f.memberList(), 1); // DAVIS
        f.clickItem(f.memberList(), 2); // SMITH, now third
        QCOMPARE(f.names(f.purgeList()), (QStringList{"DAVIS", "SMITH"}));
        QCOMPARE(f.names(f.memberList()), (QStringList{"COX", "GUESTS"}));
        QCOMPARE(f.count(), QStringLiteral("2"));
        // Taken out again: it is not back in the member list until the next listing.
        f.clickItem(f.purgeList(), 0);
        QCOMPARE(f.names(f.purgeList()), QStringList{"SMITH"});
        QCOMPARE(f.names(f.memberList()), (QStringList{"COX", "GUESTS"}));
        QCOMPARE(f.count(), QStringLiteral("1"));

        f.answerNext(Toolkit::Answer::Ok);
        f.click(f.button("Command3"));
        QCOMPARE(f.namesOnFile(), (QStringList{"GUESTS", "COX", "DAVIS"}));
        QVERIFY(QFile::exists(f.folder.filePath(QStringLiteral("Players.bak"))));
        // Listed afresh from the new file.
        QCOMPARE(f.names(f.memberList()), (QStringList{"COX", "DAVIS", "GUESTS"}));
        QCOMPARE(f.purgeList()->count(), 0);
        QCOMPARE(f.count(), QString());
        // The question named who goes; then the screen said what went.
        QCOMPARE(f.person.promptTexts(),
                 (QStringList{"Purge 1 member from the member file?",
                              "1 record removed; the member file holds 3. The file as it was is kept as "
                              "Players.bak."}));
        QVERIFY2(f.person.prompts().at(0).detail.startsWith(u"250 SMITH JOHN\n"),
                 qPrintable(f.person.prompts().at(0).detail));
        // "&Redo" starts again as "&Display" does.
        f.clickItem(f.memberList(), 0);
        f.click(f.button("Command2"));
        QCOMPARE(f.purgeList()->count(), 0);
        QCOMPARE(f.memberList()->count(), 3);
    }

    // From the keyboard, Tab by Tab: the arrow keys pick, Enter picks the
    // member now where the last one was, and the letters of a name typed
    // into the list pick nobody.
    void pickWithTheKeyboard()
    {
        Fixture f;
        f.open();
        f.show(new MemberPurgeScreen(f.files));
        f.button("Command5")->setFocus();
        QTest::keyClick(f.button("Command5"), Qt::Key_Space);
        QCOMPARE(f.memberList()->count(), 4);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.memberList());
        QTest::keyClicks(f.memberList(), QStringLiteral("SMITH COX DAVIS"));
        QCOMPARE(f.purgeList()->count(), 0);
        QCOMPARE(f.count(), QString());
        QTest::keyClick(f.memberList(), Qt::Key_Down); // COX
        QCOMPARE(f.names(f.purgeList()), QStringList{"COX"});
        QTest::keyClick(f.memberList(), Qt::Key_Return); // DAVIS, now where COX was
        QCOMPARE(f.names(f.purgeList()), (QStringList{"COX", "DAVIS"}));
        QCOMPARE(f.names(f.memberList()), (QStringList{"GUESTS", "SMITH"}));
        QTest::keyClicks(f.memberList(), QStringLiteral("GUESTS"));
        QCOMPARE(f.count(), QStringLiteral("2"));
        for (const char* next : {"List2", "Command2", "Command3"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(next));
        }
        f.answerNext(Toolkit::Answer::Ok);
        QTest::keyClick(f.button("Command3"), Qt::Key_Space);
        QCOMPARE(f.namesOnFile(), (QStringList{"GUESTS", "SMITH"}));
        // Esc anywhere closes the screen.
        QTest::keyClick(f.memberList(), Qt::Key_Escape);
        QTRY_VERIFY(!f.screen);
    }

    // Through the real message boxes: a member file that cannot be replaced
    // stays as it was, the operator is told over the screen, and the program
    // keeps running.
    void aFailedPurgeIsToldThroughTheRealBox()
    {
        Fixture f;
        f.useRealBoxes();
        QVERIFY(f.openFromMainScreen("mnuPurgeMembers"));
        const QByteArray before = fileBytes(f.folder.filePath(QStringLiteral("Players.txt")));
        QPointer<MemberPurgeScreen> screen = f.screen;
        const int exitCode = RealPrompts::runInEventLoop([&] {
            f.click(f.button("Command5"));
            f.clickItem(f.memberList(), 0);
            RecordFile::faults().writeRoom = 0;
            f.real().answerNext(QMessageBox::Ok);
            f.click(f.button("Command3"));
            RecordFile::faults() = {};
            QTest::qWait(100);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(f.real().seen().size(), 2);
        const RealPrompts::Seen& box = f.real().seen().back();
        QVERIFY2(box.text.startsWith(u"The member file was not purged and stays as it was."),
                 qPrintable(box.text));
        QCOMPARE(box.title, QStringLiteral("Attention"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.owner.data(), static_cast<QWidget*>(screen.data()));
        QCOMPARE(fileBytes(f.folder.filePath(QStringLiteral("Players.txt"))), before);
        QVERIFY(screen);
        QCOMPARE(f.memberList()->count(), 4);
    }

    // Enter on the real boxes never purges: a picked member who still holds
    // tee times is taken off the list (Yes is that box's default), and the
    // purge question's default is Cancel.
    void enterOnTheRealBoxesPurgesNobody()
    {
        Clock::setFixedDate(QDate(2012, 7, 14));
        Fixture f;
        f.useRealBoxes();
        f.folder.appendBooking(1, TestClub::booking(makeDayNumber(2012, 7, 20), 480, 2, 250));
        QVERIFY(f.openFromMainScreen("mnuPurgeMembers"));
        const QByteArray before = fileBytes(f.folder.filePath(QStringLiteral("Players.txt")));
        const int exitCode = RealPrompts::runInEventLoop([&] {
            f.click(f.button("Command5"));
            f.clickItem(f.memberList(), 1); // DAVIS
            f.clickItem(f.memberList(), 2); // SMITH, now third
            f.real().pressEnterNext();
            f.real().pressEnterNext();
            f.click(f.button("Command3"));
            QTest::qWait(100);
        });
        Clock::setFixedDate(QDate());
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(f.real().pressedByEnter(),
                 (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Cancel}));
        const QList<RealPrompts::Seen>& seen = f.real().seen();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(0).text,
                 QStringLiteral("These Members Still Hold Tee Times! Take Them Off the Purge List?"));
        QVERIFY2(seen.at(0).detail.startsWith(u"250 SMITH JOHN: 1 tee time from 07-20-12\n"),
                 qPrintable(seen.at(0).detail));
        QCOMPARE(seen.at(1).text, QStringLiteral("Purge 1 member from the member file?"));
        QVERIFY2(seen.at(1).detail.startsWith(u"270 DAVIS ANN\n"), qPrintable(seen.at(1).detail));
        QCOMPARE(seen.at(1).defaultButton, QMessageBox::Cancel);
        QCOMPARE(fileBytes(f.folder.filePath(QStringLiteral("Players.txt"))), before);
        QCOMPARE(f.names(f.purgeList()), QStringList{"DAVIS"});
    }

    // Purged anyway: No keeps the member with tee times on the list, and OK
    // purges both.
    void purgeAnywayWithTeeTimes()
    {
        Clock::setFixedDate(QDate(2012, 7, 14));
        Fixture f;
        f.folder.appendBooking(2, TestClub::booking(makeDayNumber(2012, 7, 14), 480, 2, 250));
        f.open();
        f.show(new MemberPurgeScreen(f.files));
        f.click(f.button("Command5"));
        f.clickItem(f.memberList(), 3); // SMITH
        f.answerNext(Toolkit::Answer::No);
        f.answerNext(Toolkit::Answer::Ok);
        f.click(f.button("Command3"));
        Clock::setFixedDate(QDate());
        QCOMPARE(f.namesOnFile(), (QStringList{"GUESTS", "COX", "DAVIS"}));
        QCOMPARE(f.person.prompts().at(0).defaultAnswer,
                 std::optional<Toolkit::Answer>(Toolkit::Answer::Yes));
        QCOMPARE(f.person.prompts().at(1).defaultAnswer,
                 std::optional<Toolkit::Answer>(Toolkit::Answer::Cancel));
    }
};

QTEST_MAIN(TestMemberPurgeScreen)
#include "tst_memberpurgescreen.moc"
