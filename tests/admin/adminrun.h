#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

// brindlee-admin as a script runs it, and the club folders it runs on.

struct AdminRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool in `workingDirectory` (the test's own when empty) as a script
// on a server runs it: no display, no platform chosen.
inline AdminRun runAdmin(const QStringList& args, const QString& workingDirectory = QString())
{
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    p.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        p.setWorkingDirectory(workingDirectory);
    p.start(QStringLiteral(BRINDLEE_ADMIN_PATH), args);
    if (!p.waitForFinished(90000))
        qFatal("brindlee-admin %s did not finish", qPrintable(args.join(u' ')));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

inline QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file of a folder with its bytes: what a command must leave as it was.
inline QMap<QString, QByteArray> folderContents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, contentsOf(dir.filePath(name)));
    return files;
}

// A copy of a club of tests/fixtures ("sheetclub") in `folder`.
inline void copyFixtureClub(const QString& club, const QString& folder)
{
    const QDir fixture(QStringLiteral(BRINDLEE_FIXTURES_DIR "/") + club);
    const QStringList names = fixture.entryList(QDir::Files);
    if (names.isEmpty())
        qFatal("no fixture club %s", qPrintable(club));
    for (const QString& name : names) {
        if (!QFile::copy(fixture.filePath(name), QDir(folder).filePath(name)))
            qFatal("cannot copy %s", qPrintable(name));
    }
}

// The text of a file of tests/fixtures ("sheetclub-expected/course1-operator.txt").
inline QString fixtureText(const QString& name)
{
    QFile file(QStringLiteral(BRINDLEE_FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}
