#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The real SMTP server of the tests that send mail (smtpserver.py under Debian's
// Python with aiosmtpd), listening on free loopback ports, one per kind of
// server, with a throwaway certificate authority.
class SmtpTestServer
{
public:
    // The user and password its AUTH accepts.
    static inline const QString kUser = QStringLiteral("clubuser");
    static inline const QString kPassword = QStringLiteral("Tee-Time 4 all!");

    SmtpTestServer() = default;
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    // Starts the server; fails the calling test when it does not come up.
    void start();
    // "127.0.0.1:PORT" of one kind: plain, starttls, tls, refuse, close, silent.
    QString address(const QString& kind) const;
    QString caFile() const { return m_caFile; }

    // The messages taken since the last call, oldest first, as the server's
    // email package parsed them.
    QList<QJsonObject> takeMessages();
    // The events logged since the last call ("starttls AUTH PLAIN accepted encrypted", ...).
    QStringList takeEvents();

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QMap<QString, int> m_ports;
    QString m_caFile;
    int m_eventsRead = 0;
};

class CMHTML;

// Everything a sender reported, in order.
struct StatusLog
{
    explicit StatusLog(CMHTML& sender);
    QStringList texts;
    QList<int> types;
    QString last() const { return texts.value(texts.size() - 1); }
};
