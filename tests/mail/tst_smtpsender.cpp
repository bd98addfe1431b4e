/*
 * Tests the CMHTML sender, driven through CurlSmtpTransport, against an SmtpTestServer that
 * records each received message as a JSON object and each session step as an event string. The
 * server starts once for the whole run. init discards what earlier tests left, so each test reads
 * only its own traffic. sendAndWait joins the two ways a send ends: sendEmail returning false when
 * it refuses at once, or the finished signal carrying the result later. StatusLog collects the
 * status texts and their types in the order the sender reports them, and tests compare that
 * sequence.
 */
#include "mail/curlsmtptransport.h"
#include "mail/smtpsender.h"
#include "support/mailtestfiles.h"
#include "support/smtptestserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The sender against a real SMTP server: what arrives, as a mail reader parses
// it, and how every kind of failure ends.
class TestSmtpSender : public QObject
{
    Q_OBJECT

private:
    // Shared by every test; messages and events pile up until takeMessages or takeEvents hands
    // them over.
    SmtpTestServer m_server;
    // Holds the attachment files and session transcripts written during the run.
    QTemporaryDir m_folder;

    // Display name and envelope sender of every send; tests compare the server's fromName,
    // fromAddress and mailFrom with these.
    static inline const QString kClub = QStringLiteral("Brindlee Golf Club");
    static inline const QString kSender = QStringLiteral("pro@club.org");

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        return writeTestFile(m_folder.filePath(name), bytes);
    }

    // A fresh sender per test, so authentication, CA file, attachments and session settings never
    // carry over from one test to the next.
    static std::unique_ptr<CMHTML> newSender()
    {
        return std::make_unique<CMHTML>(std::make_unique<CurlSmtpTransport>());
    }

    // Sends and waits for the end; whether it was sent.
    static bool sendAndWait(CMHTML& sender, const QString& server, const QString& to,
                            const QString& subject = QStringLiteral("Newsletter"),
                            const QString& body = QStringLiteral("<p>Hello</p>"))
    {
        // The spy exists before sendEmail starts, so the finished emission is caught whenever it
        // comes.
        QSignalSpy finished(&sender, &CMHTML::finished);
        // False means the sender refused before starting; no finished signal is awaited then, as
        // refusedBeforeConnecting shows none comes.
        if (!sender.sendEmail(server, kClub, kSender, to, subject, body))
            return false;
        // qFatal stops the whole run rather than letting a stuck send hang it for good.
        if (!finished.wait(60000))
            qFatal("the send did not finish");
        // The first argument of the first emission is the success flag.
        return finished.first().first().toBool();
    }

    static QString normalised(QString text)
    {
        // CRLF becomes LF, so a body can be compared no matter which line endings the server
        // reports.
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

    static QStringList stringsOf(const QJsonValue& value)
    {
        QStringList strings;
        // A value that is not an array gives an empty list, which is what the defect checks
        // compare against.
        for (const QJsonValue& item : value.toArray())
            strings.append(item.toString());
        return strings;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_server.start();
    }

    void init()
    {
        // Drops messages and events of the test before, so the counts below start from zero.
        m_server.takeMessages();
        m_server.takeEvents();
    }

    // A newsletter as a club sends it: accents, long lines, lines of dots,
    // bare line feeds, three attachments, a subject with a line break typed
    // into it, two recipients, and a password over STARTTLS.
    void messageArrivesWholeOverStartTls()
    {
        // Mixes non-ASCII characters, CRLF with bare LF, a line holding only a dot, a line
        // starting with two dots, and a 1500-character line, well past the 998-character line
        // limit checked below.
        const QString body = QStringLiteral("<html><body>\n<p>Caf\u00e9 night \u2014 \u00bd price for "
                                            "members</p>\r\n.\n..two dots\n<p>") +
                             QString(1500, u'x') + QStringLiteral("</p>\n</body></html>");
        QByteArray binary;
        // 300 bytes: every byte value 0 to 255 once, then 0 to 43 again, to prove binary content
        // survives encoding.
        for (int i = 0; i < 300; ++i)
            binary += char(i % 256);
        const QString flyer = writeFile(QStringLiteral("Flyer.pdf"), binary);
        const QString news = writeFile(QStringLiteral("News.htm"), QByteArray(52, 'n'));
        // File name with a non-ASCII letter and double quotes, to test how names are quoted and
        // encoded.
        const QString menu = writeFile(QStringLiteral("Men\u00fc \"2024\".htm"), "<p>menu</p>\r\n");

        const auto sender = newSender();
        StatusLog log(*sender);
        sender->setExtraCaFile(m_server.caFile());
        sender->setAuthentication(SmtpTestServer::kUser, SmtpTestServer::kPassword);
        QVERIFY(sender->addAttachment(flyer, QStringLiteral("flyer.pdf")));
        QVERIFY(sender->addAttachment(news, QStringLiteral("news.htm")));
        QVERIFY(sender->addAttachment(menu, QStringLiteral("men\u00fc \"2024\".htm")));
        // The recipient list ends in a comma and has an upper-case address; the subject carries a
        // CRLF followed by a Bcc line that must not become a header.
        QVERIFY(sendAndWait(*sender, m_server.address(QStringLiteral("starttls")),
                            QStringLiteral("smith@club.org, COX@CLUB.ORG,"),
                            QStringLiteral("Spring \u26f3 Caf\u00e9 night\r\nBcc: everyone@example.org"),
                            body));

        // Two addresses: the last status says how many of them took it.
        const QStringList stages = {"Connecting...",      "Connected",        "Sending password",
                                    "Sending message...", "Disconnecting...", "Mail Sent to 2 of 2"};
        // Password and recipient count show up in the stages: "Sending password" only because
        // authentication was set, "2 of 2" because two addresses took the message.
        QCOMPARE(log.texts, stages);
        QCOMPARE(log.types, QList<int>(6, CMHTML::kProgress));
        // A finished send empties the attachment list, so the next message starts with none.
        QVERIFY(sender->attachments().isEmpty());

        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        const QJsonObject message = messages.first();
        QCOMPARE(stringsOf(message[u"defects"]), QStringList());
        QCOMPARE(message[u"mailFrom"].toString(), kSender);
        QCOMPARE(stringsOf(message[u"rcptTos"]), QStringList({"smith@club.org", "COX@CLUB.ORG"}));
        QCOMPARE(message[u"authenticatedAs"].toString(), SmtpTestServer::kUser);
        QVERIFY(message[u"encrypted"].toBool());
        QCOMPARE(message[u"fromName"].toString(), kClub);
        QCOMPARE(message[u"fromAddress"].toString(), kSender);
        // Recipients appear only in the envelope, so no recipient sees the others.
        QCOMPARE(message[u"to"].toString(), QStringLiteral("undisclosed-recipients:;"));
        // The CR and the LF each became a space, giving the two spaces before "Bcc", so the typed
        // line break cannot start a new header.
        QCOMPARE(message[u"subject"].toString(),
                 QStringLiteral("Spring \u26f3 Caf\u00e9 night  Bcc: everyone@example.org"));
        QVERIFY(!stringsOf(message[u"headerNames"]).contains(QStringLiteral("Bcc"), Qt::CaseInsensitive));
        QVERIFY(message[u"dateHasZone"].toBool());
        // The message ID takes its domain from the sender address.
        QVERIFY(message[u"messageId"].toString().endsWith(QStringLiteral("@club.org>")));
        QCOMPARE(message[u"contentType"].toString(), QStringLiteral("multipart/related"));
        QCOMPARE(message[u"boundary"].toString(), QStringLiteral("NextMimePart"));
        QVERIFY(!message[u"bareLineFeed"].toBool());
        QVERIFY(!message[u"bareCarriageReturn"].toBool());
        // The 1500-character body line must have been split to stay within the 998-character
        // limit.
        QVERIFY(message[u"longestLine"].toInt() <= 998);

        const QJsonObject html = message[u"html"].toObject();
        QCOMPARE(html[u"charset"].toString(), QStringLiteral("utf-8"));
        QCOMPARE(html[u"transferEncoding"].toString(), QStringLiteral("quoted-printable"));
        // After decoding, the HTML part equals the body with one trailing newline; line endings
        // are normalised on both sides.
        QCOMPARE(normalised(html[u"text"].toString()), normalised(body) + u'\n');

        const QJsonArray attachments = message[u"attachments"].toArray();
        QCOMPARE(attachments.size(), 3);
        const QStringList names = {"Flyer.pdf", "News.htm", "Men\u00fc \"2024\".htm"};
        // Content IDs come from the second argument of addAttachment, filenames from the file on
        // disk; the ü is percent-encoded as its UTF-8 bytes C3 BC and the quotes stay.
        const QStringList contentIds = {"<flyer.pdf>", "<news.htm>", "<men%C3%BC \"2024\".htm>"};
        const QList<QByteArray> contents = {binary, QByteArray(52, 'n'), "<p>menu</p>\r\n"};
        for (int i = 0; i < 3; ++i) {
            const QJsonObject attachment = attachments[i].toObject();
            QCOMPARE(attachment[u"filename"].toString(), names[i]);
            QCOMPARE(attachment[u"contentId"].toString(), contentIds[i]);
            // Each attachment's base64 data must decode to the exact bytes written, the binary
            // flyer included.
            QCOMPARE(QByteArray::fromBase64(attachment[u"data"].toString().toLatin1()), contents[i]);
        }
        // Exactly one login, accepted, and over the connection after STARTTLS.
        QVERIFY(m_server.takeEvents()
                    .filter(QRegularExpression(QStringLiteral("^starttls AUTH \\S+ accepted encrypted$")))
                    .size() == 1);
    }

    // A body of plain ASCII needs no encoding: it is labelled us-ascii and 7bit, and the line
    // holding only a dot arrives intact.
    void plainAsciiTravelsAsSevenBit()
    {
        const auto sender = newSender();
        QVERIFY(sendAndWait(*sender, m_server.address(QStringLiteral("plain")),
                            QStringLiteral("davis@club.org"), QStringLiteral("Tee times"),
                            QStringLiteral("<p>Saturday</p>\n<p>.</p>")));
        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        const QJsonObject html = messages.first()[u"html"].toObject();
        QCOMPARE(html[u"charset"].toString(), QStringLiteral("us-ascii"));
        QCOMPARE(html[u"transferEncoding"].toString(), QStringLiteral("7bit"));
        QCOMPARE(normalised(html[u"text"].toString()), QStringLiteral("<p>Saturday</p>\n<p>.</p>\n"));
        QCOMPARE(stringsOf(messages.first()[u"defects"]), QStringList());
    }

    // Port 465 style: TLS from the first byte, then AUTH LOGIN where a server
    // offers no PLAIN.
    void implicitTls()
    {
        const auto sender = newSender();
        StatusLog log(*sender);
        sender->setExtraCaFile(m_server.caFile());
        sender->setAuthentication(SmtpTestServer::kUser, SmtpTestServer::kPassword);
        QVERIFY(sendAndWait(*sender, QStringLiteral("smtps://") + m_server.address(QStringLiteral("tls")),
                            QStringLiteral("smith@club.org")));
        // With one address the final status has no "of" count.
        QCOMPARE(log.last(), QStringLiteral("Mail Sent"));
        QCOMPARE(m_server.takeMessages().size(), 1);
        QCOMPARE(m_server.takeEvents()
                     .filter(QRegularExpression(QStringLiteral("^tls AUTH LOGIN accepted")))
                     .size(),
                 1);
    }

    // Without a user ID nothing is sent to log in, and a server without TLS
    // still takes the message (a club's own relay on port 25).
    void noAuthenticationOverPlainConnection()
    {
        const auto sender = newSender();
        StatusLog log(*sender);
        QVERIFY(sendAndWait(*sender, m_server.address(QStringLiteral("plain")),
                            QStringLiteral("smith@club.org")));
        // No "Sending password" stage, since no authentication was set.
        const QStringList stages = {"Connecting...", "Connected", "Sending message...", "Disconnecting...",
                                    "Mail Sent"};
        QCOMPARE(log.texts, stages);
        QCOMPARE(m_server.takeMessages().size(), 1);
    }

    // Each row names a server listener (or a host:port used as is), a password, the recipients,
    // whether the test authority is trusted, and a pattern the last status must match.
    void failedSendsAreNeverReportedAsSent_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password"); // empty: no authentication
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("trustTestAuthority");
        QTest::addColumn<QString>("status");
        QTest::newRow("password refused")
            << "starttls"
            << "wrong"
            << "smith@club.org" << true
            << "^Mail Not Sent: 535 5\\.7\\.8 Authentication credentials invalid$";
        // A password on a server without encryption is refused by the sender itself rather than
        // sent in the clear.
        QTest::newRow("no encryption for the password")
            << "plain" << SmtpTestServer::kPassword << "smith@club.org" << true
            << "^Mail Not Sent: the server offers no encrypted connection, so the password was not sent$";
        // Semicolons also separate addresses; with both refused, the status carries the server's
        // reply to the last one.
        QTest::newRow("every recipient refused")
            << "refuse"
            << ""
            << "nobody@club.org; nobody@golf.org" << true
            << "^Mail Not Sent: 550 5\\.1\\.1 <nobody@golf.org>: Recipient address rejected$";
        QTest::newRow("connection dropped at the end of the message")
            << "close"
            << ""
            << "smith@club.org" << true << "^Mail Not Sent: the server closed the connection$";
        // Nothing listens on port 1 of this computer.
        QTest::newRow("nobody listening")
            << "127.0.0.1:1"
            << ""
            << "smith@club.org" << true << "^Mail Not Sent: no connection to the server \\(.+\\)$";
        // Without the extra CA file the server's certificate cannot be checked, so the TLS
        // handshake fails.
        QTest::newRow("certificate of an unknown authority")
            << "starttls"
            << ""
            << "smith@club.org" << false << "^Mail Not Sent: no secure connection to the server \\(.+\\)$";
    }
    void failedSendsAreNeverReportedAsSent()
    {
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QString, to);
        QFETCH(bool, trustTestAuthority);
        QFETCH(QString, status);
        const auto sender = newSender();
        StatusLog log(*sender);
        if (trustTestAuthority)
            sender->setExtraCaFile(m_server.caFile());
        if (!password.isEmpty())
            sender->setAuthentication(SmtpTestServer::kUser, password);
        // An entry with a colon is a full address; otherwise it names one of the test server's
        // listeners.
        QVERIFY(!sendAndWait(*sender, server.contains(u':') ? server : m_server.address(server), to));
        // On a mismatch the actual last status is printed.
        QVERIFY2(QRegularExpression(status).match(log.last()).hasMatch(), qPrintable(log.last()));
        QCOMPARE(log.types.last(), CMHTML::kError);
        QVERIFY(!log.texts.contains(QStringLiteral("Mail Sent")));
        // None of these failures gets as far as the "Disconnecting..." stage.
        QVERIFY(!log.texts.contains(QStringLiteral("Disconnecting...")));
        QCOMPARE(m_server.takeMessages().size(), 0);
        // Once the send has ended, waitForFinished still reports the failure.
        QCOMPARE(sender->waitForFinished(), false);
        // The password never went over the unencrypted connection.
        QCOMPARE(m_server.takeEvents().filter(QRegularExpression(QStringLiteral("AUTH .* unencrypted"))),
                 QStringList());
    }

    // One address the server refuses and one that is none do not keep the
    // message from the others: it goes to every address that can take it,
    // and the sender says how many of how many, and who was left out why.
    void everyAddressThatCanTakeItGetsIt()
    {
        const auto sender = newSender();
        StatusLog log(*sender);
        // Five entries: a duplicate differing only in case, one with a space in it, and one the
        // server refuses; the duplicate is not counted, so four addresses are given.
        QVERIFY(sendAndWait(
            *sender, m_server.address(QStringLiteral("refuse")),
            QStringLiteral("smith@club.org, nobody@club.org, ann davis@home.example, cox@club.org,"
                           "SMITH@club.org")));
        // Two of four: the malformed entry and the refused one are left out, yet the send counts
        // as progress, not an error.
        QCOMPARE(log.last(), QStringLiteral("Mail Sent to 2 of 4"));
        QCOMPARE(log.types.last(), CMHTML::kProgress);
        QCOMPARE(sender->addressesGiven(), 4);
        QCOMPARE(sender->addressesSent(), 2);
        QCOMPARE(sender->leftOut().size(), 2);
        // The malformed entry comes first in the list, then the one the server refused, with the
        // server's own reply as the reason.
        QCOMPARE(sender->leftOut().at(0).address, QStringLiteral("ann davis@home.example"));
        QCOMPARE(sender->leftOut().at(0).reason, QStringLiteral("not an e-mail address"));
        QCOMPARE(sender->leftOut().at(1).address, QStringLiteral("nobody@club.org"));
        QCOMPARE(sender->leftOut().at(1).reason,
                 QStringLiteral("550 5.1.1 <nobody@club.org>: Recipient address rejected"));
        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        // The duplicate went out once, under the spelling that came first.
        QCOMPARE(stringsOf(messages.first()[u"rcptTos"]), QStringList({"smith@club.org", "cox@club.org"}));
    }

    // A server that never answers: the send ends after the response timeout,
    // shortened here from the 25 seconds a club waits.
    void silentServerTimesOut()
    {
        const auto sender = newSender();
        StatusLog log(*sender);
        // The timeout is in seconds: 2 here, which the checks below expect as at least 1900 ms.
        sender->setResponseTimeout(2);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!sendAndWait(*sender, m_server.address(QStringLiteral("silent")),
                             QStringLiteral("smith@club.org")));
        // No "Connected" stage, since the silent server never greets.
        QCOMPARE(log.texts, QStringList({"Connecting...", "Mail Not Sent: SMTP Timed Out"}));
        QCOMPARE(log.types, QList<int>({CMHTML::kProgress, CMHTML::kError}));
        // 1900 rather than 2000 allows for timer slack.
        QVERIFY(clock.elapsed() >= 1900);
        QVERIFY2(clock.elapsed() < 20000, "the shortened timeout was not used");
        // The only event is the connection itself: no command was ever answered.
        QCOMPARE(m_server.takeEvents(), QStringList({"silent CONNECTED"}));
    }

    // What cannot be one address, server or sender is refused before any
    // connection is made: it could carry commands or headers of its own.
    void refusedBeforeConnecting_data()
    {
        // The suffix is appended to a real server address to smuggle a command in.
        QTest::addColumn<QString>("serverSuffix");
        QTest::addColumn<QString>("fromName");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("status"); // {server}: the server's address
        // The CRLF shows in the status as two spaces, just as in the subject above.
        QTest::newRow("command in a recipient")
            << "" << kClub << kSender << "smith@club.org>\r\nRCPT TO:<spam@example.org"
            << "Invalid Email Address: smith@club.org>  RCPT TO:<spam@example.org";
        QTest::newRow("no entry an address")
            << "" << kClub << kSender << "cox@club.org; davis@club.org, ann davis@home.example"
            << "Invalid Email Address: cox@club.org; davis@club.org";
        QTest::newRow("header in the sender") << "" << kClub << "pro@club.org\nBcc: x@example.org"
                                              << "smith@club.org"
                                              << "Invalid Email Address: pro@club.org Bcc: x@example.org";
        QTest::newRow("sender without a domain") << "" << kClub << "pro"
                                                 << "smith@club.org"
                                                 << "Invalid Email Address: pro";
        // Entries that are all blank count as no address at all, not as invalid ones.
        QTest::newRow("only blank entries") << "" << kClub << kSender << " , ,"
                                            << "Missing Email Address";
        QTest::newRow("no recipient") << "" << kClub << kSender << ""
                                      << "Missing Email Address";
        // An empty club name is reported as a missing address.
        QTest::newRow("no club name") << ""
                                      << "" << kSender << "smith@club.org"
                                      << "Missing Email Address";
        // {server} stands for the listener address, filled in by the test before comparing.
        QTest::newRow("command in the server") << "\r\nQUIT" << kClub << kSender << "smith@club.org"
                                               << "Invalid SMTP Server: {server}  QUIT";
    }
    void refusedBeforeConnecting()
    {
        QFETCH(QString, serverSuffix);
        QFETCH(QString, fromName);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, status);
        const QString server = m_server.address(QStringLiteral("plain"));
        const auto sender = newSender();
        StatusLog log(*sender);
        // Counts finished emissions; a refused send must emit none.
        QSignalSpy finished(sender.get(), &CMHTML::finished);
        // An attachment added beforehand must be cleared by the refusal.
        QVERIFY(
            sender->addAttachment(writeFile(QStringLiteral("Left.htm"), "x"), QStringLiteral("left.htm")));
        QVERIFY(!sender->sendEmail(server + serverSuffix, fromName, from, to, QStringLiteral("S"),
                                   QStringLiteral("B")));
        QCOMPARE(log.texts, QStringList(status.replace(QStringLiteral("{server}"), server)));
        QCOMPARE(log.types, QList<int>({CMHTML::kError}));
        // What was added does not ride along with the next message.
        QVERIFY(sender->attachments().isEmpty());
        // Gives a late finished signal or connection time to show up before the checks.
        QTest::qWait(300);
        QCOMPARE(finished.size(), 0);
        // No events means no connection was ever opened.
        QCOMPARE(m_server.takeEvents(), QStringList());
    }

    // Both ways of logging in: PLAIN after STARTTLS, LOGIN (user and password
    // on lines of their own) over TLS from the first byte.
    void sessionTranscriptLeavesThePasswordOut_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("mechanism");
        // PLAIN is tried after STARTTLS, LOGIN over implicit TLS.
        QTest::newRow("PLAIN") << m_server.address(QStringLiteral("starttls")) << "PLAIN";
        QTest::newRow("LOGIN") << "smtps://" + m_server.address(QStringLiteral("tls")) << "LOGIN";
    }
    void sessionTranscriptLeavesThePasswordOut()
    {
        QFETCH(QString, server);
        QFETCH(QString, mechanism);
        // One transcript file per mechanism, so the two rows do not read each other's output.
        const QString transcript = m_folder.filePath(QStringLiteral("session-") + mechanism + u".txt");
        const auto sender = newSender();
        sender->setExtraCaFile(m_server.caFile());
        sender->setAuthentication(SmtpTestServer::kUser, SmtpTestServer::kPassword);
        // Naming a file alone writes nothing; the first send proves it, and setSaveSession turns
        // writing on.
        sender->setSessionFile(transcript);
        QVERIFY(sendAndWait(*sender, server, QStringLiteral("smith@club.org")));
        QVERIFY(!QFile::exists(transcript));

        sender->setSaveSession(true);
        QVERIFY(sendAndWait(*sender, server, QStringLiteral("smith@club.org"), QStringLiteral("Transcript")));
        QFile file(transcript);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("MAIL FROM:<pro@club.org>"), text.constData());
        QVERIFY(text.contains("RCPT TO:<smith@club.org>"));
        QVERIFY(text.contains("Subject: Transcript\r\n"));
        // The AUTH line is kept but its credentials are replaced by a fixed note.
        QVERIFY(text.contains(QByteArray("AUTH " + mechanism.toLatin1() + " (credentials left out)\r\n")));
        // Two accepted logins: the first send, without a transcript, logged in as well.
        QCOMPARE(m_server.takeEvents()
                     .filter(QStringLiteral("AUTH ") + mechanism + QStringLiteral(" accepted"))
                     .size(),
                 2);
        const QByteArray user = SmtpTestServer::kUser.toUtf8();
        const QByteArray password = SmtpTestServer::kPassword.toUtf8();
        // The password raw and in base64, the user in base64 as LOGIN sends them, and the PLAIN
        // form of NUL, user, NUL, password in base64: none may appear.
        for (const QByteArray& secret : {password, password.toBase64(), user.toBase64(),
                                         QByteArray('\0' + user + '\0' + password).toBase64()})
            QVERIFY2(!text.contains(secret), secret.constData());
    }

    // A second sendEmail during a running send is refused and must not disturb the first.
    void secondSendWhileOneRunsIsAnInternalError()
    {
        const auto sender = newSender();
        StatusLog log(*sender);
        QSignalSpy finished(sender.get(), &CMHTML::finished);
        const QString server = m_server.address(QStringLiteral("plain"));
        QVERIFY(sender->sendEmail(server, kClub, kSender, QStringLiteral("smith@club.org"),
                                  QStringLiteral("First"), QStringLiteral("1")));
        QVERIFY(sender->isSending());
        QVERIFY(!sender->sendEmail(server, kClub, kSender, QStringLiteral("cox@club.org"),
                                   QStringLiteral("Second"), QStringLiteral("2")));
        // The refusal is the first status logged, so the first send reports its own stages only
        // later, from the event loop; the text has a trailing space.
        QCOMPARE(log.texts.first(), QStringLiteral("Internal Error "));
        QCOMPARE(log.types.first(), CMHTML::kError);
        QVERIFY(finished.wait(30000));
        QCOMPARE(log.last(), QStringLiteral("Mail Sent"));
        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        // Only the first message arrived.
        QCOMPARE(messages.first()[u"subject"].toString(), QStringLiteral("First"));
    }

    // With headers left out, the raw data is the body alone: LF becomes CRLF, a final CRLF is
    // added, and the dot lines arrive unchanged.
    void bodyAloneWhenHeadersAreOmitted()
    {
        const auto sender = newSender();
        sender->setOmitHeader(true);
        QVERIFY(sendAndWait(*sender, m_server.address(QStringLiteral("plain")),
                            QStringLiteral("smith@club.org"), QStringLiteral("unused"),
                            QStringLiteral(".first\nsecond\n.\nlast")));
        const QList<QJsonObject> messages = m_server.takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(QByteArray::fromBase64(messages.first()[u"raw"].toString().toLatin1()),
                 QByteArray(".first\r\nsecond\r\n.\r\nlast\r\n"));
    }

    // The mailing screen can close while its send waits for a server: the
    // sender goes at once, without waiting out the server.
    void droppingTheSenderEndsASendInProgress()
    {
        // Not const, because it is reset below while the send still waits.
        auto sender = newSender();
        QVERIFY(sender->sendEmail(m_server.address(QStringLiteral("silent")), kClub, kSender,
                                  QStringLiteral("smith@club.org"), QStringLiteral("S"),
                                  QStringLiteral("B")));
        // Lets the connection to the silent server get under way first.
        QTest::qWait(300);
        QElapsedTimer clock;
        clock.start();
        // Destroying the sender must end the send without waiting for the server's response
        // timeout.
        sender.reset();
        QVERIFY2(clock.elapsed() < 10000, "dropping the sender waited for the server");
    }
};

// No GUI is needed, only an event loop for the signals and the network.
QTEST_GUILESS_MAIN(TestSmtpSender)
#include "tst_smtpsender.moc"
