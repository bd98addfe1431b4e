#pragma once

#include "data/fileerror.h"

#include <QHash>
#include <QList>
#include <QString>

class FileSet;

// Each member's reservations made is kept by the bookings as they are made
// and cancelled: one count more per booking, one less per cancellation. A
// desk killed between writing a booking and counting it leaves the count one
// short. Purges of past tee times and the clearing of the statistics make the
// counts differ from the bookings on file by design; `check` notes every
// difference, and the repair below sets the counts to the bookings on file.
namespace ReservationCounts {

// The active bookings of both courses' files, by member code.
struct Active
{
    QHash<qint16, int> ofCode;
    FileError error;
};
Active activeBookings(FileSet& files);

struct Change
{
    qint16 memberCode = 0;
    QString name;
    qint16 was = 0;
    qint16 now = 0;
};
struct Repair
{
    QList<Change> changes;
    FileError error; // the changes before it were written
};
// Sets every member's reservations made to the active bookings the files
// hold under the member's code, under the member file's lock on a fresh read
// of each record; the guest entry keeps its count. A desk that books while
// it runs may be counted once more than it should: run it when no desk books.
Repair repair(FileSet& files);

} // namespace ReservationCounts
