/*
 * Checks and starts a member mailing. startMailing reads the password only when the request
 * authenticates and runs mailingRefusal. It then takes the recipients either from the one member
 * found by code or from a walk of the member file in groupRecipients, checks the attachment list,
 * and hands it all to the CMHTML sender. Along the way it fills memberOfAddress, from lower-case
 * address to member label, so leftOutLines can later name whom the sender skipped. mailFileRefusal
 * guards every file a mailing reads, attachments and HTML messages alike.
 */
#include "mail/mailing.h"

#include "data/conventions.h"
#include "data/cp1252.h"
#include "data/fileset.h"
#include "data/records.h"
#include "mail/mimecomposer.h"
#include "mail/smtpsender.h"
#include "settings/credentials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// One file to attach: its path resolved against the program folder, and the content ID it is sent
// under.
struct Attachment
{
    QString path;
    QString contentId;
};

// The files of the attachment list, each once, or the refusal that stops the
// send: a listed file that is not there, or two files under one name, would
// otherwise be left out of a message reported as sent.
std::optional<QString> listedAttachments(const QString& programDirectory, const QStringList& entries,
                                         QList<Attachment>& attachments)
{
    // Content ID to the canonical path that first took it. The same file listed twice, once by
    // name and once by full path, is sent once; two different files with one name refuse the send.
    QHash<QString, QString> fileOfContentId;
    // Sizes of the files accepted so far. Each file may use only what is left of
    // kMaxAttachmentBytes: with 7 MB taken, a 4 MB file is refused.
    qint64 total = 0;
    for (const QString& entry : entries) {
        // QDir::filePath leaves an absolute entry as it is, so a full path stays a full path and a
        // bare name is looked for in the program folder.
        const QString path = QDir(programDirectory).filePath(entry);
        const QFileInfo file(path);
        if (!file.exists())
            return QStringLiteral("Attachment Not Found: ") + entry;
        if (const QString why = mailFileRefusal(path, kMaxAttachmentBytes - total); !why.isEmpty())
            return QStringLiteral("Attachment Not Sent: ") + why;
        total += file.size();
        // The ID comes from the entry as typed, not the resolved path, so it matches what
        // attachmentContentId gives for the same entry elsewhere.
        const QString contentId = attachmentContentId(entry);
        const QString canonical = file.canonicalFilePath();
        if (const auto taken = fileOfContentId.constFind(contentId); taken != fileOfContentId.cend()) {
            if (*taken != canonical)
                return QStringLiteral("Two Attachments Are Named ") + contentId;
            continue;
        }
        fileOfContentId.insert(contentId, canonical);
        attachments.append({path, contentId});
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> mailingRefusal(const SettingsRecord& settings, const QString& password,
                                      const MailingRequest& request)
{
    const bool single = request.audience == MailingAudience::SingleMember;
    if (isEmptyText(settings.smtpServer))
        return QStringLiteral("No SMTP Address in Default Settings");
    if (isEmptyText(settings.clubName))
        return QStringLiteral("Course Name is Missing");
    if (isEmptyText(settings.senderAddress))
        return QStringLiteral("No Email Address in Default Settings");
    if (single && request.memberCode <= 0)
        return QStringLiteral("No Member Name Entered");
    if (single && request.shownAddress && isEmptyText(*request.shownAddress))
        return QStringLiteral("Enter Member's Email Address");
    // A user ID or password is missing only when it is empty: both may well
    // start with a digit below 1 or a sign.
    if (request.authenticate && (trimBlanks(settings.mailUserId).isEmpty() || password.isEmpty()))
        return QStringLiteral("Enter User ID and/or password in program defaults");
    return std::nullopt;
}

bool isGroupRecipient(const MemberRecord& member, MailingAudience audience, int memberClass)
{
    // A plain string comparison. An empty address, or one starting with a blank, a "0" or any
    // character sorting before "1", keeps the member out.
    if (member.email < u"1")
        return false;
    return audience == MailingAudience::AllMembers ||
           (audience == MailingAudience::MemberClass && member.memberClass == memberClass);
}

QStringList addressesOf(const MemberRecord& member)
{
    QStringList addresses;
    for (const QString& part : trimBlanks(member.email).split(QRegularExpression(QStringLiteral("[;,]")))) {
        const QString address = part.trimmed();
        if (!address.isEmpty())
            addresses << address;
    }
    return addresses;
}

QString memberLabel(const MemberRecord& member)
{
    // simplified() closes the gap an empty name leaves: "DAVIS  (250)" becomes "DAVIS (250)".
    return QStringLiteral("%1 %2 (%3)")
        .arg(trimBlanks(member.lastName), trimBlanks(member.firstName))
        .arg(member.memberCode)
        .simplified();
}

GroupRecipients groupRecipients(FileSet& files, MailingAudience audience, int memberClass)
{
    GroupRecipients recipients;
    // Members other workstations added since this one opened the file get it too.
    if ((recipients.error = files.refreshMembers()))
        return recipients;
    MemberRecord member;
    // Record numbers run from 1 through memberCount inclusive.
    for (qint32 record = 1; record <= files.memberCount(); ++record) {
        if ((recipients.error = files.readMember(record, member)))
            return recipients;
        if (!isGroupRecipient(member, audience, memberClass))
            continue;
        for (const QString& address : addressesOf(member)) {
            // Each address is followed by a comma, so a non-empty list ends with one.
            recipients.list += address + u',';
            // The key is lower-cased so it matches the lower-cased address that leftOutLines looks
            // it up by.
            recipients.memberOfAddress.insert(Mime::withoutControls(address).toLower(), memberLabel(member));
        }
        // Counts members, not addresses: a couple with two addresses counts once.
        ++recipients.count;
    }
    return recipients;
}

QStringList leftOutLines(const CMHTML& sender, const QHash<QString, QString>& memberOfAddress)
{
    QStringList lines;
    for (const CMHTML::LeftOutAddress& left : sender.leftOut()) {
        // An address with no known member gives a line starting at "<".
        const QString member = memberOfAddress.value(left.address.toLower());
        lines << (member.isEmpty() ? QString() : member + u' ') + u'<' + left.address +
                     QStringLiteral(">: ") + left.reason;
    }
    return lines;
}

QString mailFileRefusal(const QString& path, qint64 limit)
{
    // A device, a pipe or a folder is no file to send: reading one may never end.
    struct stat st;
    // stat follows symbolic links, so a link to a regular file passes.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("%1 is not a regular file").arg(path);
    // Sizes are rounded up to whole KB, so 1025 bytes shows as 2 KB. A negative limit is shown as
    // 0.
    if (st.st_size > limit)
        return QStringLiteral("%1 is %2 KB; a mailing takes at most %3 KB")
            .arg(path)
            .arg((st.st_size + 1023) / 1024)
            .arg(std::max<qint64>(limit, 0) / 1024);
    // Readability is checked only after the type and size, so a device or folder gets the more
    // specific reason.
    if (!QFileInfo(path).isReadable())
        return QStringLiteral("cannot read %1").arg(path);
    return {};
}

QString attachmentContentId(const QString& entry)
{
    QString name;
    // A "/" wins over a "\": "C:\docs/a.pdf" gives "a.pdf". Only an entry with neither has its
    // colons replaced, so "c:flyer.pdf" gives "c_flyer.pdf".
    if (entry.contains(u'/'))
        name = entry.mid(entry.lastIndexOf(u'/') + 1);
    else if (entry.contains(u'\\'))
        name = entry.mid(entry.lastIndexOf(u'\\') + 1);
    else
        name = QString(entry).replace(u':', u'_');
    return name.toLower();
}

std::optional<QString> readHtmlFile(const QString& path, QString* why)
{
    if (const QString refusal = mailFileRefusal(path, kMaxHtmlBytes); !refusal.isEmpty()) {
        if (why)
            *why = refusal;
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    // No more than the limit, whatever the file grew to meanwhile.
    const QByteArray bytes = file.read(kMaxHtmlBytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // A single invalid UTF-8 sequence anywhere sends the whole file through Cp1252 instead.
    if (utf8.hasError())
        return Cp1252::decode(bytes);
    return text;
}

MailingStart startMailing(CMHTML& sender, FileSet& files, CredentialStore& store,
                          const MailingRequest& request)
{
    MailingStart start;
    const SettingsRecord& settings = files.settings();
    // The credential store is asked only when the password is needed.
    const QString password = request.authenticate ? mailPassword(settings, store) : QString();
    if ((start.refusal = mailingRefusal(settings, password, request)))
        return start;

    QString recipients;
    if (request.audience == MailingAudience::SingleMember) {
        const FileSet::MemberSearch found = files.findMemberByCode(request.memberCode);
        if ((start.error = found.error))
            return start;
        if (!found) {
            start.refusal = QStringLiteral("Member Not Found!");
            return start;
        }
        // The stored address, whatever the screen's box shows by now.
        recipients = addressesOf(found->record).join(u',');
        // Each stored address is keyed the same way groupRecipients keys its addresses, so
        // leftOutLines treats single and group mailings alike.
        for (const QString& address : addressesOf(found->record))
            start.memberOfAddress.insert(Mime::withoutControls(address).toLower(),
                                         memberLabel(found->record));
        // This check applies only without a shown address; with one, mailingRefusal has already
        // checked it.
        if (!request.shownAddress && isEmptyText(recipients)) {
            start.refusal = QStringLiteral("Enter Member's Email Address");
            return start;
        }
    } else {
        GroupRecipients group = groupRecipients(files, request.audience, request.memberClass);
        if ((start.error = group.error))
            return start;
        recipients = group.list;
        start.memberOfAddress = group.memberOfAddress;
    }

    QList<Attachment> attachments;
    // Attachments are checked after the recipients, and none is handed to the sender until every
    // entry passes.
    if ((start.refusal = listedAttachments(files.programDirectory(), request.attachments, attachments)))
        return start;
    for (const Attachment& attachment : attachments)
        sender.addAttachment(attachment.path, attachment.contentId);
    // An empty user ID goes to the sender when the request does not authenticate.
    sender.setAuthentication(request.authenticate ? trimBlanks(settings.mailUserId) : QString(), password);
    // started is the sender's own answer. Its statuses and finished() report the outcome from here
    // on.
    start.started = sender.sendEmail(trimBlanks(settings.smtpServer), trimBlanks(settings.clubName),
                                     trimBlanks(settings.senderAddress), recipients,
                                     request.subject.trimmed(), request.body.trimmed());
    return start;
}
