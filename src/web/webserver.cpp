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
#include <QUrlQuery>

namespace {

const QByteArray kContentSecurityPolicy =
    QByteArrayLiteral("default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; "
                      "frame-ancestors 'none'; base-uri 'none'");

// Counts what a connection sent since its last answer; past the limit the
// connection gets its refusal and is closed, before the request is read
// whole into memory. The watch is connected before the server's own reader,
// so it sees every chunk first.
void watchRequestSize(QTcpSocket* socket)
{
    // An answer goes out whole at once; waiting to fill a packet only delays it.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto pending = std::make_shared<qint64>(0);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, pending] {
        *pending += socket->bytesAvailable();
        if (*pending <= WebServer::kMaxRequestBytes)
            return;
        socket->readAll();
        const QByteArray body = QByteArrayLiteral("Request too large.\n");
        socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: text/plain\r\nConnection: close\r\n"
                      "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    });
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [pending] { *pending = 0; });
}

class WatchedTcpServer : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        watchRequestSize(socket);
        addPendingConnection(socket);
    }
};

std::optional<int> boundedNumber(const QString& text, int from, int to)
{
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
    if (!dayNumberToDate(day).isValid() || dayNumberToDateText(day) != text)
        return std::nullopt;
    return day;
}

std::optional<qint16> timeParameter(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{2}):([0-9]{2})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch() || match.captured(1).toInt() > 23 || match.captured(2).toInt() > 59)
        return std::nullopt;
    return static_cast<qint16>(match.captured(1).toInt() * 60 + match.captured(2).toInt());
}

QUrlQuery formOf(const QByteArray& body)
{
    QByteArray spaced = body;
    spaced.replace('+', "%20");
    return QUrlQuery(QString::fromUtf8(spaced));
}

} // namespace

struct WebServer::Reply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = QByteArrayLiteral("text/html; charset=utf-8");
    QByteArray location;
    QByteArray cookie; // a Set-Cookie value
};

struct WebServer::Visitor
{
    const QHttpServerRequest& request;
    QString address;
    std::optional<WebSessions::Session> session;
    QUrlQuery form;
    WebPages::Frame frame;
    bool newSession = false;

    qint16 member() const { return session ? session->memberCode : 0; }
    QString field(const QString& name) const { return form.queryItemValue(name, QUrl::FullyDecoded); }
};

WebServer::WebServer(FileSet& files, WebSessions::Clock clock, QObject* parent)
    : QAbstractHttpServer(parent), m_files(files), m_sessions(std::move(clock))
{
}

WebServer::~WebServer() = default;

QString WebServer::start(const QHostAddress& address, quint16 port,
                         const std::optional<QSslConfiguration>& tls)
{
    m_https = tls.has_value();
    if (tls) {
        auto* server = new QSslServer(this);
        server->setSslConfiguration(*tls);
        connect(server, &QSslServer::startedEncryptionHandshake, this,
                [](QSslSocket* socket) { watchRequestSize(socket); });
        m_server = server;
    } else {
        m_server = new WatchedTcpServer(this);
    }
    if (!m_server->listen(address, port))
        return m_server->errorString();
    m_port = m_server->serverPort();
    bind(m_server);
    return QString();
}

void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    Visitor visitor{request, QString(), std::nullopt, {}, {}, false};
    write(request, socket,
          errorPage(visitor, 404, QStringLiteral("Not found"), QStringLiteral("No such page.")));
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    write(request, socket, route(request, socket));
    return true;
}

