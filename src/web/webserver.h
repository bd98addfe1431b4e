#pragma once

#include "web/homebooking.h"
#include "web/websessions.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QThreadPool>
#include <functional>
#include <optional>

class FileSet;
class QTcpServer;
class QTcpSocket;
class QUrlQuery;

// brindlee-web's server: the members' pages over the club's files, as one
// more workstation. Requests are answered one at a time on the thread that
// owns the file set, so the files see a workstation like any other. Only
// the password work (Argon2id, tens of milliseconds each) runs on worker
// threads: the request waits for it while the others are answered.
class WebServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    // A request (line, headers and body) larger than this is refused.
    static constexpr qint64 kMaxRequestBytes = 16 * 1024;
    // A connection that sends nothing this long, while no answer is being
    // prepared for it, is closed; so is one whose request has not come whole
    // this long after its first byte.
    static constexpr int kIdleConnectionMs = 30 * 1000;
    static constexpr int kWholeRequestMs = 60 * 1000;
    static inline const QByteArray kSessionCookie = QByteArrayLiteral("brindlee_session");

    WebServer(FileSet& files, WebSessions::Clock clock, QObject* parent = nullptr);
    ~WebServer() override;

    // Listens on `address`; with `tls` it speaks HTTPS. Empty when listening,
    // otherwise why not.
    QString start(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls);
    quint16 port() const { return m_port; }
    // For connections accepted from now on (tests shorten them).
    void setConnectionLimits(int idleMs, int wholeRequestMs);
    // Passwords checked and answered since the start (their clients still
    // there or not).
    quint64 passwordsChecked() const { return m_passwordsChecked; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Reply;
    struct Visitor;
    struct Checked;
    struct Check;
    // The reply now, or none when it comes later (a password being checked).
    std::optional<Reply> route(const QHttpServerRequest& request, QTcpSocket* socket);
    Reply withCookie(const Visitor& visitor, Reply reply) const;
    // Checks `password` against `hash` on a worker and, when it matches and
    // `wanted` is given, hashes `wanted` too; then `done` makes the reply on
    // this thread, and it goes to `socket` if the client is still there.
    void checkLater(QTcpSocket* socket, qint16 memberCode, const QString& address, const QByteArray& hash,
                    const QString& password, const std::optional<QString>& wanted,
                    std::function<Reply(const Checked&)> done);
    void checkDone(quint64 id, const Checked& checked);
    void watch(QTcpSocket* socket);
    Reply signInPage(Visitor& visitor, int status, const QString& message);
    std::optional<Reply> signIn(Visitor& visitor, QTcpSocket* socket);
    Reply signedIn(Visitor& visitor, qint16 memberCode, bool matches);
    Reply signOut(Visitor& visitor);
    Reply daysPage(Visitor& visitor);
    Reply sheetPage(Visitor& visitor, const QUrlQuery& query);
    Reply minePage(Visitor& visitor, const QString& message);
    Reply book(Visitor& visitor, bool changing);
    // The booking a cancellation names (course, date and time as sent); none,
    // with `failure` the answer, when they name none.
    std::optional<HomeBooking::Booking> bookingAsked(Visitor& visitor, const QString& courseText,
                                                     const QString& dateText, const QString& timeText,
                                                     Reply& failure);
    Reply cancelQuestion(Visitor& visitor, const QUrlQuery& query);
    Reply cancel(Visitor& visitor);
    // The reply to a booking, change or cancellation that was done, not
    // found or failed; none for a refusal, which each answers its own way.
    std::optional<Reply> settledReply(Visitor& visitor, const HomeBooking::Answer& answer);
    std::optional<Reply> changePassword(Visitor& visitor, QTcpSocket* socket);
    Reply passwordChanged(Visitor& visitor, const QString& refusal, const Checked& checked);
    Reply errorPage(Visitor& visitor, int status, const QString& title, const QString& text);
    void frameFor(Visitor& visitor);
    void write(QHttpServerResponder& responder, const Reply& reply, bool closing);

    FileSet& m_files;
    WebSessions m_sessions;
    QTcpServer* m_server = nullptr;
    bool m_https = false;
    quint16 m_port = 0;
    int m_idleConnectionMs = kIdleConnectionMs;
    int m_wholeRequestMs = kWholeRequestMs;
    QHash<quint64, Check> m_checks;
    quint64 m_lastCheck = 0;
    quint64 m_passwordsChecked = 0;
    // Last: destroyed first, when its workers are done.
    QThreadPool m_workers;
};
