// Helper process for the replaced-file test: one busy desk.
//
//   rushbooker FOLDER MILLISECONDS ID DAY DAYS GO
//
// Opens the club in FOLDER, waits until the file GO appears, then for
// MILLISECONDS saves guest
// bookings on course 1 at random minutes 07:00-07:59 of the DAYS days from DAY
// on, each under a name of its own ("P<ID>-<n>"). For every booking written
// it prints "booked NAME DAY TIME BEFORE AFTER", the monotonic clock in
// nanoseconds just before the save began and just after it returned; at the
// end "refused N" (times already taken) and "repeated N" (saves the program
// asked to repeat because the file had just been replaced). Any other failure
// ends it with exit code 1.
#include "data/fileset.h"
#include "teesheet/booking.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <ctime>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 7)
        return 2;
    FileSet files;
    if (files.openFileSet(args.at(1)))
        return 1;
    const qint64 limit = args.at(2).toLongLong() * 1000000;
    const int id = args.at(3).toInt();
    const qint32 firstDay = args.at(4).toInt();
    const int days = args.at(5).toInt();
    QRandomGenerator random(static_cast<quint32>(id) * 7919u);
    while (!QFile::exists(args.at(6)))
        QThread::usleep(200);
    int refused = 0;
    int repeated = 0;
    const qint64 start = monotonicNs();
    for (int n = 1; monotonicNs() - start < limit; ++n) {
        BookingRequest r;
        r.course = 1;
        r.day = firstDay + random.bounded(days);
        r.rowSelected = true;
        r.time = static_cast<qint16>(420 + random.bounded(60));
        r.players = 4;
        r.memberCode = files.settings().guestNumber;
        r.memberBoxCode = r.memberCode;
        const QString name = QStringLiteral("P%1-%2").arg(id).arg(n);
        r.guest[0] = name;
        const qint64 before = monotonicNs();
        const BookingAnswer a = saveReservation(files, r);
        const qint64 after = monotonicNs();
        if (a.written) {
            std::printf("booked %s %d %d %lld %lld\n", qPrintable(name), r.day, int(*r.time), before, after);
        } else if (a.message == u"Time Reserved!") {
            ++refused;
        } else if (a.message.contains(u"was replaced at another workstation")) {
            ++repeated;
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(a.message));
            return 1;
        }
    }
    std::printf("refused %d\nrepeated %d\n", refused, repeated);
    return 0;
}
