/*
 * Serves the members' booking pages over HTTP or HTTPS on Qt's HTTP server. Each connection gets a
 * ClientConnection from its first byte; handleRequest turns Qt's request into a WebRequest, and
 * route checks size, path, method, form token and session before calling one page handler. Most
 * handlers answer at once, but sign-in and password change run Argon2id on a thread pool and
 * answer later through a Deliver closure, which writes via the responder parked in the connection.
 * Running checks are kept in m_checks by id and touched only on the server's thread; checkDone
 * removes a check and answers every waiter, and withCookies adds the session and visitor cookies
 * last.
 */
#include "web/webserver.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "web/homebooking.h"
#include "web/webpages.h"
#include "web/webpasswords.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QRegularExpression>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>

namespace {

// Sent with every answer: nothing loads but styles and images from this site, forms post only
// here, and no page may be framed or change the base URL.
const QByteArray kContentSecurityPolicy =
    QByteArrayLiteral("default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; "
                      "frame-ancestors 'none'; base-uri 'none'");

// One client's connection, watched from the first byte: a child of its
// socket, so it goes when the socket goes.
//
// It counts what the client sent since its last answer; past the limit the
// client gets its refusal and the connection is closed, before the request
// is read whole into memory. Its readyRead handler is connected before the
// server's own reader, so it sees every chunk first.
//
// It closes the connection when the client sends nothing for a while, or
// sends a request too slowly, unless an answer is being prepared for it.
// While one is, the server does not read on (answers go out in the order
// of the requests): what the client sends meanwhile is dropped, and the
// connection is closed after the answer, as HTTP lets a server do.
class ClientConnection : public QObject
{
    Q_OBJECT

public:
    // Owned by the socket as its QObject parent. The idle timer starts at once, so a client that
    // connects and sends nothing is closed after idleMs; the whole-request timer starts with the
    // first byte of each request.
    ClientConnection(QTcpSocket* socket, int idleMs, int wholeRequestMs) : QObject(socket), m_socket(socket)
    {
        // An answer goes out whole at once; waiting to fill a packet only delays it.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_idle.setSingleShot(true);
        m_idle.setInterval(idleMs);
        m_wholeRequest.setSingleShot(true);
        m_wholeRequest.setInterval(wholeRequestMs);
        connect(&m_idle, &QTimer::timeout, this, &ClientConnection::closeNow);
        connect(&m_wholeRequest, &QTimer::timeout, this, &ClientConnection::closeNow);
        connect(socket, &QTcpSocket::readyRead, this, &ClientConnection::bytesArrived);
        // Once bytes of an answer are written, the count starts again for the next request.
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { m_requestBytes = 0; });
        m_idle.start();
    }

    // Only direct children are searched; watch relies on this to attach at most one per socket.
    static ClientConnection* of(QTcpSocket* socket)
    {
        return socket->findChild<ClientConnection*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // The server took a whole request.
    void requestTaken() { m_wholeRequest.stop(); }
    // Its answer comes later, through `responder`.
    void awaitAnswer(QHttpServerResponder&& responder)
    {
        // The parked responder is what deliverTo later writes through; the idle timer stops so a
        // long check cannot close the connection, and bytes already waiting are dropped at once.
        m_responder.emplace(std::move(responder));
        m_idle.stop();
        dropWhileWaiting();
    }
    bool awaitsAnswer() const { return m_responder.has_value(); }
    QHttpServerResponder& responder() { return *m_responder; }
    bool closesAfterAnswer() const { return m_closeAfterAnswer; }
    // The client asked for the connection to end with this answer.
    void closeAfterAnswer() { m_closeAfterAnswer = true; }
    // The answer is written: the client may send its next request.
    void answered()
    {
        // The slot is freed for the next request; a connection marked to close is ended with
        // disconnectFromHost, which lets the written answer drain first, and otherwise the idle
        // timer starts again.
        m_responder.reset();
        if (m_closeAfterAnswer) {
            m_socket->disconnectFromHost();
            return;
        }
        m_idle.start();
    }

private:
    // Pipelined bytes are read and thrown away; since the request they carried is lost, the
    // connection must end after the pending answer.
    void dropWhileWaiting()
    {
        if (m_socket->bytesAvailable() == 0)
            return;
        m_socket->readAll();
        m_closeAfterAnswer = true;
    }

    void bytesArrived()
    {
        // While an answer is awaited every chunk is dropped, and nothing counts toward the size
        // limit.
        if (m_responder) {
            dropWhileWaiting();
            return;
        }
        // Each chunk restarts the idle timer but not the whole-request timer, so a client sending
        // one byte at a time is still closed after wholeRequestMs.
        m_idle.start();
        if (!m_wholeRequest.isActive())
            m_wholeRequest.start();
        m_requestBytes += m_socket->bytesAvailable();
        if (m_requestBytes <= WebServer::kMaxRequestBytes)
            return;
        // Past the limit the waiting bytes are discarded and a 413 is written by hand, as no
        // responder exists for an unread request; disconnecting readyRead from every receiver
        // keeps the server's parser from reading the rest.
        m_socket->readAll();
        const QByteArray body = QByteArrayLiteral("Request too large.\n");
        m_socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: text/plain\r\nConnection: close\r\n"
                        "Content-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
        m_socket->disconnectFromHost();
        QObject::disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
    }

    void closeNow()
    {
        // Gently when nothing is left to send, otherwise at once: a client
        // that does not read would hold the connection open forever.
        m_socket->disconnectFromHost();
        // disconnectFromHost leaves the socket closing while data waits to go out; abort then
        // drops that data.
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->abort();
    }

    QTcpSocket* m_socket;
    QTimer m_idle;
    QTimer m_wholeRequest;
    // Bytes that arrived since the last answer began going out; the constructor's bytesWritten
    // handler resets it.
    qint64 m_requestBytes = 0;
    // Present only while an answer is pending; awaitsAnswer reports exactly this.
    std::optional<QHttpServerResponder> m_responder;
    // Once set it is never cleared, so the connection ends after its next answer.
    bool m_closeAfterAnswer = false;
};

// A plain TCP server that attaches the web server's watcher before the socket is queued, so the
// watcher's readyRead handler is connected ahead of the HTTP server's own reader.
class WatchedTcpServer : public QTcpServer
{
public:
    WatchedTcpServer(std::function<void(QTcpSocket*)> watch, QObject* parent)
        : QTcpServer(parent), m_watch(std::move(watch))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        // A descriptor the socket cannot take is dropped: the socket is deleted and no connection
        // is queued.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        m_watch(socket);
        addPendingConnection(socket);
    }

private:
    std::function<void(QTcpSocket*)> m_watch;
};

