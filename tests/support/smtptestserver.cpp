/*
 * Runs the Python SMTP test server as a child process in a temporary folder and reads its results
 * back from files there. start() launches it and waits for one JSON line on its output, naming
 * each server kind's port and the CA file; the test fails if the line never comes. Received
 * messages arrive as message-*.json files that takeMessages reads and deletes. takeEvents returns
 * only events.log lines not returned before. StatusLog collects a sender's statusUpdate signals.
 */
#include "support/smtptestserver.h"

#include "mail/smtpsender.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

SmtpTestServer::~SmtpTestServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The server ends when its input closes.
    m_process.closeWriteChannel();
    // Waits up to 5 s for a clean exit, then kills the process and waits again.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void SmtpTestServer::start()
{
    QVERIFY(m_folder.isValid());
    const QDir folder(m_folder.path());
    QVERIFY(folder.mkpath(QStringLiteral("out")) && folder.mkpath(QStringLiteral("certs")));
    // The server's stderr goes to the test's stderr, leaving stdout for the ready line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(BRINDLEE_SMTP_SERVER_SCRIPT), QStringLiteral("--out"),
                     folder.filePath(QStringLiteral("out")), QStringLiteral("--certs"),
                     folder.filePath(QStringLiteral("certs"))});
    QVERIFY2(m_process.waitForStarted(10000), qPrintable(m_process.errorString()));
    // Each wait lasts up to 30 s; the loop ends once a whole line is buffered.
    while (!m_process.canReadLine())
        QVERIFY2(m_process.waitForReadyRead(30000), "the SMTP test server did not come up");
    const QJsonObject ready = QJsonDocument::fromJson(m_process.readLine()).object();
    const QJsonObject ports = ready.value(QStringLiteral("ports")).toObject();
    for (auto it = ports.begin(); it != ports.end(); ++it)
        m_ports.insert(it.key(), it.value().toInt());
    m_caFile = ready.value(QStringLiteral("ca")).toString();
    // A missing kind reads as port 0, so this checks that the starttls server really came up.
    QVERIFY(m_ports.value(QStringLiteral("starttls")) > 0);
    QVERIFY(QFile::exists(m_caFile));
}

QString SmtpTestServer::address(const QString& kind) const
{
    return QStringLiteral("127.0.0.1:") + QString::number(m_ports.value(kind));
}

QList<QJsonObject> SmtpTestServer::takeMessages()
{
    QDir out(QDir(m_folder.path()).filePath(QStringLiteral("out")));
    QList<QJsonObject> messages;
    const QStringList names = out.entryList({QStringLiteral("message-*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile file(out.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        messages.append(QJsonDocument::fromJson(file.readAll()).object());
        // Deleting each file after it is read makes the next call return only newer messages. A
        // file that will not open is skipped and left in place.
        file.remove();
    }
    return messages;
}

QStringList SmtpTestServer::takeEvents()
{
    QFile file(QDir(m_folder.path()).filePath(QStringLiteral("out/events.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList all = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList fresh = all.mid(m_eventsRead);
    m_eventsRead = int(all.size());
    return fresh;
}

StatusLog::StatusLog(CMHTML& sender)
{
    // The sender is the connection's context, so the connection goes when the sender does. The log
    // must outlive every signal the sender emits.
    QObject::connect(&sender, &CMHTML::statusUpdate, &sender, [this](const QString& text, int type) {
        texts.append(text);
        types.append(type);
    });
}
