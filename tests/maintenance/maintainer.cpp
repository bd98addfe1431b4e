// Helper process for the purge and restore tests: a workstation doing
// maintenance on a club folder.
//
//   maintainer purge FOLDER YYYY-MM-DD
//   maintainer restore FOLDER BACKUP
//       Opens the club, prints "ready", waits for a line on stdin, then
//       purges the past tee times as of the date, or restores the club from
//       BACKUP, and prints "done". The test kills it at a random moment.
//
//   maintainer purges FOLDER YYYY-MM-DD MILLISECONDS INTERVAL GO
//       Waits until the file GO appears, then purges the past tee times
//       every INTERVAL milliseconds for MILLISECONDS.
//
//   maintainer restore-at FOLDER BACKUP DELAY GO
//       Waits until the file GO appears and DELAY milliseconds more, then
//       restores the club from BACKUP once.
//
// The last two print "BEGAN ENDED" for each purge or restore, the monotonic
// clock in nanoseconds before it started and after it returned.
#include "data/fileset.h"
#include "maintenance/backup.h"
#include "maintenance/purge.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool purge(FileSet& files, const QDate& today)
{
    const Purge::Outcome outcome = Purge::purgePastRecords(files, Purge::PastRecords::TeeTimes, today);
    for (const FileError& failure : outcome.failures)
        std::fprintf(stderr, "%s: %s\n", qPrintable(failure.path), qPrintable(failure.message()));
    return outcome.failures.empty();
}

bool restore(FileSet& files, const QString& backup)
{
    const Backup::CopyOutcome outcome = Backup::copyFileSet(files, Backup::Direction::Restore, backup, {});
    if (outcome.stoppedBy)
        std::fprintf(stderr, "%s\n", qPrintable(outcome.stoppedBy->message()));
    return outcome.completed && !outcome.reopenError;
}

void waitFor(const QString& go)
{
    while (!QFile::exists(go))
        QThread::usleep(200);
}

void report(qint64 began)
{
    std::printf("%lld %lld\n", began, monotonicNs());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        return 2;
    const QString mode = args.at(1);
    FileSet files;
    if (const FileError error = files.openFileSet(args.at(2))) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    const QDate date = QDate::fromString(args.at(3), Qt::ISODate);

    if (mode == u"purge" || mode == u"restore") {
        std::printf("ready\n");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        if (!(mode == u"purge" ? purge(files, date) : restore(files, args.at(3))))
            return 1;
        std::printf("done\n");
        return 0;
    }
    if (mode == u"purges" && args.size() == 7) {
        const qint64 limit = args.at(4).toLongLong() * 1000000;
        waitFor(args.at(6));
        const qint64 start = monotonicNs();
        while (monotonicNs() - start < limit) {
            QThread::msleep(args.at(5).toULong());
            const qint64 began = monotonicNs();
            if (!purge(files, date))
                return 1;
            report(began);
        }
        return 0;
    }
    if (mode == u"restore-at" && args.size() == 6) {
        waitFor(args.at(5));
        QThread::msleep(args.at(4).toULong());
        const qint64 began = monotonicNs();
        if (!restore(files, args.at(3)))
            return 1;
        report(began);
        return 0;
    }
    return 2;
}
