/*
 * Tests member mailings end to end: the checks before sending, who receives a group mailing, how
 * HTML letters are decoded, the size and type limits on files, and what reaches a local SMTP test
 * server. One server, club and file set are shared by every test: initTestCase starts the server
 * and writes and opens the club once, and init restores the settings and drains the server before
 * each test. The mail helper sends through startMailing with a CMHTML sender over a curl
 * transport, then waits for finished and returns the statuses it logged. The tests that need
 * another club or server build their own sender and FileSet instead.
 */
#include "data/fileset.h"
#include "data/records.h"
#include "mail/curlsmtptransport.h"
#include "mail/mailing.h"
#include "mail/smtpsender.h"
#include "settings/credentials.h"
#include "support/mailingclub.h"
#include "support/mailtestfiles.h"
#include "support/memorycredentialstore.h"
#include "support/smtptestserver.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// A member mailing from the club's files: the checks before sending, who
// receives it, and what arrives at a real SMTP server.
class TestMailing : public QObject
{
    Q_OBJECT

private:
    // Server name written into the club's files and default settings; useServer replaces it in the
    // settings with one of the test server's addresses.
    static inline const QString kServer = QStringLiteral("mail.club.org");

    // Started once for the whole run; takeMessages and takeEvents hand over, and clear, what it
    // has received so far.
    SmtpTestServer m_server;
    TestClub m_club;
    // Opened once from m_club and reused by every test; init resets its settings because tests
    // change them.
    FileSet m_files;
    // A folder apart from the club's, for letters and attachments named by full path rather than
    // by a bare name in the program folder.
    QTemporaryDir m_elsewhere;

    // Runs a mailing to its end; the statuses the sender reported.
    QStringList mail(const MailingRequest& request, MailingStart* started = nullptr,
                     CredentialStore* store = nullptr)
    {
        // Used when the caller passes no store, so the mailing then sees a store holding no
        // passwords.
        MemoryCredentialStore emptyStore;
        CMHTML sender(std::make_unique<CurlSmtpTransport>());
        // The test server's CA file is added to the sender, for the server kinds that use TLS.
        sender.setExtraCaFile(m_server.caFile());
        StatusLog log(sender);
        // The spy records from the moment it is made, so it is set up before startMailing and a
        // finished signal emitted early is not lost.
        QSignalSpy finished(&sender, &CMHTML::finished);
        const MailingStart start = startMailing(sender, m_files, store ? *store : emptyStore, request);
        if (started)
            *started = start;
        // Only a started mailing emits finished; a refused or recipient-less start returns at once
        // with whatever it logged. qFatal ends the whole test run instead of failing just this
        // test.
        if (start.started && !finished.wait(60000))
            qFatal("the mailing did not finish");
        return log.texts;
    }

