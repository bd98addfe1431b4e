/*
 * Drives the program defaults screen through its controls and checks what it shows, what it
 * refuses and what it writes to the settings file, both on its own and when opened from the main
 * screen. Each test builds a Fixture through club(), which fills the settings record and a single
 * guest member entry. From there, open() shows the screen by itself with a chosen mail-account
 * lookup, while openFromMainScreen() reaches it through the main screen's menu item. The fixture's
 * credential store is handed to every screen built here, and the fixture deletes the screen before
 * that store goes away. Saves are checked by reading fixed byte ranges of the settings file, and
 * the clock is pinned to one date for each test and cleared after it.
 */
#include "data/clock.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "mainscreen/mainscreen.h"
#include "settings/clubnamedialog.h"
#include "settings/programdefaultsscreen.h"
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
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace SettingsBytes;

// The program defaults screen driven as a person would, on its own and opened
// from the main screen, whose lock, names and files follow its saves.
class TestProgramDefaultsScreen : public QObject
{
    Q_OBJECT

private:
    // Adds a credential store to the shared screen fixture, plus accessors that find the screen's
    // controls by their object names, so the tests below can speak of what a control holds rather
    // than its name.
    struct Fixture : ScreenFixture<ProgramDefaultsScreen>
    {
        // Tests make it unreachable or reachable before a screen is built, and read back the
        // secrets a save put into it.
        MemoryCredentialStore store;
        // Derived destructors run before members and base parts are destroyed, so the store is
        // still alive while the screen is deleted here.
        ~Fixture() override
        {
            // The screen goes before the store it reads.
            delete screen.data();
        }

        // Tests compare this file's bytes before and after a click to prove a refused save wrote
        // nothing.
        QString settingsPath() const { return folder.filePath(FileSet::kSettingsFile); }
        // The controls by what they hold.
        QComboBox* entryModeList() const { return control<QComboBox>("Combo1_0"); }
        QComboBox* codeDigitsList() const { return control<QComboBox>("Combo1_1"); }
        QComboBox* codeSelectionList() const { return control<QComboBox>("Combo1_2"); }
        QLineEdit* accessCodeBox() const { return control("Text1_0"); }
        QLineEdit* clubNameBox() const { return control("Text2"); }
        QLineEdit* course1Box() const { return control("Text4"); }
        QLineEdit* course2Box() const { return control("Text5"); }
        QLineEdit* dataFolderBox() const { return control("Text3"); }
        QLineEdit* stationBox() const { return control("txtStation"); }
        QLineEdit* senderBox() const { return control("Text6"); }
        QLineEdit* serverBox() const { return control("Text7"); }
        QLineEdit* userIdBox() const { return control("Text8"); }
        QLineEdit* passwordBox() const { return control("Text9"); }
        QLabel* credentialNote() const { return control<QLabel>("lblCredentials"); }
        QCheckBox* helpPromptsCheck() const { return control<QCheckBox>("chk1"); }
        QCheckBox* hideDesktopCheck() const { return control<QCheckBox>("chk2"); }
        QPushButton* saveButton() const { return control<QPushButton>("Cmd1"); }
        QPushButton* exitButton() const { return control<QPushButton>("Cmd2"); }
        QPushButton* browseButton() const { return control<QPushButton>("cmdBrowse"); }
        QPushButton* clubNameButton() const { return control<QPushButton>("cmdClubName"); }

        void chooseEntryMode(EntryMode mode) const
        {
            // The list holds member entry first and operator entry second, as
            // showsTheStoredSettings checks, so any mode other than Operator picks index 0.
            entryModeList()->setCurrentIndex(mode == EntryMode::Operator ? 1 : 0);
        }
    };

    // A filled-in club that most tests start from; only member entry is given an access code, and
    // no password, data folder or station is set.
    static SettingsRecord workingClub(EntryMode entry = EntryMode::Operator)
    {
        SettingsRecord s;
        s.entryMode.set(entry);
        if (entry == EntryMode::Member)
            s.accessCode = QStringLiteral("4711");
        s.codeDigits = 3;
        s.codeSelection.set(CodeSelection::Drawn);
        s.clubName = QStringLiteral("PINE HOLLOW GOLF CLUB");
        s.courseName1 = QStringLiteral("NORTH");
        s.courseName2 = QStringLiteral("SOUTH");
        s.senderAddress = QStringLiteral("pro@pinehollow.example");
        s.smtpServer = QStringLiteral("mail.pinehollow.example");
        s.mailUserId = QStringLiteral("pro");
        // Matches the guest code of the members file written in
        // dataFolderChosenWithTheFolderDialog.
        s.guestNumber = 999;
        s.helpPrompts.set(true);
        return s;
    }

