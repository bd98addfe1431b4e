/*
 * Drives one send of the club's sender. sendEmail checks the server setting, the sender and each
 * recipient, composes the whole message from the Mime helpers and the attachments added so far,
 * and hands an SmtpDelivery to the transport. The transport's stage and finish signals come back
 * through stageReached and deliveryFinished, which turn them into statusUpdate texts and, last of
 * all, finished. m_sending is set before deliver() and cleared when the outcome arrives, and
 * sendEmail refuses to start while it is set. The counters and the leftOut list describe the
 * latest send that got past sendEmail's first two checks.
 */
#include "mail/smtpsender.h"

#include "mail/mimecomposer.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// The result is empty only when the file cannot be opened; an empty file gives empty bytes.
std::optional<QByteArray> fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QByteArray> attachmentPart(const QString& path, const QString& contentId,
                                         const QString& boundary)
{
    const std::optional<QByteArray> bytes = fileBytes(path);
    if (!bytes)
        return std::nullopt;
    const QString name = Mime::fileNameOf(path, false);
    // The part opens with CR LF before its delimiter. base64Lines also begins with a line break,
    // and that break is the empty line that ends the part's headers. The same file name goes into
    // both the name and filename parameters.
    return "\r\n--" + boundary.toLatin1() + "\r\n" + "Content-Type: application/octet-stream; " +
           Mime::headerParameter("name", name) + "\r\n" + "Content-ID: <" + Mime::contentIdText(contentId) +
           ">\r\n" + "Content-Transfer-Encoding: base64\r\n" + "Content-Disposition: attachment; " +
           Mime::headerParameter("filename", name) + "\r\n" + Mime::base64Lines(*bytes);
}

QString stageText(SmtpStage stage)
{
    switch (stage) {
    case SmtpStage::Connecting:
        return QStringLiteral("Connecting...");
    case SmtpStage::Connected:
        return QStringLiteral("Connected");
    case SmtpStage::SendingPassword:
        return QStringLiteral("Sending password");
    case SmtpStage::SendingMessage:
        return QStringLiteral("Sending message...");
    case SmtpStage::Disconnecting:
        return QStringLiteral("Disconnecting...");
    }
    // Reached only for a value outside the listed stages, which gives an empty status.
    return {};
}

QString failureText(const SmtpOutcome& outcome)
{
    using Failure = SmtpOutcome::Failure;
    switch (outcome.failure) {
    case Failure::None:
        break;
    case Failure::Refused:
        return outcome.serverReply;
    case Failure::TimedOut:
        return QStringLiteral("SMTP Timed Out");
    case Failure::ConnectionFailed:
        return QStringLiteral("no connection to the server (") + outcome.detail + u')';
    case Failure::ConnectionLost:
        return QStringLiteral("the server closed the connection");
    case Failure::NoEncryption:
        return QStringLiteral("the server offers no encrypted connection, so the password was not sent");
    case Failure::TlsFailed:
        return QStringLiteral("no secure connection to the server (") + outcome.detail + u')';
    case Failure::Other:
        return outcome.detail;
    }
    return {};
}

} // namespace

CMHTML::CMHTML(std::unique_ptr<SmtpTransport> transport, QObject* parent)
    : QObject(parent), m_transport(std::move(transport))
{
    // Both transport signals reach this object's own handlers, and every status the sender emits
    // then goes out through report().
    connect(m_transport.get(), &SmtpTransport::stageReached, this, &CMHTML::stageReached);
    connect(m_transport.get(), &SmtpTransport::finished, this, &CMHTML::deliveryFinished);
}

CMHTML::~CMHTML() = default;

void CMHTML::setResponseTimeout(int seconds)
{
    // Zero or negative seconds become 1.
    m_responseTimeout = std::max(1, seconds);
}

void CMHTML::setAuthentication(const QString& userId, const QString& password)
{
    m_userId = userId;
    m_password = password;
}

bool CMHTML::addAttachment(const QString& fileName, const QString& contentId)
{
    // With no content ID the path is the key. So the same path added twice without an ID is
    // refused the second time, while one file under two different IDs is taken twice.
    const QString key = contentId.isEmpty() ? fileName : contentId;
    // Here the file is only checked to exist. It is read when the message is composed, and if it
    // cannot be read then, the whole send is refused.
    if (!QFileInfo(fileName).isFile())
        return false;
    for (const auto& [taken, path] : m_attachments)
        if (taken == key)
            return false;
    m_attachments.append({key, fileName});
    return true;
}