    // The kind picks which of the test server's listeners the settings point at, such as plain,
    // starttls or refuse.
    void useServer(const QString& kind) { m_files.settings().smtpServer = m_server.address(kind); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_elsewhere.isValid());
        // Started before the club is written, so later tests can place the server's addresses in
        // their own clubs' files.
        m_server.start();
        MailingClub::write(m_club, kServer);
        m_club.open(m_files);
    }

    void init()
    {
        // Tests change the shared settings (server, user ID), so each one starts again from the
        // club's defaults.
        m_files.settings() = MailingClub::settings(kServer);
        // Discards messages and connection events left by an earlier test, so each test counts
        // only its own.
        m_server.takeMessages();
        m_server.takeEvents();
    }

    // Each row breaks one setting or request field; an empty refusal means the mailing is
    // accepted. The blank-server row also blanks the club name yet expects only the server
    // message, so the server is checked first.
    void checksBeforeSending_data()
    {
        QTest::addColumn<QString>("smtpServer");
        QTest::addColumn<QString>("clubName");
        QTest::addColumn<QString>("senderAddress");
        QTest::addColumn<int>("audience");
        QTest::addColumn<int>("memberCode");
        QTest::addColumn<QString>("shownAddress");
        QTest::addColumn<QString>("userId"); // "-": no authentication
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusal");
        // Audiences travel as ints in the data table and are cast back to MailingAudience in the
        // test.
        const int single = int(MailingAudience::SingleMember);
        const int all = int(MailingAudience::AllMembers);
        QTest::newRow("all set") << "mail.club.org"
                                 << "Club"
                                 << "pro@club.org" << single << 250 << "a@b.org"
                                 << "-"
                                 << ""
                                 << "";
        QTest::newRow("server blank, club too") << "  "
                                                << ""
                                                << "pro@club.org" << single << 250 << "a@b.org"
                                                << "-"
                                                << ""
                                                << "No SMTP Address in Default Settings";
        QTest::newRow("club name below 1") << "mail.club.org"
                                           << ".Club"
                                           << "pro@club.org" << single << 250 << "a@b.org"
                                           << "-"
                                           << ""
                                           << "Course Name is Missing";
        QTest::newRow("sender blank") << "mail.club.org"
                                      << "Club"
                                      << "" << single << 250 << "a@b.org"
                                      << "-"
                                      << ""
                                      << "No Email Address in Default Settings";
        QTest::newRow("no member chosen") << "mail.club.org"
                                          << "Club"
                                          << "pro@club.org" << single << 0 << "a@b.org"
                                          << "-"
                                          << ""
                                          << "No Member Name Entered";
        QTest::newRow("address box blank") << "mail.club.org"
                                           << "Club"
                                           << "pro@club.org" << single << 250 << " "
                                           << "-"
                                           << ""
                                           << "Enter Member's Email Address";
        // A group mailing needs neither a member code nor a shown address: code 0 and a blank box
        // are accepted.
        QTest::newRow("group needs no member") << "mail.club.org"
                                               << "Club"
                                               << "pro@club.org" << all << 0 << ""
                                               << "-"
                                               << ""
                                               << "";
        // A user ID of one blank counts as missing, just as an empty password does in the next
        // row.
        QTest::newRow("user ID missing") << "mail.club.org"
                                         << "Club"
                                         << "pro@club.org" << all << 0 << ""
                                         << " "
                                         << "pw"
                                         << "Enter User ID and/or password in program defaults";
        QTest::newRow("password missing") << "mail.club.org"
                                          << "Club"
                                          << "pro@club.org" << all << 0 << ""
                                          << "pro"
                                          << ""
                                          << "Enter User ID and/or password in program defaults";
        // The user ID and password are taken as text, not parsed as numbers, so a leading 0 or a
        // sign is kept and accepted.
        QTest::newRow("user ID and password may start with 0 or a sign") << "mail.club.org"
                                                                         << "Club"
                                                                         << "pro@club.org" << all << 0 << ""
                                                                         << "0042"
                                                                         << "-secret!"
                                                                         << "";
    }
    void checksBeforeSending()
    {
        QFETCH(QString, smtpServer);
        QFETCH(QString, clubName);
        QFETCH(QString, senderAddress);
        QFETCH(int, audience);
        QFETCH(int, memberCode);
        QFETCH(QString, shownAddress);
        QFETCH(QString, userId);
        QFETCH(QString, password);
        QFETCH(QString, refusal);
        SettingsRecord settings;
        settings.smtpServer = smtpServer;
        settings.clubName = clubName;
        settings.senderAddress = senderAddress;
        // "-" leaves the user ID empty and turns authentication off; the "all set" row then passes
        // with an empty password.
        settings.mailUserId = userId == u"-" ? QString() : userId;
        MailingRequest request;
        request.audience = MailingAudience(audience);
        request.memberCode = qint16(memberCode);
        request.shownAddress = shownAddress;
        request.authenticate = userId != u"-";
        // No refusal comes back as an empty optional, compared here as the empty string.
        QCOMPARE(mailingRefusal(settings, password, request).value_or(QString()), refusal);
    }

    void groupRecipientsInFileOrder_data()
    {
        QTest::addColumn<int>("audience");
        QTest::addColumn<int>("memberClass");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("count");
        const int all = int(MailingAudience::AllMembers);
        const int oneClass = int(MailingAudience::MemberClass);
        QTest::newRow("all members") << all << 0
                                     << "SMITH@CLUB.ORG,jones@club.org,brown@club.org,green@club.org," << 4;
        // COX's address starts with a blank and DAVIS has none.
        QTest::newRow("ladies") << oneClass << 1 << "SMITH@CLUB.ORG,brown@club.org," << 2;
        QTest::newRow("seniors") << oneClass << 3 << "green@club.org," << 1;
        // A class with no members with an address gives an empty list and a count of 0, and no
        // error.
        QTest::newRow("juniors: nobody") << oneClass << 2 << "" << 0;
    }
    void groupRecipientsInFileOrder()
    {
        QFETCH(int, audience);
        QFETCH(int, memberClass);
        const GroupRecipients recipients = groupRecipients(m_files, MailingAudience(audience), memberClass);
        // error is checked first; list and count are compared only once the member file was read.
        QVERIFY(!recipients.error);
        QTEST(recipients.list, "list");
        QTEST(recipients.count, "count");
    }

    // UTF-8 is taken when the bytes are valid UTF-8, with a leading byte order mark dropped; other
    // bytes are read as Windows-1252, where 0xe9 is é and 0x80 is the euro sign. Line endings are
    // kept as they are.
    void htmlFilesAreUtf8OrWindows1252_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8") << QByteArray("<p>Caf\xc3\xa9 \xe2\x82\xac 5</p>")
                               << "<p>Caf\u00e9 \u20ac 5</p>";
        QTest::newRow("UTF-8 with a byte order mark")
            << QByteArray("\xef\xbb\xbf<p>\xc3\xa9</p>") << "<p>\u00e9</p>";
        QTest::newRow("Windows-1252") << QByteArray("<p>Caf\xe9 \x80 5</p>") << "<p>Caf\u00e9 \u20ac 5</p>";
        QTest::newRow("ASCII") << QByteArray("<p>Tee times</p>\r\n") << "<p>Tee times</p>\r\n";
    }
    void htmlFilesAreUtf8OrWindows1252()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_elsewhere.filePath(QStringLiteral("letter.htm"));
        writeTestFile(path, bytes);
        // The placeholder makes a failed read differ from any expected text rather than match an
        // empty string.
        QTEST(readHtmlFile(path).value_or(QStringLiteral("(unread)")), "text");
        // A missing file gives an empty optional.
        QVERIFY(!readHtmlFile(m_elsewhere.filePath(QStringLiteral("missing.htm"))));
    }

    // A newsletter to the ladies: one message, one RCPT per lady with an
    // address, the Windows-1252 letter arriving as the same text, and the
    // attachments listed by name in the program folder and by full path.
    void classMailingReachesEveryMemberOfTheClass()
    {
        useServer(QStringLiteral("plain"));
        const QString letterPath = m_elsewhere.filePath(QStringLiteral("Letter.htm"));
        // The letter is written in Windows-1252, so the message must carry é and € decoded from
        // single bytes.
        writeTestFile(letterPath,
                      "<html><body><p>Ladies' day: caf\xe9 and \x80 3 tees</p></body></html>\r\n");
        // News.htm sits in the club's folder and is listed by bare name; the flyer lies elsewhere
        // and is listed by full path.
        writeTestFile(m_club.filePath(QStringLiteral("News.htm")), "<p>news</p>");
        const QString flyer = m_elsewhere.filePath(QStringLiteral("Flyer.PDF"));
        // The length 12 is given because the literal holds a NUL byte, at which a C-string
        // constructor would stop.
        writeTestFile(flyer, QByteArray("%PDF-1.4\n\x00\x01\xff", 12));

        MailingRequest request;
        request.audience = MailingAudience::MemberClass;
        request.memberClass = 1;
        request.subject = QStringLiteral("Ladies' day");
        request.body = readHtmlFile(letterPath).value_or(QString());
        // News.htm is listed twice, yet the message carries two attachments in all, so the repeat
        // adds nothing.
        request.attachments = {QStringLiteral("News.htm"), flyer, QStringLiteral("News.htm")};
        MailingStart start;
        const QStringList statuses = mail(request, &start);
        QVERIFY(start.started);
        // Two of the ladies have usable addresses, the two RCPTs checked below.
        QCOMPARE(statuses.last(), QStringLiteral("Mail Sent to 2 of 2"));

        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        const QJsonObject message = messages.first();
        QCOMPARE(message[u"rcptTos"].toArray(), QJsonArray({"SMITH@CLUB.ORG", "brown@club.org"}));
        QCOMPARE(message[u"defects"].toArray(), QJsonArray());
        QCOMPARE(message[u"fromName"].toString(), QStringLiteral("Brindlee Golf Club"));
        QCOMPARE(message[u"subject"].toString(), QStringLiteral("Ladies' day"));
        // Line endings are made LF before comparing, since the text may travel with CRLF lines.
        QCOMPARE(
            message[u"html"].toObject()[u"text"].toString().replace(QStringLiteral("\r\n"),
                                                                    QStringLiteral("\n")),
            QStringLiteral("<html><body><p>Ladies' day: caf\u00e9 and \u20ac 3 tees</p></body></html>\n"));
        const QJsonArray attachments = message[u"attachments"].toArray();
        QCOMPARE(attachments.size(), 2);
        // The content ID is the file name lowercased in angle brackets, while filename keeps the
        // name's own case.
        QCOMPARE(attachments[0].toObject()[u"contentId"].toString(), QStringLiteral("<news.htm>"));
        QCOMPARE(attachments[0].toObject()[u"data"].toString(),
                 QString::fromLatin1(QByteArray("<p>news</p>").toBase64()));
        QCOMPARE(attachments[1].toObject()[u"contentId"].toString(), QStringLiteral("<flyer.pdf>"));
        QCOMPARE(attachments[1].toObject()[u"filename"].toString(), QStringLiteral("Flyer.PDF"));
        QCOMPARE(QByteArray::fromBase64(attachments[1].toObject()[u"data"].toString().toLatin1()),
                 QByteArray("%PDF-1.4\n\x00\x01\xff", 12));
    }

    // The single send goes to the stored address even after the screen's box
    // was edited, and logs in with the password from the credential store.
    void singleMemberGetsTheStoredAddress()
    {
        // The server is set before the password is stored, because the credential key is built
        // from both the user ID and the server.
        useServer(QStringLiteral("starttls"));
        m_files.settings().mailUserId = SmtpTestServer::kUser;
        MemoryCredentialStore store;
        QCOMPARE(store.write(mailPasswordKey(m_files.settings().mailUserId, m_files.settings().smtpServer),
                             SmtpTestServer::kPassword),
                 CredentialStore::Outcome::Done);
        MailingRequest request;
        request.memberCode = MailingClub::kJones;
        // The edited box is ignored for a single member: the RCPT below is the address stored for
        // JONES.
        request.shownAddress = QStringLiteral("edited@elsewhere.org");
        request.subject = QStringLiteral("Your tee time");
        request.body = QStringLiteral("<p>Saturday 08:00</p>");
        request.authenticate = true;
        MailingStart start;
        const QStringList statuses = mail(request, &start, &store);
        QVERIFY(start.started);
        // The statuses in order for an authenticated send; an unauthenticated one would skip
        // "Sending password".
        const QStringList expected = {"Connecting...",      "Connected",        "Sending password",
                                      "Sending message...", "Disconnecting...", "Mail Sent"};
        QCOMPARE(statuses, expected);
        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first()[u"rcptTos"].toArray(), QJsonArray({"jones@club.org"}));
        QCOMPARE(messages.first()[u"authenticatedAs"].toString(), SmtpTestServer::kUser);
    }

    void refusedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<int>("audience");
        QTest::addColumn<int>("memberCode");
        QTest::addColumn<bool>("showAddress");
        QTest::addColumn<QStringList>("attachments");
        QTest::addColumn<QString>("refusal");
        const int single = int(MailingAudience::SingleMember);
        QTest::newRow("unknown member") << single << 555 << true << QStringList() << "Member Not Found!";
        // DAVIS has no stored address and, with no box shown, no address to fall back on.
        QTest::newRow("stored address blank, no box to show it")
            << single << int(MailingClub::kDavis) << false << QStringList() << "Enter Member's Email Address";
        QTest::newRow("listed file gone")
            << single << int(MailingClub::kJones) << true << QStringList{"Missing.htm"}
            << "Attachment Not Found: Missing.htm";
        // News.htm in the club folder and news.htm elsewhere collide with case ignored, and the
        // refusal names them in lowercase.
        QTest::newRow("two files of one name")
            << single << int(MailingClub::kJones) << true << QStringList{"News.htm", "{elsewhere}/news.htm"}
            << "Two Attachments Are Named news.htm";
        QTest::newRow("a device to attach")
            << single << int(MailingClub::kJones) << true << QStringList{"/dev/zero"}
            << "Attachment Not Sent: /dev/zero is not a regular file";
    }
    void refusedBeforeAnythingIsSent()
    {
        QFETCH(int, audience);
        QFETCH(int, memberCode);
        QFETCH(bool, showAddress);
        QFETCH(QStringList, attachments);
        useServer(QStringLiteral("plain"));
        writeTestFile(m_club.filePath(QStringLiteral("News.htm")), "<p>news</p>");
        writeTestFile(m_elsewhere.filePath(QStringLiteral("news.htm")), "<p>other news</p>");
        MailingRequest request;
        request.audience = MailingAudience(audience);
        request.memberCode = qint16(memberCode);
        if (showAddress)
            request.shownAddress = QStringLiteral("shown@club.org");
        for (const QString& entry : attachments)
            request.attachments.append(
                QString(entry).replace(QStringLiteral("{elsewhere}"), m_elsewhere.path()));
        request.subject = QStringLiteral("S");
        request.body = QStringLiteral("B");
        MailingStart start;
        // A refused mailing logs no status and is not started.
        QCOMPARE(mail(request, &start), QStringList());
        QVERIFY(!start.started);
        QTEST(start.refusal.value_or(QString()), "refusal");
        // Gives the server time to report any connection before checking that none was made.
        QTest::qWait(200);
        QCOMPARE(m_server.takeEvents(), QStringList());
    }

    // A class mailing to a server that refuses one address, from a class
    // whose records hold a couple's two addresses and one that is none:
    // everyone who can get it does, and those left out are named with why.
    void groupMailingLeavesOutOnlyWhoCannotGetIt()
    {
        TestClub club;
        // A club of its own whose settings point at the server's refuse listener, so the shared
        // club and m_files stay unchanged.
        MailingClub::write(club, m_server.address(QStringLiteral("refuse")));
        // One record holding two addresses split by ';': each becomes its own RCPT.
        club.appendMember(MailingClub::member(310, QStringLiteral("DAVIS"), 4,
                                              QStringLiteral("ann@davis.example;tom@davis.example")));
        // An address with a blank in it is left out before sending as not an e-mail address.
        club.appendMember(
            MailingClub::member(320, QStringLiteral("HOME"), 4, QStringLiteral("ann davis@home.example")));
        // The refuse listener rejects this address with a 550, so only the server leaves it out.
        club.appendMember(
            MailingClub::member(330, QStringLiteral("NOBODY"), 4, QStringLiteral("nobody@club.org")));
        club.appendMember(
            MailingClub::member(340, QStringLiteral("KING"), 4, QStringLiteral("king@club.org")));
        FileSet files;
        club.open(files);
        MemoryCredentialStore store;
        CMHTML sender(std::make_unique<CurlSmtpTransport>());
        StatusLog log(sender);
        QSignalSpy finished(&sender, &CMHTML::finished);
        MailingRequest request;
        request.audience = MailingAudience::MemberClass;
        request.memberClass = 4;
        request.subject = QStringLiteral("A class");
        request.body = QStringLiteral("<p>Medal</p>");
        const MailingStart start = startMailing(sender, files, store, request);
        QVERIFY(start.started);
        QVERIFY(finished.wait(60000));
        // The three sent are the three RCPTs checked below, ann and tom of DAVIS and king; the two
        // left out are HOME and NOBODY.
        QCOMPARE(log.last(), QStringLiteral("Mail Sent to 3 of 5"));
        QCOMPARE(
            leftOutLines(sender, start.memberOfAddress),
            (QStringList{"HOME PAT (320) <ann davis@home.example>: not an e-mail address",
                         "NOBODY PAT (330) <nobody@club.org>: 550 5.1.1 <nobody@club.org>: Recipient address "
                         "rejected"}));
        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first()[u"rcptTos"].toArray(),
                 QJsonArray({"ann@davis.example", "tom@davis.example", "king@club.org"}));
    }

    // The message and its attachments are regular files within their
    // limits: a device is refused at once, never read without end.
    void filesAMailingTakes_data()
    {
        QTest::addColumn<QString>("path"); // {elsewhere}: a folder of the test's
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("refusal");
        // A negative size writes nothing; the path is a device or folder that is already there.
        QTest::newRow("an endless device")
            << "/dev/zero" << qint64(-1) << kMaxHtmlBytes << "/dev/zero is not a regular file";
        QTest::newRow("a folder") << "{elsewhere}" << qint64(-1) << kMaxHtmlBytes
                                  << "{elsewhere} is not a regular file";
        // One byte over the limit already shows as a KB more than the limit.
        QTest::newRow("a letter over the limit")
            << "{elsewhere}/big.htm" << kMaxHtmlBytes + 1 << kMaxHtmlBytes
            << "{elsewhere}/big.htm is 2049 KB; a mailing takes at most 2048 KB";
        // Exactly the limit is accepted: the refusal is empty.
        QTest::newRow("a letter at the limit")
            << "{elsewhere}/full.htm" << kMaxHtmlBytes << kMaxHtmlBytes << "";
        QTest::newRow("attachments over the limit")
            << "{elsewhere}/flyer.pdf" << kMaxAttachmentBytes + 1 << kMaxAttachmentBytes
            << "{elsewhere}/flyer.pdf is 10241 KB; a mailing takes at most 10240 KB";
    }
    void filesAMailingTakes()
    {
        QFETCH(QString, path);
        QFETCH(qint64, size);
        QFETCH(qint64, limit);
        QFETCH(QString, refusal);
        path.replace(QStringLiteral("{elsewhere}"), m_elsewhere.path());
        refusal.replace(QStringLiteral("{elsewhere}"), m_elsewhere.path());
        if (size >= 0)
            writeTestFile(path, QByteArray(size, 'a'));
        QCOMPARE(mailFileRefusal(path, limit), refusal);
        // Rows for the HTML limit also go through readHtmlFile, which reads only when there is no
        // refusal and reports the same text through why.
        if (limit == kMaxHtmlBytes) {
            QString why;
            QCOMPARE(readHtmlFile(path, &why).has_value(), refusal.isEmpty());
            QCOMPARE(why, refusal);
        }
    }

    // A class nobody with an address belongs to: the sender says so.
    void groupWithoutRecipients()
    {
        useServer(QStringLiteral("plain"));
        MailingRequest request;
        request.audience = MailingAudience::MemberClass;
        // Class 2 has no member with an address among the club's records.
        request.memberClass = 2;
        request.subject = QStringLiteral("Juniors");
        request.body = QStringLiteral("<p>Camp</p>");
        MailingStart start;
        // The sender reports this as a status, not as a refusal or an error, and never starts.
        QCOMPARE(mail(request, &start), QStringList({"Missing Email Address"}));
        QVERIFY(!start.started && !start.refusal && !start.error);
        // No connection reached the server.
        QCOMPARE(m_server.takeEvents(), QStringList());
    }
};

// Runs with a QCoreApplication and no GUI; its event loop lets QSignalSpy::wait receive the
// sender's finished signal.
QTEST_GUILESS_MAIN(TestMailing)
#include "tst_mailing.moc"
