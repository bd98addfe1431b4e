/*
 * Counts, previews and carries out the removal of past-dated records from both courses' tee-time
 * or restricted-time files, and words the question and result for the operator. The preview and
 * the purge share firstSurvivingDay, so the question counts what the purge removes when both are
 * given the same today. purgeFile rewrites one file through FileReplacement, and purgePastRecords
 * then brings the file set's index or restriction file up to the new file and signals every screen
 * once. Course 1 always fills slot 0 of each two-slot array and course 2 slot 1.
 */
#include "maintenance/purge.h"

#include "data/conventions.h"
#include "data/filereplacement.h"
#include "data/fileset.h"
#include "data/recordcodec.h"
#include "data/records.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace Purge {

namespace {

// One course's file of the kind, replaced by its records from `firstDay` on.
FileError purgeFile(const QString& path, int recordLength, int dayOffset, qint32 firstDay, qint64& kept,
                    qint64& removed)
{
    FileReplacement replacement(path);
    // A failed lock returns before anything is read, so the file is left untouched and kept and
    // removed keep their values.
    if (const FileError error = replacement.lock())
        return error;
    QByteArray old;
    if (const FileError error = replacement.readCurrent(old))
        return error;
    QByteArray survivors;
    survivors.reserve(old.size());
    // Integer division counts whole records only.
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
    // kept and removed are set before the commit; when the commit fails, purgePastRecords sets
    // both back to zero.
    removed = records - kept;
    return replacement.commit(survivors, backupPathOf(path));
}

QString courseName(const FileSet& files, int course)
{
    // Course 2 takes courseName2 and any other number courseName1; a blank name gives, for
    // example, "course 2".
    const QString name =
        trimBlanks(course == 2 ? files.settings().courseName2 : files.settings().courseName1);
    return name.isEmpty() ? QStringLiteral("course %1").arg(course) : name;
}

QString fileOf(PastRecords kind, int course)
{
    // Only a file name, not a path: purgePastRecords resolves it with dataFilePath, and the texts
    // show it as it is.
    return kind == PastRecords::TeeTimes ? FileSet::teeFileName(course)
                                         : FileSet::restrictionFileName(course);
}

QString recordsWord(PastRecords kind, qint64 count)
{
    if (kind == PastRecords::TeeTimes)
        return count == 1 ? QStringLiteral("booking") : QStringLiteral("bookings");
    return count == 1 ? QStringLiteral("day of events") : QStringLiteral("days of events");
}

QString counted(qint64 count)
{
    // The English locale groups digits, so 12345 shows as "12,345".
    return QLocale(QLocale::English).toString(count);
}

} // namespace

Preview preview(FileSet& files, PastRecords kind, const QDate& today)
{
    Preview seen;
    // Tee times are counted from the refreshed booking index, restricted times by walking each
    // record of the file; the first error returns at once with the counts gathered so far.
    const qint32 firstDay = firstSurvivingDay(today);
    for (int course : {1, 2}) {
        const std::size_t slot = course == 2 ? 1 : 0;
        if (kind == PastRecords::TeeTimes) {
            if ((seen.error = files.refreshTeeIndex(course)))
                return seen;
            const TeeIndex& index = files.teeIndex(course);
            seen.records[slot] = qint64(index.size());
            seen.past[slot] = std::count_if(index.begin(), index.end(), [firstDay](const TeeEntry& entry) {
                return entry.day < firstDay;
            });
        } else {
            seen.error = files.forEachRestriction(course, [&](qint32, const RestrictionRecord& record) {
                ++seen.records[slot];
                if (record.day < firstDay)
                    ++seen.past[slot];
            });
            if (seen.error)
                return seen;
        }
    }
    return seen;
}

