#pragma once

#include "data/fileerror.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class FileSet;

// Saving the club's files to a folder and restoring them from there.
//
// The six files are copied in one order (members, settings, then each
// course's bookings and restricted times). The data files are taken from and
// put into the data folder the file set uses, which is the shared folder a
// host directory names, and the settings file from and into this
// workstation's program folder: a backup of the program folder alone would
// hold stale or empty files while the club's data lives elsewhere.
//
// Every copy is a whole-file replacement (FileReplacement): written under a
// temporary name beside the file and renamed over it, so a crash leaves each
// file with its old or its new bytes. A restore first checks that the backup
// holds all six files and changes nothing otherwise: a restore never leaves
// a mix of the backup and the files it was to replace.
namespace Backup {

// The files a backup holds, in the order they are copied.
const QStringList& fileNames();

enum class Direction { Save, Restore };

// Why one file could not be copied, as the operator is told.
struct CopyFailure
{
    enum class Condition {
        NoFile,            // a file to copy does not exist
        DeviceUnavailable, // the device is gone
        DiskNotReady,      // no medium in the drive
        FileInUse,         // access refused, or the file held elsewhere
        PathNotFound,      // the folder does not exist (any more)
        Other,             // anything else: a full disk, a failing device
    };
    Condition condition = Condition::Other;
    QString fileName; // of the six
    FileError error;

    QString message() const;
    // Whether the operator may skip the file and go on (OK, Cancel).
    bool offersToGoOn() const;
};

struct CopyOutcome
{
    // Every file was copied, or skipped where the operator chose to go on.
    bool completed = false;
    // The failure the copy stopped at.
    std::optional<CopyFailure> stoppedBy;
    // The operator was asked about it and chose to stop: it was shown already.
    bool declinedToGoOn = false;
    QStringList skipped;
    // Opening the files again afterwards failed.
    FileError reopenError;
};

// Asks whether to skip the file that failed and go on; false stops the copy.
using GoOnQuestion = std::function<bool(const CopyFailure&)>;

// Copies the six files to (Save) or from (Restore) `folder`, closing the file
// set first and opening it again afterwards (its settings and data folder
// may be new after a restore); every open screen hears of it.
CopyOutcome copyFileSet(FileSet& files, Direction direction, const QString& folder, const GoOnQuestion& goOn);

// The paths the six files are copied from or to at this workstation.
QString workingPath(const FileSet& files, const QString& fileName);

// Whether `folder` is where the club's own files live (the program folder or
// the data folder): a copy there would copy each file onto itself and still
// end in "Done", leaving no backup at all.
bool isClubFolder(const FileSet& files, const QString& folder);

} // namespace Backup
