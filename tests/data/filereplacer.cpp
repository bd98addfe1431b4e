// Helper process for the whole-file replacement tests.
//
//   filereplacer once PATH BACKUP SIZE BYTE [no-links]
//       Prints "ready", waits for a line on stdin, then replaces PATH with
//       SIZE bytes of BYTE (a number), keeping the old file as BACKUP, and
//       prints "done". The test kills it at a random moment in between.
//
//   filereplacer attack PATH MILLISECONDS INTERVAL locked|unlocked GO
//       Waits until the file GO appears, then every INTERVAL milliseconds
//       renames a copy of PATH over it, for MILLISECONDS: "locked" through
//       the program's replacement, under the file's lock, as a purge or a
//       restore does; "unlocked" by reading the file and renaming a copy
//       over it without any lock, as a copy made by hand would be. For every
//       replacement it prints "replaced COPIED RENAMED": the monotonic clock
//       in nanoseconds when it began reading the file it copied, and when the
//       copy stood under the name.
#include "data/filereplacement.h"
#include "data/recordfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int once(const QStringList& args)
{
    if (args.size() >= 7 && args.at(6) == u"no-links")
        RecordFile::faults().noHardLinks = true;
    const QByteArray bytes(args.at(4).toLongLong(), static_cast<char>(args.at(5).toInt()));
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    if (const FileError error = replaceFile(args.at(2), bytes, args.at(3))) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    std::printf("done\n");
    return 0;
}

// A copy of the file renamed over it, with no lock taken.
bool replaceUnlocked(const QString& path)
{
    QFile current(path);
    if (!current.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = current.readAll();
    const QString copy = path + QStringLiteral(".copy");
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
        !out.flush())
        return false;
    out.close();
    return ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0;
}

int attack(const QStringList& args)
{
    const QString path = args.at(2);
    const qint64 limit = args.at(3).toLongLong() * 1000000;
    const int interval = args.at(4).toInt();
    const bool locked = args.at(5) == u"locked";
    while (!QFile::exists(args.at(6)))
        QThread::usleep(200);
    const qint64 start = monotonicNs();
    while (monotonicNs() - start < limit) {
        QThread::msleep(static_cast<unsigned long>(interval));
        qint64 copied = 0;
        if (locked) {
            FileReplacement replacement(path);
            QByteArray bytes;
            if (replacement.lock() || (copied = monotonicNs(), replacement.readCurrent(bytes)) ||
                replacement.commit(bytes))
                return 1;
        } else {
            copied = monotonicNs();
            if (!replaceUnlocked(path))
                return 1;
        }
        std::printf("replaced %lld %lld\n", copied, monotonicNs());
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 6 && args.at(1) == u"once")
        return once(args);
    if (args.size() == 7 && args.at(1) == u"attack")
        return attack(args);
    std::fprintf(stderr, "usage: filereplacer once|attack ...\n");
    return 2;
}
