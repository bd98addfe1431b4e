/*
 * Runs the brindlee-admin mail command end to end against a local SMTP test server, then checks
 * the exit code, stdout, stderr and what the server recorded. initTestCase builds one shared club,
 * adds two juniors after the mailing club's members, writes the data files and puts a Windows-1252
 * letter in the desk folder. Before every test, init points the club back at the plain server and
 * drains the messages and events an earlier test left. Each test calls mail(), which adds --dir
 * and runs from the desk folder, and reads the server's records as JSON objects and event strings.
 * Exit 0 means sent, 1 a refused or failed mailing, and 2 wrong use with the usage text.
 */
#include "adminrun.h"
#include "data/fileset.h"
#include "data/records.h"
#include "support/mailingclub.h"
#include "support/mailtestfiles.h"
#include "support/smtptestserver.h"
#include "support/testfiles.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

// brindlee-admin mail: a club's newsletter from a script, sent through the
// mail core to a real SMTP server (aiosmtpd) started by the test.
class TestAdminMail : public QObject
{
    Q_OBJECT

private:
    // Two juniors besides the mailing club's members: the refusing server
    // takes the one and refuses the other.
    static constexpr qint16 kKid = 310;
    static constexpr qint16 kNobody = 320;

    // One server serves the whole run and is started in initTestCase. address(kind) gives the
    // endpoint for plain, refuse, starttls or tls.
    SmtpTestServer m_server;
    // Every test uses this club except textsAreEscaped, which builds its own so its broken
    // settings and addresses stay out of the shared one.
    TestClub m_club;
    // Where the script runs, with its letters and attachments.
    QTemporaryDir m_desk;

    // Called only after all members are appended. The FileSet is dropped at once, so only the
    // effect of club.open is wanted.
    static void createDataFiles(const TestClub& club)
    {
        FileSet files;
        club.open(files);
    }

    void useServer(const QString& kind)
    {
        // init calls this with plain before every test, which returns the shared club to the plain
        // server after refusedRecipient and authentication wrote other settings.
        m_club.writeSettings(MailingClub::settings(m_server.address(kind)));
    }

    // The command run from the desk folder on the test club.
    AdminRun mail(const QStringList& args, const QString& club = QString())
    {
        // An empty club means the shared club. Because the working directory is the desk folder,
        // bare names such as letter.htm resolve there and errors show paths like {desk}/gone.pdf.
        return runAdmin(QStringList{u"mail"_qs, u"--dir"_qs, club.isEmpty() ? m_club.path() : club} + args,
                        m_desk.path());
    }

    QString deskFile(const QString& name, const QByteArray& bytes)
    {
        // Returns the written path; singleMember writes the flyer here and then names it bare.
        return writeTestFile(m_desk.filePath(name), bytes);
    }

private slots:
    void initTestCase()
    {
        // Without the desk folder every relative letter path would fail, so the test stops here.
        QVERIFY(m_desk.isValid());
        // The server must be running before its address is written into the club's settings on the
        // next line.
        m_server.start();
        // The juniors are appended after the members MailingClub::write puts in, so they come last
        // in file order.
        MailingClub::write(m_club, m_server.address(QStringLiteral("plain")));
        m_club.appendMember(
            MailingClub::member(kKid, QStringLiteral("KIDD"), 2, QStringLiteral("kid@club.org")));
        m_club.appendMember(
            MailingClub::member(kNobody, QStringLiteral("NOBODY"), 2, QStringLiteral("nobody@club.org")));
        createDataFiles(m_club);
        // The bytes \xe9 and \x80 are single-byte Windows-1252, not UTF-8; singleMember expects
        // them back as é and €.
        deskFile(QStringLiteral("letter.htm"),
                 "<html><body><p>Ladies' day: caf\xe9 and \x80 3 tees</p></body></html>\r\n");
    }

    void init()
    {
        useServer(QStringLiteral("plain"));
        // Draining here means counts like messages.size() == 1 and the empty-event checks see only
        // the current test's traffic.
        m_server.takeMessages();
        m_server.takeEvents();
    }