std::optional<int> boundedNumber(const QString& text, int from, int to)
{
    // One to five ASCII digits, no sign or spaces, so toInt cannot overflow; "007" with a range
    // from 1 gives 7, while "-1" and "123456" give nullopt.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < from || value > to)
        return std::nullopt;
    return value;
}

// "MM-DD-YY" naming a real date.
std::optional<qint32> dayParameter(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{2}-[0-9]{2}-[0-9]{2}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // The text must name the date it stands for: 13-45-30 is no date, even
    // where the day numbers would carry it into another month.
    const qint32 day = dateTextToDayNumber(text);
    // Round trip: the day number must give a valid date whose text is the same as the one sent.
    if (!dayNumberToDate(day).isValid() || dayNumberToDateText(day) != text)
        return std::nullopt;
    return day;
}

std::optional<qint16> timeParameter(const QString& text)
{
    // Two-digit hours and minutes, each range-checked, become minutes after midnight: "07:30"
    // gives 450, while "7:30" and "24:00" are refused.
    static const QRegularExpression form(QStringLiteral("^([0-9]{2}):([0-9]{2})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch() || match.captured(1).toInt() > 23 || match.captured(2).toInt() > 59)
        return std::nullopt;
    return static_cast<qint16>(match.captured(1).toInt() * 60 + match.captured(2).toInt());
}

QUrlQuery formOf(const QByteArray& body)
{
    // Form bodies encode spaces as '+', which QUrlQuery does not decode; turning each into %20
    // first lets a field decode to a space, while a real plus arrives as %2B and survives.
    QByteArray spaced = body;
    spaced.replace('+', "%20");
    return QUrlQuery(QString::fromUtf8(spaced));
}

} // namespace

// Everything one request learns about its sender, built fresh in route and copied by value into
// the callbacks of answers given later.
struct WebServer::Visitor
{
    QString address;
    bool secure = false; // over HTTPS, here or at the proxy
    std::optional<WebSessions::Session> session;
    QByteArray visitorCookie; // before signing in
    QUrlQuery form;
    WebPages::Frame frame;
    bool newSession = false;
    bool newVisitorCookie = false;

    // 0 means signed out, whether there is no session or it is the sign-in visitor's.
    qint16 member() const { return session ? session->memberCode : 0; }
    QString field(const QString& name) const { return form.queryItemValue(name, QUrl::FullyDecoded); }
};

// What a worker found.
struct WebServer::Checked
{
    bool matches = false;
    // Empty when no new password was asked, when the current one did not match, or when hashing
    // failed; passwordChanged tells these apart by `matches` and the refusal.
    QByteArray newHash; // of the wanted password, when asked and the password matched
};

// A client waiting for a check: where the answer goes, and how it is made.
struct WebServer::Waiter
{
    QString address;
    // Writes the reply to this waiter's own connection, if it is still there.
    Deliver deliver;
    // Builds the reply from the check's result, on the server's thread.
    std::function<Reply(const Checked&)> done;
};

// A password being checked: whose, and who waits for it. The first waiter
// is the one whose address the check counts against.
struct WebServer::Check
{
    qint16 memberCode = 0;
    // Empty for a password change, which no one may join.
    QString password; // for a sign-in, which others may join
    // True only for sign-ins.
    bool joinable = false;
    // Never empty once inserted; front() is the address checkStarted counted.
    std::vector<Waiter> waiters;
};

namespace {

// Threads for the password work: at most two (each check takes 64 MiB while
// it runs), and one core left to the thread that answers the pages.
int passwordThreads()
{
    // idealThreadCount minus one, held to 1..2: four cores give 2 threads, two cores 1, and a
    // single core still 1.
    return std::clamp(QThread::idealThreadCount() - 1, 1, 2);
}

} // namespace

// Sessions, limits and the log all read time from the clock given here.
WebServer::WebServer(FileSet& files, WebSessions::Clock clock, WebLog::Sink log, QObject* parent)
    : QAbstractHttpServer(parent), m_files(files), m_clock(std::move(clock)), m_sessions(m_clock),
      m_limits(m_clock), m_log(std::move(log), m_clock)
{
    // The pool's thread cap is the only limit on parallel Argon2id work; further checks queue
    // there by priority.
    m_workers.setMaxThreadCount(passwordThreads());
}

WebServer::~WebServer()
{
    // The answers of checks still under way are dropped with this server.
    m_workers.waitForDone();
}

// Takes effect for connections watched afterwards; existing ClientConnections keep the values they
// were built with.
void WebServer::setConnectionLimits(int idleMs, int wholeRequestMs)
{
    m_idleConnectionMs = idleMs;
    m_wholeRequestMs = wholeRequestMs;
}

void WebServer::watch(QTcpSocket* socket)
{
    // Does nothing for a socket already watched, so its byte count and timers are not reset.
    if (!ClientConnection::of(socket))
        new ClientConnection(socket, m_idleConnectionMs, m_wholeRequestMs);
}

// Over TLS the watcher is attached when the handshake starts, before any request is read; over
// plain TCP WatchedTcpServer attaches it as the connection arrives. Returns an empty string on
// success, else the listen error.
QString WebServer::start(const QHostAddress& address, quint16 port,
                         const std::optional<QSslConfiguration>& tls)
{
    m_https = tls.has_value();
    if (tls) {
        auto* server = new QSslServer(this);
        server->setSslConfiguration(*tls);
        connect(server, &QSslServer::startedEncryptionHandshake, this,
                [this](QSslSocket* socket) { watch(socket); });
        m_server = server;
    } else {
        m_server = new WatchedTcpServer([this](QTcpSocket* socket) { watch(socket); }, this);
    }
    if (!m_server->listen(address, port))
        return m_server->errorString();
    // Port 0 lets the system pick a free port; the one chosen is kept here.
    m_port = m_server->serverPort();
    bind(m_server);
    return QString();
}

void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // A default Visitor: no cookie or session is read, so the 404 page shows a signed-out frame.
    Visitor visitor;
    QHttpServerResponder responder = makeResponder(request, socket);
    write(responder, errorPage(visitor, 404, QStringLiteral("Not found"), QStringLiteral("No such page.")),
          false);
}

