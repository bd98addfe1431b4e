/*
 * Provides the mail command, which sends an HTML file to one member, to a class or to every member
 * through the same mailing path the screen uses. The constructor declares the options.
 * checkOwnValues parses the member code and class, reads the HTML body and checks that any CA file
 * is readable. run turns those values into a MailingRequest, hands it to startMailing with a
 * CMHTML sender over a CurlSmtpTransport, and waits for the send; it dereferences m_body, so it
 * relies on checkOwnValues having succeeded first. Status lines are printed as they arrive, and
 * the exit code is 0 only when the send finished with no address left out.
 */
#include "admin/admincommands.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "data/showntext.h"
#include "mail/curlsmtptransport.h"
#include "mail/mailing.h"
#include "mail/smtpsender.h"
#include "settings/credentials.h"

#include <QFileInfo>

namespace {

// Option names shared by the declarations in the constructor and the lookups in checkOwnValues and
// run, so each is spelt once.
const QString kHtml = QStringLiteral("html");
const QString kSubject = QStringLiteral("subject");
const QString kMember = QStringLiteral("member");
const QString kClass = QStringLiteral("class");
const QString kAll = QStringLiteral("all");
const QString kAttach = QStringLiteral("attach");
const QString kCaFile = QStringLiteral("ca-file");

class MailCommand : public AdminCommand
{
public:
    MailCommand()
        : AdminCommand(QStringLiteral("mail"),
                       QStringLiteral(
                           "e-mail an HTML file to members, as the mailing screen sends it: to one member's "
                           "stored address, or as one message with one recipient per member of a class or of "
                           "the club who has an address, from the club's mail account (it logs in when the "
                           "program defaults hold a user ID). An address that is none, or that the server "
                           "refuses, is left out and the others get the message. Each status is printed as "
                           "the screen shows it, ending in \"Mail Sent to N of M\", then every address left "
                           "out with its reason; any failure, and any address left out, exits 1"))
    {
        takeOption(kHtml, QStringLiteral("FILE"),
                   QStringLiteral("the message: an HTML file in UTF-8 (Windows-1252 is read too), a regular "
                                  "file of at most 2 MiB"),
                   Need::Required);
        takeOption(kSubject, QStringLiteral("TEXT"), QStringLiteral("the subject"), Need::Required);
        takeOption(kMember, QStringLiteral("CODE"), QStringLiteral("the member to send it to"));
        takeOption(kClass, QStringLiteral("0-5"),
                   QStringLiteral("every member of a class with an address (0 men, 1 ladies, 2 juniors, "
                                  "3 seniors, 4 A class, 5 B class)"));
        takeFlag(kAll, QStringLiteral("every member with an address"));
        // One of --member, --class or --all must be given. run tests m_member first and m_class
        // second, so --all is simply the case where neither was parsed.
        takeOneOf({kMember, kClass, kAll}, Need::Required);
        takeOption(kAttach, QStringLiteral("FILE"),
                   QStringLiteral("a file to attach (a path from the current folder; a regular file, "
                                  "all of them together at most 10 MiB); may be given more than once"),
                   Need::Optional, Times::Repeatable);
        takeOption(kCaFile, QStringLiteral("PEM"),
                   QStringLiteral("one more certificate authority to trust, besides the system's, for "
                                  "this run: the club's own, for a mail server with a certificate of "
                                  "its own"));
        takeClubFolder();
    }

protected:
    int checkOwnValues(QTextStream& err) override
    {
        // Each helper writes its own message and returns nonzero on a bad value, and that value
        // becomes the exit code.
        if (const int failed = memberCodeOption(kMember, m_member, err))
            return failed;
        if (const int failed = memberClassOption(kClass, m_class, err))
            return failed;
        const QString html = value(kHtml);
        QString why;
        // A file that cannot be taken leaves m_body empty with the reason in why, which is printed
        // escaped.
        m_body = readHtmlFile(html, &why);
        if (!m_body) {
            err << "brindlee-admin: " << escapedText(why) << "\n";
            return 1;
        }
        // Only readability is checked here; run later passes the same path on, made absolute
        // against the current folder.
        if (isSet(kCaFile) && !QFileInfo(value(kCaFile)).isReadable()) {
            err << "brindlee-admin: cannot read " << escapedText(value(kCaFile)) << "\n";
            return 1;
        }
        return 0;
    }