    // One member gets the message at the address stored with the member: the
    // Windows-1252 letter arrives as the same text, the attachments (one from
    // the desk folder, one by full path) as the same bytes.
    void singleMember()
    {
        // The length is given because the bytes hold \x00: "%PDF-1.4\n" is 9 bytes, plus 3 more
        // makes 12, and without the length the array would end at the zero byte.
        const QByteArray flyer("%PDF-1.4\n\x00\x01\xff", 12);
        deskFile(QStringLiteral("Flyer.PDF"), flyer);
        // This folder lies outside the desk, so the rules file can only be found by its full path.
        QTemporaryDir elsewhere;
        const QString rules =
            writeTestFile(elsewhere.filePath(QStringLiteral("Rules.txt")), "Replace divots.\n");
        const AdminRun r = mail({u"--html"_qs, u"letter.htm"_qs, u"--subject"_qs, u"Ladies' day"_qs,
                                 u"--member"_qs, QString::number(MailingClub::kJones), u"--attach"_qs,
                                 u"Flyer.PDF"_qs, u"--attach"_qs, rules});
        // A single member ends in a bare "Mail Sent", unlike group's "Mail Sent to 2 of 2".
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral(
                            "Connecting...\nConnected\nSending message...\nDisconnecting...\nMail Sent\n"));

        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        const QJsonObject message = messages.first();
        // The recipient is the address stored for kJones in the club, not anything given on the
        // command line.
        QCOMPARE(message[u"rcptTos"].toArray(), QJsonArray({"jones@club.org"}));
        QCOMPARE(message[u"mailFrom"].toString(), QStringLiteral("pro@club.org"));
        QCOMPARE(message[u"fromName"].toString(), QStringLiteral("Brindlee Golf Club"));
        QCOMPARE(message[u"subject"].toString(), QStringLiteral("Ladies' day"));
        QCOMPARE(message[u"defects"].toArray(), QJsonArray());
        // Null shows that no login took place on the plain server.
        QVERIFY(message[u"authenticatedAs"].isNull());
        // CRLF is turned into LF before comparing, so both the letter's own \r\n and the line
        // breaks added in transit match.
        QCOMPARE(
            message[u"html"].toObject()[u"text"].toString().replace(u"\r\n"_qs, u"\n"_qs),
            QStringLiteral("<html><body><p>Ladies' day: caf\u00e9 and \u20ac 3 tees</p></body></html>\n"));
        const QJsonArray attachments = message[u"attachments"].toArray();
        QCOMPARE(attachments.size(), 2);
        QCOMPARE(attachments[0].toObject()[u"filename"].toString(), QStringLiteral("Flyer.PDF"));
        // The content ID is the file name lower-cased in angle brackets, so Flyer.PDF gives
        // <flyer.pdf>, while the filename keeps its case.
        QCOMPARE(attachments[0].toObject()[u"contentId"].toString(), QStringLiteral("<flyer.pdf>"));
        // The data arrive base64 in the JSON and must decode to all 12 bytes, the zero byte
        // included.
        QCOMPARE(QByteArray::fromBase64(attachments[0].toObject()[u"data"].toString().toLatin1()), flyer);
        // The second attachment keeps the order of --attach on the command line.
        QCOMPARE(attachments[1].toObject()[u"contentId"].toString(), QStringLiteral("<rules.txt>"));
        QCOMPARE(QByteArray::fromBase64(attachments[1].toObject()[u"data"].toString().toLatin1()),
                 QByteArray("Replace divots.\n"));
    }

    // A group gets one message with one recipient per member who has an
    // address, in file order; a UTF-8 letter arrives as the same text.
    void group_data()
    {
        QTest::addColumn<QStringList>("audience");
        QTest::addColumn<QJsonArray>("recipients");
        QTest::addColumn<QString>("sent");
        // SMITH's address arrives in upper case as stored, so no case folding happens.
        QTest::newRow("the ladies") << QStringList{"--class", "1"}
                                    << QJsonArray({"SMITH@CLUB.ORG", "brown@club.org"})
                                    << "Mail Sent to 2 of 2";
        // kDavis has no address and is absent, yet the count reads 6 of 6, so members without an
        // address are not counted.
        QTest::newRow("every member") << QStringList{"--all"}
                                      << QJsonArray({"SMITH@CLUB.ORG", "jones@club.org", "brown@club.org",
                                                     "green@club.org", "kid@club.org", "nobody@club.org"})
                                      << "Mail Sent to 6 of 6";
    }
    void group()
    {
        QFETCH(QStringList, audience);
        QFETCH(QJsonArray, recipients);
        QFETCH(QString, sent);
        // These are UTF-8 bytes for é, € and an en dash. The file has no final newline, yet the
        // expected text ends in \r\n.
        deskFile(QStringLiteral("news.htm"), "<p>Caf\xc3\xa9 \xe2\x82\xac 5 \xe2\x80\x93 open</p>");
        const AdminRun r =
            mail(QStringList{u"--html"_qs, u"news.htm"_qs, u"--subject"_qs, u"News"_qs} + audience);
        QCOMPARE(r.exitCode, 0);
        // Only the tail is compared: the status line directly after Disconnecting.
        QVERIFY2(r.out.endsWith(u"Disconnecting...\n"_qs + sent + u'\n'), qPrintable(r.out));
        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first()[u"rcptTos"].toArray(), recipients);
        // Unlike singleMember, nothing is normalised here, so the CRLF ending itself is checked.
        QCOMPARE(messages.first()[u"html"].toObject()[u"text"].toString(),
                 QStringLiteral("<p>Caf\u00e9 \u20ac 5 \u2013 open</p>\r\n"));
        QCOMPARE(messages.first()[u"defects"].toArray(), QJsonArray());
    }

    // A server that refuses one recipient of a class: the other gets the
    // message, the one left out is named with the server's reply, and the
    // command fails so a script notices.
    void refusedRecipient()
    {
        // The refusing server rejects one of class 2's two members, the juniors from initTestCase.
        useServer(QStringLiteral("refuse"));
        const AdminRun r =
            mail({u"--html"_qs, u"letter.htm"_qs, u"--subject"_qs, u"Juniors"_qs, u"--class"_qs, u"2"_qs});
        // Exit 1 although one message went out, so a partial send still fails the command.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.endsWith(u"Disconnecting...\nMail Sent to 1 of 2\n"_qs), qPrintable(r.out));
        // The left-out line gives the member's name, number and address, followed by the server's
        // reply code and text.
        QCOMPARE(r.err,
                 u"left out: NOBODY PAT (320) <nobody@club.org>: 550 5.1.1 <nobody@club.org>: Recipient "
                 "address rejected\n"_qs);
        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        // Only the accepted junior is a recipient of the one message.
        QCOMPARE(messages.first()[u"rcptTos"].toArray(), QJsonArray({"kid@club.org"}));
    }

    // The letter is a regular file within its size: a device is refused at
    // once, not read for ever.
    void aLetterThatIsNoFile()
    {
        // /dev/zero never ends, so without the regular-file check this call would hang instead of
        // failing.
        const AdminRun r = mail({u"--html"_qs, u"/dev/zero"_qs, u"--subject"_qs, u"S"_qs, u"--all"_qs});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, u"brindlee-admin: /dev/zero is not a regular file\n"_qs);
        // Nothing may reach the server once the letter is refused.
        QCOMPARE(m_server.takeMessages().size(), 0);
    }

    // A club that keeps a user ID logs in, over an encrypted connection only;
    // the password is never printed.
    void authentication_data()
    {
        QTest::addColumn<QString>("setting"); // the smtpServer setting; {kind} is the server's address
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("caFile");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("lastStatus");
        QTest::addColumn<bool>("passwordSent");
        QTest::addColumn<QStringList>("events");
        // A true caFile passes the server's authority with --ca-file. lastStatus is a prefix of
        // the last line of stdout on success, or of stderr on failure.
        const QString password = SmtpTestServer::kPassword;
        QTest::newRow("STARTTLS, the club's authority trusted for the run")
            << "{starttls}" << password << true << 0 << "Mail Sent" << true
            << QStringList{"starttls AUTH PLAIN accepted encrypted"};
        QTest::newRow("TLS from the start") << "smtps://{tls}" << password << true << 0 << "Mail Sent" << true
                                            << QStringList{"tls AUTH LOGIN accepted encrypted"};
        // Without --ca-file the certificate cannot be verified, so the command stops before any
        // AUTH reaches the server.
        QTest::newRow("STARTTLS, an authority the system does not know")
            << "{starttls}" << password << false << 1 << "Mail Not Sent: no secure connection to the server ("
            << false << QStringList();
        // The plain server offers no encryption, so the password is kept back even though a user
        // ID is set.
        QTest::newRow("a server without encryption")
            << "{plain}" << password << true << 1
            << "Mail Not Sent: the server offers no encrypted connection, so the password was not sent"
            << false << QStringList();
        // The wrong password is sent, the server answers 535, and the AUTH event is marked
        // refused.
        QTest::newRow("a wrong password") << "{starttls}"
                                          << "not the password" << true << 1 << "Mail Not Sent: 535" << true
                                          << QStringList{"starttls AUTH PLAIN refused encrypted"};
    }
    void authentication()
    {
        QFETCH(QString, setting);
        QFETCH(QString, password);
        QFETCH(bool, caFile);
        QFETCH(int, exitCode);
        QFETCH(QString, lastStatus);
        QFETCH(bool, passwordSent);
        QFETCH(QStringList, events);
        for (const QString& kind : {u"starttls"_qs, u"tls"_qs, u"plain"_qs})
            setting.replace(u'{' + kind + u'}', m_server.address(kind));
        SettingsRecord settings = MailingClub::settings(setting);
        settings.mailUserId = SmtpTestServer::kUser;
        // No credential store is asked: the password is where a club without
        // one keeps it.
        settings.smtpPassword = password;
        m_club.writeSettings(settings);

        QStringList args = {u"--html"_qs,    u"letter.htm"_qs, u"--subject"_qs,
                            u"Tee times"_qs, u"--member"_qs,   QString::number(MailingClub::kSmith)};
        if (caFile)
            args << u"--ca-file"_qs << m_server.caFile();
        const AdminRun r = mail(args);
        QCOMPARE(r.exitCode, exitCode);
        const QString said = r.out + r.err;
        // This holds for every row, including the wrong password, which does reach the server.
        QVERIFY2(!said.contains(password), qPrintable(said));
        // trimmed drops the final newline and section(-1) takes the last line, so
        // "...Disconnecting...\nMail Sent\n" gives "Mail Sent".
        const QString last = (exitCode == 0 ? r.out : r.err).trimmed().section(u'\n', -1);
        // startsWith is used because some statuses go on with server detail after "(" or "535".
        QVERIFY2(last.startsWith(lastStatus), qPrintable(said));
        QCOMPARE(r.out.contains(u"Sending password\n"_qs), passwordSent);
        // Keeping only " AUTH " events ignores connection events; an empty list means no login was
        // tried.
        QCOMPARE(m_server.takeEvents().filter(u" AUTH "_qs), events);
        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), exitCode == 0 ? 1 : 0);
        if (exitCode == 0) {
            QCOMPARE(messages.first()[u"authenticatedAs"].toString(), SmtpTestServer::kUser);
            // This confirms the login went over an encrypted connection.
            QVERIFY(messages.first()[u"encrypted"].toBool());
        }
    }

    // What stops a mailing before the server is asked: the screen's own
    // messages, exit 1, nothing sent.
    void refusedBeforeSending_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // kDavis is stored without an email address.
        QTest::newRow("a member without an address")
            << QStringList{"--member", QString::number(MailingClub::kDavis)}
            << "brindlee-admin: Enter Member's Email Address";
        QTest::newRow("a member no one has")
            << QStringList{"--member", "555"} << "brindlee-admin: Member Not Found!";
        QTest::newRow("an attachment that is not there")
            << QStringList{"--member", QString::number(MailingClub::kJones), "--attach", "gone.pdf"}
            << "brindlee-admin: Attachment Not Found: {desk}/gone.pdf";
        // No member of class 4 has an address; this message carries no brindlee-admin prefix.
        QTest::newRow("a class nobody with an address is in")
            << QStringList{"--class", "4"} << "Missing Email Address";
    }
    void refusedBeforeSending()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const AdminRun r = mail(QStringList{u"--html"_qs, u"letter.htm"_qs, u"--subject"_qs, u"S"_qs} + args);
        QCOMPARE(r.exitCode, 1);
        // An empty stdout, without even Connecting..., shows the command stopped before
        // connecting.
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, message.replace(u"{desk}"_qs, m_desk.path()) + u'\n');
        // The 100 ms wait lets any connection the command opened appear as a server event, so an
        // empty list means the server was never contacted.
        QTest::qWait(100);
        QCOMPARE(m_server.takeEvents(), QStringList());
    }

    // Wrong use is refused with the usage before the club is read.
    void wrongUse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        // Holds the required options, so each row breaks one rule at a time.
        const QStringList letter = {"--html", "letter.htm", "--subject", "S"};
        QTest::newRow("no recipients") << letter << "one of --member, --class or --all is needed";
        QTest::newRow("a member and everybody")
            << letter + QStringList{"--member", "250", "--all"} << "--member and --all exclude one another";
        QTest::newRow("everybody twice")
            << letter + QStringList{"--all", "--all"} << "--all is given more than once";
        // Class 6 is outside 0 to 5 and counts as wrong use with exit 2, unlike class 4, which is
        // valid but has no addresses.
        QTest::newRow("a class that is none")
            << letter + QStringList{"--class", "6"} << "the member class is 0 to 5, not '6'";
        QTest::newRow("no letter") << QStringList{"--subject", "S", "--all"} << "--html is missing";
        QTest::newRow("no subject") << QStringList{"--html", "letter.htm", "--all"} << "--subject is missing";
    }
    void wrongUse()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        const AdminRun r = mail(args);
        // Exit 2 keeps wrong use apart from the 1 of a refused mailing.
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QString());
        // The reason line comes first, then the usage, both on stderr.
        QVERIFY2(r.err.startsWith(u"brindlee-admin: "_qs + reason + u"\nUsage: brindlee-admin mail "_qs),
                 qPrintable(r.err));
        QTest::qWait(100);
        QCOMPARE(m_server.takeEvents(), QStringList());
    }

    // Texts from the files and paths reach the terminal without a control
    // character in them: an escape sequence neither retitles nor clears it.
    void textsAreEscaped_data()
    {
        QTest::addColumn<QString>("smtpServer");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("shown");
        // Holds ESC and BEL, the characters the test requires never to reach the terminal.
        const QString evil = u"\u001b]0;owned\u0007"_qs;
        // Only containment is checked, so text after "mail" may appear in any escaped form.
        QTest::newRow("the server setting") << "mail" + evil + ".club.org"
                                            << "pat@club.org" << QStringList() << "Invalid SMTP Server: mail";
        QTest::newRow("a member's stored address")
            << "{plain}"
            << "pat" + evil + "@club.org" << QStringList() << "Invalid Email Address: pat";
        QTest::newRow("an attachment's path")
            << "{plain}"
            << "pat@club.org" << QStringList{"--attach", "flyer" + evil + ".pdf"}
            << "Attachment Not Found: {desk}/flyer\\u001b]0;owned\\u0007.pdf";
        QTest::newRow("the letter's path") << "{plain}"
                                           << "pat@club.org" << QStringList{"--html", "news" + evil + ".htm"}
                                           << "cannot read news\\u001b]0;owned\\u0007.htm";
    }
    void textsAreEscaped()
    {
        QFETCH(QString, smtpServer);
        QFETCH(QString, email);
        QFETCH(QStringList, args);
        QFETCH(QString, shown);
        // Each row gets a fresh club, so its broken setting or address never reaches the shared
        // club.
        TestClub club;
        club.writeSettings(
            MailingClub::settings(smtpServer.replace(u"{plain}"_qs, m_server.address(u"plain"_qs))));
        club.appendMember(MailingClub::member(MailingClub::kSmith, QStringLiteral("SMITH"), 1, email));
        createDataFiles(club);
        // The letter's-path row brings its own --html; the other rows use the desk's letter.
        if (!args.contains(u"--html"_qs))
            args << u"--html"_qs << u"letter.htm"_qs;
        const AdminRun r = mail(args + QStringList{u"--subject"_qs, u"S"_qs, u"--member"_qs,
                                                   QString::number(MailingClub::kSmith)},
                                club.path());
        QCOMPARE(r.exitCode, 1);
        const QString said = r.out + r.err;
        // Neither ESC (0x1b) nor BEL (0x07) may appear anywhere in stdout or stderr.
        QVERIFY2(!said.contains(QChar(0x1b)) && !said.contains(QChar(0x07)), qPrintable(said));
        QVERIFY2(said.contains(shown.replace(u"{desk}"_qs, m_desk.path())), qPrintable(said));
        // Every row fails before any message is sent.
        QCOMPARE(m_server.takeMessages().size(), 0);
    }
};

// Runs without a GUI application; the moc include supplies the Q_OBJECT code for a class declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TestAdminMail)
#include "tst_adminmail.moc"