WebServer::Deliver WebServer::deliverTo(QTcpSocket* socket)
{
    // The socket is held by QPointer, so a reply for a client that has gone is dropped without
    // error, though the caller has already built it.
    return [this, socket = QPointer<QTcpSocket>(socket)](const Reply& reply) {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        ClientConnection* connection = ClientConnection::of(socket);
        // Only a connection with a parked responder is written to; answered() then frees it for
        // its next request.
        if (!connection || !connection->awaitsAnswer())
            return;
        write(connection->responder(), reply, connection->closesAfterAnswer());
        connection->answered();
    };
}

void WebServer::answer(const WebRequest& request, std::function<void(const WebReply&)> replied)
{
    // Without a socket: route returns a reply to send now, or nullopt after arranging for
    // `replied` to be called when the check finishes.
    if (const std::optional<Reply> reply = route(request, replied))
        replied(*reply);
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // Ensures the socket has its ClientConnection before it is used below.
    watch(socket);
    ClientConnection* connection = ClientConnection::of(socket);
    // A whole request arrived, so the slow-request timer stops; the idle timer keeps running until
    // the answer is parked or written.
    connection->requestTaken();
    WebRequest plain;
    plain.method = request.method() == QHttpServerRequest::Method::Get    ? WebRequest::Method::Get
                   : request.method() == QHttpServerRequest::Method::Post ? WebRequest::Method::Post
                                                                          : WebRequest::Method::Other;
    plain.url = request.url();
    plain.headers = request.headers();
    plain.body = request.body();
    plain.peer = socket->peerAddress();
    // The Deliver is made for every request but only used when route defers its answer.
    const std::optional<Reply> reply = route(plain, deliverTo(socket));
    // Made on both paths; a deferred answer parks it in the connection.
    QHttpServerResponder responder = makeResponder(request, socket);
    if (!reply) {
        // An answer written later ends the connection as asked; Qt does so
        // only for those written at once.
        if (plain.header("Connection").trimmed().compare("close", Qt::CaseInsensitive) == 0)
            connection->closeAfterAnswer();
        connection->awaitAnswer(std::move(responder));
        return true;
    }
    // An immediate answer never forces close here; answered() then restarts the idle timer.
    write(responder, *reply, false);
    connection->answered();
    return true;
}

void WebServer::checkLater(const Deliver& deliver, qint16 memberCode, const QString& address,
                           const QByteArray& hash, const QString& password,
                           const std::optional<QString>& wanted, std::function<Reply(const Checked&)> done)
{
    // Each check gets a new id; the limits count it as running against the first waiter's address
    // until checkDone ends it.
    const quint64 id = ++m_lastCheck;
    m_limits.checkStarted(address);
    // A password change keeps no password in the check and is not joinable, so only sign-ins can
    // be shared.
    Check check{memberCode, wanted ? QString() : password, !wanted, {}};
    check.waiters.push_back(Waiter{address, deliver, std::move(done)});
    m_checks.insert(id, std::move(check));
    // An address that has failed before waits behind those that have not,
    // so a member signing in from home goes ahead of a flood of guesses.
    const int priority = m_limits.hasFailures(address) ? 0 : 1;
    // The worker gets the hash and the passwords only; the files and the
    // sessions stay on this thread.
    m_workers.start(
        [this, id, hash, password, wanted] {
            Checked checked;
            checked.matches = WebPasswords::verifyPassword(hash, password);
            // The new hash is made only after the current password matched, so a wrong guess costs
            // one Argon2id run and a right one two.
            if (checked.matches && wanted)
                checked.newHash = WebPasswords::hashPassword(*wanted);
            // Queued back to the server's thread, where m_checks, the files and the sessions may
            // be touched.
            QMetaObject::invokeMethod(
                this, [this, id, checked] { checkDone(id, checked); }, Qt::QueuedConnection);
        },
        priority);
}

// A sign-in that repeats a running one (same member, address and password) waits for that check's
// result rather than starting another; a sign-in form sent twice thus gets two answers from one
// Argon2id run. Returns false when none matches.
bool WebServer::joinCheck(const Deliver& deliver, qint16 memberCode, const QString& address,
                          const QString& password, const std::function<Reply(const Checked&)>& done)
{
    for (Check& check : m_checks) {
        // Only from the address whose check it is, and only so many: a
        // joined sign-in costs no password work, so nothing else limits it.
        if (!check.joinable || check.memberCode != memberCode || check.waiters.front().address != address ||
            check.waiters.size() >= kMostJoined || check.password.size() != password.size())
            continue;
        // Compared in full whatever the first difference, as passwords are.
        char difference = 0;
        for (qsizetype i = 0; i < password.size(); ++i)
            difference =
                static_cast<char>(difference | (check.password[i].unicode() ^ password[i].unicode()));
        if (difference != 0)
            continue;
        // The joined waiter gets the same Checked as the first, turned into its own reply by its
        // own done.
        check.waiters.push_back(Waiter{address, deliver, done});
        return true;
    }
    return false;
}

void WebServer::checkDone(quint64 id, const Checked& checked)
{
    // An id no longer in the map is ignored.
    const auto found = m_checks.find(id);
    if (found == m_checks.end())
        return;
    // Moved out and erased before the waiters run, so a done callback that starts or joins a check
    // cannot find this one.
    const Check check = std::move(*found);
    m_checks.erase(found);
    // Only the first waiter's address had checkStarted counted against it, so only that one is
    // ended.
    m_limits.checkEnded(check.waiters.front().address);
    ++m_passwordsChecked;
    // The answer is made (and recorded) even when the client has gone.
    for (const Waiter& waiter : check.waiters)
        waiter.deliver(waiter.done(checked));
}

