/*
 * Builds the member list for the purge screen, checks the picked members for tee times they still
 * hold, and rewrites the member file without them. Each list line carries the member's code at its
 * front and the record number in its last five characters. purgeMembers reads both back under the
 * file's lock and removes a record only while it still holds that code. The usual order is
 * listMembers, then futureBookingsOf and the question texts for the picked lines, then
 * purgeMembers and outcomeText. purgeMembers rebuilds the member indexes and announces the
 * reopened files, so any list made earlier carries stale record numbers.
 */
#include "members/memberpurge.h"

#include "data/conventions.h"
#include "data/filereplacement.h"
#include "data/fileset.h"
#include "data/recordcodec.h"
#include "data/records.h"
#include "maintenance/purge.h"
#include "web/webpasswords.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace MemberPurge {

namespace {

// purgeMembers drops any record with an 'X' at this byte, whether it was picked or not.
constexpr int kPurgeMarkOffset = 159;

bool isMarkedForPurge(const char* record)
{
    return record[kPurgeMarkOffset] == 'X';
}

// The code a list line shows before the names.
qint16 codeOf(const QString& line)
{
    // The line is trimmed first because listLine leads with a blank, so the first blank-separated
    // field is the code.
    return static_cast<qint16>(numericValue(line.trimmed().section(u' ', 0, 0)));
}

// The record is read again under the lock, and it is rewritten only when its mark is not blank; a
// blank mark returns no error and writes nothing.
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

// Code and names of a list line, without the record number after them.
QString memberOfLine(const QString& line)
{
    // simplified() folds the padding between the names into single blanks, giving the operator a
    // compact "code last first" text.
    return line.left(line.size() - 5).simplified();
}

QString counted(qint64 count)
{
    // Uses the English locale, so 1234 becomes "1,234" whatever the system locale is.
    return QLocale(QLocale::English).toString(count);
}

// The lines named one per line, the first `shown` of them and a count of the rest.
QString namedLines(const QStringList& lines, int shown)
{
    // With 15 lines and `shown` 12, the result is 12 names followed by "and 3 more"; with 12 or
    // fewer lines there is no count line.
    QStringList named;
    for (const QString& line : lines.mid(0, shown))
        named << memberOfLine(line);
    if (lines.size() > shown)
        named << QStringLiteral("and %1 more").arg(counted(lines.size() - shown));
    return named.join(u'\n');
}

constexpr int kNamedInQuestion = 12;

} // namespace

FutureBookings futureBookingsOf(FileSet& files, const QStringList& picked, const QDate& today)
{
    FutureBookings found;
    // Maps each code to the index of its line; when a code is picked twice, insert keeps the later
    // line.
    QHash<qint16, qsizetype> pickedAt;
    for (qsizetype i = 0; i < picked.size(); ++i)
        pickedAt.insert(codeOf(picked.at(i)), i);
    // Keyed by picked index rather than by code, so the result can be given in picked order at the
    // end.
    QHash<qsizetype, HeldTeeTimes> held;
    const qint32 firstDay = makeDayNumber(today.year(), today.month(), today.day());
    for (int course : {1, 2}) {
        if ((found.error = files.refreshTeeIndex(course)))
            return found;
        const TeeIndex& index = files.teeIndex(course);
        // lower_bound relies on the tee index being sorted by day; it finds the first entry on or
        // after today.
        auto entry = std::lower_bound(index.begin(), index.end(), firstDay,
                                      [](const TeeEntry& e, qint32 day) { return e.day < day; });
        while (entry != index.end()) {
            const qint32 day = entry->day;
            FileSet::DayBookings bookings;
            if ((found.error =
                     files.readBookingsOfDay(course, day, bookings, FileSet::CancelledBookings::MarksOnly)))
                return found;
            for (const FileSet::DayBooking& booking : bookings.bookings) {
                const auto at = pickedAt.constFind(booking.booking.memberCode);
                // Cancelled bookings and other members' bookings are not counted.
                if (booking.booking.isCancelled() || at == pickedAt.cend())
                    continue;
                HeldTeeTimes& member = held[*at];
                member.line = picked.at(*at);
                member.member = memberOfLine(member.line);
                ++member.count;
                // One member's counts add up across both courses, and firstDay keeps the earliest
                // day found on either course.
                if (member.firstDay == 0 || day < member.firstDay)
                    member.firstDay = day;
            }
            // Several index entries can share a day, but that day's bookings have already been
            // read in full, so the loop skips to the next day.
            while (entry != index.end() && entry->day == day)
                ++entry;
        }
    }
    for (qsizetype i = 0; i < picked.size(); ++i) {
        if (held.contains(i))
            found.held << held.value(i);
    }
    return found;
}

QString heldTeeTimesText(const QList<HeldTeeTimes>& held)
{
    QStringList lines;
    for (const HeldTeeTimes& member : held)
        lines << QStringLiteral("%1: %2 tee %3 from %4")
                     .arg(member.member, counted(member.count),
                          member.count == 1 ? QStringLiteral("time") : QStringLiteral("times"),
                          dayNumberToDateText(member.firstDay));
    return lines.join(u'\n');
}