    // The club of the tests: its settings and the guest entry, before it opens.
    static std::unique_ptr<Fixture> club(const SettingsRecord& settings, bool realBoxes)
    {
        auto f = std::make_unique<Fixture>();
        // With real boxes, prompts are read through real(); otherwise tests read them from the
        // scripted person's prompts().
        if (realBoxes)
            f->useRealBoxes();
        f->settings = settings;
        // With this one entry the member count starts at 1, which the data folder test checks
        // before switching folders.
        f->members.resize(1); // the guest entry
        return f;
    }

    // The screen on its own, as the main screen would open it.
    static std::unique_ptr<Fixture> open(const SettingsRecord& settings, bool realBoxes = false,
                                         std::optional<MailAccount> mail = std::nullopt)
    {
        auto f = club(settings, realBoxes);
        f->open();
        // The lambda captures the optional account by value, so every lookup answers the same;
        // with nullopt and no stored sender, the screen prompts that it found no account.
        f->show(new ProgramDefaultsScreen(f->files, f->store, nullptr, [mail] { return mail; }));
        return f;
    }

    // The main screen of the club, with the program defaults opened from its menu.
    static std::unique_ptr<Fixture> openFromMainScreen(const SettingsRecord& settings, bool realBoxes = false)
    {
        auto f = club(settings, realBoxes);
        // The screen is not built here, so tests check f->screen before using it.
        f->openFromMainScreen("mnuProgramDefaults");
        return f;
    }

    // T defaults to QWidget; callers name a narrower type only when they need its members.
    template <class T = QWidget> static T* mainControl(MainScreen& s, const QString& name)
    {
        return namedControl<T>(s, name);
    }