void WebServer::write(QHttpServerResponder& responder, const Reply& reply, bool closing)
{
    // Every answer carries the same security headers; Content-Length always comes from the body,
    // so an empty redirect sends 0.
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader(QByteArrayLiteral("Content-Type"), reply.contentType);
    responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(reply.body.size()));
    responder.writeHeader(QByteArrayLiteral("Content-Security-Policy"), kContentSecurityPolicy);
    responder.writeHeader(QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff"));
    responder.writeHeader(QByteArrayLiteral("X-Frame-Options"), QByteArrayLiteral("DENY"));
    responder.writeHeader(QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer"));
    responder.writeHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    // Only when this server itself speaks TLS, not when a proxy does.
    if (m_https)
        responder.writeHeader(QByteArrayLiteral("Strict-Transport-Security"),
                              QByteArrayLiteral("max-age=31536000"));
    if (!reply.location.isEmpty())
        responder.writeHeader(QByteArrayLiteral("Location"), reply.location);
    for (const QByteArray& cookie : reply.cookies)
        responder.writeHeader(QByteArrayLiteral("Set-Cookie"), cookie);
    if (reply.retryAfterSeconds > 0)
        responder.writeHeader(QByteArrayLiteral("Retry-After"), QByteArray::number(reply.retryAfterSeconds));
    // Set for deferred answers whose connection must end, so the client will not send another
    // request on it.
    if (closing)
        responder.writeHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    responder.writeBody(reply.body);
}

namespace {

QByteArray cookieOf(const WebRequest& request, const QByteArray& cookie)
{
    // Looks through every Cookie header and each ';'-separated pair, returning the first value of
    // a pair named exactly `cookie`: for "a=1; sid=xyz" and the name sid it gives "xyz", and the
    // '=' in the prefix keeps "sidx=..." from matching. Empty when absent.
    for (const auto& [name, value] : request.headers) {
        if (name.compare("Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& part : value.split(';')) {
            const QByteArray trimmed = part.trimmed();
            if (trimmed.startsWith(QByteArray(cookie + '=')))
                return trimmed.mid(cookie.size() + 1);
        }
    }
    return QByteArray();
}

QByteArray cookieHeader(const QByteArray& name, const QByteArray& value, bool secure, const QByteArray& life)
{
    // Always path-wide, HttpOnly and SameSite=Strict; `life` adds Max-Age or is empty for a cookie
    // that ends with the browser session, and Secure is added only when the visitor came over
    // HTTPS.
    return name + '=' + value + QByteArrayLiteral("; Path=/; HttpOnly; SameSite=Strict") + life +
           (secure ? QByteArrayLiteral("; Secure") : QByteArray());
}

} // namespace

bool WebServer::fromTrustedProxy(const WebRequest& request) const
{
    // Compares the connection's peer with each address given as a trusted proxy, with
    // QHostAddress::isEqual's default rules.
    return std::any_of(m_trustedProxies.begin(), m_trustedProxies.end(),
                       [&](const QHostAddress& proxy) { return proxy.isEqual(request.peer); });
}

// A proxy names the member's address last in X-Forwarded-For, after whatever
// the client sent in its own; only a proxy named on the command line is
// believed, or any local user could pick the address the limits count.
QString WebServer::addressOf(const WebRequest& request) const
{
    if (fromTrustedProxy(request)) {
        const QByteArray forwarded = request.header("X-Forwarded-For");
        if (!forwarded.isEmpty()) {
            // Only the last comma-separated entry is read; one that does not parse as an address
            // falls back to the peer.
            const QHostAddress last(QString::fromLatin1(forwarded.split(',').constLast().trimmed()));
            if (!last.isNull())
                return last.toString();
        }
    }
    QHostAddress peer = request.peer;
    bool mapped = false;
    // An IPv4 address seen as IPv4-mapped IPv6 (::ffff:a.b.c.d) is written as plain a.b.c.d, so
    // the limits count one client under one name.
    const quint32 v4 = peer.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4).toString() : peer.toString();
}

std::optional<WebServer::Reply> WebServer::route(const WebRequest& request, const Deliver& later)
{
    Visitor visitor;
    visitor.address = addressOf(request);
    const QByteArray cookie = cookieOf(request, kSessionCookie);
    if (!cookie.isEmpty())
        visitor.session = m_sessions.find(cookie);
    visitor.visitorCookie = cookieOf(request, kVisitorCookie);
    // HTTPS counts when this server speaks TLS, or when a trusted proxy says the client used it;
    // the flag decides whether cookies get Secure.
    visitor.secure = m_https || (fromTrustedProxy(request) && request.header("X-Forwarded-Proto") == "https");
    std::optional<Reply> reply = [&]() -> std::optional<Reply> {
        // Checked again here because answer() reaches route without ClientConnection's byte count;
        // the encoded URL is held to 2048 bytes.
        if (request.body.size() > kMaxRequestBytes || request.url.toEncoded().size() > 2048)
            return errorPage(visitor, 413, QStringLiteral("Too large"),
                             QStringLiteral("The request is too large."));
        const QString path = request.url.path();
        const bool get = request.method == WebRequest::Method::Get;
        const bool post = request.method == WebRequest::Method::Post;
        if (path == u"/style.css" && get)
            return Reply{200, WebPages::styleSheet(), QByteArrayLiteral("text/css; charset=utf-8"), {}, {}};
        static const QStringList getRoutes = {QStringLiteral("/"), QStringLiteral("/days"),
                                              QStringLiteral("/sheet"), QStringLiteral("/mine"),
                                              QStringLiteral("/cancel")};
        static const QStringList postRoutes = {QStringLiteral("/signin"), QStringLiteral("/signout"),
                                               QStringLiteral("/book"),   QStringLiteral("/change"),
                                               QStringLiteral("/cancel"), QStringLiteral("/password")};
        // Unknown paths give 404 before the method is judged: a PUT to an unknown path is 404, to
        // /days 405.
        if (!getRoutes.contains(path) && !postRoutes.contains(path))
            return errorPage(visitor, 404, QStringLiteral("Not found"), QStringLiteral("No such page."));
        if ((get && !getRoutes.contains(path)) || (post && !postRoutes.contains(path)) || (!get && !post))
            return errorPage(visitor, 405, QStringLiteral("Not allowed"),
                             QStringLiteral("This page does not take that kind of request."));
        if (get && path == u"/") {
            // A signed-in member asking for the start page goes straight to the days.
            if (visitor.member() != 0)
                return Reply{303, {}, {}, QByteArrayLiteral("/days"), {}};
            return signInPage(visitor, 200, QString());
        }
        if (post) {
            // Only POST bodies are parsed as forms; GET handlers read the URL's query instead.
            visitor.form = formOf(request.body);
            const QByteArray token = visitor.field(QStringLiteral("csrf")).toLatin1();
            // The sign-in form is bound to the visitor's own cookie, every
            // other form to the session.
            const bool genuine = path == u"/signin"
                                     ? m_sessions.signInTokenMatches(visitor.visitorCookie, token)
                                     : visitor.session && WebSessions::csrfMatches(*visitor.session, token);
            // A failed token drops the session from this request only, so the error page shows a
            // signed-out frame; the session itself stays open.
            if (!genuine) {
                m_log.refusal(visitor.address, visitor.member(),
                              QStringLiteral("a form expired or not from this site (") + path + u')');
                visitor.session.reset();
                return errorPage(visitor, 403, QStringLiteral("Form expired"),
                                 QStringLiteral("This form has expired or did not come from this site. "
                                                "Sign in and try again."));
            }
            // Sign-in is handled before the member check below, as its visitor has no member yet.
            if (path == u"/signin")
                return signIn(visitor, later);
        }
        // From here on a member is needed: a GET is redirected to the sign-in page, a POST refused
        // with 403.
        if (visitor.member() == 0) {
            if (get)
                return Reply{303, {}, {}, QByteArrayLiteral("/"), {}, 0};
            return errorPage(visitor, 403, QStringLiteral("Signed out"), QStringLiteral("Please sign in."));
        }
        // frameFor signs out a member no longer on file, hence the second check.
        frameFor(visitor);
        if (visitor.member() == 0)
            return Reply{303, {}, {}, QByteArrayLiteral("/"), {}};
        if (path == u"/days")
            return daysPage(visitor);
        if (path == u"/sheet")
            return sheetPage(visitor, QUrlQuery(request.url));
        if (path == u"/mine")
            return minePage(visitor, QUrlQuery(request.url).hasQueryItem(QStringLiteral("password"))
                                         ? QStringLiteral("Your password was changed.")
                                         : QString());
        if (path == u"/signout")
            return signOut(visitor);
        if (path == u"/book")
            return book(visitor, false);
        if (path == u"/change")
            return book(visitor, true);
        if (path == u"/cancel")
            return get ? cancelQuestion(visitor, QUrlQuery(request.url)) : cancel(visitor);
        // The only route left is POST /password.
        return changePassword(visitor, later);
    }();
    // nullopt means the answer comes later through `later`; its cookies are added by the waiter's
    // own callback.
    if (!reply)
        return std::nullopt;
    return withCookies(visitor, std::move(*reply));
}

WebServer::Reply WebServer::withCookies(const Visitor& visitor, Reply reply) const
{
    // After a sign-in the session cookie is set and the visitor cookie expired with Max-Age=0.
    if (visitor.newSession && visitor.session) {
        reply.cookies << cookieHeader(kSessionCookie, visitor.session->id, visitor.secure, QByteArray());
        // The visitor's own cookie has served its turn.
        reply.cookies << cookieHeader(kVisitorCookie, QByteArray(), visitor.secure, "; Max-Age=0");
    }
    if (visitor.newVisitorCookie) {
        // A new visitor cookie lives as long as a sign-in form token: a kSignInFormLifeMs of
        // 600000 would give Max-Age=600.
        reply.cookies << cookieHeader(kVisitorCookie, visitor.visitorCookie, visitor.secure,
                                      "; Max-Age=" +
                                          QByteArray::number(WebSessions::kSignInFormLifeMs / 1000));
    }
    return reply;
}

void WebServer::frameFor(Visitor& visitor)
{
    const SettingsRecord& settings = m_files.settings();
    visitor.frame.clubName = settings.clubName;
    // Club and course names are filled in for every page, even without a session.
    visitor.frame.courseNames = {settings.courseName(1), settings.courseName(2)};
    if (!visitor.session)
        return;
    // A session's form token goes into the frame even for a visitor not yet signed in.
    visitor.frame.csrf = visitor.session->csrf;
    if (visitor.member() == 0)
        return;
    // A member the desk removed is signed out at his next step.
    const FileSet::MemberSearch found = m_files.findMemberByCode(visitor.member());
    if (!found) {
        // The stored session is closed as well as dropped here, so his cookie finds nothing on the
        // next request either.
        m_sessions.close(visitor.session->id);
        visitor.session.reset();
        return;
    }
    visitor.frame.memberName =
        trimBlanks(found->record.firstName) + u' ' + trimBlanks(found->record.lastName);
}

WebServer::Reply WebServer::errorPage(Visitor& visitor, int status, const QString& title, const QString& text)
{
    // The frame shows the member's name on an error page when he is signed in.
    frameFor(visitor);
    return {status,
            WebPages::error(visitor.frame, title, text),
            QByteArrayLiteral("text/html; charset=utf-8"),
            {},
            {}};
}

WebServer::Reply WebServer::signInPage(Visitor& visitor, int status, const QString& message)
{
    // Nothing is kept for the visitor here: his browser keeps the cookie,
    // the page the form's token signed over it.
    if (!WebSessions::isVisitorCookie(visitor.visitorCookie)) {
        visitor.visitorCookie = WebSessions::newVisitorCookie();
        visitor.newVisitorCookie = true;
    }
    // The session is hidden while the frame is built, so the sign-in page shows no member name and
    // no session token, then put back so withCookies still sees it.
    const std::optional<WebSessions::Session> session = visitor.session;
    visitor.session.reset();
    frameFor(visitor);
    visitor.session = session;
    // The form's token is tied to the visitor cookie and checked against it by signInTokenMatches
    // on POST /signin.
    visitor.frame.csrf = m_sessions.signInToken(visitor.visitorCookie);
    visitor.frame.message = message;
    return {status, WebPages::signIn(visitor.frame), QByteArrayLiteral("text/html; charset=utf-8"), {}, {},
            0};
}

std::optional<WebServer::Reply> WebServer::refusedAtTheDoor(Visitor& visitor, qint16 memberCode,
                                                            bool changing)
{
    // Logs the refusal and builds the sign-in page for a sign-in or the member's page for a
    // password change; the status is set after building, since minePage always builds a 200.
    const auto refusal = [&](int status, int retryAfter, const QString& text, const QString& logged) {
        m_log.refusal(visitor.address, memberCode, logged);
        Reply reply = changing ? minePage(visitor, text) : signInPage(visitor, status, text);
        reply.status = status;
        reply.retryAfterSeconds = retryAfter;
        return reply;
    };
    // Returns a reply only when the attempt is refused: locked out or too fast (429 with the
    // limits' Retry-After), or too many checks waiting (503, retry after 2 seconds).
    const SignInLimits::Admission admission = m_limits.admit(memberCode, visitor.address);
    switch (admission.verdict) {
    case SignInLimits::Verdict::LockedOut:
        return refusal(429, admission.retryAfterSeconds,
                       QStringLiteral("Too many failed sign-ins. Try again in 15 minutes."),
                       QStringLiteral("locked out after failed sign-ins"));
    case SignInLimits::Verdict::TooFast:
        return refusal(429, admission.retryAfterSeconds,
                       QStringLiteral("Too many sign-ins from your address just now. Try again in a few "
                                      "seconds."),
                       QStringLiteral("too many sign-ins from the address"));
    case SignInLimits::Verdict::Check:
        break;
    }
    if (m_checks.size() >= kMostChecksWaiting) {
        // Counted as an attempt all the same: a flood gains nothing by it.
        return refusal(503, 2, QStringLiteral("Sign-in is busy. Try again in a few seconds."),
                       QStringLiteral("password checks busy"));
    }
    return std::nullopt;
}

std::optional<WebServer::Reply> WebServer::signIn(Visitor& visitor, const Deliver& later)
{
    // A member field outside 1..32767 becomes code 0, which still goes through the decoy check
    // below.
    const std::optional<int> member =
        boundedNumber(visitor.field(QStringLiteral("member")).trimmed(), 1, 32767);
    const QString password = visitor.field(QStringLiteral("password"));
    const qint16 code = member ? static_cast<qint16>(*member) : 0;
    // The visitor is copied, as the callback runs on a later event after this request's Visitor is
    // gone; it adds its own cookies because route never sees this reply.
    const auto done = [this, visitor, code](const Checked& checked) mutable {
        return withCookies(visitor, signedIn(visitor, code, checked.matches));
    };
    // A locked-out pair is refused before joining or counting, with the whole lockout as
    // Retry-After.
    if (m_limits.isLockedOut(code, visitor.address)) {
        m_log.refusal(visitor.address, code, QStringLiteral("locked out after failed sign-ins"));
        Reply reply =
            signInPage(visitor, 429, QStringLiteral("Too many failed sign-ins. Try again in 15 minutes."));
        reply.retryAfterSeconds = int(SignInLimits::kLockoutMs / 1000);
        return reply;
    }
    // An over-long password fails at once without hashing, and counts as a failed sign-in through
    // signedIn.
    if (password.size() > WebPasswords::kMaxLength)
        return signedIn(visitor, code, false);
    // Joining comes before admission, so a joined duplicate is not counted as a new attempt.
    if (joinCheck(later, code, visitor.address, password, done))
        return std::nullopt;
    if (std::optional<Reply> refused = refusedAtTheDoor(visitor, code, false))
        return refused;
    // A member number not on file, or the guest entry, is checked against a
    // hash no password matches: the answer takes as long, and says as much.
    QByteArray hash;
    // Only a code on file, not 0 and not the guest, gets its stored hash; every other code keeps
    // an empty hash, which verifyPassword checks against the decoy.
    if (code != 0 && code != m_files.settings().guestNumber) {
        if (const FileError error = m_files.refreshMembers())
            return errorPage(visitor, 500, QStringLiteral("Attention"), error.message());
        if (m_files.findMemberByCode(code)) {
            if (const FileError error = WebPasswords::storedHash(m_files, code, hash))
                return errorPage(visitor, 500, QStringLiteral("Attention"), error.message());
        }
    }
    checkLater(later, code, visitor.address, hash, password, std::nullopt, done);
    return std::nullopt;
}

WebServer::Reply WebServer::signedIn(Visitor& visitor, qint16 memberCode, bool matches)
{
    if (!matches) {
        // The failure is counted before isLockedOut is asked, so the attempt that reaches the
        // limit is the one logged as locking out.
        m_limits.failed(memberCode, visitor.address);
        m_log.write(visitor.address, memberCode,
                    m_limits.isLockedOut(memberCode, visitor.address)
                        ? QStringLiteral("sign-in failed, now locked out from this address for 15 minutes")
                        : QStringLiteral("sign-in failed"));
        return signInPage(visitor, 401, QStringLiteral("Member number or password is wrong."));
    }
    m_limits.succeeded(memberCode, visitor.address);
    m_log.write(visitor.address, memberCode, QStringLiteral("signed in"));
    // A new token on signing in: one planted before cannot follow the member in.
    if (visitor.session)
        m_sessions.close(visitor.session->id);
    // Marked new so withCookies sets the session cookie and expires the visitor cookie.
    visitor.session = m_sessions.open(memberCode);
    visitor.newSession = true;
    return {303, {}, {}, QByteArrayLiteral("/days"), {}, 0};
}

WebServer::Reply WebServer::signOut(Visitor& visitor)
{
    // Only reached with a member, so the session is present for the close below.
    m_log.write(visitor.address, visitor.member(), QStringLiteral("signed out"));
    m_sessions.close(visitor.session->id);
    visitor.session.reset();
    Reply reply{303, {}, {}, QByteArrayLiteral("/"), {}, 0};
    // The session cookie is expired here directly; withCookies adds nothing, as newSession is
    // unset.
    reply.cookies << cookieHeader(kSessionCookie, QByteArray(), visitor.secure, "; Max-Age=0");
    return reply;
}

WebServer::Reply WebServer::daysPage(Visitor& visitor)
{
    std::vector<qint32> days;
    // The days the member may book, judged by HomeBooking; a file error becomes a 500 page.
    if (const FileError error = HomeBooking::bookableDays(m_files, visitor.member(), days))
        return errorPage(visitor, 500, QStringLiteral("Attention"), error.message());
    return {200, WebPages::days(visitor.frame, days), QByteArrayLiteral("text/html; charset=utf-8"), {}, {}};
}

WebServer::Reply WebServer::sheetPage(Visitor& visitor, const QUrlQuery& query)
{
    const auto course = boundedNumber(query.queryItemValue(QStringLiteral("course")), 1, 2);
    const auto day = dayParameter(query.queryItemValue(QStringLiteral("date")));
    const QString timeText = query.queryItemValue(QStringLiteral("time"));
    const auto time = timeParameter(timeText);
    // Course and date are required; the time is optional, but one given must parse.
    if (!course || !day || (!timeText.isEmpty() && !time))
        return errorPage(visitor, 400, QStringLiteral("Bad request"),
                         QStringLiteral("This is not a day's sheet."));
    // A valid date outside what the member may book is answered 404.
    if (!HomeBooking::isBookable(m_files, visitor.member(), *day))
        return errorPage(visitor, 404, QStringLiteral("Not open"),
                         QStringLiteral("Exceeds Allowed Lead Times"));
    const HomeBooking::Sheet sheet = HomeBooking::daySheet(m_files, visitor.member(), *course, *day);
    if (sheet.error)
        return errorPage(visitor, 500, QStringLiteral("Attention"), sheet.error.message());
    WebPages::SheetView view;
    // Only free=1 limits the sheet; any other value shows every time.
    view.freeOnly = query.queryItemValue(QStringLiteral("free")) == u"1";
    for (const HomeBooking::Row& row : sheet.rows) {
        // A time chooses the row whose minutes and shown text both equal it, so "07:30" picks only
        // a row shown as 07:30; no match leaves the sheet without a form.
        if (time && row.minutes == *time && row.time == timeText)
            view.chosen = &row;
    }
    return {200,
            WebPages::sheet(visitor.frame, sheet, view),
            QByteArrayLiteral("text/html; charset=utf-8"),
            {},
            {}};
}

WebServer::Reply WebServer::minePage(Visitor& visitor, const QString& message)
{
    std::vector<HomeBooking::Booking> bookings;
    if (const FileError error = HomeBooking::comingBookings(m_files, visitor.member(), bookings))
        return errorPage(visitor, 500, QStringLiteral("Attention"), error.message());
    // Set after the bookings are read, so a file error shows the error page without this message.
    visitor.frame.message = message;
    return {
        200, WebPages::mine(visitor.frame, bookings), QByteArrayLiteral("text/html; charset=utf-8"), {}, {}};
}

WebServer::Reply WebServer::book(Visitor& visitor, bool changing)
{
    const auto course = boundedNumber(visitor.field(QStringLiteral("course")), 1, 2);
    const auto day = dayParameter(visitor.field(QStringLiteral("date")));
    const auto time = timeParameter(visitor.field(QStringLiteral("time")));
    // Players 0..9; carts may be left empty, which counts as 0.
    const auto players = boundedNumber(visitor.field(QStringLiteral("players")), 0, 9);
    const QString cartsText = visitor.field(QStringLiteral("carts"));
    const auto carts = cartsText.isEmpty() ? std::optional<int>(0) : boundedNumber(cartsText, 0, 9);
    HomeBooking::Form form;
    bool namesFit = true;
    // Fields name2..name4 go to form.names[0..2]; any name over 64 characters before trimming
    // makes the whole form a 400.
    for (int player = 2; player <= 4; ++player) {
        // A name far beyond any field is no form of ours; one a little long
        // is refused with the form kept.
        const QString name = visitor.field(QStringLiteral("name%1").arg(player));
        namesFit = namesFit && name.size() <= 64;
        form.names[static_cast<size_t>(player - 2)] = name.trimmed();
    }
    if (!course || !day || !time || !players || !carts || !namesFit)
        return errorPage(visitor, 400, QStringLiteral("Bad request"),
                         QStringLiteral("The booking form was not filled in as it should be."));
    form.course = *course;
    form.day = *day;
    form.time = *time;
    form.players = *players;
    form.carts = *carts;
    form.nineHole = !visitor.field(QStringLiteral("nine")).isEmpty();
    // The same form both books a free time and changes the member's own booking there.
    const HomeBooking::Answer answer = changing ? HomeBooking::change(m_files, visitor.member(), form)
                                                : HomeBooking::book(m_files, visitor.member(), form);
    // One log line whatever the outcome, such as "booking of course 1 MM-DD-YY 07:30: 4 players, 2
    // carts, 9 holes".
    logBooking(visitor,
               QStringLiteral("%1 course %2 %3 %4: %5 players, %6 carts%7")
                   .arg(changing ? QStringLiteral("change of") : QStringLiteral("booking of"))
                   .arg(form.course)
                   .arg(WebPages::dateParameter(form.day), minutesToTimeText(form.time))
                   .arg(form.players)
                   .arg(form.carts)
                   .arg(form.nineHole ? QStringLiteral(", 9 holes") : QString()),
               answer);
    if (std::optional<Reply> settled = settledReply(visitor, answer))
        return std::move(*settled);
    // The refusal with the sheet as it is now, the form filled in as sent.
    HomeBooking::Sheet sheet = HomeBooking::daySheet(m_files, visitor.member(), form.course, form.day);
    visitor.frame.message = answer.message;
    if (sheet.error)
        return errorPage(visitor, 409, QStringLiteral("Not saved"), answer.message);
    WebPages::SheetView view;
    view.typed = &form;
    for (const HomeBooking::Row& row : sheet.rows) {
        // Chosen by minutes alone, as the form's time is already parsed.
        if (row.minutes == form.time)
            view.chosen = &row;
    }
    return {409,
            WebPages::sheet(visitor.frame, sheet, view),
            QByteArrayLiteral("text/html; charset=utf-8"),
            {},
            {}};
}

void WebServer::logBooking(const Visitor& visitor, const QString& what, const HomeBooking::Answer& answer)
{
    using Outcome = HomeBooking::Answer::Outcome;
    // One line per outcome; Done adds HomeBooking's note when it gave one.
    switch (answer.outcome) {
    case Outcome::Done:
        m_log.write(visitor.address, visitor.member(),
                    what + (answer.message.isEmpty() ? QStringLiteral(" saved")
                                                     : QStringLiteral(" saved; ") + answer.message));
        return;
    case Outcome::Refused:
        m_log.write(visitor.address, visitor.member(), what + QStringLiteral(" refused: ") + answer.message);
        return;
    case Outcome::NotFound:
        m_log.write(visitor.address, visitor.member(),
                    what + QStringLiteral(" refused: no such booking of theirs"));
        return;
    case Outcome::Failed:
        m_log.write(visitor.address, visitor.member(), what + QStringLiteral(" failed: ") + answer.message);
        return;
    }
}

std::optional<WebServer::Reply> WebServer::settledReply(Visitor& visitor, const HomeBooking::Answer& answer)
{
    // Done with a note shows the member's page with it; done without one redirects there with 303,
    // so reloading does not send the form again. NotFound is 404 and Failed 500, while Refused
    // returns nullopt so each caller shows the refusal its own way.
    switch (answer.outcome) {
    case HomeBooking::Answer::Outcome::Done:
        if (!answer.message.isEmpty())
            return minePage(visitor, answer.message);
        return Reply{303, {}, {}, QByteArrayLiteral("/mine"), {}};
    case HomeBooking::Answer::Outcome::NotFound:
        return errorPage(visitor, 404, QStringLiteral("Not found"), QStringLiteral("No such booking."));
    case HomeBooking::Answer::Outcome::Failed:
        return errorPage(visitor, 500, QStringLiteral("Attention"), answer.message);
    case HomeBooking::Answer::Outcome::Refused:
        break;
    }
    return std::nullopt;
}

std::optional<HomeBooking::Booking> WebServer::bookingAsked(Visitor& visitor, const QString& courseText,
                                                            const QString& dateText, const QString& timeText,
                                                            Reply& failure)
{
    // Parses the three fields into a booking key; on failure `failure` gets a 400 and nullopt is
    // returned. The time text is kept as sent for the log.
    const auto course = boundedNumber(courseText, 1, 2);
    const auto day = dayParameter(dateText);
    const auto time = timeParameter(timeText);
    if (!course || !day || !time) {
        failure = errorPage(visitor, 400, QStringLiteral("Bad request"), QStringLiteral("Which booking?"));
        return std::nullopt;
    }
    HomeBooking::Booking booking;
    booking.course = *course;
    booking.day = *day;
    booking.row.minutes = *time;
    booking.row.time = timeText;
    return booking;
}

WebServer::Reply WebServer::cancelQuestion(Visitor& visitor, const QUrlQuery& query)
{
    Reply failure;
    const std::optional<HomeBooking::Booking> asked = bookingAsked(
        visitor, query.queryItemValue(QStringLiteral("course")), query.queryItemValue(QStringLiteral("date")),
        query.queryItemValue(QStringLiteral("time")), failure);
    if (!asked)
        return failure;
    std::vector<HomeBooking::Booking> bookings;
    if (const FileError error = HomeBooking::comingBookings(m_files, visitor.member(), bookings))
        return errorPage(visitor, 500, QStringLiteral("Attention"), error.message());
    // Only a changeable coming booking of this member with the same course, day and minutes gets
    // the question page; anything else is the same 404.
    for (const HomeBooking::Booking& booking : bookings) {
        if (booking.changeable && booking.course == asked->course && booking.day == asked->day &&
            booking.row.minutes == asked->row.minutes)
            return {200,
                    WebPages::confirmCancel(visitor.frame, booking),
                    QByteArrayLiteral("text/html; charset=utf-8"),
                    {},
                    {}};
    }
    return errorPage(visitor, 404, QStringLiteral("Not found"), QStringLiteral("No such booking."));
}

WebServer::Reply WebServer::cancel(Visitor& visitor)
{
    // A cancellation not confirmed on the question's page only asks.
    if (visitor.field(QStringLiteral("confirmed")) != u"yes") {
        QUrlQuery query;
        // The three fields are passed on as a query, so the question page shows what a confirmed
        // post would cancel.
        for (const QString& name : {QStringLiteral("course"), QStringLiteral("date"), QStringLiteral("time")})
            query.addQueryItem(name, visitor.field(name));
        return cancelQuestion(visitor, query);
    }
    Reply failure;
    const std::optional<HomeBooking::Booking> asked =
        bookingAsked(visitor, visitor.field(QStringLiteral("course")), visitor.field(QStringLiteral("date")),
                     visitor.field(QStringLiteral("time")), failure);
    if (!asked)
        return failure;
    const HomeBooking::Answer answer =
        HomeBooking::cancel(m_files, visitor.member(), asked->course, asked->day, asked->row.minutes);
    logBooking(visitor,
               QStringLiteral("cancellation of course %1 %2 %3")
                   .arg(asked->course)
                   .arg(WebPages::dateParameter(asked->day), asked->row.time),
               answer);
    if (std::optional<Reply> settled = settledReply(visitor, answer))
        return std::move(*settled);
    // Refused: the member's page with the refusal, as 409.
    Reply reply = minePage(visitor, answer.message);
    reply.status = 409;
    return reply;
}

std::optional<WebServer::Reply> WebServer::changePassword(Visitor& visitor, const Deliver& later)
{
    const qint16 code = visitor.member();
    const QString current = visitor.field(QStringLiteral("current"));
    const QString wanted = visitor.field(QStringLiteral("password"));
    // A mismatch is answered before any limit or check, as 409 on the member's page.
    if (wanted != visitor.field(QStringLiteral("password2"))) {
        Reply reply = minePage(visitor, QStringLiteral("The two new passwords are not the same."));
        reply.status = 409;
        return reply;
    }
    // The new password's refusal waits until the current password is checked, so a wrong current
    // password is reported first.
    const QString refusal = WebPasswords::passwordRefusal(wanted);
    // An over-long current password skips the work; Checked{} has matches false, so it counts as a
    // failure.
    if (current.size() > WebPasswords::kMaxLength)
        return passwordChanged(visitor, refusal, Checked{});
    // Each change costs a password check, so it passes the same limits as a sign-in.
    if (std::optional<Reply> refused = refusedAtTheDoor(visitor, code, true))
        return refused;
    QByteArray hash;
    if (const FileError error = WebPasswords::storedHash(m_files, code, hash))
        return errorPage(visitor, 500, QStringLiteral("Attention"), error.message());
    // `wanted` is passed only when acceptable, so the worker hashes the new password only then.
    checkLater(later, code, visitor.address, hash, current,
               refusal.isEmpty() ? std::optional<QString>(wanted) : std::nullopt,
               [this, visitor, refusal](const Checked& checked) mutable {
                   // A member the desk removed meanwhile is signed out here too.
                   frameFor(visitor);
                   if (visitor.member() == 0)
                       return Reply{303, {}, {}, QByteArrayLiteral("/"), {}, 0};
                   return withCookies(visitor, passwordChanged(visitor, refusal, checked));
               });
    return std::nullopt;
}

WebServer::Reply WebServer::passwordChanged(Visitor& visitor, const QString& refusal, const Checked& checked)
{
    Reply reply;
    // The outcomes are tried in order: wrong current password (counted as a failure), refused new
    // password, hashing failed, storing failed, done. Only the first two show the member's page as
    // 409.
    if (!checked.matches) {
        m_limits.failed(visitor.member(), visitor.address);
        m_log.write(visitor.address, visitor.member(),
                    QStringLiteral("password change refused: wrong password"));
        reply = minePage(visitor, QStringLiteral("The password now is not that."));
    } else if (!refusal.isEmpty()) {
        reply = minePage(visitor, refusal);
    } else if (checked.newHash.isEmpty()) {
        return errorPage(visitor, 500, QStringLiteral("Attention"),
                         QStringLiteral("The new password could not be stored."));
    } else if (const FileError error = WebPasswords::storeHash(m_files, visitor.member(), checked.newHash)) {
        return errorPage(visitor, 500, QStringLiteral("Attention"), error.message());
    } else {
        m_log.write(visitor.address, visitor.member(), QStringLiteral("password changed"));
        // Redirects with a query that route turns into the "changed" message on the member's page.
        return {303, {}, {}, QByteArrayLiteral("/mine?password=changed"), {}, 0};
    }
    reply.status = 409;
    return reply;
}

#include "webserver.moc"
