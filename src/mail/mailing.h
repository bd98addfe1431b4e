#pragma once

#include "data/fileerror.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class CMHTML;
class CredentialStore;
class FileSet;
struct MemberRecord;
struct SettingsRecord;

// A member mailing as both the mailing screen and `brindlee-admin mail` send
// it: the club's mail account from the settings, the recipients from the
// member file, one message through the club's sender.

enum class MailingAudience {
    SingleMember, // the chosen member's stored address
    AllMembers,   // every member with an address
    MemberClass,  // every member of one class with an address
};

struct MailingRequest
{
    MailingAudience audience = MailingAudience::SingleMember;
    qint16 memberCode = 0; // SingleMember: the member chosen; 0 = none chosen
    int memberClass = 0;   // MemberClass: the class code, 0 to 5
    // SingleMember: the address the screen shows for the member. It must not
    // be blank, but the message goes to the address stored with the member
    // even when the box was edited. None: the stored address is checked.
    std::optional<QString> shownAddress;
    QString subject;
    QString body;
    // Entries as listed: a file name in the program folder or a full path.
    QStringList attachments;
    // Log in to the server with the club's user ID and password.
    bool authenticate = false;
};

struct MailingStart
{
    // Shown to the user in a box: nothing was sent.
    std::optional<QString> refusal;
    // Whose each address is (lower case address to "DAVIS ANN (250)"), for
    // saying who was left out.
    QHash<QString, QString> memberOfAddress;
    // The member file could not be read: nothing was sent.
    FileError error;
    // The sender took the message: its statuses follow, then its finished().
    // Neither this nor the above: the sender refused the send and said why in
    // an error status.
    bool started = false;
};

// Checks what a mailing needs, in the order the mailing screen checks it, and
// sends it through `sender`. The sender's other settings (response timeout,
// session file, extra certificate authority) are the caller's.
MailingStart startMailing(CMHTML& sender, FileSet& files, CredentialStore& store,
                          const MailingRequest& request);

// The first check a mailing fails, as the message it shows; none when it
// passes them all. `password` is the club's mail password, read only when the
// request authenticates.
std::optional<QString> mailingRefusal(const SettingsRecord& settings, const QString& password,
                                      const MailingRequest& request);

// Whether a member receives a group mailing: its stored address as it stands
// (a leading blank keeps a member out) and its class when one is asked for.
bool isGroupRecipient(const MemberRecord& member, MailingAudience audience, int memberClass);

// The addresses a member's record holds: a couple may keep two, separated by
// ";" or ",". Each trimmed, empty ones left out.
QStringList addressesOf(const MemberRecord& member);
// How a left-out address names its member: "DAVIS ANN (250)".
QString memberLabel(const MemberRecord& member);

// The recipient list of a group mailing: each recipient's addresses, trimmed,
// each followed by ",", in file order.
struct GroupRecipients
{
    QString list;
    int count = 0; // members
    QHash<QString, QString> memberOfAddress;
    FileError error;
};
GroupRecipients groupRecipients(FileSet& files, MailingAudience audience, int memberClass);

// The addresses the sender left out of its last send, each with its member
// and the reason: "DAVIS ANN (250) <ann davis@home.example>: not an e-mail
// address".
QStringList leftOutLines(const CMHTML& sender, const QHash<QString, QString>& memberOfAddress);

// The content ID of an attachment entry: its last path component in lower
// case (after the last "/", else after the last "\"); an entry without either
// has its colons made underscores.
QString attachmentContentId(const QString& entry);

// The files a mailing takes are regular files within a size, so a device or a
// runaway file can never hold the send up or fill the memory: the message, and
// all attachments together (most servers take 10 to 25 MB, and base64 adds a
// third).
inline constexpr qint64 kMaxHtmlBytes = 2 * 1024 * 1024;
inline constexpr qint64 kMaxAttachmentBytes = 10 * 1024 * 1024;
// Why `path` cannot be read as a part of a mailing of at most `limit` bytes;
// empty when it can.
QString mailFileRefusal(const QString& path, qint64 limit);

// The text of an HTML file: UTF-8, or Windows-1252 where the bytes are not
// valid UTF-8. None, with the reason in `why`, when the file is no regular
// file, is larger than kMaxHtmlBytes or cannot be read.
std::optional<QString> readHtmlFile(const QString& path, QString* why = nullptr);
