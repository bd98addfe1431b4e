// Helper process for the re-timing race: two desks on one random-order day.
//
//   retimeracer build FOLDER DAY
//       Builds the sheet of course 1 for DAY, which re-times the day. Once it
//       has read the day's bookings it prints "read" and stalls until a line
//       comes on stdin, as on a slow disk; then it finishes and prints
//       "re-timed N".
//   retimeracer book FOLDER DAY TIME
//       Prints "ready", then saves a guest booking at TIME (minutes) of DAY on
//       course 1 and prints "written" or the refusal.
#include "data/fileset.h"
#include "teesheet/booking.h"
#include "teesheet/sheet.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        return 2;
    FileSet files;
    if (files.openFileSet(args.at(2)))
        return 1;
    const qint32 day = args.at(3).toInt();
    if (args.at(1) == u"build") {
        bool stalled = false;
        RecordFile::faults().stallAfterRunsRead = [&stalled] {
            if (stalled)
                return;
            stalled = true;
            std::printf("read\n");
            std::fflush(stdout);
            std::string line;
            std::getline(std::cin, line);
        };
        const TeeSheet sheet =
            buildTeeSheet(files, 1, day, {EntryMode::Operator, files.settings().guestNumber});
        if (sheet.error)
            return 1;
        std::printf("re-timed %d\n", sheet.retimedRecords);
        return 0;
    }
    if (args.at(1) == u"book" && args.size() == 5) {
        BookingRequest r;
        r.course = 1;
        r.day = day;
        r.rowSelected = true;
        r.time = static_cast<qint16>(args.at(4).toInt());
        r.players = 4;
        r.memberCode = files.settings().guestNumber;
        r.memberBoxCode = r.memberCode;
        r.guest[0] = QStringLiteral("LATECOMER");
        std::printf("ready\n");
        std::fflush(stdout);
        const BookingAnswer a = saveReservation(files, r);
        std::printf("%s\n", a.written ? "written" : qPrintable(a.message));
        return 0;
    }
    return 2;
}