QByteArray CMHTML::encodeBase64(const QString& fullPathname) const
{
    const std::optional<QByteArray> bytes = fileBytes(fullPathname);
    return bytes ? Mime::base64Lines(*bytes) : QByteArray();
}

QByteArray CMHTML::encodeFile(const QString& fullPathname, const QString& contentId,
                              const QString& boundaryId) const
{
    return attachmentPart(fullPathname, contentId, boundaryId).value_or(QByteArray());
}

QByteArray CMHTML::getMimeHeader(const QString& boundaryId, QByteArrayView charset,
                                 QByteArrayView transferEncoding)
{
    // The text ends after the HTML part's headers, without the empty line; composeMessage adds
    // that line before the body.
    const QByteArray boundary = boundaryId.toLatin1();
    // The empty line ends the headers; the text after it is the preamble that
    // readers without MIME show.
    return "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/related; boundary=\"" +
           boundary + "\"; type=\"text/html\"\r\n" + "\r\n" +
           "Text displayed only to non-MIME-compliant mailers\r\n" + "--" + boundary + "\r\n" +
           "Content-Type: text/html; charset=" + charset + "\r\n" +
           "Content-Transfer-Encoding: " + transferEncoding + "\r\n";
}

QString CMHTML::getFilename(const QString& fullPathname, bool omitExtension)
{
    return Mime::fileNameOf(fullPathname, omitExtension);
}

QStringList CMHTML::splitRecipients(const QString& list)
{
    return Mime::splitRecipients(list);
}

CMHTML::Composed CMHTML::composeMessage(const QString& fromName, const QString& fromEmailAddress,
                                        const QString& emailSubject, const QString& emailBodyOfMessage) const
{
    // Without headers the attachments are left out of the message, though sendEmail still empties
    // the list afterwards.
    if (m_omitHeader)
        return {Mime::withCrLf(emailBodyOfMessage).toUtf8() + "\r\n", {}};

    const Mime::EncodedBody body = Mime::encodeBody(emailBodyOfMessage);
    QByteArray message;
    message += "From: " + Mime::mailbox(fromName, fromEmailAddress) + "\r\n";
    message += "Date: " + Mime::dateText(QDateTime::currentDateTime()) + "\r\n";
    // Every recipient gets the one message, and none of them sees the others.
    message += "To: undisclosed-recipients:;\r\n";
    // 9 is the length of "Subject: ", which already takes that much of the header's first line.
    message += "Subject: " + Mime::headerText(emailSubject, 9) + "\r\n";
    message += "Message-ID: " + Mime::newMessageId(Mime::mailDomain(fromEmailAddress)) + "\r\n";
    message += getMimeHeader(Mime::kBoundary, body.charset, body.transferEncoding);
    message += "\r\n" + body.text + "\r\n";
    // Attachments go in the order they were added. The first one that cannot be read stops
    // composing and its path comes back, with no message.
    for (const auto& [contentId, path] : m_attachments) {
        const std::optional<QByteArray> part = attachmentPart(path, contentId, Mime::kBoundary);
        if (!part)
            return {{}, path};
        message += *part;
    }
    // The closing delimiter follows the last attachment part, or comes right after the HTML part
    // when there are no attachments.
    message += "\r\n--" + Mime::kBoundary.toLatin1() + "--\r\n";
    return {message, {}};
}

