#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <optional>

class FileSet;
class ClubFixture;
class QProcess;

// A reply as it came over the wire.
struct HttpReply
{
    int status = 0; // 0: no reply (refused, closed, timed out)
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
    QString text() const { return QString::fromUtf8(body); }
};

// Sends `request` as bytes to a server on loopback and reads one reply,
// keeping the event loop turning (the server may live in this process).
HttpReply httpExchange(quint16 port, const QByteArray& request, int timeoutMs = 10000);
// Sends each request on a connection of its own, all at once, and reads
// their replies (in the order of `requests`).
QList<HttpReply> httpExchangeAtOnce(quint16 port, const QList<QByteArray>& requests, int timeoutMs = 30000);

// Starts the brindlee-web `program` on `programFolder`, listening on a free
// port of loopback, and waits for its "serving http://127.0.0.1:PORT/" line:
// the port, or 0 when it did not start.
quint16 startWebServer(QProcess& web, const QString& program, const QString& programFolder);

// A member's browser without JavaScript: keeps the cookies it is given and
// the form token of the last page, and posts forms as a browser does.
class WebVisitor
{
public:
    explicit WebVisitor(quint16 port) : m_port(port) {}

    HttpReply get(const QString& pathAndQuery);
    using Fields = QList<QPair<QString, QString>>;
    // Adds the form token the last page carried, unless `csrf` says otherwise.
    HttpReply post(const QString& path, const Fields& fields,
                   const std::optional<QByteArray>& csrf = std::nullopt);
    // The bytes post() sends, for sending them some other way.
    QByteArray postRequest(const QString& path, const Fields& fields,
                           const std::optional<QByteArray>& csrf = std::nullopt) const;
    // Opens the sign-in page and signs in; the reply of the sign-in.
    HttpReply signIn(qint16 member, const QString& password);

    // The session cookie; empty before signing in.
    QByteArray cookie() const { return m_cookies.value("brindlee_session"); }
    QByteArray csrf() const { return m_csrf; }
    void setCookie(const QByteArray& cookie) { m_cookies.insert("brindlee_session", cookie); }
    QMap<QByteArray, QByteArray> cookies() const { return m_cookies; }
    QByteArray extraHeaders; // sent with every request ("Name: value\r\n" lines)

private:
    HttpReply send(const QByteArray& request);
    QByteArray cookieLine() const;
    quint16 m_port;
    QMap<QByteArray, QByteArray> m_cookies;
    QByteArray m_csrf;
};

// The form fields of a booking.
WebVisitor::Fields bookingFields(int course, const QString& date, const QString& time, int players, int carts,
                                 const QStringList& names = {});

// The club the web tests book in: the ClubFixture's members and courses,
// bookable from today to a week ahead, the ladies (class 1) restricted from
// 08:00 to 09:00 every day on the first course, and web passwords for
// PALMER, SORENSTAM and NICKLAUS (kPassword).
namespace WebClub {
inline const QString kPassword = QStringLiteral("fairway-2024");
void prepare(ClubFixture& club);
void givePasswords(FileSet& files);
} // namespace WebClub
