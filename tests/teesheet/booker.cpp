// Helper process for the shared-folder booking test: opens the club in FOLDER,
// waits until the file GO appears, then saves ROUNDS bookings at 07:00, 07:08,
// ... of DAY as a guest booking, printing "written" or the refusal of each.
#include "data/conventions.h"
#include "data/fileset.h"
#include "teesheet/booking.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5)
        return 2;
    FileSet files;
    if (files.openFileSet(args.at(1)))
        return 1;
    const qint32 day = args.at(2).toInt();
    const int rounds = args.at(3).toInt();
    while (!QFile::exists(args.at(4)))
        QThread::usleep(200);
    for (int i = 0; i < rounds; ++i) {
        BookingRequest r;
        r.course = 1;
        r.day = day;
        r.rowSelected = true;
        r.time = static_cast<qint16>(420 + 8 * i);
        r.players = 4;
        r.memberCode = files.settings().guestNumber;
        r.memberBoxCode = r.memberCode;
        r.guest[0] = QStringLiteral("RACER %1").arg(QCoreApplication::applicationPid());
        const BookingAnswer a = saveReservation(files, r);
        std::printf("%s\n", a.written ? "written" : qPrintable(a.message));
        std::fflush(stdout);
    }
    return 0;
}
