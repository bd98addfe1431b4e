#include "maintenance/purge.h"

#include "data/conventions.h"
#include "data/filereplacement.h"
#include "data/fileset.h"
#include "data/recordcodec.h"
#include "data/records.h"

#include <QDir>
#include <QFileInfo>

namespace Purge {

namespace {

// One course's file of the kind, replaced by its records from `firstDay` on.
FileError purgeFile(const QString& path, int recordLength, int dayOffset, qint32 firstDay, qint64& kept,
                    qint64& removed)
{
    FileReplacement replacement(path);
    if (const FileError error = replacement.lock())
        return error;
    QByteArray old;
    if (const FileError error = replacement.readCurrent(old))
        return error;
    QByteArray survivors;
    survivors.reserve(old.size());
    const qint64 records = old.size() / recordLength;
    kept = 0;
    for (qint64 i = 0; i < records; ++i) {
        const char* record = old.constData() + i * recordLength;
        // An undated record (day 0) is below every first day: it goes.
        if (RecordCodec::getI32(record + dayOffset) >= firstDay) {
            survivors.append(record, recordLength);
            ++kept;
        }
    }
    removed = records - kept;
    return replacement.commit(survivors, backupPathOf(path));
}

} // namespace

QString question(PastRecords kind)
{
    return QStringLiteral("This Deletes ") + (kind == PastRecords::TeeTimes
                                                  ? QStringLiteral("Tee-Times Older Than -7 Days!")
                                                  : QStringLiteral("Reserved Times Older Than -7 Days!"));
}

qint32 firstSurvivingDay(const QDate& today)
{
    const QDate first = today.addDays(-6);
    return makeDayNumber(first.year(), first.month(), first.day());
}

QString backupPathOf(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".bak"));
}

Outcome purgePastRecords(FileSet& files, PastRecords kind, const QDate& today)
{
    Outcome outcome;
    const qint32 firstDay = firstSurvivingDay(today);
    for (int course : {1, 2}) {
        const std::size_t slot = course == 2 ? 1 : 0;
        const bool tee = kind == PastRecords::TeeTimes;
        const QString path =
            files.dataFilePath(tee ? FileSet::teeFileName(course) : FileSet::restrictionFileName(course));
        if (const FileError error = purgeFile(path, tee ? TeeTimeRecord::kLength : RestrictionRecord::kLength,
                                              tee ? TeeTimeRecord::kDayOffset : RestrictionRecord::kDayOffset,
                                              firstDay, outcome.kept[slot], outcome.removed[slot])) {
            outcome.failures.push_back(error);
            outcome.kept[slot] = 0;
            outcome.removed[slot] = 0;
        }
        // Record numbers changed: the index is built from the file now under the name.
        const FileError followed =
            tee ? files.buildTeeIndex(course) : files.restrictionFile(course).followReplacement();
        if (followed)
            outcome.failures.push_back(followed);
    }
    emit files.notices().filesReopened();
    return outcome;
}

} // namespace Purge