bool CMHTML::sendEmail(const QString& mailServerName, const QString& fromName,
                       const QString& fromEmailAddress, const QString& toEmailAddress,
                       const QString& emailSubject, const QString& emailBodyOfMessage)
{
    const QString from = fromEmailAddress.trimmed();
    // This refusal and the busy one below come before the counters are reset, so they leave the
    // last send's addressesGiven, addressesSent and leftOut as they were.
    if (mailServerName.trimmed().isEmpty() || fromName.trimmed().isEmpty() || from.isEmpty() ||
        toEmailAddress.trimmed().isEmpty())
        return refuse(QStringLiteral("Missing Email Address"));
    // A refusal while a send runs still empties the attachments added for the next message, as
    // every refusal does.
    if (m_sending)
        return refuse(QStringLiteral("Internal Error "));
    m_leftOut.clear();
    m_addressesGiven = 0;
    m_addressesValid = 0;
    m_addressesSent = 0;

    const std::optional<SmtpServerAddress> server = SmtpServerAddress::fromSetting(mailServerName);
    if (!server)
        return refuse(QStringLiteral("Invalid SMTP Server: ") +
                      Mime::withoutControls(mailServerName.trimmed()));
    // Every address is checked before anything is sent: one that is no
    // address could otherwise add commands or headers of its own. It is left
    // out, and the message goes to the others.
    if (!Mime::isMailAddress(from))
        return refuse(QStringLiteral("Invalid Email Address: ") + Mime::withoutControls(from));
    QStringList recipients;
    QSet<QString> seen;
    for (const QString& entry : splitRecipients(toEmailAddress)) {
        const QString address = entry.trimmed();
        if (address.isEmpty() || seen.contains(address.toLower()))
            continue;
        seen.insert(address.toLower());
        ++m_addressesGiven;
        if (!Mime::isMailAddress(address)) {
            m_leftOut.append({Mime::withoutControls(address), QStringLiteral("not an e-mail address")});
            continue;
        }
        recipients.append(address);
    }
    if (recipients.isEmpty()) {
        // When every entry is invalid, the first of them is named; with no non-blank entry at all,
        // as in ",,", the list counts as missing.
        if (!m_leftOut.isEmpty())
            return refuse(QStringLiteral("Invalid Email Address: ") + m_leftOut.constFirst().address);
        return refuse(QStringLiteral("Missing Email Address"));
    }
    m_addressesValid = int(recipients.size());

    const Composed composed = composeMessage(fromName, from, emailSubject, emailBodyOfMessage);
    if (!composed.unreadableFile.isEmpty())
        return refuse(QStringLiteral("Mail Not Sent: cannot read ") + composed.unreadableFile);
    // The list is emptied only once the message holds the attachments, so the next send starts
    // with none.
    m_attachments.clear();

    SmtpDelivery delivery;
    delivery.server = *server;
    delivery.heloDomain = Mime::mailDomain(from);
    delivery.from = from;
    delivery.recipients = recipients;
    delivery.message = composed.message;
    delivery.userId = m_userId;
    delivery.password = m_password;
    delivery.responseTimeoutSeconds = m_responseTimeout;
    delivery.extraCaFile = m_extraCaFile;
    // A transcript is written only when asked for; with no session file set it goes to session.txt
    // in the process's current folder.
    if (m_saveSession)
        delivery.transcriptPath =
            m_sessionFile.isEmpty() ? QDir::current().filePath(QStringLiteral("session.txt")) : m_sessionFile;
    // Set before deliver(), so a finished signal the transport emits from inside deliver() still
    // finds the send marked and clears it.
    m_sending = true;
    m_transport->deliver(delivery);
    // True means only that the send started; the outcome comes later through statusUpdate and
    // finished, or from waitForFinished().
    return true;
}

bool CMHTML::waitForFinished()
{
    if (!m_sending)
        return m_lastSent;
    // A nested event loop handles events, the transport's signals among them, until finished()
    // quits it.
    QEventLoop loop;
    connect(this, &CMHTML::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return m_lastSent;
}

void CMHTML::report(const QString& text, int eventType)
{
    emit statusUpdate(text, eventType);
}

bool CMHTML::refuse(const QString& text)
{
    // Every refusal also drops the attachments added so far.
    m_attachments.clear();
    report(text, kError);
    return false;
}

void CMHTML::stageReached(SmtpStage stage)
{
    report(stageText(stage), kProgress);
}

void CMHTML::deliveryFinished(const SmtpOutcome& outcome)
{
    // Cleared before any status or finished() goes out, so a receiver of either can start the next
    // send.
    m_sending = false;
    m_lastSent = outcome.sent();
    for (const RefusedRecipient& refused : outcome.refused)
        m_leftOut.append({Mime::withoutControls(refused.address), Mime::withoutControls(refused.reply)});
    if (outcome.sent()) {
        // Example: three entries, one of them no address and one refused by the server, give 2
        // valid, 1 sent and "Mail Sent to 1 of 3".
        m_addressesSent = m_addressesValid - int(outcome.refused.size());
        // One address that took it is the plain "Mail Sent"; anything more
        // says how many of them got it.
        if (m_addressesGiven == 1 && m_addressesSent == 1)
            report(QStringLiteral("Mail Sent"), kProgress);
        else
            report(QStringLiteral("Mail Sent to %1 of %2").arg(m_addressesSent).arg(m_addressesGiven),
                   kProgress);
    } else {
        report(QStringLiteral("Mail Not Sent: ") + failureText(outcome), kError);
    }
    // Emitted after the last status, so a receiver of finished has already seen how the send
    // ended.
    emit finished(outcome.sent());
}
