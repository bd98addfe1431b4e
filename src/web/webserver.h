#pragma once

#include "web/homebooking.h"
#include "web/signinlimits.h"
#include "web/weblog.h"
#include "web/webrequest.h"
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
// threads: the request waits for it while the others are answered. That
// work is bounded: a check beyond kMostChecksWaiting is refused at once, and
// addresses with failed sign-ins wait behind those without.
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
    // The cookie of a visitor not signed in, which his sign-in form is bound to.
    static inline const QByteArray kVisitorCookie = QByteArrayLiteral("brindlee_visitor");
    // Password checks queued or under way at most.
    static constexpr int kMostChecksWaiting = 32;
    // Sign-ins answered by one check at most (the same password sent again).
    static constexpr size_t kMostJoined = 32;

    // `clock`: milliseconds on a steady scale; `log`: where the club's log
    // lines go (standard error in the program).
    WebServer(FileSet& files, WebSessions::Clock clock, WebLog::Sink log = WebLog::standardError(),
              QObject* parent = nullptr);
    ~WebServer() override;

    // Listens on `address`; with `tls` it speaks HTTPS. Empty when listening,
    // otherwise why not.
    QString start(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls);
    quint16 port() const { return m_port; }
    // For connections accepted from now on (tests shorten them).
    void setConnectionLimits(int idleMs, int wholeRequestMs);
    // The reverse proxies whose X-Forwarded-For and X-Forwarded-Proto are
    // believed; from any other peer those headers are ignored.
    void setTrustedProxies(const QList<QHostAddress>& proxies) { m_trustedProxies = proxies; }
    // Answers `request` without a connection: `replied` is called once, at
    // once or (for a password check) later, on this thread.
    void answer(const WebRequest& request, std::function<void(const WebReply&)> replied);
    // Passwords checked and answered since the start (their clients still
    // there or not).
    quint64 passwordsChecked() const { return m_passwordsChecked; }
    // Sessions held now (of members signed in; a visitor not signed in has none).
    int sessionsHeld() const { return m_sessions.count(); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    using Reply = WebReply;
    using Deliver = std::function<void(const Reply&)>;
    struct Visitor;
    struct Checked;
    struct Waiter;
    struct Check;
    // The reply now, or none when it comes later through `later` (a
    // password being checked).
    std::optional<Reply> route(const WebRequest& request, const Deliver& later);
    Reply withCookies(const Visitor& visitor, Reply reply) const;
    QString addressOf(const WebRequest& request) const;
    bool fromTrustedProxy(const WebRequest& request) const;
    // A sign-in or password change the limits refuse before any password
    // work: its reply; none when its password may be checked.
    std::optional<Reply> refusedAtTheDoor(Visitor& visitor, qint16 memberCode, bool changing);
    // Checks `password` against `hash` on a worker and, when it matches and
    // `wanted` is given, hashes `wanted` too; then `done` makes the reply on
    // this thread, and `deliver` sends it if the client is still there.
    void checkLater(const Deliver& deliver, qint16 memberCode, const QString& address, const QByteArray& hash,
                    const QString& password, const std::optional<QString>& wanted,
                    std::function<Reply(const Checked&)> done);
    // Joins a sign-in to a check of the same member's same password under
    // way (a double click, tabs): one check answers them all.
    bool joinCheck(const Deliver& deliver, qint16 memberCode, const QString& address, const QString& password,
                   const std::function<Reply(const Checked&)>& done);
    void checkDone(quint64 id, const Checked& checked);
    void watch(QTcpSocket* socket);
    Deliver deliverTo(QTcpSocket* socket);
    Reply signInPage(Visitor& visitor, int status, const QString& message);
    std::optional<Reply> signIn(Visitor& visitor, const Deliver& later);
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
    std::optional<Reply> changePassword(Visitor& visitor, const Deliver& later);
    Reply passwordChanged(Visitor& visitor, const QString& refusal, const Checked& checked);
    Reply errorPage(Visitor& visitor, int status, const QString& title, const QString& text);
    void frameFor(Visitor& visitor);
    void write(QHttpServerResponder& responder, const Reply& reply, bool closing);

    // A booking, change or cancellation in the club's log.
    void logBooking(const Visitor& visitor, const QString& what, const HomeBooking::Answer& answer);

    FileSet& m_files;
    WebSessions::Clock m_clock;
    WebSessions m_sessions;
    SignInLimits m_limits;
    WebLog m_log;
    QList<QHostAddress> m_trustedProxies;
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