void WebServer::write(const QHttpServerRequest& request, QTcpSocket* socket, const Reply& reply)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader(QByteArrayLiteral("Content-Type"), reply.contentType);
    responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(reply.body.size()));
    responder.writeHeader(QByteArrayLiteral("Content-Security-Policy"), kContentSecurityPolicy);
    responder.writeHeader(QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff"));
    responder.writeHeader(QByteArrayLiteral("X-Frame-Options"), QByteArrayLiteral("DENY"));
    responder.writeHeader(QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer"));
    responder.writeHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    if (m_https)
        responder.writeHeader(QByteArrayLiteral("Strict-Transport-Security"),
                              QByteArrayLiteral("max-age=31536000"));
    if (!reply.location.isEmpty())
        responder.writeHeader(QByteArrayLiteral("Location"), reply.location);
    if (!reply.cookie.isEmpty())
        responder.writeHeader(QByteArrayLiteral("Set-Cookie"), reply.cookie);
    responder.writeBody(reply.body);
}

namespace {

QByteArray cookieOf(const QHttpServerRequest& request)
{
    for (const auto& [name, value] : request.headers()) {
        if (name.compare("Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& part : value.split(';')) {
            const QByteArray trimmed = part.trimmed();
            if (trimmed.startsWith(QByteArray(WebServer::kSessionCookie + '=')))
                return trimmed.mid(WebServer::kSessionCookie.size() + 1);
        }
    }
    return QByteArray();
}

// Behind a reverse proxy on this machine every request comes from loopback;
// the proxy names the member's address last in X-Forwarded-For. From any
// other peer the header is not believed.
QString addressOf(const QHttpServerRequest& request, const QTcpSocket* socket)
{
    const QHostAddress peer = socket->peerAddress();
    if (peer.isLoopback()) {
        const QByteArray forwarded = request.value(QByteArrayLiteral("X-Forwarded-For"));
        if (!forwarded.isEmpty()) {
            const QHostAddress last(QString::fromLatin1(forwarded.split(',').constLast().trimmed()));
            if (!last.isNull())
                return last.toString();
        }
    }
    return peer.toString();
}

} // namespace

WebServer::Reply WebServer::route(const QHttpServerRequest& request, QTcpSocket* socket)
{
    Visitor visitor{request, addressOf(request, socket), std::nullopt, {}, {}, false};
    const QByteArray cookie = cookieOf(request);
    if (!cookie.isEmpty())
        visitor.session = m_sessions.find(cookie);
    const bool secure = m_https || (socket->peerAddress().isLoopback() &&
                                    request.value(QByteArrayLiteral("X-Forwarded-Proto")) == "https");
    Reply reply = [&]() -> Reply {
        if (request.body().size() > kMaxRequestBytes || request.url().toEncoded().size() > 2048)
            return errorPage(visitor, 413, QStringLiteral("Too large"),
                             QStringLiteral("The request is too large."));
        const QString path = request.url().path();
        const bool get = request.method() == QHttpServerRequest::Method::Get;
        const bool post = request.method() == QHttpServerRequest::Method::Post;
        if (path == u"/style.css" && get)
            return {200, WebPages::styleSheet(), QByteArrayLiteral("text/css; charset=utf-8"), {}, {}};
        static const QStringList getRoutes = {QStringLiteral("/"), QStringLiteral("/days"),
                                              QStringLiteral("/sheet"), QStringLiteral("/mine")};
        static const QStringList postRoutes = {QStringLiteral("/signin"), QStringLiteral("/signout"),
                                               QStringLiteral("/book"),   QStringLiteral("/change"),
                                               QStringLiteral("/cancel"), QStringLiteral("/password")};
        if (!getRoutes.contains(path) && !postRoutes.contains(path))
            return errorPage(visitor, 404, QStringLiteral("Not found"), QStringLiteral("No such page."));
        if ((get && !getRoutes.contains(path)) || (post && !postRoutes.contains(path)) || (!get && !post))
            return errorPage(visitor, 405, QStringLiteral("Not allowed"),
                             QStringLiteral("This page does not take that kind of request."));
        if (get && path == u"/") {
            if (visitor.member() != 0)
                return {303, {}, {}, QByteArrayLiteral("/days"), {}};
            return signInPage(visitor, 200, QString());
        }
        if (post) {
            visitor.form = formOf(request.body());
            if (!visitor.session || !WebSessions::csrfMatches(
                                        *visitor.session, visitor.field(QStringLiteral("csrf")).toLatin1())) {
                visitor.session.reset();
                return errorPage(visitor, 403, QStringLiteral("Form expired"),
                                 QStringLiteral("This form has expired or did not come from this site. "
                                                "Sign in and try again."));
            }
            if (path == u"/signin")
                return signIn(visitor);
        }
        if (visitor.member() == 0) {
            if (get)
                return {303, {}, {}, QByteArrayLiteral("/"), {}};
            return errorPage(visitor, 403, QStringLiteral("Signed out"), QStringLiteral("Please sign in."));
        }
        frameFor(visitor);
        if (visitor.member() == 0)
            return {303, {}, {}, QByteArrayLiteral("/"), {}};
        if (path == u"/days")
            return daysPage(visitor);
        if (path == u"/sheet")
            return sheetPage(visitor, request.query());
        if (path == u"/mine")
            return minePage(visitor, request.query().hasQueryItem(QStringLiteral("password"))
                                         ? QStringLiteral("Your password was changed.")
                                         : QString());
        if (path == u"/signout")
            return signOut(visitor);
        if (path == u"/book")
            return book(visitor, false);
        if (path == u"/change")
            return book(visitor, true);
        if (path == u"/cancel")
            return cancel(visitor);
        return changePassword(visitor);
    }();
    if (visitor.newSession && visitor.session) {
        reply.cookie = kSessionCookie + '=' + visitor.session->id +
                       QByteArrayLiteral("; Path=/; HttpOnly; SameSite=Strict") +
                       (secure ? QByteArrayLiteral("; Secure") : QByteArray());
    }
    return reply;
}

void WebServer::frameFor(Visitor& visitor)
{
    const SettingsRecord& settings = m_files.settings();
    visitor.frame.clubName = settings.clubName;
    visitor.frame.courseNames = {settings.courseName(1), settings.courseName(2)};
    if (!visitor.session)
        return;
    visitor.frame.csrf = visitor.session->csrf;
    if (visitor.member() == 0)
        return;
    // A member the desk removed is signed out at his next step.
    const FileSet::MemberSearch found = m_files.findMemberByCode(visitor.member());
    if (!found) {
        m_sessions.close(visitor.session->id);
        visitor.session.reset();
        return;
    }
    visitor.frame.memberName =
        trimBlanks(found->record.firstName) + u' ' + trimBlanks(found->record.lastName);
}

WebServer::Reply WebServer::errorPage(Visitor& visitor, int status, const QString& title, const QString& text)
{
    frameFor(visitor);
    return {status,
            WebPages::error(visitor.frame, title, text),
            QByteArrayLiteral("text/html; charset=utf-8"),
            {},
            {}};
}

WebServer::Reply WebServer::signInPage(Visitor& visitor, int status, const QString& message)
{
    if (!visitor.session || visitor.member() != 0) {
        visitor.session = m_sessions.open(0);
        visitor.newSession = true;
        if (!visitor.session)
            return errorPage(visitor, 503, QStringLiteral("Busy"),
                             QStringLiteral("Too many visitors; try again soon."));
    }
    frameFor(visitor);
    visitor.frame.message = message;
    return {status, WebPages::signIn(visitor.frame), QByteArrayLiteral("text/html; charset=utf-8"), {}, {}};
}

WebServer::Reply WebServer::signIn(Visitor& visitor)
{
    const std::optional<int> member =
        boundedNumber(visitor.field(QStringLiteral("member")).trimmed(), 1, 32767);
    const QString password = visitor.field(QStringLiteral("password"));
    const qint16 code = member ? static_cast<qint16>(*member) : 0;
    if (m_sessions.isLockedOut(code, visitor.address))
        return signInPage(visitor, 429, QStringLiteral("Too many failed sign-ins. Try again in 15 minutes."));
    WebPasswords::Check check = WebPasswords::Check::Refused;
    if (code != 0 && code != m_files.settings().guestNumber && password.size() <= WebPasswords::kMaxLength) {
        if (const FileError error = m_files.refreshMembers())
            return errorPage(visitor, 500, QStringLiteral("Attention"), error.message());
        if (m_files.findMemberByCode(code)) {
            if (const FileError error = WebPasswords::checkPassword(m_files, code, password, check))
                return errorPage(visitor, 500, QStringLiteral("Attention"), error.message());
        }
    }
    if (check != WebPasswords::Check::Accepted) {
        m_sessions.signInFailed(code, visitor.address);
        return signInPage(visitor, 401, QStringLiteral("Member number or password is wrong."));
    }
    m_sessions.signInSucceeded(code);
    // A new token on signing in: one planted before cannot follow the member in.
    m_sessions.close(visitor.session->id);
    visitor.session = m_sessions.open(code);
    visitor.newSession = true;
    if (!visitor.session)
        return errorPage(visitor, 503, QStringLiteral("Busy"),
                         QStringLiteral("Too many visitors; try again soon."));
    return {303, {}, {}, QByteArrayLiteral("/days"), {}};
}

WebServer::Reply WebServer::signOut(Visitor& visitor)
{
    m_sessions.close(visitor.session->id);
    visitor.session.reset();
    Reply reply{303, {}, {}, QByteArrayLiteral("/"), {}};
    reply.cookie = kSessionCookie + QByteArrayLiteral("=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
    return reply;
}

WebServer::Reply WebServer::daysPage(Visitor& visitor)
{
    std::vector<qint32> days;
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
    if (!course || !day || (!timeText.isEmpty() && !time))
        return errorPage(visitor, 400, QStringLiteral("Bad request"),
                         QStringLiteral("This is not a day's sheet."));
    if (!HomeBooking::isBookable(m_files, visitor.member(), *day))
        return errorPage(visitor, 404, QStringLiteral("Not open"),
                         QStringLiteral("Exceeds Allowed Lead Times"));
    const HomeBooking::Sheet sheet = HomeBooking::daySheet(m_files, visitor.member(), *course, *day);
    if (sheet.error)
        return errorPage(visitor, 500, QStringLiteral("Attention"), sheet.error.message());
    const HomeBooking::Row* chosen = nullptr;
    for (const HomeBooking::Row& row : sheet.rows) {
        if (time && row.minutes == *time && row.time == timeText)
            chosen = &row;
    }
    return {200,
            WebPages::sheet(visitor.frame, sheet, chosen),
            QByteArrayLiteral("text/html; charset=utf-8"),
            {},
            {}};
}

WebServer::Reply WebServer::minePage(Visitor& visitor, const QString& message)
{
    std::vector<HomeBooking::Booking> bookings;
    if (const FileError error = HomeBooking::comingBookings(m_files, visitor.member(), bookings))
        return errorPage(visitor, 500, QStringLiteral("Attention"), error.message());
    visitor.frame.message = message;
    return {
        200, WebPages::mine(visitor.frame, bookings), QByteArrayLiteral("text/html; charset=utf-8"), {}, {}};
}

WebServer::Reply WebServer::book(Visitor& visitor, bool changing)
{
    const auto course = boundedNumber(visitor.field(QStringLiteral("course")), 1, 2);
    const auto day = dayParameter(visitor.field(QStringLiteral("date")));
    const auto time = timeParameter(visitor.field(QStringLiteral("time")));
    const auto players = boundedNumber(visitor.field(QStringLiteral("players")), 0, 9);
    const QString cartsText = visitor.field(QStringLiteral("carts"));
    const auto carts = cartsText.isEmpty() ? std::optional<int>(0) : boundedNumber(cartsText, 0, 9);
    HomeBooking::Form form;
    bool namesFit = true;
    for (int player = 2; player <= 4; ++player) {
        const QString name = visitor.field(QStringLiteral("name%1").arg(player)).trimmed();
        namesFit = namesFit && name.size() <= 15;
        form.names[static_cast<size_t>(player - 2)] = name;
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
    const HomeBooking::Answer answer = changing ? HomeBooking::change(m_files, visitor.member(), form)
                                                : HomeBooking::book(m_files, visitor.member(), form);
    if (std::optional<Reply> settled = settledReply(visitor, answer))
        return std::move(*settled);
    // The refusal with the sheet as it is now, the form still filled in.
    HomeBooking::Sheet sheet = HomeBooking::daySheet(m_files, visitor.member(), form.course, form.day);
    visitor.frame.message = answer.message;
    if (sheet.error)
        return errorPage(visitor, 409, QStringLiteral("Not saved"), answer.message);
    const HomeBooking::Row* chosen = nullptr;
    for (const HomeBooking::Row& row : sheet.rows) {
        if (row.minutes == form.time)
            chosen = &row;
    }
    return {409,
            WebPages::sheet(visitor.frame, sheet, chosen),
            QByteArrayLiteral("text/html; charset=utf-8"),
            {},
            {}};
}

std::optional<WebServer::Reply> WebServer::settledReply(Visitor& visitor, const HomeBooking::Answer& answer)
{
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

WebServer::Reply WebServer::cancel(Visitor& visitor)
{
    const auto course = boundedNumber(visitor.field(QStringLiteral("course")), 1, 2);
    const auto day = dayParameter(visitor.field(QStringLiteral("date")));
    const auto time = timeParameter(visitor.field(QStringLiteral("time")));
    if (!course || !day || !time)
        return errorPage(visitor, 400, QStringLiteral("Bad request"), QStringLiteral("Which booking?"));
    const HomeBooking::Answer answer = HomeBooking::cancel(m_files, visitor.member(), *course, *day, *time);
    if (std::optional<Reply> settled = settledReply(visitor, answer))
        return std::move(*settled);
    Reply reply = minePage(visitor, answer.message);
    reply.status = 409;
    return reply;
}

WebServer::Reply WebServer::changePassword(Visitor& visitor)
{
    const qint16 code = visitor.member();
    if (m_sessions.isLockedOut(code, visitor.address))
        return minePage(visitor, QStringLiteral("Too many failed sign-ins. Try again in 15 minutes."));
    const QString current = visitor.field(QStringLiteral("current"));
    const QString wanted = visitor.field(QStringLiteral("password"));
    WebPasswords::Check check = WebPasswords::Check::Refused;
    if (current.size() <= WebPasswords::kMaxLength) {
        if (const FileError error = WebPasswords::checkPassword(m_files, code, current, check))
            return errorPage(visitor, 500, QStringLiteral("Attention"), error.message());
    }
    Reply reply;
    if (check != WebPasswords::Check::Accepted) {
        m_sessions.signInFailed(code, visitor.address);
        reply = minePage(visitor, QStringLiteral("The password now is not that."));
    } else if (const QString refusal = WebPasswords::passwordRefusal(wanted); !refusal.isEmpty()) {
        reply = minePage(visitor, refusal);
    } else if (const FileError error = WebPasswords::setPassword(m_files, code, wanted)) {
        return errorPage(visitor, 500, QStringLiteral("Attention"), error.message());
    } else {
        return {303, {}, {}, QByteArrayLiteral("/mine?password=changed"), {}};
    }
    reply.status = 409;
    return reply;
}
