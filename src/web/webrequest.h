#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QUrl>

// A request as brindlee-web reads it, apart from any connection: the pages'
// answer depends on this alone (and on the files), so it can be given to the
// server without a socket.
struct WebRequest
{
    enum class Method { Get, Post, Other };
    Method method = Method::Get;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHostAddress peer; // the other end of the connection

    // Every value of the header `name` (any case), joined by ", " as one
    // header of a list; empty when none.
    QByteArray header(QByteArrayView name) const
    {
        QByteArray joined;
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (!joined.isEmpty())
                joined += ", ";
            joined += value;
        }
        return joined;
    }
};

struct WebReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = QByteArrayLiteral("text/html; charset=utf-8");
    QByteArray location;
    QList<QByteArray> cookies; // Set-Cookie values
    int retryAfterSeconds = 0; // 0: no Retry-After
};
