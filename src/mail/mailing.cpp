#include "mail/mailing.h"

#include "data/conventions.h"
#include "data/cp1252.h"
#include "data/fileset.h"
#include "data/records.h"
#include "mail/smtpsender.h"
#include "settings/credentials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

namespace {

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
    QHash<QString, QString> fileOfContentId;
    for (const QString& entry : entries) {
        const QString path = QDir(programDirectory).filePath(entry);
        const QFileInfo file(path);
        if (!file.isFile())
            return QStringLiteral("Attachment Not Found: ") + entry;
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
    if (member.email < u"1")
        return false;
    return audience == MailingAudience::AllMembers ||
           (audience == MailingAudience::MemberClass && member.memberClass == memberClass);
}

GroupRecipients groupRecipients(FileSet& files, MailingAudience audience, int memberClass)
{
    GroupRecipients recipients;
    // Members other workstations added since this one opened the file get it too.
    if ((recipients.error = files.refreshMembers()))
        return recipients;
    MemberRecord member;
    for (qint32 record = 1; record <= files.memberCount(); ++record) {
        if ((recipients.error = files.readMember(record, member)))
            return recipients;
        if (!isGroupRecipient(member, audience, memberClass))
            continue;
        recipients.list += trimBlanks(member.email) + u',';
        ++recipients.count;
    }
    return recipients;
}

QString attachmentContentId(const QString& entry)
{
    QString name;
    if (entry.contains(u'/'))
        name = entry.mid(entry.lastIndexOf(u'/') + 1);
    else if (entry.contains(u'\\'))
        name = entry.mid(entry.lastIndexOf(u'\\') + 1);
    else
        name = QString(entry).replace(u':', u'_');
    return name.toLower();
}

std::optional<QString> readHtmlFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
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
        recipients = found->record.email;
        if (!request.shownAddress && isEmptyText(recipients)) {
            start.refusal = QStringLiteral("Enter Member's Email Address");
            return start;
        }
    } else {
        GroupRecipients group = groupRecipients(files, request.audience, request.memberClass);
        if ((start.error = group.error))
            return start;
        recipients = group.list;
    }

    QList<Attachment> attachments;
    if ((start.refusal = listedAttachments(files.programDirectory(), request.attachments, attachments)))
        return start;
    for (const Attachment& attachment : attachments)
        sender.addAttachment(attachment.path, attachment.contentId);
    sender.setAuthentication(request.authenticate ? trimBlanks(settings.mailUserId) : QString(), password);
    start.started = sender.sendEmail(trimBlanks(settings.smtpServer), trimBlanks(settings.clubName),
                                     trimBlanks(settings.senderAddress), recipients,
                                     request.subject.trimmed(), request.body.trimmed());
    return start;
}
