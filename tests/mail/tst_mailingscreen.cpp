/*
 * Drives the mailing screen end to end, against a local SMTP test server. Each test builds a club
 * folder with members, settings and HTML files, then opens a MailingScreen on it with a
 * CurlSmtpTransport and types, clicks and drops as a user would. The fixture records the status
 * label text at each statusUpdate of the screen's sender, together with the prompt busy depth at
 * that moment, so tests can compare whole status sequences. Prompts are captured by the fixture's
 * scripted person, except in the last test, which shows real boxes inside a running event loop.
 * Results are checked against the JSON the server reports for each message it received.
 */
#include "data/fileset.h"
#include "mail/curlsmtptransport.h"
#include "mail/mailingscreen.h"
#include "settings/credentials.h"
#include "support/mailingclub.h"
#include "support/mailtestfiles.h"
#include "support/memorycredentialstore.h"
#include "support/screenfixture.h"
#include "support/smtptestserver.h"
#include "ui/application.h"
#include "ui/statustips.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// The mailing screen driven as a person would, against a real SMTP server:
// the member looked up, the message written, files attached by click and by
// drop, and what the server received.
class TestMailingScreen : public QObject
{
    Q_OBJECT

private:
    // Tests type this code as the literal "310" rather than using the constant, so changing it
    // means changing those rows too.
    static constexpr qint16 kNoble = 310; // A class, an address the refusing server refuses

    // Extends the screen fixture with the credential store the screen reads passwords from, plus
    // per-status records filled by watchStatuses().
    struct Fixture : ScreenFixture<MailingScreen>
    {
        // Passed by reference to MailingScreen in open(), so it must still exist for as long as
        // the screen does; the destructor below keeps that order.
        MemoryCredentialStore store;
        // What the status label showed after each status, and whether the
        // pointer was busy then.
        QStringList shown;
        // Holds one entry per entry in shown, at the same index; -1 means no scripted prompts
        // existed, as with real boxes.
        QList<int> busyAtStatus;

        // Derived members are destroyed after this body runs but before the base fixture is torn
        // down, so deleting the screen here is the only way it goes while the store still exists.
        // Because screen is read through data(), it is null when the screen has already closed,
        // and the delete then does nothing.
        ~Fixture() override
        {
            // The screen goes before the store it reads.
            delete screen.data();
        }

        // Every control is found by its object name, so these strings must match the names
        // MailingScreen gives its widgets; control() without a type argument yields the line
        // edits.
        QComboBox* modeList() const { return control<QComboBox>("Combo2"); }
        QLineEdit* memberBox() const { return control("Text1"); }
        QLabel* membersLabel() const { return control<QLabel>("Label1"); }
        QComboBox* memberList() const { return control<QComboBox>("Combo1"); }
        QLineEdit* addressBox() const { return control("Text3"); }
        QLineEdit* subjectBox() const { return control("Text4"); }
        QPlainTextEdit* bodyBox() const { return control<QPlainTextEdit>("Text2"); }
        QListWidget* htmlFiles() const { return control<QListWidget>("File1"); }
        QListWidget* attachments() const { return control<QListWidget>("List1"); }
        QCheckBox* authenticationCheck() const { return control<QCheckBox>("Check1"); }
        QPushButton* pasteButton() const { return control<QPushButton>("cmd1"); }
        QPushButton* emailButton() const { return control<QPushButton>("cmd2"); }
        QPushButton* exitButton() const { return control<QPushButton>("SSPanel3"); }
        QLabel* statusLabel() const { return control<QLabel>("Label2"); }

        // Returns item texts in display order, so comparisons check both content and order.
        static QStringList rows(const QListWidget* list)
        {
            QStringList texts;
            for (int row = 0; row < list->count(); ++row)
                texts << list->item(row)->text();
            return texts;
        }
        // The combo-box counterpart of rows(), also in display order.
        static QStringList items(const QComboBox* list)
        {
            QStringList texts;
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
            return texts;
        }

        // A click on the row of `list` that shows `text`.
        void clickRow(QListWidget* list, const QString& text) const
        {
            // Only an exact, case-sensitive match counts; if nothing matches, QVERIFY2 ends the
            // helper and the test fails with the text as its message.
            const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
            QVERIFY2(!found.isEmpty(), qPrintable(text));
            // Clicks the centre of the item's visual rectangle in viewport coordinates, so the row
            // has to be scrolled into view to be hit.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(found.first()).center());
        }

