/*
 * Drives the backup screen from the main screen's menu and by direct calls, and checks two things
 * after each save, restore and purge: what the person was asked and the exact bytes of the club's
 * files. Most tests read the questions from the fixture's recorded prompts. A few use real message
 * boxes inside an event loop to prove which button Enter picks. Fixture adds widget lookups by
 * object name and two ways to snapshot files as name-to-bytes maps, and comparing those maps
 * proves either a copy or no change at all. Tests that fix the clock or set RecordFile::faults()
 * clear that static state again within the same test.
 */
#include "data/clock.h"
#include "data/conventions.h"
#include "data/recordcodec.h"
#include "maintenance/backup.h"
#include "maintenance/backupscreen.h"
#include "maintenance/purge.h"
#include "support/screenfixture.h"
#include "ui/application.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// Screen fixture for BackupScreen whose getters find the screen's widgets by the object names the
// screen gives them, used as they stand. Its two snapshot helpers return maps that compare equal
// only when the same files hold the same bytes, so a test can prove a copy was exact or that
// nothing changed.
class Fixture : public ScreenFixture<BackupScreen>
{
public:
    QListWidget* folderList() const { return control<QListWidget>("dirList"); }
    QLineEdit* nameBox() const { return control<QLineEdit>("Text1"); }
    QPushButton* addButton() const { return control<QPushButton>("cmd2"); }
    QPushButton* copyButton() const { return control<QPushButton>("cmd1"); }
    QPushButton* exitButton() const { return control<QPushButton>("Cmd6"); }
    // Highlights the entry of `path` in the folder list, as a click on it does.
    void highlight(const QString& path) const
    {
        // Rows are matched on the path stored under Qt::UserRole, not on the text shown, so
        // callers must pass the path in the form the list stores it, as the absolute paths in the
        // tests do.
        for (int row = 0; row < folderList()->count(); ++row) {
            if (folderList()->item(row)->data(Qt::UserRole).toString() == path) {
                // The click lands at the centre of the item's rectangle on the viewport, so it
                // goes through the list's own mouse handling as a person's click would; the item
                // has to be within the visible area for that point to hit it.
                const QRect rect = folderList()->visualItemRect(folderList()->item(row));
                QTest::mouseClick(folderList()->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        }
        // Reached only when no row carries the path; the failure message names the path that was
        // looked for.
        QFAIL(qPrintable(path + QStringLiteral(" is not listed")));
    }
    // Only names from Backup::fileNames() that exist in the fixture's folder are read, so a
    // missing file shows as a missing key rather than an empty value, and unrelated files in the
    // folder are ignored.
    QMap<QString, QByteArray> clubFiles() const
    {
        QMap<QString, QByteArray> bytes;
        for (const QString& name : Backup::fileNames()) {
            if (QFile::exists(folder.filePath(name)))
                bytes[name] = fileBytes(folder.filePath(name));
        }
        return bytes;
    }
    // Takes every regular file in the folder, not just club names, so comparing it with
    // clubFiles() also catches an extra file written into a backup. It is static so tests call it
    // as Fixture::filesIn on any folder.
    static QMap<QString, QByteArray> filesIn(const QString& path)
    {
        QMap<QString, QByteArray> bytes;
        for (const QString& name : QDir(path).entryList(QDir::Files))
            bytes[name] = fileBytes(QDir(path).filePath(name));
        return bytes;
    }
};

} // namespace

// The "Backup" screen, saving and restoring, and the server's exit question.
class TestBackupScreen : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so every screen built in this class sees the application's
    // settings.
    void initTestCase() { applyApplicationSettings(); }