QString purgeQuestion(const QStringList& picked)
{
    return QStringLiteral("Purge %1 %2 from the member file?")
        .arg(counted(picked.size()),
             picked.size() == 1 ? QStringLiteral("member") : QStringLiteral("members"));
}

QString purgeQuestionDetail(const QStringList& picked)
{
    QString text;
    if (!picked.isEmpty())
        text = namedLines(picked, kNamedInQuestion) + u'\n';
    // Says the existing Players.bak is replaced, so the operator knows the earlier backup is lost.
    return text +
           QStringLiteral("Records without a member code go too. The member file as it is now is kept as "
                          "Players.bak, in place of the copy kept there now.");
}

QString outcomeText(const Outcome& outcome)
{
    return QStringLiteral(
               "%1 %2 removed; the member file holds %3. The file as it was is kept as Players.bak.")
        .arg(counted(outcome.removed),
             outcome.removed == 1 ? QStringLiteral("record") : QStringLiteral("records"),
             counted(outcome.kept));
}

QString listLine(qint32 recordNumber, const MemberRecord& member)
{
    // The 22 blanks after the 12-character first name keep the record number apart from the names,
    // and recordNumberOf reads it back from the last five characters.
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
    // Walks the name index, so the lines come out in name order.
    for (const NameEntry& entry : files.nameIndex()) {
        MemberRecord member;
        if (const FileError error = files.readMember(entry.recordNumber, member)) {
            listing.error = error;
            return listing;
        }
        // A mark left behind would make the next purge drop this member even if it is not picked.
        if (!trimBlanks(member.purgeMark).isEmpty()) {
            if (const FileError error = clearPurgeMark(files, entry.recordNumber)) {
                listing.error = error;
                return listing;
            }
        }
        // Members with a code of 0 or less are not listed, but purgeMembers removes them anyway.
        if (member.memberCode > 0)
            listing.lines << listLine(entry.recordNumber, member);
    }
    return listing;
}

Outcome purgeMembers(FileSet& files, const QStringList& picked)
{
    Outcome outcome;
    const QString path = files.dataFilePath(FileSet::kMembersFile);
    QList<qint16> leavingCodes;
    {
        FileReplacement replacement(path);
        if ((outcome.error = replacement.lock()))
            return outcome;
        QByteArray old;
        if ((outcome.error = replacement.readCurrent(old)))
            return outcome;
        // Integer division ignores a trailing partial record.
        const qint64 records = old.size() / MemberRecord::kLength;
        const auto recordAt = [&old](qint64 number) {
            // Record numbers start at 1, so record 1 begins at offset 0.
            return old.constData() + (number - 1) * MemberRecord::kLength;
        };

        // Under the lock, each line's record must still hold the line's code.
        QSet<qint64> leaving;
        qint32 previous = 0;
        for (const QString& line : picked) {
            // A line whose number cannot be read stands for the line before it.
            const qint32 number = recordNumberOf(line) > 0 ? recordNumberOf(line) : previous;
            previous = number;
            // leaving is a set, so two lines with the same record number remove it only once.
            if (number >= 1 && number <= records &&
                RecordCodec::getI16(recordAt(number) + MemberRecord::kCodeOffset) == codeOf(line))
                leaving.insert(number);
            else
                outcome.notPurged << line;
        }

        QByteArray kept;
        kept.reserve(old.size());
        QSet<qint16> staying;
        for (qint64 number = 1; number <= records; ++number) {
            const char* record = recordAt(number);
            const qint16 code = RecordCodec::getI16(record + MemberRecord::kCodeOffset);
            // Codes are gathered only from records that held a positive code.
            if (leaving.contains(number) || isMarkedForPurge(record) || code <= 0) {
                if (code > 0)
                    leavingCodes << code;
                continue;
            }
            kept.append(record, MemberRecord::kLength);
            staying.insert(code);
        }
        // A code a remaining record holds too keeps its password.
        leavingCodes.removeIf([&staying](qint16 code) { return staying.contains(code); });
        outcome.kept = kept.size() / MemberRecord::kLength;
        // The removed count includes records that had a purge mark or a code of 0 or less, not
        // only the picked ones.
        outcome.removed = records - outcome.kept;
        if ((outcome.error = replacement.commit(kept, Purge::backupPathOf(path)))) {
            outcome.kept = 0;
            outcome.removed = 0;
            // When the commit fails, nothing was removed, so no passwords are withdrawn and the
            // counts are zeroed.
            leavingCodes.clear();
        }
    }
    outcome.passwordsError = WebPasswords::forgetPasswords(files, leavingCodes);
    // Record numbers changed: the indexes are built from the file now under the name.
    if (const FileError error = files.buildMemberIndexes(); error && !outcome.error)
        outcome.error = error;
    emit files.notices().filesReopened();
    return outcome;
}

} // namespace MemberPurge