        // Files dragged from the file manager and dropped on the attachment list.
        void drop(const QStringList& paths) const
        {
            // The mime data lives on the stack, which works because sendEvent delivers each event
            // synchronously before the helper returns.
            QMimeData data;
            QList<QUrl> urls;
            for (const QString& path : paths)
                urls << QUrl::fromLocalFile(path);
            data.setUrls(urls);
            QWidget* target = attachments()->viewport();
            const QPoint at = target->rect().center();
            // A drop only reaches a widget that accepted the drag on enter, so the enter event
            // must be accepted before anything else counts.
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &enter);
            QVERIFY(enter.isAccepted());
            // A move event sits between enter and drop, as in a real drag, for widgets that decide
            // on acceptance while the drag moves.
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &move);
            QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &dropped);
            // An unaccepted drop means the list refused the URLs altogether, which is different
            // from it filtering some of them out.
            QVERIFY(dropped.isAccepted());
        }

        // Follows the screen's statuses from now on.
        void watchStatuses()
        {
            // The screen is the context object, so the connection ends when the screen is
            // destroyed. Qt calls slots in the order they were connected, so this lambda runs
            // after any slot the screen attached earlier and reads the label as that slot left it.
            QObject::connect(&screen->sender(), &CMHTML::statusUpdate, screen, [this] {
                shown << statusLabel()->text();
                // With real boxes there is no scripted prompt object, so -1 is recorded in place
                // of a busy depth.
                busyAtStatus << (scripted ? scripted->busyDepth() : -1);
            });
        }

        // Clicks Email and waits for the send to end; whether it started.
        bool sendAndWait()
        {
            // The spy is created before the click, so a finished signal emitted synchronously
            // inside the click is still caught.
            QSignalSpy finished(&screen->sender(), &CMHTML::finished);
            click(emailButton());
            // No finished signal and no send in progress means a check refused the send before it
            // started. The caller then sees false.
            if (finished.isEmpty() && !screen->isSending())
                return false;
            // If finished has already fired, waiting is skipped. Otherwise it waits up to 60 s,
            // and qFatal aborts the whole run rather than letting later tests hang. true means
            // only that a send started, not that it succeeded.
            if (finished.isEmpty() && !finished.wait(60000))
                qFatal("the send did not finish");
            return true;
        }
    };

    // One server serves every test; it is started once in initTestCase, and address(kind) gives
    // the endpoint for a behaviour such as "plain", "refuse", "close", "starttls" or "silent".
    SmtpTestServer m_server;
    // A temporary folder outside the program folder, for files that are dropped or picked from the
    // file dialog so that they are attached by full path.
    QTemporaryDir m_elsewhere;

    // The mailing club behind the screen, its program folder holding two
    // letters and a file of another kind.
    std::unique_ptr<Fixture> club(const QString& serverKind = QStringLiteral("plain"), bool realBoxes = false)
    {
        auto f = std::make_unique<Fixture>();
        // Real boxes must be chosen before anything else is set up, since the last test relies on
        // them for every prompt.
        if (realBoxes)
            f->useRealBoxes();
        // The same address goes into the club files and into the fixture settings, so both point
        // at the chosen server behaviour.
        const QString server = m_server.address(serverKind);
        MailingClub::write(f->folder, server);
        // Appended after the club is written, so the refusing server has exactly one known member
        // to reject in single and group mailings.
        f->folder.appendMember(
            MailingClub::member(kNoble, QStringLiteral("NOBLE"), 4, QStringLiteral("nobody@club.org")));
        f->settings = MailingClub::settings(server);
        // Help prompts on is what makes the status tips enabled, which
        // tipsFollowTheMouseAndTheFocus checks first.
        f->settings.helpPrompts.set(true);
        f->members.clear(); // written above
        // Of the files written here, only News.htm and Letter.HTM show in the HTML list. Old.html
        // and notes.txt are left out, so the list matches the .htm extension in any case but not
        // .html.
        writeTestFile(f->folder.filePath(QStringLiteral("News.htm")), "<p>Club news</p>");
        writeTestFile(f->folder.filePath(QStringLiteral("Letter.HTM")), "<p>Letter</p>");
        writeTestFile(f->folder.filePath(QStringLiteral("Old.html")), "<p>Old</p>");
        writeTestFile(f->folder.filePath(QStringLiteral("notes.txt")), "notes");
        // A folder whose name ends in .htm must also stay out of the HTML list, so the listing has
        // to check for regular files and not just names.
        QDir(f->folder.path()).mkdir(QStringLiteral("Pages.htm"));
        return f;
    }

    // The screen on its own, as the main screen opens it.
    std::unique_ptr<Fixture> open(const QString& serverKind = QStringLiteral("plain"))
    {
        // The files are opened before the screen is built, because the constructor reads them. The
        // screen takes ownership of the transport through the unique_ptr.
        auto f = club(serverKind);
        f->open();
        f->show(new MailingScreen(f->files, f->store, std::make_unique<CurlSmtpTransport>()));
        // Lets TLS to the test server verify its certificate; the STARTTLS send in
        // singleSendGoesToTheStoredAddress depends on it.
        f->screen->sender().setExtraCaFile(m_server.caFile());
        // Called last, so it connects to the sender of the screen that now exists.
        f->watchStatuses();
        return f;
    }

