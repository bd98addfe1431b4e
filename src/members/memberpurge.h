#pragma once

#include "data/fileerror.h"

#include <QDate>
#include <QString>
#include <QStringList>

class FileSet;
struct MemberRecord;

// Removing members who have left the club from the member file in one batch.
//
// The operator picks members from a list of all of them; each line carries
// the member's code and record number. The purge replaces the member file as
// a whole (FileReplacement, under the file's lock), without the members
// picked and without records whose code is 0 or less, and keeps the previous
// file as "Players.bak". A picked line whose record no longer holds its code
// (the file changed at another workstation since the list was made) purges
// nobody: it is handed back in the outcome.
namespace MemberPurge {

inline const QString kNoRecords = QStringLiteral("No Records on File!");

// The list line of member record `recordNumber`: its code right-aligned in
// four places, the last name, the first name as stored (12 characters), then
// the record number, read back from the last five characters.
QString listLine(qint32 recordNumber, const MemberRecord& member);
// The record number a list line carries; 0 when it carries none.
qint32 recordNumberOf(const QString& line);

struct Listing
{
    // In name order; the members with a code above 0. Empty: none, and the
    // list shows kNoRecords.
    QStringList lines;
    FileError error;
};

// Lists every member in name order. A purge mark left by an interrupted
// purge is cleared in the file (under its lock, on a fresh read), so the
// next purge removes only the members picked then.
Listing listMembers(FileSet& files);

// The picked members who still hold tee times from today on: purged, they
// would leave those bookings on the sheet under a code no member has.
struct HeldTeeTimes
{
    QString line;   // the member's list line
    QString member; // code and names, as the operator reads them
    int count = 0;  // active bookings from today on, both courses
    qint32 firstDay = 0;
};
struct FutureBookings
{
    QList<HeldTeeTimes> held; // in the order picked
    FileError error;
};
FutureBookings futureBookingsOf(FileSet& files, const QStringList& picked, const QDate& today);
// The held tee times, a line each, for the operator.
QString heldTeeTimesText(const QList<HeldTeeTimes>& held);

// The question before a purge of `picked`, and what it says of them.
QString purgeQuestion(const QStringList& picked);
QString purgeQuestionDetail(const QStringList& picked);

struct Outcome
{
    qint64 kept = 0;
    qint64 removed = 0;
    QStringList notPurged; // picked lines whose member was not where the line said
    FileError error;       // the member file stayed as it was
    // The purged members' web passwords could not all be taken away.
    FileError passwordsError;
};

// Rewrites the member file without the members of `picked` (list lines) and
// without codes of 0 or less, keeps the old file as "Players.bak" and builds
// the member indexes from the new file; every open screen hears of it. The
// purged members' web passwords are taken away.
Outcome purgeMembers(FileSet& files, const QStringList& picked);

// What a purge did, for the operator.
QString outcomeText(const Outcome& outcome);

} // namespace MemberPurge
