// Helper process for the shared-folder event test: opens the club in FOLDER,
// waits until the file GO appears, then books ROUNDS tournaments on each of
// DATES consecutive days from day number FIRST on course 1, as the
// Tournaments tab does: the date's events are read into the grid, one event
// is accepted into the first free row, a moment passes (another workstation
// may save the same date meanwhile), and the grid is saved. Prints "saved",
// "full" or the file error of each save.
#include "data/conventions.h"
#include "data/fileset.h"
#include "restrictions/tournaments.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 7)
        return 2;
    FileSet files;
    if (files.openFileSet(args.at(1)))
        return 1;
    const qint32 first = args.at(2).toInt();
    const int dates = args.at(3).toInt();
    const int rounds = args.at(4).toInt();
    const QString tag = args.at(5);
    while (!QFile::exists(args.at(6)))
        QThread::usleep(200);
    for (int round = 0; round < rounds; ++round) {
        for (int date = 0; date < dates; ++date) {
            const QDate calendarDay = dayNumberToDate(first).addDays(date);
            const qint32 day = makeDayNumber(calendarDay.year(), calendarDay.month(), calendarDay.day());
            std::optional<FileSet::RestrictionOfDay> found;
            if (const FileError error = files.findRestrictionOfDay(1, day, found)) {
                std::printf("%s\n", qPrintable(error.message()));
                continue;
            }
            EventGrid grid = eventGridOf(found ? std::optional(found->record) : std::nullopt);
            for (EventGridRow& row : grid) {
                if (row.cells.isFree()) {
                    row.cells = {QString::number(700 + 100 * round), QString::number(745 + 100 * round),
                                 tag + QString::number(round), QStringLiteral("4"), QStringLiteral("1")};
                    row.accepted = true;
                    break;
                }
            }
            QThread::usleep(QRandomGenerator::global()->bounded(3000));
            const EventsSaveResult saved = saveTournaments(files, 1, day, grid);
            std::printf("%s\n", saved.error  ? qPrintable(saved.error.message())
                                : saved.full ? "full"
                                             : "saved");
            std::fflush(stdout);
        }
    }
    return 0;
}