    // From the menu: a new folder by "&Add", a first press on it only opens
    // it, the second copies the six files and says "Done".
    void saveIntoANewFolder()
    {
        Fixture f;
        // The menu action is triggered by its object name, and the result is checked before
        // f.screen is used below.
        QVERIFY(f.openFromMainScreen("mnuSaveFiles"));
        QCOMPARE(f.screen->windowTitle(), QStringLiteral("Backup"));
        QCOMPARE(f.screen->mode(), BackupScreen::Mode::Save);
        // A fresh screen starts in the club's own folder, given as an absolute path.
        QCOMPARE(f.screen->currentFolder(), QDir(f.folder.path()).absolutePath());
        QCOMPARE(f.copyButton()->text(), QStringLiteral("&Backup"));

        f.type(f.nameBox(), QStringLiteral("SMITH"));
        f.click(f.addButton());
        const QString made = QDir(f.folder.path()).filePath(QStringLiteral("SMITH"));
        QVERIFY(QFileInfo(made).isDir());
        // A successful add counts one beep. The duplicate add that follows gives a prompt instead
        // and empties the name box, which is why "0COX" is then typed into an empty box.
        QCOMPARE(f.person.beeps(), 1);
        // The same name again, and a name sorting below "1".
        f.click(f.addButton());
        QCOMPARE(f.person.promptTexts(), QStringList{"Name in Use!"});
        QCOMPARE(f.person.lastPrompt().title, QCoreApplication::applicationName());
        QCOMPARE(f.nameBox()->text(), QString());
        f.type(f.nameBox(), QStringLiteral("0COX"));
        f.click(f.addButton());
        // A name sorting below "1" only beeps again, and no folder is made.
        QCOMPARE(f.person.beeps(), 2);
        QVERIFY(!QFileInfo::exists(QDir(f.folder.path()).filePath(QStringLiteral("0COX"))));

        // Highlighting alone does not enter the folder: the first press makes it current and
        // copies nothing, and the only prompt so far is still "Name in Use!".
        f.highlight(made);
        f.click(f.copyButton());
        QCOMPARE(f.screen->currentFolder(), made);
        QVERIFY(Fixture::filesIn(made).isEmpty());
        QCOMPARE(f.person.prompts().size(), 1);
        // The press that only opened the folder says so.
        QCOMPARE(f.control<QLabel>("Panel3D9")->text(),
                 u" Opened "_qs + made + u": press again to use it"_qs);
        // The second press copies. The detail reports 7 files, and comparing against clubFiles()
        // shows exactly the club files present in the folder were copied, no more.
        f.click(f.copyButton());
        QCOMPARE(f.person.promptTexts().constLast(), QStringLiteral("Done"));
        QCOMPARE(f.person.lastPrompt().title, QStringLiteral("Attention"));
        QCOMPARE(f.person.lastPrompt().detail, u"7 files saved in "_qs + made + u"."_qs);
        QCOMPARE(Fixture::filesIn(made), f.clubFiles());
        // The screen pointer is still set after "Done", and the member lookup shows the file set
        // is usable again.
        QVERIFY(f.screen); // the screen stays open, on the files opened again
        QVERIFY(f.files.findMemberByCode(ClubFixture::kPalmer));
        // The screen opens again where the last backup went.
        f.screen->close();
        // QTRY_VERIFY processes events until the closed screen is gone, so the next lookup cannot
        // find the old one.
        QTRY_VERIFY(!f.screen);
        f.main->findChild<QAction*>(QStringLiteral("mnuSaveFiles"))->trigger();
        auto* again = f.main->findChild<BackupScreen*>();
        QVERIFY(again);
        // A second screen opened from the same menu starts in the folder of the last backup rather
        // than the club folder.
        QCOMPARE(again->currentFolder(), made);
    }

    // The club's own folder is where the screen opens: a copy there would
    // copy each file onto itself and say "Done" with no backup made.
    void clubFolderIsNoBackup_data()
    {
        // One row per menu item, so the refusal is checked in both the save and the restore mode.
        QTest::addColumn<QString>("menuItem");
        QTest::newRow("save") << QStringLiteral("mnuSaveFiles");
        QTest::newRow("restore") << QStringLiteral("mnuRestoreFiles");
    }
    void clubFolderIsNoBackup()
    {
        QFETCH(QString, menuItem);
        Fixture f;
        QVERIFY(f.openFromMainScreen(menuItem.toUtf8().constData()));
        const QMap<QString, QByteArray> before = f.clubFiles();
        QCOMPARE(f.screen->currentFolder(), QDir(f.folder.path()).absolutePath());
        // Ok is queued so a restore question, had it been shown, would be accepted. The prompt
        // list then proves the refusal comes first and alone, and the unchanged bytes prove no
        // copy ran.
        f.answerNext(Toolkit::Answer::Ok);
        f.click(f.copyButton());
        QCOMPARE(f.person.promptTexts(),
                 QStringList{"This folder holds the club's own files. Choose another folder."});
        QCOMPARE(f.clubFiles(), before);
    }