QString questionDetail(const FileSet& files, PastRecords kind, const QDate& today, const Preview& preview)
{
    // The same six days back as firstSurvivingDay, so the date named is the first one kept; it is
    // shown as a long date and as the text of its day number.
    const QDate first = today.addDays(-6);
    QString text = QStringLiteral("Everything dated before %1 (%2) is removed from both courses:")
                       .arg(QLocale(QLocale::English).toString(first, QStringLiteral("dddd, MMMM d, yyyy")),
                            dayNumberToDateText(makeDayNumber(first.year(), first.month(), first.day())));
    for (int course : {1, 2}) {
        const std::size_t slot = course == 2 ? 1 : 0;
        text +=
            QStringLiteral("\n%1: %2 of its %3 %4 (%5)")
                .arg(courseName(files, course), counted(preview.past[slot]), counted(preview.records[slot]),
                     recordsWord(kind, preview.records[slot]), fileOf(kind, course));
    }
    text += QStringLiteral(
                "\nThe files as they are now are kept as %1 and %2, in place of the copies kept there now.")
                .arg(QFileInfo(backupPathOf(fileOf(kind, 1))).fileName(),
                     QFileInfo(backupPathOf(fileOf(kind, 2))).fileName());
    return text;
}

QString outcomeText(const FileSet& files, PastRecords kind, const Outcome& outcome)
{
    QStringList lines;
    for (int course : {1, 2}) {
        const std::size_t slot = course == 2 ? 1 : 0;
        // A course whose file could not be replaced reports no counts, only that its file is
        // unchanged.
        if (!outcome.purged[slot]) {
            lines << QStringLiteral("%1: not purged, %2 stays as it was")
                         .arg(courseName(files, course), fileOf(kind, course));
            continue;
        }
        lines << QStringLiteral("%1: %2 %3 removed, %4 kept")
                     .arg(courseName(files, course), counted(outcome.removed[slot]),
                          recordsWord(kind, outcome.removed[slot]), counted(outcome.kept[slot]));
    }
    lines << QStringLiteral("The files as they were are kept as %1 and %2.")
                 .arg(QFileInfo(backupPathOf(fileOf(kind, 1))).fileName(),
                      QFileInfo(backupPathOf(fileOf(kind, 2))).fileName());
    return lines.join(u'\n');
}

QString question(PastRecords kind)
{
    return QStringLiteral("This Deletes ") + (kind == PastRecords::TeeTimes
                                                  ? QStringLiteral("Tee-Times Older Than -7 Days!")
                                                  : QStringLiteral("Reserved Times Older Than -7 Days!"));
}

qint32 firstSurvivingDay(const QDate& today)
{
    // Today and the six days before make seven kept days; on the 3rd, QDate's calendar arithmetic
    // gives a day late in the previous month, which is then encoded.
    const QDate first = today.addDays(-6);
    return makeDayNumber(first.year(), first.month(), first.day());
}

QString backupPathOf(const QString& path)
{
    const QFileInfo info(path);
    // completeBaseName drops only the last suffix, so "a.b.txt" becomes "a.b.bak", in the same
    // folder as the data file.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".bak"));
}

Outcome purgePastRecords(FileSet& files, PastRecords kind, const QDate& today)
{
    Outcome outcome;
    const qint32 firstDay = firstSurvivingDay(today);
    for (int course : {1, 2}) {
        const std::size_t slot = course == 2 ? 1 : 0;
        const bool tee = kind == PastRecords::TeeTimes;
        const QString path = files.dataFilePath(fileOf(kind, course));
        // The record length and day offset follow the kind, so each record's day is read from the
        // right place.
        if (const FileError error = purgeFile(path, tee ? TeeTimeRecord::kLength : RestrictionRecord::kLength,
                                              tee ? TeeTimeRecord::kDayOffset : RestrictionRecord::kDayOffset,
                                              firstDay, outcome.kept[slot], outcome.removed[slot])) {
            outcome.failures.push_back(error);
            outcome.kept[slot] = 0;
            outcome.removed[slot] = 0;
        } else {
            outcome.purged[slot] = true;
        }
        // Record numbers changed: the index is built from the file now under the name.
        const FileError followed =
            tee ? files.buildTeeIndex(course) : files.restrictionFile(course).followReplacement();
        if (followed)
            outcome.failures.push_back(followed);
    }
    // Emitted once, after both courses, even when some failed.
    emit files.notices().filesReopened();
    return outcome;
}

} // namespace Purge
