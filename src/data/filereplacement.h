#pragma once

#include "data/fileerror.h"
#include "data/recordfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

// A data file replaced as a whole (a purge, a member purge, a restore), so
// that a crash at any moment leaves its name with exactly the old bytes or
// exactly the new ones, never part of either and never no file at all:
//
//  1. the file's lock is taken, the same lock every record write takes, so no
//     workstation writes it between the reading and the replacing;
//  2. the new bytes are written under a temporary name in the same folder and
//     flushed to disk;
//  3. the old file is kept under the backup name (".bak"): a second name for
//     the same file where the file system has hard links, a flushed copy where
//     it has none, put in place of an older backup by a rename;
//  4. the new file is renamed over the name, and the folder flushed.
//
// The new file has exactly the modes of the file it replaces (or those the
// caller gives), so a file readable by its owner only stays so and a file
// the club's workstations share stays writable by their group, whatever the
// umask. A temporary file a killed replacement left beside the name is
// removed by the next replacement of that file, under its lock.
//
// Workstations that have the file open notice the new one before their next
// read or write: their lock, once they get it, moves to the file the name
// names (RecordFile), so nothing is written into the one put aside.
class FileReplacement
{
public:
    explicit FileReplacement(const QString& path);
    ~FileReplacement(); // lets go of the lock
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Takes the lock of the file the name names. A missing file is no error:
    // there is then nothing to lock, read or keep.
    [[nodiscard]] FileError lock();
    // The file's bytes as they stand under the lock (empty for a missing file).
    [[nodiscard]] FileError readCurrent(QByteArray& bytes) const;
    // Replaces the file with `bytes`, keeping the old one as `backupPath`
    // unless that is empty. Takes the lock first if lock() was not called.
    // When it fails before the rename, the file is as it was. The new file
    // takes `mode` where given, else the modes of the file it replaces.
    [[nodiscard]] FileError commit(const QByteArray& bytes, const QString& backupPath = QString(),
                                   std::optional<mode_t> mode = std::nullopt);

private:
    QString m_path;
    RecordFile m_current;
    std::optional<RecordFile::Lock> m_lock;
    bool m_locked = false;
    bool m_exists = false;
};

// One whole-file replacement: lock, replace, keep the old file as `backupPath`.
[[nodiscard]] FileError replaceFile(const QString& path, const QByteArray& bytes,
                                    const QString& backupPath = QString(),
                                    std::optional<mode_t> mode = std::nullopt);

// The temporary files replacements of `path` left where they were killed
// (`path` followed by ".new-"), as full paths.
QStringList leftoverFilesOf(const QString& path);