private slots:
    // Application settings are applied before any widget exists, and the server is started only
    // once for the whole run.
    void initTestCase()
    {
        applyApplicationSettings();
        QVERIFY(m_elsewhere.isValid());
        m_server.start();
    }

    // Drains whatever earlier tests left on the server, so each test's assertions on messages and
    // events see only its own traffic.
    void init()
    {
        m_server.takeMessages();
        m_server.takeEvents();
    }

    void showsTheFormAndTheLettersOfTheProgramFolder()
    {
        // Checks the initial form: names, captions, mode list, file list, and that every caption
        // fits its widget.
        auto f = open();
        QCOMPARE(f->screen->objectName(), QStringLiteral("cnt"));
        QCOMPARE(f->screen->windowTitle(), QStringLiteral("Membership Mailing"));
        QCOMPARE(Fixture::items(f->modeList()), QStringList({"Single Member", "All Members", "Men", "Ladies",
                                                             "Juniors", "Seniors", "A Class", "B Class"}));
        QCOMPARE(f->modeList()->currentText(), QStringLiteral("Single Member"));
        QVERIFY(!f->memberList()->isEditable());
        // Sorted with Letter.HTM first; the other file, the text file and the folder written by
        // club() are all absent.
        QCOMPARE(Fixture::rows(f->htmlFiles()), QStringList({"Letter.HTM", "News.htm"}));
        QVERIFY(Fixture::rows(f->attachments()).isEmpty());
        QVERIFY(f->statusLabel()->text().isEmpty());
        // The message box uses a fixed-pitch font, so the HTML typed into it lines up.
        QVERIFY(QFontInfo(f->bodyBox()->font()).fixedPitch());
        QCOMPARE(f->authenticationCheck()->text(), QStringLiteral("User Authentication"));
        QCOMPARE(f->pasteButton()->text(), QStringLiteral("Paste"));
        QCOMPARE(f->emailButton()->text(), QStringLiteral("&Email"));
        QCOMPARE(f->exitButton()->text(), QStringLiteral("E&xit"));
        for (const char* caption : {"Members", "Email Address", "Subject", "Attachment"}) {
            const auto found = f->screen->findChildren<QLabel*>();
            QVERIFY2(std::any_of(
                         found.begin(), found.end(),
                         [caption](const QLabel* label) { return label->text() == QLatin1String(caption); }),
                     caption);
        }
        // Captions are shown whole.
        for (QLabel* label : f->screen->findChildren<QLabel*>())
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
        // The checkbox caption fits too; its size hint includes the box and spacing, so comparing
        // text width alone would not be enough.
        QVERIFY(f->authenticationCheck()->sizeHint().width() <= f->authenticationCheck()->width());
        // The '&' marks a mnemonic and is not drawn, so it is removed before measuring; the
        // 10-pixel slack keeps the caption off the button edges.
        for (QPushButton* button : f->screen->findChildren<QPushButton*>()) {
            const QString caption = QString(button->text()).remove(u'&');
            QVERIFY2(button->fontMetrics().horizontalAdvance(caption) + 10 <= button->width(),
                     qPrintable(caption));
        }

        // Only a single mailing asks for the member; the address stays.
        f->modeList()->setCurrentIndex(3);
        // Index 3 is "Ladies" in the list checked above; any group mode hides the member controls.
        QVERIFY(!f->memberBox()->isVisible());
        QVERIFY(!f->memberList()->isVisible());
        QVERIFY(!f->membersLabel()->isVisible());
        QVERIFY(f->addressBox()->isVisible());
        f->modeList()->setCurrentIndex(0);
        QVERIFY(f->memberBox()->isVisible() && f->memberList()->isVisible() &&
                f->membersLabel()->isVisible());
    }

    // Each row gives the text typed into the code box, then the expected list items, chosen entry,
    // code box, address box and prompt text; an empty message means no prompt.
    void memberLookupOnLeavingTheCodeBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("codeBox");
        QTest::addColumn<QString>("addressBox");
        QTest::addColumn<QString>("message");
        // Fewer than three digits trigger no lookup, so nothing is listed and no prompt appears.
        QTest::newRow("two digits do nothing") << "12" << QStringList() << ""
                                               << "12"
                                               << ""
                                               << "";
        QTest::newRow("empty does nothing") << "" << QStringList() << ""
                                            << ""
                                            << ""
                                            << "";
        QTest::newRow("three digits look the member up")
            << "250" << QStringList{"250 SMITH PAT"} << "250 SMITH PAT"
            << "250"
            << "SMITH@CLUB.ORG"
            << "";
        // "0290" finds member 290, and the code box is rewritten without the leading zero.
        QTest::newRow("leading zero") << "0290" << QStringList{"290 BROWN PAT"} << "290 BROWN PAT"
                                      << "290"
                                      << "brown@club.org"
                                      << "";
        // The address is copied exactly as stored, leading space included, with no trimming.
        QTest::newRow("address shown as stored") << "260" << QStringList{"260 COX PAT"} << "260 COX PAT"
                                                 << "260"
                                                 << " cox@club.org"
                                                 << "";
        QTest::newRow("no such member") << "555" << QStringList() << ""
                                        << "555"
                                        << ""
                                        << "Member Not Found!";
        // A code past every member's code gives the same prompt as a missing one, and the typed
        // code stays in the box.
        QTest::newRow("beyond every code") << "99999" << QStringList() << ""
                                           << "99999"
                                           << ""
                                           << "Member Not Found!";
        // Letters search names instead of codes; names are listed without codes and nothing is
        // chosen.
        QTest::newRow("three letters search names") << "SMI" << QStringList{"SMITH PAT"} << ""
                                                    << "SMI"
                                                    << ""
                                                    << "";
        // Only the first five letters are searched: "BROWNING" matches as "BROWN", and the box
        // keeps all eight.
        QTest::newRow("eight letters searched by five") << "BROWNING" << QStringList{"BROWN PAT"} << ""
                                                        << "BROWNING"
                                                        << ""
                                                        << "";
        // The box turns typed letters into capitals, "jo" becoming "JO", and the search then finds
        // the capitalised name.
        QTest::newRow("lower case typed as capitals") << "jo" << QStringList{"JONES PAT"} << ""
                                                      << "JO"
                                                      << ""
                                                      << "";
    }
    // Types into the code box and leaves it, which is what starts the lookup, then checks the
    // prompt, list, choice and both boxes.
    void memberLookupOnLeavingTheCodeBox()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        QFETCH(QString, message);
        auto f = open();
        f->type(f->memberBox(), typed);
        f->leave(f->memberBox());
        if (message.isEmpty()) {
            // A short wait gives a queued prompt the chance to appear before the test asserts that
            // none did.
            QTest::qWait(20);
            QVERIFY(f->person.prompts().isEmpty());
        } else {
            // QTRY_COMPARE because the prompt may be shown after the focus-out returns. It must be
            // a warning titled Attention and owned by the screen.
            QTRY_COMPARE(f->person.promptTexts(), QStringList{message});
            QCOMPARE(f->person.lastPrompt().icon, Toolkit::Icon::Warning);
            QCOMPARE(f->person.lastPrompt().title, QStringLiteral("Attention"));
            QCOMPARE(f->person.lastPrompt().owner.data(), static_cast<QWidget*>(f->screen.data()));
        }
        QCOMPARE(Fixture::items(f->memberList()), listed);
        QTEST(f->memberList()->currentText(), "chosen");
        QTEST(f->memberBox()->text(), "codeBox");
        QTEST(f->addressBox()->text(), "addressBox");
        // A name search leaves the choice to the user, in the list.
        const bool nameSearch = !listed.isEmpty() && f->memberList()->currentIndex() < 0;
        QCOMPARE(f->memberList()->view()->isVisible(), nameSearch);
    }

    // A member chosen from the names found: the code and the address follow.
    void choosingAMemberFromTheList()
    {
        // A single letter is enough for a name search, unlike digits, which need three.
        auto f = open();
        f->type(f->memberBox(), QStringLiteral("G"));
        f->leave(f->memberBox());
        QCOMPARE(Fixture::items(f->memberList()), QStringList({"GREEN PAT", "GUESTS PAT"}));
        QTRY_VERIFY(f->memberList()->view()->isVisible());
        // Home then Return on the pop-up view chooses the first entry, as a keyboard user would.
        QTest::keyClick(f->memberList()->view(), Qt::Key_Home);
        QTest::keyClick(f->memberList()->view(), Qt::Key_Return);
        QCOMPARE(f->memberList()->currentText(), QStringLiteral("GREEN PAT"));
        QCOMPARE(f->memberBox()->text(), QStringLiteral("300"));
        QCOMPARE(f->addressBox()->text(), QStringLiteral("green@club.org"));
        QVERIFY(f->person.prompts().isEmpty());
    }

    // Files opened again (another data folder, a restore): the member chosen
    // from the files before is chosen again before anything is sent.
    void memberChosenAgainAfterTheFilesReopen()
    {
        // After the files are reopened the earlier lookup no longer counts: the list is emptied,
        // and Email is refused as if no member had been chosen.
        auto f = open();
        f->type(f->memberBox(), QStringLiteral("250"));
        f->leave(f->memberBox());
        QCOMPARE(f->memberList()->currentText(), QStringLiteral("250 SMITH PAT"));
        emit f->files.notices().filesReopened();
        QCOMPARE(f->memberList()->count(), 0);
        QVERIFY(!f->sendAndWait());
        QCOMPARE(f->person.promptTexts(), QStringList{"No Member Name Entered"});
    }

    // The checks before sending, in their order, each in a plain box under
    // the program's name; nothing reaches the server.
    void checksBeforeSending_data()
    {
        // Each row fixes one more precondition than the row before it, so the expected messages
        // together show the order in which the checks run.
        QTest::addColumn<QString>("smtpServer");
        QTest::addColumn<QString>("clubName");
        QTest::addColumn<QString>("senderAddress");
        QTest::addColumn<QString>("memberCode"); // typed into the code box
        QTest::addColumn<bool>("clearAddress");
        QTest::addColumn<bool>("authenticate");
        QTest::addColumn<QString>("message");
        QTest::newRow("no server") << ""
                                   << ""
                                   << ""
                                   << "" << false << false << "No SMTP Address in Default Settings";
        // "{server}" is replaced in the test body, because the server's address is known only at
        // run time; a club name of "-" counts as missing.
        QTest::newRow("no club name") << "{server}"
                                      << "-"
                                      << ""
                                      << "" << false << false << "Course Name is Missing";
        QTest::newRow("no sender") << "{server}"
                                   << "Club"
                                   << ""
                                   << "" << false << false << "No Email Address in Default Settings";
        QTest::newRow("no member chosen") << "{server}"
                                          << "Club"
                                          << "pro@club.org"
                                          << "" << false << false << "No Member Name Entered";
        QTest::newRow("address box emptied") << "{server}"
                                             << "Club"
                                             << "pro@club.org"
                                             << "250" << true << false << "Enter Member's Email Address";
        QTest::newRow("authentication without a user ID")
            << "{server}"
            << "Club"
            << "pro@club.org"
            << "250" << false << true << "Enter User ID and/or password in program defaults";
    }
    void checksBeforeSending()
    {
        QFETCH(QString, smtpServer);
        QFETCH(QString, clubName);
        QFETCH(QString, senderAddress);
        QFETCH(QString, memberCode);
        QFETCH(bool, clearAddress);
        QFETCH(bool, authenticate);
        QFETCH(QString, message);
        auto f = open();
        SettingsRecord& settings = f->files.settings();
        // QString::replace changes smtpServer in place and returns it, so an empty row stays empty
        // and every other row gets the live plain address.
        settings.smtpServer =
            smtpServer.replace(QStringLiteral("{server}"), m_server.address(QStringLiteral("plain")));
        settings.clubName = clubName;
        settings.senderAddress = senderAddress;
        if (!memberCode.isEmpty()) {
            f->type(f->memberBox(), memberCode);
            f->leave(f->memberBox());
        }
        if (clearAddress) {
            // A Backspace follows the clearing, so the box also gets a key event, as it would from
            // a person deleting the address.
            f->type(f->addressBox(), QString());
            QTest::keyClick(f->addressBox(), Qt::Key_Backspace);
        }
        f->authenticationCheck()->setChecked(authenticate);
        f->type(f->subjectBox(), QStringLiteral("Tee times"));
        // Records the busy depth at the moment the box appears; 0 means the pointer was not busy
        // while the box was up.
        int busyAtBox = -1;
        f->person.onPrompt([&](const Toolkit::Prompt&) { busyAtBox = f->person.busyDepth(); });
        QVERIFY(!f->sendAndWait());
        QCOMPARE(busyAtBox, 0);
        QCOMPARE(f->person.promptTexts(), QStringList{message});
        const Toolkit::Prompt box = f->person.lastPrompt();
        QCOMPARE(box.icon, Toolkit::Icon::None);
        QCOMPARE(box.title, QStringLiteral("Brindlee"));
        QCOMPARE(box.buttons, Toolkit::Buttons::Ok);
        QCOMPARE(box.owner.data(), static_cast<QWidget*>(f->screen.data()));
        QCOMPARE(f->person.busyDepth(), 0);
        QVERIFY(f->statusLabel()->text().isEmpty());
        // Gives a late connection time to show up, so an empty event list really means the server
        // was never contacted.
        QTest::qWait(100);
        QCOMPARE(m_server.takeEvents(), QStringList());
    }

    // A single member gets the message at the address stored, even after
    // the box was edited; the form stays for the next member, who gets the
    // same message with the same attachment through the same sender, this
    // time logging in.
    void singleSendGoesToTheStoredAddress()
    {
        // The address box is overwritten after the lookup, but the message must still go to member
        // 250's stored address.
        auto f = open();
        f->type(f->memberBox(), QStringLiteral("250"));
        f->leave(f->memberBox());
        f->type(f->addressBox(), QStringLiteral("someone@elsewhere.org"));
        f->type(f->subjectBox(), QStringLiteral("Ladies' day"));
        f->bodyBox()->setFocus();
        // Two typed lines with a Return between them; the server sees them joined by CRLF with a
        // trailing CRLF.
        QTest::keyClicks(f->bodyBox(), QStringLiteral("<p>Dear member,</p>"));
        QTest::keyClick(f->bodyBox(), Qt::Key_Return);
        QTest::keyClicks(f->bodyBox(), QStringLiteral("<p>tees from 8</p>"));
        // Clicking a row of the HTML list adds the file, by name, to the attachments.
        f->clickRow(f->htmlFiles(), QStringLiteral("News.htm"));
        QCOMPARE(Fixture::rows(f->attachments()), QStringList{"News.htm"});

        QVERIFY(f->sendAndWait());
        QCOMPARE(f->shown, QStringList({"Connecting...", "Connected", "Sending message...",
                                        "Disconnecting...", "Mail Sent"}));
        // The pointer is busy, depth 1, at every status of the send, Mail Sent included, and drops
        // back to 0 only afterwards.
        QCOMPARE(f->busyAtStatus, QList<int>({1, 1, 1, 1, 1}));
        QTRY_COMPARE(f->person.busyDepth(), 0);
        QCOMPARE(f->statusLabel()->text(), QStringLiteral("Mail Sent"));
        QVERIFY(f->person.prompts().isEmpty());
        QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        QJsonObject message = messages.first();
        QCOMPARE(message[u"rcptTos"].toArray(), QJsonArray({"SMITH@CLUB.ORG"}));
        QCOMPARE(message[u"fromAddress"].toString(), QStringLiteral("pro@club.org"));
        QCOMPARE(message[u"subject"].toString(), QStringLiteral("Ladies' day"));
        QCOMPARE(message[u"html"].toObject()[u"text"].toString(),
                 QStringLiteral("<p>Dear member,</p>\r\n<p>tees from 8</p>\r\n"));
        QJsonArray attached = message[u"attachments"].toArray();
        QCOMPARE(attached.size(), 1);
        // The content ID is the file name in lower case inside angle brackets: "News.htm" becomes
        // "<news.htm>".
        QCOMPARE(attached[0].toObject()[u"contentId"].toString(), QStringLiteral("<news.htm>"));
        QCOMPARE(attached[0].toObject()[u"data"].toString(),
                 QString::fromLatin1(QByteArray("<p>Club news</p>").toBase64()));
        // An empty defects array means the server parsed the MIME message without complaint.
        QCOMPARE(message[u"defects"].toArray(), QJsonArray());

        // The form is kept; JONES gets it, logging in over STARTTLS.
        QCOMPARE(f->subjectBox()->text(), QStringLiteral("Ladies' day"));
        // After a send the subject, body and attachments stay in place for the next member.
        QCOMPARE(Fixture::rows(f->attachments()), QStringList{"News.htm"});
        SettingsRecord& settings = f->files.settings();
        settings.smtpServer = m_server.address(QStringLiteral("starttls"));
        settings.mailUserId = SmtpTestServer::kUser;
        // The password key is built from the user ID and the server, so it is written after both
        // settings have been changed, or the screen would look under a different key.
        QCOMPARE(f->store.write(mailPasswordKey(settings.mailUserId, settings.smtpServer),
                                SmtpTestServer::kPassword),
                 CredentialStore::Outcome::Done);
        f->type(f->memberBox(), QStringLiteral("280"));
        f->leave(f->memberBox());
        QCOMPARE(f->addressBox()->text(), QStringLiteral("jones@club.org"));
        // Ticking User Authentication makes the sender log in, which adds "Sending password" to
        // the statuses.
        f->click(f->authenticationCheck());
        // Cleared so the second send's statuses are compared on their own.
        f->shown.clear();
        QVERIFY(f->sendAndWait());
        QCOMPARE(f->shown, QStringList({"Connecting...", "Connected", "Sending password",
                                        "Sending message...", "Disconnecting...", "Mail Sent"}));
        messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        message = messages.first();
        QCOMPARE(message[u"rcptTos"].toArray(), QJsonArray({"jones@club.org"}));
        QCOMPARE(message[u"authenticatedAs"].toString(), SmtpTestServer::kUser);
        // The starttls server reports the session as encrypted, so the login happened over TLS.
        QVERIFY(message[u"encrypted"].toBool());
        attached = message[u"attachments"].toArray();
        QCOMPARE(attached.size(), 1);
        QCOMPARE(attached[0].toObject()[u"contentId"].toString(), QStringLiteral("<news.htm>"));
    }

    // The ladies get one message together: the body pasted, files dropped
    // from elsewhere (a folder among them stays out), one file clicked off
    // the list again.
    void classSendWithDroppedAttachments()
    {
        // Sends to a class with a pasted body and dropped attachments, one message carrying every
        // recipient.
        auto f = open();
        // The explicit length keeps the bytes after the embedded zero byte, which the C-string
        // constructor would cut off.
        const QString flyer = writeTestFile(m_elsewhere.filePath(QStringLiteral("Flyer.PDF")),
                                            QByteArray("%PDF-1.4\n\x00\x01\xff", 12));
        const QString map = writeTestFile(m_elsewhere.filePath(QStringLiteral("course map.png")),
                                          QByteArray("\x89PNG\r\n\x1a\n", 8));
        const QString folder = m_elsewhere.filePath(QStringLiteral("photos"));
        QVERIFY(QDir().mkpath(folder));

        f->modeList()->setCurrentIndex(3);
        QCOMPARE(f->modeList()->currentText(), QStringLiteral("Ladies"));
        f->type(f->subjectBox(), QStringLiteral("Ladies' day"));
        // Text typed beforehand is replaced by Paste, not added to: the body afterwards is exactly
        // the clipboard text.
        f->bodyBox()->setPlainText(QStringLiteral("typed over"));
        QGuiApplication::clipboard()->setText(
            QStringLiteral("<html><body><p>Caf\u00e9 at 9</p></body></html>"));
        f->click(f->pasteButton());
        QCOMPARE(f->bodyBox()->toPlainText(),
                 QStringLiteral("<html><body><p>Caf\u00e9 at 9</p></body></html>"));

        f->clickRow(f->htmlFiles(), QStringLiteral("Letter.HTM"));
        // The folder among the dropped paths is skipped; dropped files are listed by full path,
        // while clicked files are listed by name.
        f->drop({flyer, folder, map});
        QCOMPARE(Fixture::rows(f->attachments()), QStringList({"Letter.HTM", flyer, map}));
        // Clicking a row in the attachment list takes that file off again.
        f->clickRow(f->attachments(), QStringLiteral("Letter.HTM"));
        QCOMPARE(Fixture::rows(f->attachments()), QStringList({flyer, map}));

        QVERIFY(f->sendAndWait());
        // The count is recipients accepted of recipients tried: both addresses in the Ladies class
        // were accepted.
        QCOMPARE(f->statusLabel()->text(), QStringLiteral("Mail Sent to 2 of 2"));
        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        const QJsonObject message = messages.first();
        QCOMPARE(message[u"rcptTos"].toArray(), QJsonArray({"SMITH@CLUB.ORG", "brown@club.org"}));
        // Recipients are given only in the envelope, so the To header reads undisclosed-recipients
        // and no member sees another's address.
        QCOMPARE(message[u"to"].toString(), QStringLiteral("undisclosed-recipients:;"));
        // Trimmed because the sent HTML part may end with a line ending that the pasted text
        // lacks.
        QCOMPARE(message[u"html"].toObject()[u"text"].toString().trimmed(),
                 QStringLiteral("<html><body><p>Caf\u00e9 at 9</p></body></html>"));
        const QJsonArray attached = message[u"attachments"].toArray();
        QCOMPARE(attached.size(), 2);
        // The content ID lower-cases the name and keeps its spaces, while the filename parameter
        // keeps the original case.
        QCOMPARE(attached[0].toObject()[u"contentId"].toString(), QStringLiteral("<flyer.pdf>"));
        QCOMPARE(attached[0].toObject()[u"filename"].toString(), QStringLiteral("Flyer.PDF"));
        QCOMPARE(QByteArray::fromBase64(attached[0].toObject()[u"data"].toString().toLatin1()),
                 QByteArray("%PDF-1.4\n\x00\x01\xff", 12));
        QCOMPARE(attached[1].toObject()[u"contentId"].toString(), QStringLiteral("<course map.png>"));
        QCOMPARE(QByteArray::fromBase64(attached[1].toObject()[u"data"].toString().toLatin1()),
                 QByteArray("\x89PNG\r\n\x1a\n", 8));
        QCOMPARE(message[u"defects"].toArray(), QJsonArray());
    }

    // What goes wrong during a send shows in the status line only.
    void failedSendsShowInTheStatusLine_data()
    {
        // Each row gives the server behaviour, the mode index, a code to look up (or none for a
        // class), and the text the last status must start with.
        QTest::addColumn<QString>("serverKind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("memberCode");
        QTest::addColumn<QString>("status"); // the start of the last status
        QTest::newRow("recipient refused") << "refuse" << 0 << "310"
                                           << "Mail Not Sent: 550 5.1.1 <nobody@club.org>";
        // Mode 6 is the A class, whose only address is refused, so nothing is sent at all.
        QTest::newRow("class refused") << "refuse" << 6 << ""
                                       << "Mail Not Sent: 550 5.1.1 <nobody@club.org>";
        QTest::newRow("connection dropped") << "close" << 0 << "250"
                                            << "Mail Not Sent: the server closed the connection";
        // Mode 4 selects Juniors, who have no addresses, so the send ends with a status and no
        // server traffic.
        QTest::newRow("class without addresses") << "plain" << 4 << ""
                                                 << "Missing Email Address";
    }
    void failedSendsShowInTheStatusLine()
    {
        QFETCH(QString, serverKind);
        QFETCH(int, mode);
        QFETCH(QString, memberCode);
        QFETCH(QString, status);
        auto f = open(serverKind);
        f->modeList()->setCurrentIndex(mode);
        if (!memberCode.isEmpty()) {
            f->type(f->memberBox(), memberCode);
            f->leave(f->memberBox());
        }
        f->type(f->subjectBox(), QStringLiteral("Draw"));
        f->bodyBox()->setPlainText(QStringLiteral("<p>Draw at 5</p>"));
        // The result is ignored: a failure may come before or after the send starts, and the
        // status line reports it either way.
        f->sendAndWait();
        QTRY_COMPARE(f->person.busyDepth(), 0);
        QVERIFY2(f->statusLabel()->text().startsWith(status), qPrintable(f->statusLabel()->text()));
        QVERIFY(!f->shown.contains(QStringLiteral("Mail Sent")));
        // Failures produce no prompt; the status line is the only report.
        QVERIFY(f->person.prompts().isEmpty());
        QCOMPARE(m_server.takeMessages().size(), 0);
    }

    // To the whole club through a server that refuses one address: the box
    // keeps no member's address once the mode is a group, a PDF flyer comes
    // from the file dialog, everyone else gets the message, and who was left
    // out is listed with the server's reply.
    void groupMailingNamesWhoWasLeftOut()
    {
        // Mails the whole club through the refusing server; one member is left out and named in a
        // summary box.
        auto f = open(QStringLiteral("refuse"));
        f->type(f->memberBox(), QStringLiteral("250"));
        f->leave(f->memberBox());
        QCOMPARE(f->addressBox()->text(), QStringLiteral("SMITH@CLUB.ORG"));
        // Switching to a group mode clears the looked-up address from the address box.
        f->modeList()->setCurrentIndex(1);
        QCOMPARE(f->addressBox()->text(), QString());
        const QString flyer =
            writeTestFile(m_elsewhere.filePath(QStringLiteral("Open Day.pdf")), "%PDF-1.4\n");
        // Scripts the file dialog's answer before the click, since the dialog is modal and cannot
        // be answered afterwards.
        f->person.chooseFilesNext({flyer});
        f->click(f->control<QPushButton>("cmdAttach"));
        QCOMPARE(Fixture::rows(f->attachments()), QStringList{flyer});
        f->type(f->subjectBox(), QStringLiteral("Open day"));
        f->bodyBox()->setPlainText(QStringLiteral("<p>Open day</p>"));
        QVERIFY(f->sendAndWait());
        // A partial send ends with exactly one prompt, which repeats the status and lists the
        // refused members in its detail.
        QTRY_COMPARE(f->person.prompts().size(), 1);
        QCOMPARE(f->statusLabel()->text(), QStringLiteral("Mail Sent to 4 of 5"));
        const Toolkit::Prompt box = f->person.lastPrompt();
        QCOMPARE(box.text, QStringLiteral("Mail Sent to 4 of 5"));
        // Each member left out reads as name, code in brackets, address in angle brackets, then
        // the server's reply.
        QCOMPARE(box.detail, QStringLiteral("Left out:\nNOBLE PAT (310) <nobody@club.org>: 550 5.1.1 "
                                            "<nobody@club.org>: Recipient address rejected"));
        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        // The four accepted addresses share one message, in the club's member order.
        QCOMPARE(messages.first()[u"rcptTos"].toArray(),
                 QJsonArray({"SMITH@CLUB.ORG", "jones@club.org", "brown@club.org", "green@club.org"}));
        QCOMPARE(messages.first()[u"attachments"].toArray().at(0).toObject()[u"filename"].toString(),
                 QStringLiteral("Open Day.pdf"));
    }

    // A second Email while the first waits for its server is refused by the
    // sender; the first goes on to its own end, the pointer busy until then.
    void secondEmailWhileSending()
    {
        // The silent server never answers, so the short response timeout is what ends the send.
        auto f = open(QStringLiteral("silent"));
        f->screen->sender().setResponseTimeout(2);
        f->type(f->memberBox(), QStringLiteral("250"));
        f->leave(f->memberBox());
        f->type(f->subjectBox(), QStringLiteral("Draw"));
        QSignalSpy finished(&f->screen->sender(), &CMHTML::finished);
        // Clicks directly rather than through sendAndWait, since the spy must span both clicks.
        f->click(f->emailButton());
        QVERIFY(f->screen->isSending());
        QTRY_COMPARE(f->statusLabel()->text(), QStringLiteral("Connecting..."));
        f->click(f->emailButton());
        // The second click only changes the status, trailing space and all; it starts no second
        // send and leaves the busy depth at 1.
        QCOMPARE(f->statusLabel()->text(), QStringLiteral("Internal Error "));
        QCOMPARE(f->person.busyDepth(), 1);
        QVERIFY(finished.wait(30000));
        // Exactly one finished signal, for the first send, after its timeout.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(f->shown,
                 QStringList({"Connecting...", "Internal Error ", "Mail Not Sent: SMTP Timed Out"}));
        QCOMPARE(f->person.busyDepth(), 0);
        QVERIFY(f->person.prompts().isEmpty());
    }

    void tipsFollowTheMouseAndTheFocus_data()
    {
        // Each row names a control, says whether its tip follows focus (the combo boxes) or the
        // mouse, and gives the expected tip; tips begin with a space, and Exit has none.
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("byFocus");
        QTest::addColumn<QString>("tip");
        QTest::newRow("code box") << "Text1" << false
                                  << " Enter member's code or up to 5 letters of name for single email";
        QTest::newRow("member list") << "Combo1" << true << " Select member";
        QTest::newRow("address") << "Text3" << false << " Enter member's email address";
        QTest::newRow("subject") << "Text4" << false << " Subject of communication";
        QTest::newRow("message") << "Text2" << false << " Enter message";
        QTest::newRow("email") << "cmd2" << false << " Send via email";
        QTest::newRow("paste") << "cmd1" << false << " Paste html script to message box";
        QTest::newRow("recipients") << "Combo2" << true
                                    << " Select member classification for multiple mailings";
        QTest::newRow("exit") << "SSPanel3" << false << "";
    }
    void tipsFollowTheMouseAndTheFocus()
    {
        QFETCH(QString, control);
        QFETCH(bool, byFocus);
        QFETCH(QString, tip);
        auto f = open();
        auto* tips = f->screen->findChild<StatusTips*>();
        QVERIFY(tips && tips->enabled());
        auto* target = f->control<QWidget>(control);
        // Hovering over the subject first makes some other tip current, so the target's tip is
        // shown only if it really changes.
        QTest::mouseMove(f->subjectBox(), {5, 5}); // start from another tip
        QTRY_VERIFY(tips->current() != 0);
        // tick() pushes the current tip into the pan1 label; it is called here so the earlier tip
        // is already shown.
        tips->tick();
        if (byFocus) {
            // Focus moves away first, so setting focus on the target always produces a focus
            // change even if it already had focus.
            f->exitButton()->setFocus();
            target->setFocus();
        } else {
            QTest::mouseMove(target, {5, 5});
        }
        // An empty expected tip means no tip is current at all, checked as id 0.
        QTRY_VERIFY(tip.isEmpty() ? tips->current() == 0 : tips->textOf(tips->current()) == tip);
        tips->tick();
        QCOMPARE(f->control<QLabel>("pan1")->text(), tip);
    }

    // The form typed as a person types it, Tab from control to control and
    // names in the boxes that take them: no letter acts as a command, and
    // Esc closes the screen.
    void formFilledFromTheKeyboard()
    {
        // Fills the form from the keyboard alone, checks the Tab order, and makes sure text
        // containing words such as Exit and Email triggers no command.
        auto f = open();
        f->modeList()->setFocus();
        QTRY_VERIFY(f->modeList()->hasFocus());
        QTest::keyClick(f->modeList(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->memberBox()));
        // Names looked up and passed over until SMITH is the one.
        for (const QString& name :
             {QStringLiteral("COX"), QStringLiteral("DAVIS"), QStringLiteral("SMITH")}) {
            // Selecting all means each name replaces the one before it rather than being appended.
            f->memberBox()->setFocus();
            f->memberBox()->selectAll();
            QTest::keyClicks(f->memberBox(), name);
            QCOMPARE(f->memberBox()->text(), name);
            // Tab leaves the code box, which starts the name search and opens the list's pop-up.
            QTest::keyClick(f->memberBox(), Qt::Key_Tab);
            QTRY_VERIFY(f->memberList()->view()->isVisible());
            QCOMPARE(Fixture::items(f->memberList()), QStringList{name + QStringLiteral(" PAT")});
            // Escape closes the pop-up without choosing anyone, so the next name can be tried.
            if (name != u"SMITH")
                QTest::keyClick(f->memberList()->view(), Qt::Key_Escape);
        }
        QTest::keyClick(f->memberList()->view(), Qt::Key_Home);
        QTest::keyClick(f->memberList()->view(), Qt::Key_Return);
        // Home then Return on the pop-up chooses the member, and the pop-up closes.
        QTRY_VERIFY(!f->memberList()->view()->isVisible());
        // Offscreen, nothing gives the screen back its activation once the
        // list's pop-up has gone.
        QTest::qWait(50);
        QApplication::setActiveWindow(f->screen);
        QTRY_VERIFY(f->screen->isActiveWindow() && f->memberList()->hasFocus());
        QCOMPARE(f->memberBox()->text(), QStringLiteral("250"));
        QCOMPARE(f->addressBox()->text(), QStringLiteral("SMITH@CLUB.ORG"));

        // Presses Tab on the focused widget, waits a millisecond for focus to settle, and returns
        // the new focus widget's object name, or an empty string if nothing has focus.
        const auto tab = [] {
            QWidget* from = QApplication::focusWidget();
            QTest::keyClick(from, Qt::Key_Tab);
            QTest::qWait(1);
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        };
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->memberList()));
        QCOMPARE(tab(), QStringLiteral("Text3"));
        QCOMPARE(tab(), QStringLiteral("Text4"));
        QTest::keyClicks(f->subjectBox(), QStringLiteral("COX, DAVIS and SMITH win the Exit Cup"));
        QCOMPARE(tab(), QStringLiteral("Text2"));
        QTest::keyClicks(f->bodyBox(), QStringLiteral("Dear SMITH,"));
        QTest::keyClick(f->bodyBox(), Qt::Key_Return);
        QTest::keyClicks(f->bodyBox(), QStringLiteral("COX and DAVIS expect you. Exit at 9, Email us."));
        QCOMPARE(tab(), QStringLiteral("File1"));
        // Enter attaches the file in view, Delete takes an attachment off again.
        f->htmlFiles()->setCurrentRow(1);
        QTest::keyClick(f->htmlFiles(), Qt::Key_Return);
        QCOMPARE(Fixture::rows(f->attachments()), QStringList{"News.htm"});
        QCOMPARE(tab(), QStringLiteral("List1"));
        f->attachments()->setCurrentRow(0);
        // Delete removes the current attachment, leaving the list empty.
        QTest::keyClick(f->attachments(), Qt::Key_Delete);
        QVERIFY(Fixture::rows(f->attachments()).isEmpty());
        // The rest of the Tab chain: attach button, checkbox, Paste, Email, then Exit.
        QCOMPARE(tab(), QStringLiteral("cmdAttach"));
        QCOMPARE(tab(), QStringLiteral("Check1"));
        QCOMPARE(tab(), QStringLiteral("cmd1"));
        QCOMPARE(tab(), QStringLiteral("cmd2"));
        QCOMPARE(tab(), QStringLiteral("SSPanel3"));

        QCOMPARE(f->subjectBox()->text(), QStringLiteral("COX, DAVIS and SMITH win the Exit Cup"));
        QCOMPARE(f->bodyBox()->toPlainText(),
                 QStringLiteral("Dear SMITH,\nCOX and DAVIS expect you. Exit at 9, Email us."));
        QVERIFY(f->person.prompts().isEmpty());
        QVERIFY(f->statusLabel()->text().isEmpty());
        QVERIFY(f->screen->isVisible());
        QCOMPARE(m_server.takeEvents(), QStringList());

        f->bodyBox()->setFocus();
        // Escape in the body closes the screen, and the QPointer becomes null once the screen is
        // deleted.
        QTest::keyClick(f->bodyBox(), Qt::Key_Escape);
        QTRY_VERIFY(!f->screen);
    }

    // From the main screen's menu, at the real desktop: the member lookup's
    // and the checks' boxes belong to the screen, a single and a class
    // mailing reach the server, a refused one shows in the status line, and
    // the program runs on after the screen is closed.
    void realBoxesFromTheMainScreen()
    {
        // Uses real message boxes and opens the screen through the main screen's menu action
        // instead of building it directly.
        auto f = club(QStringLiteral("plain"), true);
        f->openFromMainScreen("mnuSendEmail");
        QVERIFY(f->screen);
        f->watchStatuses();
        // Kept apart so the screen's deletion can be seen after Escape, once the fixture's own
        // pointer has no live screen to return.
        QPointer<MailingScreen> screen = f->screen;
        RealPrompts& person = f->real();
        const QString flyer =
            writeTestFile(m_elsewhere.filePath(QStringLiteral("Flyer.pdf")), "%PDF-1.4 flyer");
        QStringList lastStatuses;
        // The lambda runs inside a live event loop, which real modal boxes need; kStillRunning
        // means the program had not exited when it returned.
        const int exitCode = RealPrompts::runInEventLoop([&] {
            f->type(f->memberBox(), QStringLiteral("555"));
            f->leave(f->memberBox());
            // A missing member raises the first box; focus returns to the screen afterwards so the
            // next typing reaches it.
            QTRY_COMPARE(person.seen().size(), 1);
            QApplication::setActiveWindow(f->screen);
            f->type(f->subjectBox(), QStringLiteral("Club news"));
            f->bodyBox()->setPlainText(QStringLiteral("<p>Club news</p>"));
            // Email without a chosen member raises the second box, and no send starts.
            f->click(f->emailButton());
            QTRY_COMPARE(person.seen().size(), 2);
            QApplication::setActiveWindow(f->screen);

            f->type(f->memberBox(), QStringLiteral("250"));
            f->leave(f->memberBox());
            QVERIFY(f->sendAndWait());
            lastStatuses << f->statusLabel()->text();

            // Mode 3 is Ladies; the dropped flyer goes to both addresses in one message.
            f->modeList()->setCurrentIndex(3);
            f->drop({flyer});
            QVERIFY(f->sendAndWait());
            lastStatuses << f->statusLabel()->text();

            // Switching to the refusing server for member 310 gives a failed send, which must show
            // only in the status line.
            f->files.settings().smtpServer = m_server.address(QStringLiteral("refuse"));
            f->modeList()->setCurrentIndex(0);
            f->type(f->memberBox(), QStringLiteral("310"));
            f->leave(f->memberBox());
            QVERIFY(f->sendAndWait());
            lastStatuses << f->statusLabel()->text();

            // Escape closes the screen, ending the lambda's work while the program keeps running.
            QTest::keyClick(f->subjectBox(), Qt::Key_Escape);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(person.texts(), QStringList({"Member Not Found!", "No Member Name Entered"}));
        QCOMPARE(person.seen().at(0).icon, QMessageBox::Warning);
        QCOMPARE(person.seen().at(0).title, QStringLiteral("Attention"));
        QCOMPARE(person.seen().at(1).icon, QMessageBox::NoIcon);
        QCOMPARE(person.seen().at(1).title, QStringLiteral("Brindlee"));
        for (const RealPrompts::Seen& box : person.seen()) {
            QCOMPARE(box.owner.data(), static_cast<QWidget*>(screen.data()));
            // Both real boxes are window-modal and owned by the screen, so they block only the
            // screen and not the main window.
            QCOMPARE(box.modality, Qt::WindowModal);
        }
        QCOMPARE(lastStatuses.size(), 3);
        QCOMPARE(lastStatuses.at(0), QStringLiteral("Mail Sent"));
        QCOMPARE(lastStatuses.at(1), QStringLiteral("Mail Sent to 2 of 2"));
        QVERIFY2(lastStatuses.at(2).startsWith(QStringLiteral("Mail Not Sent: 550")),
                 qPrintable(lastStatuses.at(2)));
        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(0)[u"rcptTos"].toArray(), QJsonArray({"SMITH@CLUB.ORG"}));
        QCOMPARE(messages.at(1)[u"rcptTos"].toArray(), QJsonArray({"SMITH@CLUB.ORG", "brown@club.org"}));
        QCOMPARE(messages.at(1)[u"attachments"].toArray().at(0).toObject()[u"contentId"].toString(),
                 QStringLiteral("<flyer.pdf>"));
        // The screen is deleted after Escape while the main window stays visible.
        QTRY_VERIFY(!screen);
        QVERIFY(f->main->isVisible());
        // Opened again from the menu, it is the one screen.
        f->main->findChild<QAction*>(QStringLiteral("mnuSendEmail"))->trigger();
        // The second trigger must reuse the screen opened by the first, leaving exactly one.
        f->main->findChild<QAction*>(QStringLiteral("mnuSendEmail"))->trigger();
        QCOMPARE(f->main->findChildren<MailingScreen*>().size(), 1);
        f->main->endProgram();
    }
};

// Creates the application object the widgets need and runs every private slot as a test, init
// before each one.
QTEST_MAIN(TestMailingScreen)
#include "tst_mailingscreen.moc"
