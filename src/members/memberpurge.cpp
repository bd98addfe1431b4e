#include "members/memberpurge.h"

#include "data/conventions.h"
#include "data/filereplacement.h"
#include "data/fileset.h"
#include "data/recordcodec.h"
#include "data/records.h"
#include "maintenance/purge.h"

#include <QSet>

namespace MemberPurge {

namespace {

constexpr int kPurgeMarkOffset = 159;

bool isMarkedForPurge(const char* record)
{
    return record[kPurgeMarkOffset] == 'X';
}

// The code a list line shows before the names.
qint16 codeOf(const QString& line)
{
    return static_cast<qint16>(numericValue(line.trimmed().section(u' ', 0, 0)));
}

FileError clearPurgeMark(FileSet& files, qint32 recordNumber)
{
    RecordFile::Lock lock(files.memberFile());
    if (lock.error())
        return lock.error();
    MemberRecord member;
    if (const FileError error = files.readMember(recordNumber, member))
        return error;
    if (trimBlanks(member.purgeMark).isEmpty())
        return {};
    member.purgeMark = QStringLiteral(" ");
    return files.rewriteMember(recordNumber, member);
}

} // namespace

QString listLine(qint32 recordNumber, const MemberRecord& member)
{
    return u' ' + formatCount(member.memberCode, 4) + u' ' + trimTrailingBlanks(member.lastName) + u' ' +
           member.firstName.leftJustified(12, u' ', true) + QString(22, u' ') + u' ' +
           QString::number(recordNumber);
}

qint32 recordNumberOf(const QString& line)
{
    return numericValue(line.right(5));
}

Listing listMembers(FileSet& files)
{
    Listing listing;
    if (const FileError error = files.refreshMembers()) {
        listing.error = error;
        return listing;
    }
    for (const NameEntry& entry : files.nameIndex()) {
        MemberRecord member;
        if (const FileError error = files.readMember(entry.recordNumber, member)) {
            listing.error = error;
            return listing;
        }
        if (!trimBlanks(member.purgeMark).isEmpty()) {
            if (const FileError error = clearPurgeMark(files, entry.recordNumber)) {
                listing.error = error;
                return listing;
            }
        }
        if (member.memberCode > 0)
            listing.lines << listLine(entry.recordNumber, member);
    }
    return listing;
}

Outcome purgeMembers(FileSet& files, const QStringList& picked)
{
    Outcome outcome;
    const QString path = files.dataFilePath(FileSet::kMembersFile);
    {
        FileReplacement replacement(path);
        if ((outcome.error = replacement.lock()))
            return outcome;
        QByteArray old;
        if ((outcome.error = replacement.readCurrent(old)))
            return outcome;
        const qint64 records = old.size() / MemberRecord::kLength;
        const auto recordAt = [&old](qint64 number) {
            return old.constData() + (number - 1) * MemberRecord::kLength;
        };

        // Under the lock, each line's record must still hold the line's code.
        QSet<qint64> leaving;
        qint32 previous = 0;
        for (const QString& line : picked) {
            // A line whose number cannot be read stands for the line before it.
            const qint32 number = recordNumberOf(line) > 0 ? recordNumberOf(line) : previous;
            previous = number;
            if (number >= 1 && number <= records &&
                RecordCodec::getI16(recordAt(number) + MemberRecord::kCodeOffset) == codeOf(line))
                leaving.insert(number);
            else
                outcome.notPurged << line;
        }

        QByteArray kept;
        kept.reserve(old.size());
        for (qint64 number = 1; number <= records; ++number) {
            const char* record = recordAt(number);
            if (leaving.contains(number) || isMarkedForPurge(record) ||
                RecordCodec::getI16(record + MemberRecord::kCodeOffset) <= 0)
                continue;
            kept.append(record, MemberRecord::kLength);
        }
        outcome.kept = kept.size() / MemberRecord::kLength;
        outcome.removed = records - outcome.kept;
        if ((outcome.error = replacement.commit(kept, Purge::backupPathOf(path)))) {
            outcome.kept = 0;
            outcome.removed = 0;
        }
    }
    // Record numbers changed: the indexes are built from the file now under the name.
    if (const FileError error = files.buildMemberIndexes(); error && !outcome.error)
        outcome.error = error;
    emit files.notices().filesReopened();
    return outcome;
}

} // namespace MemberPurge
