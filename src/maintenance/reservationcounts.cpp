/*
 * Recounts active tee-time bookings by member code across both courses, and rewrites each member's
 * reservations-made count to match, under the member file's lock.
 */
#include "maintenance/reservationcounts.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "data/recordcodec.h"
#include "data/records.h"

namespace ReservationCounts {

Active activeBookings(FileSet& files)
{
    Active active;
    for (int course : {1, 2}) {
        const RecordFile& file = files.teeFile(course);
        qint64 count = 0;
        if ((active.error = file.recordCount(count)))
            return active;
        QByteArray all;
        // An empty file skips the read; records are numbered from 1.
        if (count > 0 && (active.error = file.readRange(1, count, all)))
            return active;
        // The loop stops at the last whole record.
        for (qint64 at = 0; at + TeeTimeRecord::kLength <= all.size(); at += TeeTimeRecord::kLength) {
            const char* record = all.constData() + at;
            if (!TeeTimeRecord::isCancelled(record))
                ++active.ofCode[RecordCodec::getI16(record)];
        }
    }
    return active;
}

Repair repair(FileSet& files)
{
    Repair repaired;
    // Members are refreshed before the lock is taken, and each record is read again under it.
    if ((repaired.error = files.refreshMembers()))
        return repaired;
    RecordFile::Lock lock(files.memberFile());
    if ((repaired.error = lock.error()))
        return repaired;
    const Active active = activeBookings(files);
    if ((repaired.error = active.error))
        return repaired;
    qint64 count = 0;
    if ((repaired.error = files.memberFile().recordCount(count)))
        return repaired;
    const qint16 guest = files.settings().guestNumber;
    for (qint32 number = 1; number <= count; ++number) {
        MemberRecord member;
        if ((repaired.error = files.readMember(number, member)))
            return repaired;
        // Records with no code (zero or below) and the guest number are left as they are.
        if (member.memberCode <= 0 || member.memberCode == guest)
            continue;
        // Clamped to the field's range: 40000 bookings store 32767.
        const qint16 now = static_cast<qint16>(std::min(active.ofCode.value(member.memberCode), 32767));
        if (member.reservationsMade == now)
            continue;
        repaired.changes.append(
            {member.memberCode, trimBlanks(member.lastName), member.reservationsMade, now});
        member.reservationsMade = now;
        // A failed write stops the repair; earlier changes stay written and are listed.
        if ((repaired.error = files.rewriteMember(number, member)))
            return repaired;
    }
    return repaired;
}

} // namespace ReservationCounts
