#pragma once

#include "data/fileerror.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

class FileSet;

// Removing the records of past dates from the booking files or the
// restricted-time files of both courses, keeping the previous files as
// ".bak" copies.
//
// A record survives when its date is one of the last seven calendar days
// (today and the six before it) or later. The days are counted on the
// calendar: on the encoded day numbers a week back from the 3rd would keep
// the last days of the month before only by the accident of the numbering.
//
// Each file is replaced under its lock (FileReplacement): a booking another
// workstation makes meanwhile waits for the lock and then goes into the new
// file. A crash leaves each file whole, old or new; a file that cannot be
// replaced stays as it was and is named in the outcome.
namespace Purge {

enum class PastRecords { TeeTimes, RestrictedTimes };

// The question before a purge: "This Deletes Tee-Times Older Than -7 Days!".
QString question(PastRecords kind);

// The first date that survives a purge made on `today`, as a day number.
qint32 firstSurvivingDay(const QDate& today);

// What a purge made now would remove, course by course, as the files stand
// (the booking indexes for tee times, the files for restricted times).
struct Preview
{
    std::array<qint64, 2> records{}; // of each course's file
    std::array<qint64, 2> past{};    // of them, dated before the first surviving day
    FileError error;
};
Preview preview(FileSet& files, PastRecords kind, const QDate& today);

// What the question adds to its specified words: the first date kept, both
// courses by name with what each loses, and the ".bak" files.
QString questionDetail(const FileSet& files, PastRecords kind, const QDate& today, const Preview& preview);

struct Outcome
{
    std::array<qint64, 2> kept{};    // records of each course's new file
    std::array<qint64, 2> removed{}; // records left only in the ".bak"
    std::array<bool, 2> purged{};    // the course's file was replaced
    // The files that stayed as they were, and why.
    std::vector<FileError> failures;
};

// Purges both courses' files of `kind`, course 1 first, and brings the file
// set up to the new files (the booking indexes are built again); every open
// screen hears of it.
Outcome purgePastRecords(FileSet& files, PastRecords kind, const QDate& today);

// What a purge did, course by course, for the operator.
QString outcomeText(const FileSet& files, PastRecords kind, const Outcome& outcome);

// The ".bak" name of a data file: "Ttime1.txt" -> "Ttime1.bak".
QString backupPathOf(const QString& path);

} // namespace Purge
