/*
 * A test-side HTTP/1.1 client for the web server, which writes raw requests over QTcpSocket to
 * localhost and reads each reply until its Content-Length is met or the server closes. WebVisitor
 * behaves like a browser: send keeps the cookies from Set-Cookie headers and the latest csrf field
 * seen in a page, and cookieLine and postRequest put them on later requests. So signIn first loads
 * "/" to collect a visitor cookie and form token, then posts the form. The rest starts the server
 * process and reads its port from its first output line, and sets up the club fixture for web
 * tests.
 */
#include "web/webclient.h"

#include "support/testfiles.h"
#include "web/webpasswords.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>

// Header names compare without case and the first match wins; an absent header and an empty value
// both give an empty array.
QByteArray HttpReply::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

namespace {

// Whether `data` holds a whole reply; fills `reply` when it does.
bool parseReply(const QByteArray& data, bool closed, HttpReply& reply)
{
    // A reply is never whole before the blank line that ends its headers.
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    // Splitting on '\n' leaves each line's '\r', which the trimming below removes.
    const QList<QByteArray> lines = data.left(end).split('\n');
    HttpReply parsed;
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    // "HTTP/1.1 303 See Other" gives 303; a status line with fewer than two words gives 0.
    parsed.status = statusLine.size() >= 2 ? statusLine[1].toInt() : 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines with no colon, or one at the very start, are skipped.
        if (colon > 0)
            parsed.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    const QByteArray length = parsed.header("Content-Length");
    // Without Content-Length, only the server's close marks the end of the body.
    if (length.isEmpty() && !closed)
        return false;
    parsed.body = data.mid(end + 4);
    if (!length.isEmpty()) {
        // With "Content-Length: 10" and six body bytes so far, more must be read; bytes past the
        // tenth are cut off.
        if (parsed.body.size() < length.toLongLong())
            return false;
        parsed.body.truncate(length.toLongLong());
    }
    reply = parsed;
    return true;
}

} // namespace

HttpReply httpExchange(quint16 port, const QByteArray& request, int timeoutMs)
{
    // The list holds one reply per request, so this is that one reply, empty when refused or timed
    // out.
    return httpExchangeAtOnce(port, {request}, timeoutMs).value(0);
}

HttpReply WebVisitor::send(const QByteArray& request)
{
    HttpReply reply = httpExchange(m_port, request);
    // "sid=abc; Path=/" stores sid as "abc"; a cookie sent with Max-Age=0 is forgotten instead.
    for (const auto& [name, setCookie] : reply.headers) {
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray pair = setCookie.left(setCookie.indexOf(';'));
        const QByteArray key = pair.left(pair.indexOf('='));
        if (setCookie.contains("Max-Age=0"))
            m_cookies.remove(key);
        else
            m_cookies.insert(key, pair.mid(key.size() + 1));
    }
    // A page with a csrf field replaces the remembered token; a page without one keeps the earlier
    // token.
    static const QRegularExpression token(QStringLiteral("name=\"csrf\" value=\"([0-9a-f.]+)\""));
    const QRegularExpressionMatch match = token.match(reply.text());
    if (match.hasMatch())
        m_csrf = match.captured(1).toLatin1();
    return reply;
}

QByteArray WebVisitor::cookieLine() const
{
    QByteArrayList pairs;
    for (auto it = m_cookies.cbegin(); it != m_cookies.cend(); ++it) {
        // Cookies with empty values are left out, and with none left there is no Cookie line at
        // all.
        if (!it.value().isEmpty())
            pairs << it.key() + '=' + it.value();
    }
    return pairs.isEmpty() ? QByteArray() : "Cookie: " + pairs.join("; ") + "\r\n";
}

HttpReply WebVisitor::get(const QString& pathAndQuery)
{
    // "Connection: close" makes the server close after replying, which ends a reply that has no
    // Content-Length.
    const QByteArray request = "GET " + pathAndQuery.toUtf8() + " HTTP/1.1\r\nHost: localhost\r\n";
    return send(request + cookieLine() + extraHeaders + "Connection: close\r\n\r\n");
}

// All connections start before the event loop runs, so the requests reach the server together;
// replies come back in request order.
QList<HttpReply> httpExchangeAtOnce(quint16 port, const QList<QByteArray>& requests, int timeoutMs)
{
    struct Exchange
    {
        QTcpSocket socket;
        QByteArray data;
        HttpReply reply;
        bool done = false;
    };
    // Each Exchange lives on the heap, so the references the lambdas capture stay valid as the
    // vector grows.
    std::vector<std::unique_ptr<Exchange>> exchanges;
    QEventLoop loop;
    int left = int(requests.size());
    const auto finish = [&](Exchange& exchange, bool closed) {
        if (exchange.done)
            return;
        exchange.data += exchange.socket.readAll();
        // A close with data that still doesn't parse counts as done, but the reply stays empty.
        if (!parseReply(exchange.data, closed, exchange.reply) && !closed)
            return;
        exchange.done = true;
        if (--left == 0)
            loop.quit();
    };
    for (const QByteArray& request : requests) {
        exchanges.push_back(std::make_unique<Exchange>());
        Exchange& exchange = *exchanges.back();
        QObject::connect(&exchange.socket, &QTcpSocket::connected, &loop,
                         [&exchange, request] { exchange.socket.write(request); });
        QObject::connect(&exchange.socket, &QTcpSocket::readyRead, &loop,
                         [&finish, &exchange] { finish(exchange, false); });
        QObject::connect(&exchange.socket, &QTcpSocket::disconnected, &loop,
                         [&finish, &exchange] { finish(exchange, true); });
        // A connection refused or broken gets no reply; a close is seen above.
        QObject::connect(&exchange.socket, &QTcpSocket::errorOccurred, &loop, [&finish, &exchange] {
            if (exchange.socket.error() != QAbstractSocket::RemoteHostClosedError)
                finish(exchange, true);
        });
        exchange.socket.connectToHost(QHostAddress::LocalHost, port);
    }
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // With no requests `left` is already 0, and the loop is skipped instead of waiting out the
    // timer.
    if (left > 0)
        loop.exec();
    QList<HttpReply> replies;
    for (const auto& exchange : exchanges)
        replies.append(exchange->done ? exchange->reply : HttpReply{});
    return replies;
}

