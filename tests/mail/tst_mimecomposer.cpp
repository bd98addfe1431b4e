/*
 * Qt Test cases for the mail code's MIME helpers and the CMHTML sender. They check base64 and
 * quoted-printable output, header words, recipient and server parsing, and the whole message
 * layout. Each _data slot fills a table that QtTest feeds row by row to the slot of the same name,
 * which reads the row with QFETCH or QTEST. Helpers make repeatable bytes, write files into one
 * shared temporary folder and split output on CR LF so that line lengths can be measured. Every
 * sender test builds its own MailSenderFixture, so attachments, the omit-header flag and the
 * timeout start fresh each time.
 */
#include "mail/curlsmtptransport.h"
#include "mail/mailing.h"
#include "mail/mimecomposer.h"
#include "mail/smtpsender.h"
#include "support/mailtestfiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The message as text: base64 lines, recipient lists, content IDs, header
// lines and the layout, without a server.
class TestMimeComposer : public QObject
{
    Q_OBJECT

private:
    // Every file a test writes goes here, and QTemporaryDir removes the folder and its contents
    // when the test object is destroyed.
    QTemporaryDir m_folder;

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        // The tests pass the returned value on as the file's path.
        return writeTestFile(m_folder.filePath(name), bytes);
    }

    // Makes a repeatable pattern that covers many byte values, not just text. For example, i = 0
    // gives 11, i = 1 gives 48, and i = 7 gives 270 & 0xff = 14.
    static QByteArray someBytes(int count)
    {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += char((i * 37 + 11) & 0xff);
        return bytes;
    }

    // Splits only on CR LF, so a bare LF stays inside a line. The text after the last CR LF is
    // always appended: "a\r\nb\r\n" gives {"a", "b", ""}, and empty text gives {""}.
    static QList<QByteArray> crLfLines(const QByteArray& text)
    {
        QList<QByteArray> lines;
        qsizetype start = 0;
        for (qsizetype end; (end = text.indexOf("\r\n", start)) >= 0; start = end + 2)
            lines.append(text.mid(start, end - start));
        lines.append(text.mid(start));
        return lines;
    }

