#pragma once

#include "data/fileerror.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <vector>

class FileSet;

// Saving the club's files to a folder and restoring them from there.
//
// The data files are taken from and put into the data folder the file set
// uses, which is the shared folder a host directory names, and the settings
// file from and into this workstation's program folder: a backup of the
// program folder alone would hold stale or empty files while the club's data
// lives elsewhere.
//
// Every copy is a whole-file replacement (FileReplacement): written under a
// temporary name beside the file and renamed over it, so a crash leaves each
// file with its old or its new bytes, and a copy has the modes of the file it
// was made from (the settings, which may hold the mail password, stay
// readable by their owner only).
//
// A restore can never destroy the club. Before anything is replaced every
// file of the backup is read and checked to be a club file of its kind; a
// backup that fails is refused with the file and the reason, and nothing
// changes. The files it replaces are kept in a dated folder of the data
// folder, so a wrong restore can be undone. A mark in the club's folders
// says a restore is under way from its first file to its last: a restore that
// stopped part way is found by the next start, by `check` and by the backup
// screen, which offer to run it again.
namespace Backup {

// Where a club file lives at a workstation.
enum class Place { ProgramFolder, DataFolder };

struct ClubFile
{
    QString name;
    Place place = Place::DataFolder;
    // Every backup holds it: a backup without it is no backup and restores
    // nothing. The files backups took in later are restored where a backup
    // has them and left as they are where it has none.
    bool required = true;
};

// Every file a backup holds, in the order they are copied. This is the one
// list of them: the backup, the restore and their texts all read it.
const std::vector<ClubFile>& clubFiles();
// Their names, in the same order.
QStringList fileNames();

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
        NotAClubFile,      // a backup file is not what its name says
        Other,             // anything else: a full disk, a failing device
    };
    Condition condition = Condition::Other;
    QString fileName; // of the club's files
    FileError error;
    QString reason; // NotAClubFile: what is wrong with it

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
    // The files copied, where they were written.
    QStringList copied;
    // A restore: the folder keeping the files it replaced (empty before the
    // first was replaced).
    QString keptFolder;
    // Opening the files again afterwards failed.
    FileError reopenError;
};

// Asks whether to skip the file that failed and go on; false stops the copy.
using GoOnQuestion = std::function<bool(const CopyFailure&)>;

// Copies the club's files to (Save) or from (Restore) `folder`, closing the
// file set first and opening it again afterwards (its settings and data
// folder may be new after a restore); every open screen hears of it. A save
// offers to go on past a device that is not there; a restore never goes on
// past a failure, which leaves its mark for running it again.
CopyOutcome copyFileSet(FileSet& files, Direction direction, const QString& folder, const GoOnQuestion& goOn);

// The paths the files are copied from or to at this workstation.
QString workingPath(const FileSet& files, const QString& fileName);

// Whether `folder` is where the club's own files live (the program folder or
// the data folder): a copy there would copy each file onto itself and still
// end in "Done", leaving no backup at all.
bool isClubFolder(const FileSet& files, const QString& folder);

// What a restore from `folder` would put in place, for its question: the
// files the backup holds and when it was made (the newest of them).
struct BackupContents
{
    QStringList files;
    QDateTime made;
};
BackupContents contentsOf(const QString& folder);

// The modes for a folder the program makes to hold copies of the club's
// files: no more open than the most private of them, so a folder holding the
// mail password is not readable by others.
mode_t folderModeFor(const FileSet& files);

// A restore that began and did not end.
struct InterruptedRestore
{
    QString folder;     // restored from
    QString keptFolder; // where the files it replaced are kept
    QDateTime started;
};
// The mark a restore leaves while it runs, in the club's folders.
inline const QString kRestoreMark = QStringLiteral("Restore-underway.txt");
std::optional<InterruptedRestore> interruptedRestore(const QString& programDirectory,
                                                     const QString& dataDirectory);
std::optional<InterruptedRestore> interruptedRestore(const FileSet& files);

} // namespace Backup