    // Restoring asks first: Cancel changes nothing; OK puts the backup back
    // and the file set is open on it. A backup lacking a file changes nothing.
    void restore()
    {
        Fixture f;
        f.open();
        QTemporaryDir backup;
        const QMap<QString, QByteArray> saved = f.clubFiles();
        // The backup is built by writing the snapshot's bytes into plain files, not by
        // Backup::copyFileSet, so the restore is tested against a folder of ordinary copies; each
        // QFile closes at the end of its loop pass.
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            QFile file(QDir(backup.path()).filePath(it.key()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
        // Member 280 is added after the snapshot, so `now` differs from `saved` and a real restore
        // is visible in the bytes.
        addMemberOf(f.files, TestClub::member(280, QStringLiteral("DAVIS"), QStringLiteral("ANN")));
        const QMap<QString, QByteArray> now = f.clubFiles();
        f.files.closeAll();
        QVERIFY(f.openFromMainScreen("mnuRestoreFiles"));
        QCOMPARE(f.screen->windowTitle(), QStringLiteral("Restore Files"));
        QCOMPARE(f.copyButton()->text(), QStringLiteral("Restore"));
        // In restore mode the name box and Add button are hidden.
        QVERIFY(!f.nameBox()->isVisible());
        QVERIFY(!f.addButton()->isVisible());
        // openFolder makes the backup folder current directly, without the list.
        f.screen->openFolder(backup.path());

        // No answer is queued here; the checks below confirm the question's default is Cancel and
        // that the files stay as `now`.
        f.click(f.copyButton()); // Cancel
        QCOMPARE(f.person.promptTexts(), QStringList{"This will overprint your current files!"});
        QCOMPARE(f.person.lastPrompt().title, QStringLiteral("Warning!"));
        QCOMPARE(f.person.lastPrompt().icon, Toolkit::Icon::Error);
        QCOMPARE(f.person.lastPrompt().defaultAnswer,
                 std::optional<Toolkit::Answer>(Toolkit::Answer::Cancel));
        // The question names the folder, the backup's date and what it replaces where.
        const QString detail = f.person.lastPrompt().detail;
        // The date is the modification time of Players.txt in the backup, written in English with
        // the weekday and a month-day-year order.
        const QString made =
            QLocale(QLocale::English)
                .toString(
                    QFileInfo(QDir(backup.path()).filePath(QStringLiteral("Players.txt"))).lastModified(),
                    QStringLiteral("dddd, MM-dd-yyyy 'at' hh:mm"));
        // Only the start of the detail is fixed: the folder, the date, then the six data files and
        // Ttset.txt with the folder each goes to, which is the fixture folder for both here.
        QVERIFY2(detail.startsWith(u"The club's files are replaced by the backup in "_qs + backup.path() +
                                   u", made "_qs + made +
                                   u":\nPlayers.txt, Ttime1.txt, Rtime1.txt, Ttime2.txt, "
                                   "Rtime2.txt, carts.txt in "_qs +
                                   f.folder.path() + u"\nTtset.txt in "_qs + f.folder.path()),
                 qPrintable(detail));
        QCOMPARE(f.clubFiles(), now);
        QVERIFY(f.files.findMemberByCode(280));

        // With Ok queued, the restore runs: the detail reports 7 files and names a "Before
        // restore" folder under the club folder, where the replaced files are kept.
        f.answerNext(Toolkit::Answer::Ok);
        f.click(f.copyButton());
        QCOMPARE(f.person.promptTexts().constLast(), QStringLiteral("Done"));
        QVERIFY2(f.person.lastPrompt().detail.startsWith(u"7 files restored from "_qs + backup.path()),
                 qPrintable(f.person.lastPrompt().detail));
        QVERIFY(f.person.lastPrompt().detail.contains(u"The files they replaced are kept in "_qs +
                                                      f.folder.path() + u"/Before restore "_qs));
        QCOMPARE(f.clubFiles(), saved);
        // Member 280 is gone and the fixture's own member is found, so the file set reads the
        // restored files.
        QVERIFY(!f.files.findMemberByCode(280));
        QVERIFY(f.files.findMemberByCode(ClubFixture::kPalmer));

        // Removing Rtime2.txt from the backup and adding member 290 makes any partial restore show
        // in `before`. person.clear() lets the prompt list start fresh.
        QVERIFY(QFile::remove(QDir(backup.path()).filePath(QStringLiteral("Rtime2.txt"))));
        addMemberOf(f.files, TestClub::member(290, QStringLiteral("COX"), QStringLiteral("TOM")));
        const QMap<QString, QByteArray> before = f.clubFiles();
        f.person.clear();
        f.answerNext(Toolkit::Answer::Ok);
        f.click(f.copyButton());
        // The warning is still asked first, and only after Ok does the missing file stop the
        // restore with "No File to Copy".
        QCOMPARE(f.person.promptTexts(),
                 (QStringList{"This will overprint your current files!", "No File to Copy"}));
        QCOMPARE(f.person.lastPrompt().title, QCoreApplication::applicationName());
        QCOMPARE(f.person.lastPrompt().detail,
                 QStringLiteral("Nothing was restored: the club's files are as they were."));
        QCOMPARE(f.clubFiles(), before);
        QVERIFY(f.files.findMemberByCode(290));
    }

    // Enter on the real restore question restores nothing: Cancel is its
    // default. The program runs on.
    void enterOnTheRealRestoreQuestionRestoresNothing()
    {
        Fixture f;
        f.open();
        QTemporaryDir backup;
        // The backup here is made through Backup::copyFileSet with no failure callback.
        QVERIFY(Backup::copyFileSet(f.files, Backup::Direction::Save, backup.path(), {}).completed);
        addMemberOf(f.files, TestClub::member(280, QStringLiteral("DAVIS"), QStringLiteral("ANN")));
        const QMap<QString, QByteArray> now = f.clubFiles();
        f.files.closeAll();
        // From here real message boxes are shown. runInEventLoop runs the steps in an event loop
        // and returns kStillRunning when the program did not quit during them.
        f.useRealBoxes();
        QVERIFY(f.openFromMainScreen("mnuRestoreFiles"));
        f.screen->openFolder(backup.path());
        const int exitCode = RealPrompts::runInEventLoop([&] {
            // Enter is pressed on the next box, so the button chosen is whichever is the box's
            // default.
            f.real().pressEnterNext();
            f.click(f.copyButton());
            QTest::qWait(50);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(f.real().texts(), QStringList{"This will overprint your current files!"});
        QCOMPARE(f.real().seen().at(0).defaultButton, QMessageBox::Cancel);
        QVERIFY(f.real().seen().at(0).detail.contains(backup.path()));
        QCOMPARE(f.real().pressedByEnter(), QList<QMessageBox::StandardButton>{QMessageBox::Cancel});
        QCOMPARE(f.clubFiles(), now);
        QVERIFY(f.files.findMemberByCode(280));
    }

    // A restore that stopped part way is told when the screen opens, with
    // the folder and the date, and run again on Yes.
    void aStoppedRestoreIsOfferedAgain()
    {
        Fixture f;
        f.open();
        QTemporaryDir backup;
        QVERIFY(Backup::copyFileSet(f.files, Backup::Direction::Save, backup.path(), {}).completed);
        addMemberOf(f.files, TestClub::member(280, QStringLiteral("DAVIS"), QStringLiteral("ANN")));
        // Refusing the lock on Ttime2.txt stops the restore part way and leaves its mark. The
        // faults are cleared before the screen opens so that the second run can finish.
        RecordFile::faults().failLocks = true;
        RecordFile::faults().failLocksOf = QStringLiteral("Ttime2.txt");
        QVERIFY(!Backup::copyFileSet(f.files, Backup::Direction::Restore, backup.path(), {}).completed);
        RecordFile::faults() = {};
        QVERIFY(Backup::interruptedRestore(f.files));
        f.files.closeAll();

        // Yes is queued before the screen opens because the offer is asked as it opens, not on a
        // button press.
        f.answerNext(Toolkit::Answer::Yes);
        QVERIFY(f.openFromMainScreen("mnuRestoreFiles"));
        // The two prompts arrive as events run after opening, so the count is polled until both
        // the offer and "Done" are recorded.
        QTRY_COMPARE(f.person.prompts().size(), 2);
        // Offered at the start, with the folder it came from; the screen then finds none.
        QCOMPARE(f.person.promptTexts().at(0), QStringLiteral("A Restore Was Interrupted! Run It Again?"));
        QVERIFY(f.person.prompts().at(0).detail.startsWith(u"The restore from "_qs + backup.path()));
        QCOMPARE(f.person.prompts().at(0).defaultAnswer, std::optional<Toolkit::Answer>(Toolkit::Answer::No));
        QCOMPARE(f.person.promptTexts().at(1), QStringLiteral("Done"));
        QVERIFY(!Backup::interruptedRestore(f.files));
        // Member 280 was added after the backup, so its absence shows the rerun restored the
        // backup.
        QVERIFY(!f.files.findMemberByCode(280));
    }

    // From the keyboard, Tab by Tab, with a real name: the letters go into
    // the name box and none of them acts as a command; Esc closes only from
    // the window itself.
    void keyboard()
    {
        Fixture f;
        f.open();
        // Built directly in Save mode rather than from the menu, so the Tab order is checked from
        // the drive list onwards: drvList, dirList, Text1, cmd2, cmd1, Cmd6.
        f.show(new BackupScreen(f.files, BackupScreen::Mode::Save));
        QComboBox* drives = f.control<QComboBox>("drvList");
        drives->setFocus();
        QVERIFY(drives->count() >= 1);
        QTest::keyClick(drives, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.folderList());
        QTest::keyClick(f.folderList(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.nameBox());
        // The name with a space and a lowercase letter is kept exactly as typed, and no letter
        // triggers a command.
        QTest::keyClicks(f.nameBox(), QStringLiteral("DAVIS BACKUP x"));
        QCOMPARE(f.nameBox()->text(), QStringLiteral("DAVIS BACKUP x"));
        // Esc pressed in the name box leaves the screen open.
        QTest::keyClick(f.nameBox(), Qt::Key_Escape);
        QVERIFY(f.screen);
        QTest::keyClick(f.nameBox(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.addButton());
        // Space on Add makes the folder with no prompt at all.
        QTest::keyClick(f.addButton(), Qt::Key_Space);
        QVERIFY(QFileInfo(QDir(f.folder.path()).filePath(QStringLiteral("DAVIS BACKUP x"))).isDir());
        QVERIFY(f.person.prompts().isEmpty());
        QTest::keyClick(f.addButton(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.copyButton());
        QTest::keyClick(f.copyButton(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.exitButton());
        QTest::keyClick(f.exitButton(), Qt::Key_Space);
        QTRY_VERIFY(!f.screen);
    }

    // "E&xit" at the server asks; No ends the program, Yes opens this screen
    // to save and the program goes on. At another workstation it asks nothing.
    void exitQuestion_data()
    {
        QTest::addColumn<int>("station");
        QTest::addColumn<bool>("yes");
        QTest::newRow("server, Yes") << 0 << true;
        QTest::newRow("server, No") << 0 << false;
        QTest::newRow("workstation 1") << 1 << false;
    }
    void exitQuestion()
    {
        QFETCH(int, station);
        QFETCH(bool, yes);
        Fixture f;
        // Station 0 is treated as the server: only there is the exit question asked. The station
        // is set before the main screen starts.
        f.settings.station = static_cast<qint16>(station);
        MainScreen& program = f.startMainScreen();
        // Yes is queued only for the Yes row. The other rows expect the main screen hidden
        // afterwards and no backup screen.
        if (yes)
            f.answerNext(Toolkit::Answer::Yes);
        program.findChild<QAction*>(QStringLiteral("gtot"))->trigger();
        QCOMPARE(f.person.promptTexts(),
                 station == 0 ? QStringList{"Save files before exiting?"} : QStringList());
        if (station == 0) {
            QCOMPARE(f.person.lastPrompt().icon, Toolkit::Icon::Question);
            QCOMPARE(f.person.lastPrompt().title, QStringLiteral("Attention"));
        }
        auto* backup = program.findChild<BackupScreen*>();
        QCOMPARE(program.isVisible(), yes);
        // On Yes the backup screen is a child of the main screen, in SaveAtExit mode, and the main
        // screen stays visible.
        QCOMPARE(bool(backup), yes);
        if (yes) {
            QCOMPARE(backup->mode(), BackupScreen::Mode::SaveAtExit);
            QCOMPARE(backup->windowTitle(), QStringLiteral("Backup"));
        }
    }

    // "P&urge Files" - "&Tee Times" and "&RestrictedTimes": the question
    // first; Cancel leaves the files, OK purges both courses' files.
    void purgeFromTheMenu_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("question");
        QTest::newRow("tee times") << "mnuPurgeTeeTimes"
                                   << "This Deletes Tee-Times Older Than -7 Days!";
        QTest::newRow("restricted times") << "mnuPurgeRestrictions"
                                          << "This Deletes Reserved Times Older Than -7 Days!";
    }
    void purgeFromTheMenu()
    {
        QFETCH(QString, item);
        QFETCH(QString, question);
        const bool tee = item == u"mnuPurgeTeeTimes";
        // With the date fixed at 3 January 2013, 27 December is seven days back and is removed; 28
        // December, a Friday, is the first date kept. Each course gets one booking and one
        // restriction on each of those two days.
        Clock::setFixedDate(QDate(2013, 1, 3));
        Fixture f;
        // One blank restriction record is decoded and reused, with only its day changed before
        // each append.
        RestrictionRecord event = RecordCodec::decode<RestrictionRecord>(RestrictionRecord::blankBytes());
        for (const QDate& date : {QDate(2012, 12, 27), QDate(2012, 12, 28)}) {
            const qint32 day = makeDayNumber(date.year(), date.month(), date.day());
            for (int course : {1, 2}) {
                f.folder.appendBooking(course, TestClub::booking(day, 480, 2));
                event.day = day;
                f.folder.appendRestriction(course, event);
            }
        }
        MainScreen& program = f.startMainScreen();
        // Picks the tee-time or restriction file of a course, whichever the row's menu item
        // purges.
        const auto path = [&f, tee](int course) {
            return f.folder.filePath(tee ? FileSet::teeFileName(course)
                                         : FileSet::restrictionFileName(course));
        };
        const QByteArray before = fileBytes(path(1));
        QAction* purge = program.findChild<QAction*>(item);
        QVERIFY(purge->isEnabled());
        // Nothing is queued, so the question gets its default, Cancel, and course 1's bytes stay
        // as `before`.
        purge->trigger();
        QCOMPARE(f.person.promptTexts(), QStringList{question});
        QCOMPARE(f.person.lastPrompt().title, QStringLiteral("Attention!"));
        QCOMPARE(f.person.lastPrompt().icon, Toolkit::Icon::Error);
        QCOMPARE(f.person.lastPrompt().defaultAnswer,
                 std::optional<Toolkit::Answer>(Toolkit::Answer::Cancel));
        // The first date kept and both courses, with what each would lose.
        const QString records = tee ? u"bookings"_qs : u"days of events"_qs;
        const QString file = tee ? u"Ttime"_qs : u"Rtime"_qs;
        QCOMPARE(
            f.person.lastPrompt().detail,
            u"Everything dated before Friday, December 28, 2012 (12-28-12) is removed from both courses:\n"
            "course 1: 1 of its 2 "_qs +
                records + u" ("_qs + file + u"1.txt)\ncourse 2: 1 of its 2 "_qs + records + u" ("_qs + file +
                u"2.txt)\nThe files as they are now are kept as "_qs + file + u"1.bak and "_qs + file +
                u"2.bak, in place of the copies kept there now."_qs);
        QCOMPARE(fileBytes(path(1)), before);

        f.answerNext(Toolkit::Answer::Ok);
        purge->trigger();
        // Three prompts in all: the first question, the question again, and then the result of the
        // OK.
        QCOMPARE(f.person.prompts().size(), 3);
        // What was done is said.
        const QString one = tee ? u"booking"_qs : u"day of events"_qs;
        QCOMPARE(f.person.lastPrompt().text, u"course 1: 1 "_qs + one + u" removed, 1 kept\ncourse 2: 1 "_qs +
                                                 one +
                                                 u" removed, 1 kept\nThe files as they were are kept as "_qs +
                                                 file + u"1.bak and "_qs + file + u"2.bak."_qs);
        const int length = tee ? TeeTimeRecord::kLength : RestrictionRecord::kLength;
        for (int course : {1, 2}) {
            // Each course file keeps one record, and its .bak holds both records the file had
            // before the purge.
            QCOMPARE(fileBytes(path(course)).size(), length);
            QCOMPARE(fileBytes(Purge::backupPathOf(path(course))).size(), 2 * length);
        }
        // A tee purge leaves one booking on course 1; a restriction purge leaves both bookings.
        QCOMPARE(f.files.teeCount(1), tee ? 1 : 2);
        Clock::setFixedDate(QDate());
    }

    // Enter on the real purge question purges nothing: Cancel is its default.
    void enterOnTheRealPurgeQuestionPurgesNothing()
    {
        Clock::setFixedDate(QDate(2013, 1, 3));
        Fixture f;
        // A booking on 1 December 2012 lies well before the cutoff, so any purge that ran would
        // change the file.
        f.folder.appendBooking(1, TestClub::booking(makeDayNumber(2012, 12, 1), 480, 2));
        f.useRealBoxes();
        MainScreen& program = f.startMainScreen();
        const QByteArray before = fileBytes(f.folder.filePath(FileSet::teeFileName(1)));
        const int exitCode = RealPrompts::runInEventLoop([&] {
            f.real().pressEnterNext();
            program.findChild<QAction*>(QStringLiteral("mnuPurgeTeeTimes"))->trigger();
            QTest::qWait(50);
        });
        // The date is cleared before the checks, so a failing check below still leaves the clock
        // unfixed for later tests.
        Clock::setFixedDate(QDate());
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(f.real().texts(), QStringList{"This Deletes Tee-Times Older Than -7 Days!"});
        QCOMPARE(f.real().seen().at(0).defaultButton, QMessageBox::Cancel);
        QCOMPARE(f.real().pressedByEnter(), QList<QMessageBox::StandardButton>{QMessageBox::Cancel});
        QCOMPARE(fileBytes(f.folder.filePath(FileSet::teeFileName(1))), before);
        // No Ttime1.bak exists, so a cancelled purge does not even make its backup copy.
        QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("Ttime1.bak"))));
    }

    // Through the real boxes with the application's settings: the exit
    // question answered Yes, a backup saved, "Done" closed; the program is
    // still running afterwards.
    void realBoxesAtTheServersExit()
    {
        Fixture f;
        f.useRealBoxes();
        MainScreen& program = f.startMainScreen();
        QTemporaryDir backup;
        // Yes answers the exit question, which opens the backup screen in its save-at-exit mode.
        f.real().answerNext(QMessageBox::Yes);
        QPointer<BackupScreen> screen;
        const int exitCode = RealPrompts::runInEventLoop([&] {
            program.findChild<QAction*>(QStringLiteral("gtot"))->trigger();
            QTest::qWait(50);
            screen = program.findChild<BackupScreen*>();
            QVERIFY(screen);
            // openFolder makes the folder current, so the single press on cmd1 copies straight
            // away, unlike the highlight-then-press path that first only opens it.
            screen->openFolder(backup.path());
            QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("cmd1")), Qt::LeftButton);
            QTest::qWait(100);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(f.real().texts(), (QStringList{"Save files before exiting?", "Done"}));
        // The "Done" box is owned by the backup screen and shows the warning icon.
        QCOMPARE(f.real().seen().at(1).owner.data(), static_cast<QWidget*>(screen.data()));
        QCOMPARE(f.real().seen().at(1).icon, QMessageBox::Warning);
        QCOMPARE(Fixture::filesIn(backup.path()), f.clubFiles());
        QVERIFY(screen);
        QVERIFY(program.isVisible());
    }
};

// QTEST_MAIN builds a full application object, which the widgets and message boxes in these tests
// need.
QTEST_MAIN(TestBackupScreen)
#include "tst_backupscreen.moc"
