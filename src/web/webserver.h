#pragma once

#include "web/homebooking.h"
#include "web/websessions.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QSslConfiguration>
#include <optional>

class FileSet;
class QTcpServer;

// brindlee-web's server: the members' pages over the club's files, as one
// more workstation. Requests are answered one at a time on the thread that
// owns the file set, so the files see a workstation like any other.
class WebServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    // A request (line, headers and body) larger than this is refused.
    static constexpr qint64 kMaxRequestBytes = 16 * 1024;
    static inline const QByteArray kSessionCookie = QByteArrayLiteral("brindlee_session");

    WebServer(FileSet& files, WebSessions::Clock clock, QObject* parent = nullptr);
    ~WebServer() override;

    // Listens on `address`; with `tls` it speaks HTTPS. Empty when listening,
    // otherwise why not.
    QString start(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls);
    quint16 port() const { return m_port; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Reply;
    struct Visitor;
    Reply route(const QHttpServerRequest& request, QTcpSocket* socket);
    Reply signInPage(Visitor& visitor, int status, const QString& message);
    Reply signIn(Visitor& visitor);
    Reply signOut(Visitor& visitor);
    Reply daysPage(Visitor& visitor);
    Reply sheetPage(Visitor& visitor, const QUrlQuery& query);
    Reply minePage(Visitor& visitor, const QString& message);
    Reply book(Visitor& visitor, bool changing);
    Reply cancel(Visitor& visitor);
    // The reply to a booking, change or cancellation that was done, not
    // found or failed; none for a refusal, which each answers its own way.
    std::optional<Reply> settledReply(Visitor& visitor, const HomeBooking::Answer& answer);
    Reply changePassword(Visitor& visitor);
    Reply errorPage(Visitor& visitor, int status, const QString& title, const QString& text);
    void frameFor(Visitor& visitor);
    void write(const QHttpServerRequest& request, QTcpSocket* socket, const Reply& reply);

    FileSet& m_files;
    WebSessions m_sessions;
    QTcpServer* m_server = nullptr;
    bool m_https = false;
    quint16 m_port = 0;
};
