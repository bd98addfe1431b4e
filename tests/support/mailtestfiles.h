#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes a file a mail test sends or reads; the test cannot go on without it.
inline QString writeTestFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}