    // An empty temporary home for the whole run, removed with the test object after the last test.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        applyApplicationSettings();
        // The user's own mail configuration never leaks into a test.
        qputenv("HOME", m_home.path().toLocal8Bit());
        // Both the home and the config folder point into the same empty temporary folder, so no
        // lookup under either finds the user's files.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toLocal8Bit());
    }
    // Pins today's date so nothing the screens derive from it depends on when the run happens;
    // cleanup sets a null date again.
    void init() { Clock::setFixedDate(QDate(2012, 7, 12)); }
    void cleanup() { Clock::setFixedDate(QDate()); }

    void showsTheStoredSettings()
    {
        SettingsRecord s = workingClub(EntryMode::Member);
        // Four digits and typed selection are the second items of their lists, so the indexes
        // below must read 1, while member entry reads 0.
        s.codeDigits = 4;
        s.codeSelection.set(CodeSelection::Typed);
        s.station = 2;
        auto f = open(s);
        QCOMPARE(f->screen->objectName(), QStringLiteral("sup"));
        QCOMPARE(f->screen->windowTitle(), QStringLiteral("Program Default Settings"));
        const auto items = [](QComboBox* list) {
            QStringList texts;
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
            return texts;
        };
        QCOMPARE(items(f->entryModeList()), QStringList({QStringLiteral("Configure For Member Entry"),
                                                         QStringLiteral("Configure For Operator Entry")}));
        QCOMPARE(items(f->codeDigitsList()), QStringList({QStringLiteral("Three Digit Member Codes"),
                                                          QStringLiteral("Four Digit Member Codes")}));
        QCOMPARE(items(f->codeSelectionList()), QStringList({QStringLiteral("Random Code Selection"),
                                                             QStringLiteral("Manual Code Selection")}));
        QCOMPARE(f->entryModeList()->currentIndex(), 0);
        QCOMPARE(f->codeDigitsList()->currentIndex(), 1);
        QCOMPARE(f->codeSelectionList()->currentIndex(), 1);
        QCOMPARE(f->accessCodeBox()->text(), QStringLiteral("4711"));
        // Four code digits show as four mask characters because the box echoes as a password.
        QCOMPARE(f->accessCodeBox()->displayText(), QStringLiteral("****"));
        QCOMPARE(f->clubNameBox()->text(), QStringLiteral("PINE HOLLOW GOLF CLUB"));
        QVERIFY(f->clubNameBox()->isReadOnly());
        QCOMPARE(f->course1Box()->text(), QStringLiteral("NORTH"));
        QCOMPARE(f->course2Box()->text(), QStringLiteral("SOUTH"));
        QCOMPARE(f->senderBox()->text(), QStringLiteral("pro@pinehollow.example"));
        QCOMPARE(f->serverBox()->text(), QStringLiteral("mail.pinehollow.example"));
        QCOMPARE(f->userIdBox()->text(), QStringLiteral("pro"));
        QCOMPARE(f->passwordBox()->echoMode(), QLineEdit::Password);
        QVERIFY(f->dataFolderBox()->isVisible());
        // The settings hold no data folder, so the box is shown empty rather than hidden.
        QVERIFY(f->dataFolderBox()->text().isEmpty());
        QCOMPARE(f->stationBox()->text(), QStringLiteral("2"));
        QVERIFY(f->helpPromptsCheck()->isChecked());
        QVERIFY(!f->hideDesktopCheck()->isChecked());
        // The store is reachable here, and the note stays hidden as it does after
        // setReachable(true) in passwordWithoutACredentialStore.
        QVERIFY(!f->credentialNote()->isVisible());
        // No prompt at open: a sender address is stored, so the missing-account message does not
        // come up.
        QVERIFY(f->person.prompts().isEmpty());
        // Captions are shown whole.
        for (QLabel* label : f->screen->findChildren<QLabel*>()) {
            // Empty labels need no room and are skipped.
            if (!label->text().isEmpty())
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->text()));
        }
        // The size hint covers the box and its text together, so the check passes only if the
        // whole caption fits.
        for (QCheckBox* check : f->screen->findChildren<QCheckBox*>())
            QVERIFY2(check->sizeHint().width() <= check->width(), qPrintable(check->text()));
        for (QPushButton* button : f->screen->findChildren<QPushButton*>()) {
            // The ampersand marks a mnemonic and is not drawn, so it is removed before measuring;
            // at least 10 pixels must remain, e.g. a 60-pixel caption needs a button 70 or wider.
            const QString caption = QString(button->text()).remove(u'&');
            QVERIFY2(button->fontMetrics().horizontalAdvance(caption) + 10 <= button->width(),
                     qPrintable(caption));
        }
    }

    // Where the club has no mail account yet, the user's default account
    // fills the boxes, or the screen says it found none.
    void defaultMailAccount_data()
    {
        // One row with a found account and one without; the club's sender is cleared in both so
        // the lookup is used.
        QTest::addColumn<bool>("hasAccount");
        QTest::newRow("msmtp default account") << true;
        QTest::newRow("none") << false;
    }
    void defaultMailAccount()
    {
        QFETCH(bool, hasAccount);
        SettingsRecord s = workingClub();
        s.senderAddress.clear();
        // The lookup result is fixed per row; the account's server is given too, to show the
        // stored server is kept over it.
        auto f = open(s, false,
                      hasAccount ? std::optional<MailAccount>({QStringLiteral("me@home.example"),
                                                               QStringLiteral("smtp.home.example")})
                                 : std::nullopt);
        // Lets queued events run before the checks, which read once and do not retry.
        QTest::qWait(20);
        if (hasAccount) {
            QVERIFY(f->person.prompts().isEmpty());
            QCOMPARE(f->senderBox()->text(), QStringLiteral("me@home.example"));
        } else {
            QCOMPARE(f->person.promptTexts(),
                     QStringList{QStringLiteral("Unable to Find Email Addresses. Enter Manually")});
            QCOMPARE(f->person.lastPrompt().icon, Toolkit::Icon::None);
            QCOMPARE(f->person.lastPrompt().buttons, Toolkit::Buttons::Ok);
            // The prompt belongs to the screen, not to the main screen or the application.
            QCOMPARE(f->person.lastPrompt().owner.data(), static_cast<QWidget*>(f->screen.data()));
            QVERIFY(f->senderBox()->text().isEmpty());
        }
        // The club's stored server wins over the account's.
        QCOMPARE(f->serverBox()->text(), QStringLiteral("mail.pinehollow.example"));
    }

    // A machine without a mail account hears so once a run, the first time
    // the screen opens, not each time: the real boxes, from the main screen.
    void missingMailAccountIsToldOnceARun()
    {
        SettingsRecord s = workingClub();
        s.senderAddress.clear();
        auto f = openFromMainScreen(s, true);
        // Prompts here are real message boxes, so they can only show and close inside an event
        // loop.
        RealPrompts& person = f->real();
        // The lambda runs inside an event loop; kStillRunning afterwards shows that no box ended
        // the program.
        const int exitCode = RealPrompts::runInEventLoop([&] {
            // Gives the first box time to appear and be answered before it is counted.
            QTest::qWait(100);
            QVERIFY(f->screen);
            QCOMPARE(person.seen().size(), 1);
            QCOMPARE(person.seen().first().owner.data(), static_cast<QWidget*>(f->screen.data()));
            // Closing and reopening through the menu must not raise a second box, which the single
            // text checked after the loop proves.
            f->click(f->exitButton());
            QTRY_VERIFY(!f->main->findChild<ProgramDefaultsScreen*>());
            f->main->findChild<QAction*>(QStringLiteral("mnuProgramDefaults"))->trigger();
            QVERIFY(f->main->findChild<ProgramDefaultsScreen*>());
            QTest::qWait(100);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(person.texts(),
                 QStringList{QStringLiteral("Unable to Find Email Addresses. Enter Manually")});
        QCOMPARE(person.seen().first().icon, QMessageBox::NoIcon);
        // Ends the main screen explicitly, as every main-screen test here does before returning.
        f->main->endProgram();
    }

    void accessCodeBoxTakesDigitsAndAtMostEight()
    {
        auto f = open(workingClub(EntryMode::Member));
        QLineEdit* code = f->accessCodeBox();
        // The letter and the dash are dropped, leaving 123, and each dropped key beeps, hence at
        // least two beeps.
        f->type(code, QStringLiteral("12a-3"));
        QCOMPARE(code->text(), QStringLiteral("123"));
        QVERIFY(f->person.beeps() >= 2);
        // The caret goes to the start when the box is entered.
        f->course1Box()->setFocus();
        code->setFocus();
        // QTRY because the caret may be placed after focus arrives rather than at once.
        QTRY_COMPARE(code->cursorPosition(), 0);

        // Nine digits are taken while typing; the limit of eight is only enforced on leaving the
        // box, which empties it, warns and takes focus back.
        f->type(code, QStringLiteral("123456789"));
        f->leave(code);
        QTRY_COMPARE(f->person.promptTexts(), QStringList{QStringLiteral("Maximum 8 Characters")});
        QCOMPARE(f->person.lastPrompt().icon, Toolkit::Icon::Warning);
        QCOMPARE(f->person.lastPrompt().title, QStringLiteral("Attention"));
        QVERIFY(code->text().isEmpty());
        QTRY_VERIFY(code->hasFocus());
    }

    void memberEntryWithoutACodeCannotBeSaved()
    {
        auto f = open(workingClub());
        // Bytes read before the click so an unchanged file proves the save was refused.
        const QByteArray before = read(f->settingsPath());
        // An operator club switched to member entry with the code box emptied, the one case that
        // blocks a save.
        f->chooseEntryMode(EntryMode::Member);
        f->accessCodeBox()->clear();
        f->click(f->saveButton());
        QCOMPARE(f->person.promptTexts(), QStringList{QStringLiteral("Enter an Access Code!")});
        QCOMPARE(f->person.lastPrompt().title, QStringLiteral("Attention"));
        QCOMPARE(read(f->settingsPath()), before);
        // Focus goes back to the code box so the user can type the missing code.
        QVERIFY(f->accessCodeBox()->hasFocus());
    }

    void tipsFollowTheMouse_data()
    {
        // Every tip starts with a space; the exit button has none, so its row expects empty panel
        // text.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("tip");
        QTest::newRow("access code") << "Text1_0"
                                     << " Restricted access password. Maximum 8 numerics";
        QTest::newRow("course 1") << "Text4"
                                  << " Enter the name of the first golf course";
        QTest::newRow("course 2") << "Text5"
                                  << " Enter the name of the second golf course";
        QTest::newRow("address") << "Text6"
                                 << " Enter the company email address";
        QTest::newRow("user") << "Text8"
                              << " User Name or Account ID";
        QTest::newRow("password") << "Text9"
                                  << " Password";
        QTest::newRow("save") << "Cmd1"
                              << " Save Settings";
        QTest::newRow("exit") << "Cmd2"
                              << "";
        QTest::newRow("data folder")
            << "Text3"
            << " Folder of the data files, shared by all workstations. Empty = the program "
               "folder";
        QTest::newRow("workstation") << "txtStation"
                                     << " Workstation number. 0 = the server (host)";
    }
    void tipsFollowTheMouse()
    {
        QFETCH(QString, control);
        QFETCH(QString, tip);
        auto f = open(workingClub());
        auto* tips = f->screen->findChild<StatusTips*>();
        QVERIFY(tips);
        QVERIFY(tips->enabled());
        auto* target = f->screen->findChild<QWidget*>(control);
        QVERIFY(target);
        QTest::mouseMove(f->clubNameBox(), {5, 5}); // start from another tip
        QTest::mouseMove(target, {5, 5});
        // current() turns nonzero once a tip is pending; for the exit row the empty tip ends the
        // wait at once.
        QTRY_VERIFY(tips->current() != 0 || tip.isEmpty());
        // Advances the tips by hand so the panel holds the tip before it is read.
        tips->tick();
        QCOMPARE(f->control<QLabel>("Panel3D1")->text(), tip);
    }

    // From the main screen: member entry with a code locks it at once,
    // operator entry unlocks it; names, access item and kiosk follow.
    void savesReachTheMainScreen()
    {
        auto f = openFromMainScreen(workingClub());
        QVERIFY(f->screen);
        MainScreen& main = *f->main;
        // Before any save: unlocked, access item hidden, and both cmd7 and cmd6 usable.
        QVERIFY(!main.isLocked());
        QVERIFY(!main.findChild<QAction*>(QStringLiteral("mnuAccess"))->isVisible());
        QVERIFY(mainControl<QPushButton>(main, QStringLiteral("cmd7"))->isEnabled());
        QVERIFY(mainControl<QPushButton>(main, QStringLiteral("cmd6"))->isEnabled());

        f->chooseEntryMode(EntryMode::Member);
        f->type(f->accessCodeBox(), QStringLiteral("2468"));
        f->type(f->course1Box(), QStringLiteral("LAKES"));
        f->type(f->course2Box(), QStringLiteral("PINES"));
        // The hide desktop box is what turns on the kiosk once the screen is closed.
        f->hideDesktopCheck()->setChecked(true);
        f->click(f->saveButton());
        QVERIFY(f->person.prompts().isEmpty());
        QVERIFY(main.isLocked());
        QVERIFY(!mainControl<QMenu>(main, QStringLiteral("mnuSetup"))->isEnabled());
        QVERIFY(!mainControl<QPushButton>(main, QStringLiteral("cmd7"))->isEnabled());
        QVERIFY(main.findChild<QAction*>(QStringLiteral("mnuAccess"))->isVisible());
        QCOMPARE(mainControl<QLabel>(main, QStringLiteral("pan4"))->text(), QStringLiteral("LAKES"));
        QCOMPARE(mainControl<QLabel>(main, QStringLiteral("pan5"))->text(), QStringLiteral("PINES"));
        // The kiosk waits until the user is back on the calendar, so the
        // full-screen calendar does not cover the screen in use.
        QVERIFY(!main.isKiosk());
        // Code padded with spaces to eight bytes, then the entry letter: 2468 and four spaces,
        // then M after member entry, C after operator entry as the later save shows.
        QCOMPARE(textAt(read(f->settingsPath()), 0, 9), QByteArray("2468    M"));
        // The screen stays open after a save.
        QVERIFY(f->screen->isVisible());

        f->screen->close();
        QTRY_VERIFY(!f->screen);
        // Offscreen, activation is set by hand; the kiosk waits for the main screen to be active
        // again.
        QApplication::setActiveWindow(&main);
        QTRY_VERIFY(main.isKiosk());
        // Unlocked with the code, the screen opened from the kiosk stays above it.
        main.setLocked(false);
        main.findChild<QAction*>(QStringLiteral("mnuProgramDefaults"))->trigger();
        f->screen = main.findChild<ProgramDefaultsScreen*>(QStringLiteral("sup"));
        QVERIFY(f->screen);
        // Opened from the kiosk, the screen must stay above the full-screen main screen.
        QVERIFY(f->screen->windowFlags() & Qt::WindowStaysOnTopHint);
        // Makes the screen active so its controls take the typing and clicks that follow.
        QApplication::setActiveWindow(f->screen);
        f->chooseEntryMode(EntryMode::Operator);
        f->hideDesktopCheck()->setChecked(false);
        f->click(f->saveButton());
        QVERIFY(!main.isLocked());
        QVERIFY(mainControl<QMenu>(main, QStringLiteral("mnuSetup"))->isEnabled());
        QVERIFY(!main.findChild<QAction*>(QStringLiteral("mnuAccess"))->isVisible());
        // Operator entry clears the access code box on save.
        QVERIFY(f->accessCodeBox()->text().isEmpty());
        f->screen->close();
        QApplication::setActiveWindow(&main);
        QTRY_VERIFY(!main.isKiosk());
        // Eight spaces then C: the code field is blank after operator entry.
        QCOMPARE(textAt(read(f->settingsPath()), 0, 9), QByteArray("        C"));
        main.endProgram();
    }

    void openedOnceFromMenuAndButton()
    {
        auto f = openFromMainScreen(workingClub());
        QVERIFY(f->screen);
        QPointer<ProgramDefaultsScreen> first = f->screen;
        // cmd7 opens the same screen as the menu; a second request must bring back the open one,
        // leaving one screen and the first pointer alive.
        QTest::mouseClick(mainControl<QPushButton>(*f->main, QStringLiteral("cmd7")), Qt::LeftButton);
        QCOMPARE(f->main->findChildren<ProgramDefaultsScreen*>().size(), 1);
        QVERIFY(first);
        f->main->endProgram();
        // QPointer goes null once the screen is deleted, which ending the program brings about.
        QTRY_VERIFY(!first);
    }

    // The data folder chosen with the folder dialog: the files are opened
    // there, and what the main screen works with is that folder's club.
    void dataFolderChosenWithTheFolderDialog()
    {
        // A short template keeps the path small; the saved path gets a trailing slash, hence the
        // +1 against the 40 bytes the settings hold for it.
        QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/bdXXXXXX"));
        QVERIFY(shared.isValid());
        if (shared.path().size() + 1 > 40)
            QSKIP("the temporary folder's path is longer than the settings can hold");
        {
            // Two members in the shared folder, the guest 999 and member 250, so the count becomes
            // 2 once the files are opened there.
            QFile members(shared.filePath(FileSet::kMembersFile));
            QVERIFY(members.open(QIODevice::WriteOnly));
            members.write(RecordCodec::encode(
                TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5)));
            members.write(RecordCodec::encode(
                TestClub::member(250, QStringLiteral("PALMER"), QStringLiteral("ARNOLD"))));
        }
        auto f = openFromMainScreen(workingClub());
        QVERIFY(f->screen);
        QCOMPARE(f->files.memberCount(), 1);
        // The membership editor is opened so the test can see it closed when the files it used are
        // closed.
        f->main->findChild<QAction*>(QStringLiteral("mnuEditMembers"))->trigger();
        QPointer<QWidget> membership = f->main->findChild<QWidget*>(QStringLiteral("adm"));
        QVERIFY(membership);

        // A cancelled dialog changes nothing.
        f->person.chooseFolderNext(QString());
        f->click(f->browseButton());
        QVERIFY(f->dataFolderBox()->text().isEmpty());
        // The dialog starts in the fixture's current folder, with its path cleaned.
        QCOMPARE(f->person.folderDialogStarts(), QStringList{QDir::cleanPath(f->folder.path())});

        f->person.chooseFolderNext(shared.path());
        f->click(f->browseButton());
        // The chosen folder is shown with a trailing slash added.
        QCOMPARE(f->dataFolderBox()->text(), shared.path() + u'/');
        f->type(f->stationBox(), QStringLiteral("1"));
        f->click(f->saveButton());
        QVERIFY(f->person.prompts().isEmpty());
        QCOMPARE(f->files.memberCount(), 2);
        QVERIFY(f->files.findMemberByCode(250));
        const QByteArray bytes = read(f->settingsPath());
        // The folder fills bytes 13 to 52, padded with spaces to 40.
        QCOMPARE(textAt(bytes, 13, 40), (shared.path() + u'/').toLocal8Bit().leftJustified(40, ' '));
        // The station typed above is stored as a 16-bit number at byte 4757.
        QCOMPARE(i16At(bytes, 4757), qint16(1));
        QTRY_VERIFY(!membership); // it worked on the files just closed
        // The main screen still shows this workstation's settings.
        QCOMPARE(mainControl<QLabel>(*f->main, QStringLiteral("pan3"))->text(),
                 QStringLiteral("PINE HOLLOW GOLF CLUB"));

        // A folder that does not exist is refused and nothing is written.
        f->type(f->dataFolderBox(), shared.filePath(QStringLiteral("gone")));
        f->click(f->saveButton());
        QVERIFY(f->person.lastPrompt().text.startsWith(QStringLiteral("The data folder does not exist")));
        QCOMPARE(read(f->settingsPath()), bytes);
        // Focus moves to the data folder box so the path can be corrected, and the files stay
        // those of the shared folder, two members.
        QCOMPARE(f->screen->focusWidget(), static_cast<QWidget*>(f->dataFolderBox()));
        QCOMPARE(f->files.memberCount(), 2);
        f->main->endProgram();
    }

    // No credential store: the screen says so, and the password stays in the
    // settings file, which only its owner can read.
    void passwordWithoutACredentialStore()
    {
        auto f = club(workingClub(), false);
        // Made unreachable before the screen is built, so the screen starts in its no-store state.
        f->store.setReachable(false);
        f->open();
        f->show(new ProgramDefaultsScreen(f->files, f->store, nullptr, [] { return std::nullopt; }));
        QVERIFY(f->credentialNote()->isVisible());
        QVERIFY(f->credentialNote()->text().contains(QStringLiteral("No credential store")));
        // The note's text must fit its label width.
        QVERIFY(f->credentialNote()->fontMetrics().horizontalAdvance(f->credentialNote()->text()) <=
                f->credentialNote()->width());
        f->type(f->passwordBox(), QStringLiteral("fore!2012"));
        // Nine characters typed, nine mask characters shown.
        QCOMPARE(f->passwordBox()->displayText(), QStringLiteral("*********"));
        f->click(f->saveButton());
        // One information prompt naming the settings file where the password went.
        QCOMPARE(f->person.prompts().size(), 1);
        QCOMPARE(f->person.lastPrompt().icon, Toolkit::Icon::Information);
        QVERIFY(f->person.lastPrompt().text.contains(QStringLiteral("Ttset.txt")));
        // The password fills bytes 5008 to 5027, padded with spaces to 20.
        QCOMPARE(textAt(read(f->settingsPath()), 5008, 20), QByteArray("fore!2012").leftJustified(20, ' '));
        // Neither group nor others may read the file holding the password.
        QVERIFY(!(QFileInfo(f->settingsPath()).permissions() & (QFile::ReadOther | QFile::ReadGroup)));
        // Said when a typed password goes there, not at every save.
        f->click(f->saveButton());
        QCOMPARE(f->person.prompts().size(), 1);
        f->type(f->passwordBox(), QStringLiteral("par3"));
        f->click(f->saveButton());
        QCOMPARE(f->person.prompts().size(), 2);
        QCOMPARE(textAt(read(f->settingsPath()), 5008, 20), QByteArray("par3").leftJustified(20, ' '));
        // Typed back before the store returns, so the rebuilt screen has this password to show and
        // move.
        f->type(f->passwordBox(), QStringLiteral("fore!2012"));
        f->click(f->saveButton());

        // With a store, the password goes there and the file keeps none.
        f->store.setReachable(true);
        // The screen is rebuilt so it sees the store as reachable.
        delete f->screen.data();
        f->screen = new ProgramDefaultsScreen(f->files, f->store, nullptr, [] { return std::nullopt; });
        f->screen->show();
        QVERIFY(!f->credentialNote()->isVisible());
        // The store is still empty, so the password shown comes from the settings file.
        QCOMPARE(f->passwordBox()->text(), QStringLiteral("fore!2012"));
        f->click(f->saveButton());
        // Saving with a store blanks the 20 password bytes and puts one secret in the store.
        QCOMPARE(textAt(read(f->settingsPath()), 5008, 20), QByteArray(20, ' '));
        QCOMPARE(f->store.secrets().size(), 1);
    }

    // A new club is asked its name once; the name can be changed later on the
    // program defaults screen.
    void newClubIsAskedItsNameOnce()
    {
        TestClub club;
        ScriptedToolkit person;
        MemoryCredentialStore store;
        {
            FileSet files;
            MainScreen main(files);
            main.load(club.path());
            main.show();
            QPointer<ClubNameDialog> dialog;
            // The dialog comes up after loading, so the lookup is retried until it is found.
            QTRY_VERIFY((dialog = main.findChild<ClubNameDialog*>(QStringLiteral("cnm"))));
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Club Name"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("txtClubName"));
            QTest::keyClicks(name, QStringLiteral("pine hollow golf club"));
            // Typed lower case is shown upper case.
            QCOMPARE(name->text(), QStringLiteral("PINE HOLLOW GOLF CLUB"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
            QTRY_VERIFY(!dialog);
            QCOMPARE(main.findChild<QLabel*>(QStringLiteral("pan3"))->text(),
                     QStringLiteral("PINE HOLLOW GOLF CLUB"));
            main.endProgram();
        }
        // The name fills 42 bytes from byte 4714, padded with spaces.
        QCOMPARE(textAt(read(club.filePath(FileSet::kSettingsFile)), 4714, 42),
                 QByteArray("PINE HOLLOW GOLF CLUB").leftJustified(42, ' '));

        // The second start asks nothing; the name is changed from the program defaults.
        FileSet files;
        MainScreen main(files);
        main.load(club.path());
        main.show();
        // Gives a club name dialog time to appear if one would, before checking that none did.
        QTest::qWait(20);
        QVERIFY(!main.findChild<ClubNameDialog*>());
        main.findChild<QAction*>(QStringLiteral("mnuProgramDefaults"))->trigger();
        auto* screen = main.findChild<ProgramDefaultsScreen*>(QStringLiteral("sup"));
        QVERIFY(screen);
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("cmdClubName")), Qt::LeftButton);
        auto* dialog = screen->findChild<ClubNameDialog*>(QStringLiteral("cnm"));
        QVERIFY(dialog);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("txtClubName"));
        QCOMPARE(name->text(), QStringLiteral("PINE HOLLOW GOLF CLUB"));
        name->clear();
        QTest::keyClicks(name, QStringLiteral("PINE HOLLOW COUNTRY CLUB"));
        QTest::keyClick(name, Qt::Key_Return); // Enter gives the name, as OK does
        // Giving the name updates the screen's read-only box and the main screen's panel together.
        QTRY_VERIFY(!screen->findChild<ClubNameDialog*>());
        QCOMPARE(screen->findChild<QLineEdit*>(QStringLiteral("Text2"))->text(),
                 QStringLiteral("PINE HOLLOW COUNTRY CLUB"));
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("pan3"))->text(),
                 QStringLiteral("PINE HOLLOW COUNTRY CLUB"));
        main.endProgram();
    }

    // The screen's own message boxes at the real desktop: each belongs to the
    // screen, and the program runs on after the last one.
    void realBoxesLeaveTheProgramRunning()
    {
        auto f = openFromMainScreen(workingClub(), true);
        QVERIFY(f->screen);
        RealPrompts& person = f->real();
        // One queued answer per box, in order: Ok to the missing code, Ok to the length warning,
        // No to saving on exit.
        f->answerNext(Toolkit::Answer::Ok);
        f->answerNext(Toolkit::Answer::Ok);
        f->answerNext(Toolkit::Answer::No);
        QPointer<ProgramDefaultsScreen> screen = f->screen;
        const int exitCode = RealPrompts::runInEventLoop([&] {
            f->chooseEntryMode(EntryMode::Member);
            f->accessCodeBox()->clear();
            // Member entry with no code: the first box.
            f->click(f->saveButton());
            // Offscreen, nothing gives the screen back its activation when a box closes.
            QApplication::setActiveWindow(f->screen);
            // Nine digits, then leaving the box: the second box.
            f->type(f->accessCodeBox(), QStringLiteral("123456789"));
            f->leave(f->accessCodeBox());
            QTest::qWait(100);
            // Two digits leave an unsaved change, so exit asks to save, and No closes without
            // saving.
            f->type(f->accessCodeBox(), QStringLiteral("12"));
            f->click(f->exitButton());
            QTest::qWait(100);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(person.texts(),
                 QStringList({QStringLiteral("Enter an Access Code!"), QStringLiteral("Maximum 8 Characters"),
                              QStringLiteral("Save Entries?")}));
        // Every box belongs to the screen, blocks only its window, and leaves room for its title.
        for (const RealPrompts::Seen& box : person.seen()) {
            QCOMPARE(box.owner.data(), static_cast<QWidget*>(screen.data()));
            QCOMPARE(box.modality, Qt::WindowModal);
            QVERIFY2(box.titleRoom >= 0, qPrintable(box.title));
        }
        QCOMPARE(person.seen().at(0).icon, QMessageBox::Warning);
        QCOMPARE(person.seen().at(2).icon, QMessageBox::Question);
        // After No the screen closes and is deleted.
        QTRY_VERIFY(!screen);
        QVERIFY(f->main->isVisible());
        // Member entry was never saved, so the main screen is still unlocked.
        QVERIFY(!f->main->isLocked());
        f->main->endProgram();
    }
};

// Creates the application object the widgets need and runs the private slots as tests; the moc
// include is needed because the class is declared in this file.
QTEST_MAIN(TestProgramDefaultsScreen)
#include "tst_programdefaultsscreen.moc"
