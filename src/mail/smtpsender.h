#pragma once

#include "mail/smtptransport.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

// The club's mail sender: composes one HTML message with its attachments and
// hands it to a transport that speaks SMTP off the caller's thread. The caller
// adds attachments, calls sendEmail() and follows statusUpdate() to the end of
// the send: every stage in order, then "Mail Sent" (type 0; "Mail Sent to N of
// M" when it went to more than one address or not to every one) or the
// failure (type 2), then finished(). A failed send never ends in "Mail Sent".
//
// A message to several addresses goes to every one that can take it: an
// entry that is no address is left out before anything is sent, an address
// the server refuses is skipped, and the rest get the message. leftOut() says
// which were left out and why.
class CMHTML : public QObject
{
    Q_OBJECT

public:
    // An address the last send left out, and why.
    struct LeftOutAddress
    {
        QString address; // as given, control characters made blanks
        QString reason;  // "not an e-mail address", or the server's reply
    };

    // The types statusUpdate() carries.
    static constexpr int kProgress = 0;
    static constexpr int kError = 2;
    static constexpr int kDefaultResponseTimeout = 25;

    explicit CMHTML(std::unique_ptr<SmtpTransport> transport, QObject* parent = nullptr);
    ~CMHTML() override;

    // Starts sending. `toEmailAddress` may hold several addresses separated by
    // commas or semicolons (see splitRecipients); each gets its own RCPT and all
    // get the one message, whose To line names none of them. Entries that are
    // no address are left out. False, with the reason as an error status, when
    // the send did not start: an empty server, sender or list ("Missing Email
    // Address"), a send still running ("Internal Error "), a server setting or
    // sender that is not one, no entry that is an address ("Invalid Email
    // Address"), or an attachment that cannot be read. The attachment set is
    // emptied either way: what was added goes with this message or with none.
    bool sendEmail(const QString& mailServerName, const QString& fromName, const QString& fromEmailAddress,
                   const QString& toEmailAddress, const QString& emailSubject,
                   const QString& emailBodyOfMessage);
    bool isSending() const { return m_sending; }
    // The addresses of the last send (each once), those that took the
    // message (when it was sent), and those left out.
    int addressesGiven() const { return m_addressesGiven; }
    int addressesSent() const { return m_addressesSent; }
    const QList<LeftOutAddress>& leftOut() const { return m_leftOut; }
    // Waits, letting events run, until the send in progress has finished;
    // whether it was sent. Without a send in progress: how the last one ended.
    bool waitForFinished();

    // Adds a file to the next message, under `contentId` (the path itself when
    // empty). False when no file is there or the content ID is taken already.
    bool addAttachment(const QString& fileName, const QString& contentId);
    // (content ID, path) in the order added.
    const QList<std::pair<QString, QString>>& attachments() const { return m_attachments; }

    // The file's bytes as base64 lines (Mime::base64Lines); empty when the file
    // cannot be read.
    QByteArray encodeBase64(const QString& fullPathname) const;
    // One attachment part, from the line break before its boundary to its last
    // base64 line; empty when the file cannot be read.
    QByteArray encodeFile(const QString& fullPathname, const QString& contentId,
                          const QString& boundaryId) const;
    // The MIME headers of the message and the opening of its HTML part.
    static QByteArray getMimeHeader(const QString& boundaryId, QByteArrayView charset = "us-ascii",
                                    QByteArrayView transferEncoding = "7bit");
    static QString getFilename(const QString& fullPathname, bool omitExtension);
    static QStringList splitRecipients(const QString& list);

    // The whole message as sendEmail() hands it on: headers, HTML part and the
    // attachments added so far; or, when an attachment cannot be read, its path.
    struct Composed
    {
        QByteArray message;
        QString unreadableFile;
    };
    Composed composeMessage(const QString& fromName, const QString& fromEmailAddress,
                            const QString& emailSubject, const QString& emailBodyOfMessage) const;

    // Seconds a reply may take before the send fails.
    int responseTimeout() const { return m_responseTimeout; }
    void setResponseTimeout(int seconds);
    // Sends the body alone after DATA, without headers or MIME structure.
    void setOmitHeader(bool omit) { m_omitHeader = omit; }
    // Writes what is sent, passwords left out, to the session file.
    void setSaveSession(bool save) { m_saveSession = save; }
    // "session.txt" of the current folder unless set.
    void setSessionFile(const QString& path) { m_sessionFile = path; }
    // Authenticate as `userId` (no authentication when empty). The password is
    // sent only over an encrypted connection.
    void setAuthentication(const QString& userId, const QString& password);
    // One more certificate authority (a PEM file) to trust besides the system's.
    void setExtraCaFile(const QString& path) { m_extraCaFile = path; }

signals:
    void statusUpdate(const QString& text, int eventType);
    void finished(bool sent);

private:
    void report(const QString& text, int eventType);
    bool refuse(const QString& text);
    void stageReached(SmtpStage stage);
    void deliveryFinished(const SmtpOutcome& outcome);

    std::unique_ptr<SmtpTransport> m_transport;
    QList<std::pair<QString, QString>> m_attachments;
    int m_responseTimeout = kDefaultResponseTimeout;
    bool m_omitHeader = false;
    bool m_saveSession = false;
    QString m_sessionFile;
    QString m_userId;
    QString m_password;
    QString m_extraCaFile;
    bool m_sending = false;
    bool m_lastSent = false;
    int m_addressesGiven = 0;
    int m_addressesValid = 0;
    int m_addressesSent = 0;
    QList<LeftOutAddress> m_leftOut;
};