private slots:
    void base64LineShapes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("lineLengths");
        QTest::newRow("51 bytes: one full line") << 51 << QList<int>{68};
        QTest::newRow("52 bytes: the padded group joins the line") << 52 << QList<int>{72};
        QTest::newRow("54 bytes: a full line and one group") << 54 << QList<int>{68, 4};
        QTest::newRow("2 bytes") << 2 << QList<int>{4};
        QTest::newRow("empty") << 0 << QList<int>{};
        QTest::newRow("153 bytes: three full lines") << 153 << QList<int>{68, 68, 68};
        QTest::newRow("155 bytes") << 155 << QList<int>{68, 68, 72};
    }
    void base64LineShapes()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, lineLengths);
        const QByteArray bytes = someBytes(size);
        const QByteArray encoded = Mime::base64Lines(bytes);

        // The result is wrapped in CR LF on both sides. For empty input the checks below pass only
        // when the result is a lone CR LF, since anything more would leave an extra empty line.
        QVERIFY(encoded.startsWith("\r\n"));
        QVERIFY(encoded.endsWith("\r\n"));
        // Dropping the leading CR LF keeps the first line from showing up as an empty entry.
        QList<QByteArray> lines = crLfLines(encoded.mid(2));
        QCOMPARE(lines.takeLast(), QByteArray()); // after the last CR LF
        QList<int> lengths;
        for (const QByteArray& line : lines)
            lengths.append(int(line.size()));
        QCOMPARE(lengths, lineLengths);
        QCOMPARE(QByteArray::fromBase64(lines.join()), bytes);
        if (size > 0) {
            const QByteArray last = lines.last();
            const qsizetype padding = last.size() - QByteArray(last).replace('=', "").size();
            // Padding equals the bytes missing from the last group: 52 % 3 = 1 gives two '=', 155
            // % 3 = 2 gives one, and a multiple of 3 gives none.
            QCOMPARE(padding, qsizetype((3 - size % 3) % 3));
        }

        // The sender encodes a file's bytes the same way.
        MailSenderFixture fixture;
        QCOMPARE(fixture.sender.encodeBase64(writeFile(QStringLiteral("shape.bin"), bytes)), encoded);
    }

    void twoBytesFillTheLastCharacterWithZeroBits()
    {
        // 0xff 0xff is 16 one-bits. The third character takes the last four of them plus two zero
        // bits, which gives "8", and one '=' fills the group.
        QCOMPARE(Mime::base64Lines(QByteArray("\xff\xff")), QByteArray("\r\n//8=\r\n"));
        QCOMPARE(Mime::base64Lines(QByteArray("\xff")), QByteArray("\r\n/w==\r\n"));
    }

    // When a comma is present the list splits on commas only, and semicolons stay inside the
    // entries. Blanks aren't trimmed, and a trailing separator leaves an empty last entry.
    void splitsRecipients_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("comma, ended by a comma")
            << "a@x.org, b@y.org," << QStringList{"a@x.org", " b@y.org", ""};
        QTest::newRow("semicolon") << "a@x.org;b@y.org" << QStringList{"a@x.org", "b@y.org"};
        QTest::newRow("commas first")
            << "a@x.org, b@y.org; c@z.org" << QStringList{"a@x.org", " b@y.org; c@z.org"};
        QTest::newRow("one") << "a@x.org" << QStringList{"a@x.org"};
        QTest::newRow("blank entries") << " , ," << QStringList{" ", " ", ""};
    }
    void splitsRecipients()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, entries);
        QCOMPARE(CMHTML::splitRecipients(list), entries);
    }

    // The result is lower-cased and keeps what follows the last '/' if there is one, otherwise
    // what follows the last backslash. Each colon becomes '_'.
    void contentIdsOfAttachmentEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("contentId");
        QTest::newRow("backslash path") << "C:\\Club\\Letters\\News.HTM"
                                        << "news.htm";
        QTest::newRow("slash path") << "/home/club/News.HTM"
                                    << "news.htm";
        QTest::newRow("slash wins over backslash") << "C:\\Club/Mixed\\Name.htm"
                                                   << "mixed\\name.htm";
        QTest::newRow("name only") << "Menu.htm"
                                   << "menu.htm";
        QTest::newRow("colons") << "A:B:Flyer.PDF"
                                << "a_b_flyer.pdf";
    }
    void contentIdsOfAttachmentEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, contentId);
        QCOMPARE(attachmentContentId(entry), contentId);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("omitExtension");
        QTest::addColumn<QString>("name");
        QTest::newRow("backslashes") << "C:\\Club\\News.htm" << false << "News.htm";
        QTest::newRow("slashes") << "/home/club/Flyer.pdf" << false << "Flyer.pdf";
        QTest::newRow("no folder") << "Menu.htm" << false << "Menu.htm";
        // Only the last suffix is dropped, so an inner dot such as the one in "2024" stays.
        QTest::newRow("without extension") << "/home/club/Flyer.2024.pdf" << true << "Flyer.2024";
    }
    void fileNames()
    {
        QFETCH(QString, path);
        QFETCH(bool, omitExtension);
        QFETCH(QString, name);
        QCOMPARE(CMHTML::getFilename(path, omitExtension), name);
    }

    void mailAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "member@club.org" << true;
        QTest::newRow("capitals as stored") << "JOHN.SMITH@CLUB-MAIL.ORG" << true;
        QTest::newRow("plus and digits") << "cox+news2@mail.example.com" << true;
        QTest::newRow("address literal") << "davis@[127.0.0.1]" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no at sign") << "club.org" << false;
        QTest::newRow("two at signs") << "a@b@club.org" << false;
        QTest::newRow("blank inside") << "john smith@club.org" << false;
        // Rows with CR or LF, angle brackets or two addresses must fail, so that an accepted
        // address is always one mailbox on one line.
        QTest::newRow("line break and command") << "a@x.org>\r\nRCPT TO:<spam@y.org" << false;
        QTest::newRow("line feed") << "a@x.org\nBcc: b@y.org" << false;
        QTest::newRow("angle brackets") << "<a@x.org>" << false;
        QTest::newRow("leading dot") << ".a@x.org" << false;
        QTest::newRow("two dots") << "a..b@x.org" << false;
        QTest::newRow("label with a leading hyphen") << "a@-x.org" << false;
        QTest::newRow("underscore in the domain") << "a@x_y.org" << false;
        QTest::newRow("not ASCII") << "jos\u00e9@club.org" << false;
        QTest::newRow("nothing after the at sign") << "a@" << false;
        QTest::newRow("nothing before the at sign") << "@x.org" << false;
        QTest::newRow("empty label") << "a@x..org" << false;
        QTest::newRow("two addresses") << "a@x.org; b@y.org" << false;
    }
    void mailAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(Mime::isMailAddress(address), valid);
    }

    // Rows that should fail carry filler host and port values, because the test returns before
    // reading them.
    void serverSettings_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("implicitTls");
        QTest::newRow("host alone: port 25") << "mail.club.org" << true << "mail.club.org" << 25 << false;
        QTest::newRow("submission") << " mail.club.org:587 " << true << "mail.club.org" << 587 << false;
        QTest::newRow("465 speaks TLS at once")
            << "mail.club.org:465" << true << "mail.club.org" << 465 << true;
        QTest::newRow("smtps on another port")
            << "smtps://127.0.0.1:2465" << true << "127.0.0.1" << 2465 << true;
        QTest::newRow("smtp on 465") << "smtp://mail.club.org:465" << true << "mail.club.org" << 465 << false;
        QTest::newRow("IPv6 with a port") << "[::1]:2525" << true << "::1" << 2525 << false;
        QTest::newRow("empty") << "" << false << "" << 0 << false;
        QTest::newRow("port 0") << "mail.club.org:0" << false << "" << 0 << false;
        QTest::newRow("port too high") << "mail.club.org:70000" << false << "" << 0 << false;
        QTest::newRow("port not a number") << "mail.club.org:smtp" << false << "" << 0 << false;
        QTest::newRow("user part") << "user@mail.club.org" << false << "" << 0 << false;
        QTest::newRow("path") << "mail.club.org/x" << false << "" << 0 << false;
        QTest::newRow("blank inside") << "mail club.org" << false << "" << 0 << false;
        QTest::newRow("line break") << "mail.club.org\r\nQUIT" << false << "" << 0 << false;
    }
    void serverSettings()
    {
        QFETCH(QString, setting);
        QFETCH(bool, valid);
        const std::optional<SmtpServerAddress> server = SmtpServerAddress::fromSetting(setting);
        QCOMPARE(server.has_value(), valid);
        if (!valid)
            return;
        // QTEST compares against the column of the same name in the current row.
        QTEST(server->host, "host");
        QTEST(int(server->port), "port");
        QTEST(server->implicitTls, "implicitTls");
    }

    // Each CR and each LF becomes one blank, so CR LF turns into two blanks and no header line can
    // be started from inside the text. Text that isn't ASCII becomes a UTF-8 base64 encoded word.
    // Every row passes 9 as the second argument.
    void headerTextNeverBreaksTheLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("plain") << "Spring Newsletter" << QByteArray("Spring Newsletter");
        QTest::newRow("CR LF and a header of its own")
            << "News\r\nBcc: everyone@x.org" << QByteArray("News  Bcc: everyone@x.org");
        QTest::newRow("lone line feed") << "News\nX: y" << QByteArray("News X: y");
        QTest::newRow("accents") << "Caf\u00e9 night" << QByteArray("=?UTF-8?B?Q2Fmw6kgbmlnaHQ=?=");
    }
    void headerTextNeverBreaksTheLine()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, header);
        QCOMPARE(Mime::headerText(text, 9), header);
    }

    void longHeaderTextIsFoldedInWholeCharacters()
    {
        // 60 two-byte characters plus a four-byte character outside the BMP force several encoded
        // words, and the long character must not be split between two of them.
        const QString subject = QString(60, QChar(0x00e9)) + QStringLiteral(" \U0001F3CC end");
        const QByteArray header = Mime::headerText(subject, 9);
        QString decoded;
        // Splitting on LF leaves the CR at each line's end and the folding blank at its start, and
        // trimmed() removes both.
        for (const QByteArray& line : header.split('\n')) {
            QVERIFY(line.size() <= 78);
            const QByteArray word = line.trimmed();
            QVERIFY(word.startsWith("=?UTF-8?B?") && word.endsWith("?="));
            // 10 and 12 cut away the 10 characters of "=?UTF-8?B?" at the front and the 2
            // characters of "?=" at the end.
            const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
            // Each word decodes on its own to whole characters.
            QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);
            decoded += QString::fromUtf8(bytes);
        }
        // Simple concatenation must give the subject back, so folding adds no text of its own
        // between the words.
        QCOMPARE(decoded, subject);
    }

    void displayNamesAreQuotedOrEncoded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("mailbox");
        // ASCII names go inside double quotes, with each '"' and '\' escaped by a backslash. A
        // line break turns into blanks inside the quotes, and a name that isn't ASCII becomes an
        // unquoted encoded word.
        QTest::newRow("plain") << "Brindlee Golf Club" << QByteArray("\"Brindlee Golf Club\" <pro@club.org>");
        QTest::newRow("quote and backslash")
            << "The \"Old\" Club \\ Links"
            << QByteArray("\"The \\\"Old\\\" Club \\\\ Links\" <pro@club.org>");
        QTest::newRow("line break") << "Club\r\nBcc: x@y.org"
                                    << QByteArray("\"Club  Bcc: x@y.org\" <pro@club.org>");
        QTest::newRow("accents") << "G\u00f6lf" << QByteArray("=?UTF-8?B?R8O2bGY=?= <pro@club.org>");
    }
    void displayNamesAreQuotedOrEncoded()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, mailbox);
        QCOMPARE(Mime::mailbox(name, u"pro@club.org"), mailbox);
    }

    void bodyTravelsAsSevenBitOrQuotedPrintable_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QByteArray>("transferEncoding");
        // Plain ASCII with short lines travels as 7bit. A character outside ASCII, a line of 1200
        // characters, or a body line that reads like the closing boundary each switch the body to
        // quoted-printable. Only the first of these switches the charset to utf-8.
        QTest::newRow("ASCII") << "<p>Hello</p>\n<p>Bye</p>" << QByteArray("us-ascii") << QByteArray("7bit");
        QTest::newRow("accents") << "<p>Caf\u00e9</p>" << QByteArray("utf-8")
                                 << QByteArray("quoted-printable");
        QTest::newRow("line over 998") << "<p>" + QString(1200, u'x') + "</p>" << QByteArray("us-ascii")
                                       << QByteArray("quoted-printable");
        QTest::newRow("the boundary as a line") << "<p>a</p>\n--NextMimePart--\n<p>b</p>"
                                                << QByteArray("us-ascii") << QByteArray("quoted-printable");
    }
    void bodyTravelsAsSevenBitOrQuotedPrintable()
    {
        QFETCH(QString, body);
        QFETCH(QByteArray, charset);
        QFETCH(QByteArray, transferEncoding);
        const Mime::EncodedBody encoded = Mime::encodeBody(body);
        QCOMPARE(encoded.charset, charset);
        QCOMPARE(encoded.transferEncoding, transferEncoding);
        // After CR LF pairs are removed, no LF may remain, so every line break in the output is CR
        // LF.
        QVERIFY(!QByteArray(encoded.text).replace("\r\n", "").contains('\n'));
        for (const QByteArray& line : crLfLines(Mime::encodeBody(body).text)) {
            // A 7bit line may run up to Mime::kMaxLineLength, but a quoted-printable line must
            // stay within 76.
            QVERIFY(line.size() <= (transferEncoding == "7bit" ? Mime::kMaxLineLength : 76));
            // No line may start with "--", so no line can be read as a part boundary.
            // Quoted-printable turns a leading '-' into =2D, as a later test shows.
            QVERIFY(!line.startsWith("--"));
            for (char c : line)
                QVERIFY(uchar(c) < 128);
        }
    }

    void lineBreaksBecomeCrLf()
    {
        // LF, a lone CR and CR LF each become exactly one CR LF, and a blank line between them
        // survives.
        QCOMPARE(Mime::withCrLf(QStringLiteral("a\nb\rc\r\nd\n\ne")),
                 QStringLiteral("a\r\nb\r\nc\r\nd\r\n\r\ne"));
        // A line holding just a dot passes through unchanged, so encodeBody doesn't double it.
        QCOMPARE(Mime::encodeBody(QStringLiteral("<p>a</p>\n.\n<p>b</p>")).text,
                 QByteArray("<p>a</p>\r\n.\r\n<p>b</p>"));
    }

    void quotedPrintableKeepsTrailingBlanksAndEquals()
    {
        // '=' always becomes =3D. A blank or tab just before a line break or at the end becomes
        // =20 or =09, and a '-' at a line's start becomes =2D.
        QCOMPARE(Mime::quotedPrintable("a = b \r\n-x\t"), QByteArray("a =3D b=20\r\n=2Dx=09"));
        const QByteArray encoded = Mime::quotedPrintable(QByteArray(100, 'y'));
        // A soft break "=" closes the first line at 76 characters (75 'y' plus '='), and the other
        // 25 follow on the next line.
        QCOMPARE(encoded, QByteArray(75, 'y') + "=\r\n" + QByteArray(25, 'y'));
    }

    void attachmentsKeepTheirOrderAndUniqueContentIds()
    {
        MailSenderFixture fixture;
        CMHTML& sender = fixture.sender;
        const QString news = writeFile(QStringLiteral("News.htm"), "<p>news</p>");
        const QString menu = writeFile(QStringLiteral("Menu.htm"), "<p>menu</p>");
        // A file is refused if its path or its content ID is already listed, if it doesn't exist,
        // or if it is a folder.
        QVERIFY(sender.addAttachment(news, QStringLiteral("news.htm")));
        QVERIFY(!sender.addAttachment(news, QStringLiteral("news.htm")));
        QVERIFY(!sender.addAttachment(menu, QStringLiteral("news.htm")));
        QVERIFY(sender.addAttachment(menu, QString()));
        QVERIFY(!sender.addAttachment(m_folder.filePath(QStringLiteral("missing.htm")),
                                      QStringLiteral("missing")));
        QVERIFY(!sender.addAttachment(m_folder.path(), QStringLiteral("folder")));
        // Entries are (content ID, path) in insertion order, and an empty content ID is stored as
        // the path itself.
        const QList<std::pair<QString, QString>> expected = {{QStringLiteral("news.htm"), news},
                                                             {menu, menu}};
        QCOMPARE(sender.attachments(), expected);
    }

    void attachmentPartLayout()
    {
        MailSenderFixture fixture;
        const QString path = writeFile(QStringLiteral("Flyer.pdf"), someBytes(52));
        const QByteArray part =
            fixture.sender.encodeFile(path, QStringLiteral("flyer.pdf"), QStringLiteral("B"));
        // The part opens with a blank line and the boundary. The name and filename come from the
        // path's file name, while Content-ID uses the ID given. The CR LF that opens base64Lines
        // ends the headers with the blank line before the data.
        QCOMPARE(part, "\r\n--B\r\n"
                       "Content-Type: application/octet-stream; name=\"Flyer.pdf\"\r\n"
                       "Content-ID: <flyer.pdf>\r\n"
                       "Content-Transfer-Encoding: base64\r\n"
                       "Content-Disposition: attachment; filename=\"Flyer.pdf\"\r\n" +
                           Mime::base64Lines(someBytes(52)));
        // An unreadable file gives an empty part, not a part with no data.
        QVERIFY(fixture.sender
                    .encodeFile(m_folder.filePath(QStringLiteral("gone.pdf")), QStringLiteral("g"),
                                QStringLiteral("B"))
                    .isEmpty());
    }

    void fileNamesThatCannotBeQuotedUseTheEncodedForm()
    {
        // A name that can't go inside quotes uses the utf-8'' extended form, with UTF-8 bytes,
        // blanks, quotes, CR and LF percent-encoded.
        QCOMPARE(Mime::headerParameter("filename", u"Men\u00fc \"2024\".htm"),
                 QByteArray("filename*=utf-8''Men%C3%BC%20%222024%22.htm"));
        QCOMPARE(Mime::headerParameter("filename", u"a\r\nb.htm"),
                 QByteArray("filename*=utf-8''a%0D%0Ab.htm"));
        // In content IDs only non-ASCII bytes and angle brackets are percent-encoded, and the
        // blank is kept.
        QCOMPARE(Mime::contentIdText(u"caf\u00e9 <1>.jpg"), QByteArray("caf%C3%A9 %3C1%3E.jpg"));
    }

    void messageLayout()
    {
        MailSenderFixture fixture;
        const CMHTML::Composed composed = fixture.sender.composeMessage(
            QStringLiteral("Brindlee Golf Club"), QStringLiteral("pro@club.org"),
            QStringLiteral("Spring\r\nNews"), QStringLiteral("<p>Hello</p>"));
        QVERIFY(composed.unreadableFile.isEmpty());
        const QList<QByteArray> lines = crLfLines(composed.message);
        // Headers come in a fixed order: From, Date, To, Subject, Message-ID. To never lists the
        // recipients, and the subject's CR LF becomes two blanks.
        QCOMPARE(lines.value(0), QByteArray("From: \"Brindlee Golf Club\" <pro@club.org>"));
        // The Date line must match the RFC 5322 form; on failure the line itself is printed.
        QVERIFY2(QRegularExpression(QStringLiteral("^Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d "
                                                   "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} "
                                                   "\\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$"))
                     .match(QString::fromLatin1(lines.value(1)))
                     .hasMatch(),
                 lines.value(1).constData());
        QCOMPARE(lines.value(2), QByteArray("To: undisclosed-recipients:;"));
        QCOMPARE(lines.value(3), QByteArray("Subject: Spring  News"));
        // The identifier is 36 characters of hex digits and hyphens, followed by the domain of the
        // sender's address.
        QVERIFY(QRegularExpression(QStringLiteral("^Message-ID: <[0-9a-f-]{36}@club\\.org>$"))
                    .match(QString::fromLatin1(lines.value(4)))
                    .hasMatch());
        // The HTML part is the only part, and a blank line sits between the body and the closing
        // boundary. The last entry is empty because the message ends with CR LF.
        const QList<QByteArray> rest = {
            "MIME-Version: 1.0",
            "Content-Type: multipart/related; boundary=\"NextMimePart\"; type=\"text/html\"",
            "",
            "Text displayed only to non-MIME-compliant mailers",
            "--NextMimePart",
            "Content-Type: text/html; charset=us-ascii",
            "Content-Transfer-Encoding: 7bit",
            "",
            "<p>Hello</p>",
            "",
            "--NextMimePart--",
            "",
        };
        QCOMPARE(lines.mid(5), rest);
        // The same message composed again gets an identifier of its own.
        const CMHTML::Composed again = fixture.sender.composeMessage(
            QStringLiteral("Brindlee Golf Club"), QStringLiteral("pro@club.org"),
            QStringLiteral("Spring\r\nNews"), QStringLiteral("<p>Hello</p>"));
        // Only the Message-ID line is compared, since the Date may also differ between two calls.
        QVERIFY(crLfLines(again.message).value(4) != lines.value(4));
    }

    void bodyAloneWithoutHeaders()
    {
        MailSenderFixture fixture;
        // With the flag set, only the body is produced, with CR LF line breaks and a closing CR
        // LF.
        fixture.sender.setOmitHeader(true);
        QCOMPARE(fixture.sender
                     .composeMessage(QStringLiteral("Club"), QStringLiteral("pro@club.org"),
                                     QStringLiteral("S"), QStringLiteral("line 1\nline 2"))
                     .message,
                 QByteArray("line 1\r\nline 2\r\n"));
    }

    void responseTimeoutDefaultsTo25Seconds()
    {
        MailSenderFixture fixture;
        QCOMPARE(fixture.sender.responseTimeout(), 25);
        fixture.sender.setResponseTimeout(3);
        QCOMPARE(fixture.sender.responseTimeout(), 3);
    }

private:
    // Member function bodies see the whole class, so the slots above can use this type even though
    // it is declared later. The sender owns its CurlSmtpTransport through the unique_ptr.
    struct MailSenderFixture
    {
        CMHTML sender{std::make_unique<CurlSmtpTransport>()};
    };
};

// QTEST_GUILESS_MAIN runs the cases with a QCoreApplication. The moc include builds the
// meta-object that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMimeComposer)
#include "tst_mimecomposer.moc"