    int run(QTextStream& out, QTextStream& err) override
    {
        const SettingsRecord& settings = files().settings();
        MailingRequest request;
        if (m_member) {
            request.audience = MailingAudience::SingleMember;
            request.memberCode = *m_member;
        } else if (m_class) {
            request.audience = MailingAudience::MemberClass;
            request.memberClass = *m_class;
        } else {
            request.audience = MailingAudience::AllMembers;
        }
        request.subject = value(kSubject);
        request.body = *m_body;
        // Paths as a shell gives them: from the current folder, not the
        // program folder the screen lists its files from.
        for (const QString& attachment : values(kAttach))
            request.attachments << QFileInfo(attachment).absoluteFilePath();
        // The screen's User Authentication box: a club that keeps a user ID
        // logs in.
        request.authenticate = !trimBlanks(settings.mailUserId).isEmpty();

        CMHTML sender(std::make_unique<CurlSmtpTransport>());
        if (isSet(kCaFile))
            sender.setExtraCaFile(QFileInfo(value(kCaFile)).absoluteFilePath());
        // Each status as the screen's status line shows it, at once, so a
        // script's log follows the send; the server's replies are outside
        // text and are escaped as the files' texts are.
        QObject::connect(&sender, &CMHTML::statusUpdate, &sender,
                         [&out, &err](const QString& text, int eventType) {
                             // Events of type kError go to standard error and every other status
                             // to standard output; Qt::endl flushes each line as it is written.
                             QTextStream& stream = eventType == CMHTML::kError ? err : out;
                             stream << escapedText(text) << Qt::endl;
                         });
        // The outcome is checked in order: a refusal before anything is sent, then a member file
        // that could not be read, then whether sending began. memberOfAddress is passed to
        // leftOutLines to build the left-out report.
        const MailingStart start = startMailing(sender, files(), credentialStore(), request);
        if (start.refusal) {
            err << "brindlee-admin: " << escapedText(*start.refusal) << "\n";
            return 1;
        }
        if (start.error) {
            err << "brindlee-admin: the member file could not be read:"
                << FileError::errorNumberText(start.error.code) << " (" << escapedText(start.error.path)
                << ")\n";
            return 1;
        }
        // Nothing went out, but the addresses already found unusable are still listed before
        // exiting 1.
        if (!start.started) {
            // The sender said why in its status; entries that were no address say so too.
            for (const QString& line : leftOutLines(sender, start.memberOfAddress))
                err << "left out: " << escapedText(line) << "\n";
            return 1;
        }
        // Blocks until the sender is done; the result says whether the message went out.
        const bool sent = sender.waitForFinished();
        // Every address left out is named, and makes the run fail: a script
        // sees that some members did not get the message.
        const QStringList leftOut = leftOutLines(sender, start.memberOfAddress);
        for (const QString& line : leftOut)
            err << "left out: " << escapedText(line) << "\n";
        // Both conditions are needed: a finished send with even one address left out still exits
        // 1.
        return sent && leftOut.isEmpty() ? 0 : 1;
    }

private:
    // The parsed member code, set only when --member was given.
    std::optional<qint16> m_member;
    // The parsed class number, set only when --class was given.
    std::optional<int> m_class;
    // The HTML text read in checkOwnValues; run dereferences it without a check.
    std::optional<QString> m_body;
};

} // namespace

// Creates the command with all its options declared; the caller owns the returned object.
std::unique_ptr<AdminCommand> makeMailCommand()
{
    return std::make_unique<MailCommand>();
}
