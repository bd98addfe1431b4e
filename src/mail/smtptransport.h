#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// Where the mail goes: the club's `smtpServer` setting read as a host with an
// optional port. Port 25 unless the setting says otherwise; 465 speaks TLS from
// the first byte, every other port upgrades with STARTTLS where the server
// offers it. "smtps://" in front asks for TLS from the start on another port.
struct SmtpServerAddress
{
    static constexpr quint16 kDefaultPort = 25;
    static constexpr quint16 kImplicitTlsPort = 465;

    QString host;
    quint16 port = kDefaultPort;
    bool implicitTls = false;

    // None when the setting is no host name or address (with a port from 1 to
    // 65535): nothing else may reach the connection's address.
    static std::optional<SmtpServerAddress> fromSetting(QStringView setting);
};

// One message for one server, as the sender hands it to a transport.
struct SmtpDelivery
{
    SmtpServerAddress server;
    QString heloDomain; // the name the client greets the server with
    QString from;       // checked addresses (see Mime::isMailAddress)
    QStringList recipients;
    QByteArray message; // CR LF lines; the transport doubles leading dots
    // Authenticate with these when `userId` is not empty; the password then
    // travels only over an encrypted connection.
    QString userId;
    QString password;
    int responseTimeoutSeconds = 25;
    QString extraCaFile;    // one more authority to trust, besides the system's
    QString transcriptPath; // where to write what is sent; empty = nowhere
};

// The steps of the dialogue the sender shows as they are reached.
enum class SmtpStage { Connecting, Connected, SendingPassword, SendingMessage, Disconnecting };

// A recipient the server would not take, and what it answered.
struct RefusedRecipient
{
    QString address;
    QString reply;
};

struct SmtpOutcome
{
    enum class Failure {
        None,
        Refused,          // the server answered a step with an error reply
        TimedOut,         // no reply within the response timeout
        ConnectionFailed, // no connection to the server could be made
        ConnectionLost,   // the server closed the connection mid-dialogue
        NoEncryption,     // a password was to be sent and the server offers no TLS
        TlsFailed,        // the encrypted connection failed (certificate, handshake)
        Other,
    };
    Failure failure = Failure::None;
    QString serverReply; // the refusing reply, lines joined by blanks
    QString detail;      // what the transport knows besides
    // The recipients the server refused while the message went to the
    // others; all of them when it went to none.
    QList<RefusedRecipient> refused;
    bool sent() const { return failure == Failure::None; }
};

// Runs one SMTP dialogue at a time off the caller's thread. Stages and the
// outcome are delivered on the thread the transport lives in, in the order they
// happen: every reached stage, then one finished().
class SmtpTransport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts a delivery. Not called again before finished() has been emitted.
    virtual void deliver(const SmtpDelivery& delivery) = 0;

signals:
    void stageReached(SmtpStage stage);
    void finished(const SmtpOutcome& outcome);
};