HttpReply WebVisitor::post(const QString& path, const Fields& fields, const std::optional<QByteArray>& csrf)
{
    return send(postRequest(path, fields, csrf));
}

QByteArray WebVisitor::postRequest(const QString& path, const Fields& fields,
                                   const std::optional<QByteArray>& csrf) const
{
    QByteArray body;
    Fields all = fields;
    // Passing no csrf sends the remembered token; passing a null QByteArray sends no csrf field at
    // all.
    const QByteArray token = csrf.value_or(m_csrf);
    if (!token.isNull())
        all.prepend({QStringLiteral("csrf"), QString::fromLatin1(token)});
    for (const auto& [name, value] : all) {
        if (!body.isEmpty())
            body += '&';
        // Names and values are percent-encoded, so '&', '=' and spaces in them don't break the
        // form body.
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    QByteArray request = "POST " + path.toUtf8() + " HTTP/1.1\r\nHost: localhost\r\n" +
                         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\n";
    return request + cookieLine() + extraHeaders + "Connection: close\r\n\r\n" + body;
}

HttpReply WebVisitor::signIn(qint16 member, const QString& password)
{
    get(QStringLiteral("/"));
    const HttpReply reply =
        post(QStringLiteral("/signin"),
             {{QStringLiteral("member"), QString::number(member)}, {QStringLiteral("password"), password}});
    // As a browser does: the page signed in to brings the session's own form token.
    if (reply.status == 303)
        get(QString::fromLatin1(reply.header("Location")));
    return reply;
}

WebVisitor::Fields bookingFields(int course, const QString& date, const QString& time, int players, int carts,
                                 const QStringList& names)
{
    WebVisitor::Fields fields = {{QStringLiteral("course"), QString::number(course)},
                                 {QStringLiteral("date"), date},
                                 {QStringLiteral("time"), time},
                                 {QStringLiteral("players"), QString::number(players)},
                                 {QStringLiteral("carts"), QString::number(carts)}};
    // The first name becomes "name2", the next "name3", and so on.
    for (int i = 0; i < names.size(); ++i)
        fields.append({QStringLiteral("name%1").arg(i + 2), names[i]});
    return fields;
}

quint16 startWebServer(QProcess& web, const QString& program, const QString& programFolder)
{
    // Listening on port 0 lets the system choose a free port, which the server announces on its
    // first output line.
    web.start(program, {QStringLiteral("--dir"), programFolder, QStringLiteral("--listen"),
                        QStringLiteral("127.0.0.1:0")});
    // The server gets up to 20 seconds to print that line; a failed start or silence gives port 0.
    if (!web.waitForStarted() || !QTest::qWaitFor([&web] { return web.canReadLine(); }, 20000))
        return 0;
    static const QRegularExpression serving(QStringLiteral("serving http://127\\.0\\.0\\.1:([0-9]+)/"));
    const QRegularExpressionMatch started = serving.match(QString::fromUtf8(web.readLine()));
    return started.hasMatch() ? static_cast<quint16>(started.captured(1).toUInt()) : 0;
}

namespace WebClub {

void prepare(ClubFixture& club)
{
    for (int course : {1, 2}) {
        // Bookings may be made from today up to seven days ahead on both courses.
        club.settings.course(course).minLeadDays = 0;
        club.settings.course(course).maxLeadDays = 7;
    }
    for (auto& weekday : club.settings.classRestrictions(1)) {
        // The values count minutes from midnight: 480 is 8 × 60.
        weekday[2] = 480; // ladies, 08:00
        weekday[3] = 540; // to 09:00
    }
    club.settings.clubName = QStringLiteral("BRINDLEE GOLF CLUB");
    club.settings.courseName1 = QStringLiteral("NORTH");
    club.settings.courseName2 = QStringLiteral("SOUTH");
}

void givePasswords(FileSet& files)
{
    // All three fixture members get kPassword; a refusal fails the test with the refusal and error
    // text joined.
    for (qint16 code : {ClubFixture::kPalmer, ClubFixture::kSorenstam, ClubFixture::kNicklaus}) {
        const WebPasswords::GivenPassword given = WebPasswords::givePassword(files, code, kPassword);
        QVERIFY2(given.done(), qPrintable(given.refusal + given.error.message()));
    }
}

} // namespace WebClub
