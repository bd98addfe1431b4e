#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <signal.h>

// A helper program of the tests run as a real child process, which the test
// may kill at any moment. The child says "ready" once it has set itself up
// and waits for "go", so the test decides when the work starts.
class KillableChild
{
public:
    KillableChild(const QString& program, const QStringList& args)
    {
        m_process.start(QCoreApplication::applicationDirPath() + u'/' + program, args);
    }
    // Waits until the child is ready and lets it start.
    bool start()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(60000))
                return false;
        }
        if (m_process.readLine() != "ready\n")
            return false;
        m_process.write("go\n");
        return m_process.waitForBytesWritten(30000);
    }
    void kill() { ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL); }
    bool finished() { return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(60000); }
    bool succeeded() const
    {
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
};
