#include "maintenance/backup.h"

#include "data/filereplacement.h"
#include "data/fileset.h"
#include "data/showntext.h"
#include "data/systemcalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace Backup {

namespace {

using Condition = CopyFailure::Condition;

// A backup folder may be a medium that cannot be written (a disc): it is read
// without opening it for writing or locking it.
FileError readWholeFile(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    const int fd = SystemCalls::openFile(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FileError::fromErrno(errno, path);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = SystemCalls::readAt(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (got < 0) {
            const int err = errno;
            SystemCalls::closeFile(fd);
            return FileError::fromErrno(err, path);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    SystemCalls::closeFile(fd);
    return {};
}

// The working file, read under its lock so that no record is caught half
// written by another workstation.
FileError readWorkingFile(const QString& path, QByteArray& bytes)
{
    FileReplacement current(path);
    if (const FileError error = current.lock())
        return error;
    return current.readCurrent(bytes);
}

Condition conditionOf(const FileError& error)
{
    if (error.kind == FileError::Kind::LockFailed)
        return Condition::FileInUse;
    switch (error.systemError) {
    case ENOENT:
    case ENOTDIR:
        return Condition::PathNotFound;
    case ENXIO:
    case ENODEV:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
        return Condition::DeviceUnavailable;
    case ENOMEDIUM:
    case EAGAIN:
        return Condition::DiskNotReady;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
        return Condition::FileInUse;
    default:
        return Condition::Other;
    }
}

bool isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

// Copies one file, replacing the target whole.
std::optional<CopyFailure> copyOne(const QString& name, const QString& from, const QString& to,
                                   bool fromWorking)
{
    if (!isFile(from))
        return CopyFailure{Condition::NoFile, name, FileError::fromErrno(ENOENT, from)};
    if (!QFileInfo(QFileInfo(to).absolutePath()).isDir())
        return CopyFailure{Condition::PathNotFound, name, FileError::fromErrno(ENOENT, to)};
    QByteArray bytes;
    if (const FileError error = fromWorking ? readWorkingFile(from, bytes) : readWholeFile(from, bytes))
        return CopyFailure{error.systemError == ENOENT ? Condition::NoFile : conditionOf(error), name, error};
    if (const FileError error = replaceFile(to, bytes))
        return CopyFailure{conditionOf(error), name, error};
    return std::nullopt;
}

} // namespace

const QStringList& fileNames()
{
    static const QStringList names = {FileSet::kMembersFile,   FileSet::kSettingsFile,
                                      FileSet::teeFileName(1), FileSet::restrictionFileName(1),
                                      FileSet::teeFileName(2), FileSet::restrictionFileName(2)};
    return names;
}

QString workingPath(const FileSet& files, const QString& fileName)
{
    if (fileName == FileSet::kSettingsFile)
        return QDir(files.programDirectory()).filePath(fileName);
    return files.dataFilePath(fileName);
}

bool isClubFolder(const FileSet& files, const QString& folder)
{
    const QString target = QFileInfo(folder).canonicalFilePath();
    if (target.isEmpty())
        return false;
    for (const QString& club : {files.programDirectory(), files.dataFilePath(QString())}) {
        if (QFileInfo(club).canonicalFilePath() == target)
            return true;
    }
    return false;
}

QString CopyFailure::message() const
{
    switch (condition) {
    case Condition::NoFile:
        return QStringLiteral("No File to Copy");
    case Condition::DeviceUnavailable:
        return QStringLiteral("Device Unavailable! Continue? ");
    case Condition::DiskNotReady:
        return QStringLiteral("Disk Not Ready! Continue?");
    case Condition::FileInUse:
        return QStringLiteral("File Networked. Exit Other Program!");
    case Condition::PathNotFound:
        return QStringLiteral("Drive Unavailable! Continue?");
    case Condition::Other:
        break;
    }
    // A full disk or a failing device must not end in "Done" with a file left
    // behind unsaid: the copy stops and says which file and why.
    return QStringLiteral("%1 could not be copied (%2): %3")
        .arg(fileName, escapedText(error.path),
             error.systemError != 0 ? QString::fromLocal8Bit(std::strerror(error.systemError))
                                    : error.message());
}

bool CopyFailure::offersToGoOn() const
{
    return condition == Condition::DeviceUnavailable || condition == Condition::DiskNotReady ||
           condition == Condition::PathNotFound;
}

CopyOutcome copyFileSet(FileSet& files, Direction direction, const QString& folder, const GoOnQuestion& goOn)
{
    CopyOutcome outcome;
    const QDir backupFolder(folder);
    struct Copy
    {
        QString name;
        QString from;
        QString to;
    };
    std::vector<Copy> copies;
    for (const QString& name : fileNames()) {
        const QString working = workingPath(files, name);
        const QString saved = backupFolder.filePath(name);
        copies.push_back(direction == Direction::Save ? Copy{name, working, saved}
                                                      : Copy{name, saved, working});
    }
    if (direction == Direction::Restore) {
        for (const Copy& copy : copies) {
            if (!isFile(copy.from)) {
                outcome.stoppedBy =
                    CopyFailure{Condition::NoFile, copy.name, FileError::fromErrno(ENOENT, copy.from)};
                return outcome;
            }
        }
    }

    const QString programDirectory = files.programDirectory();
    const FileSet::Access access =
        files.isReadOnly() ? FileSet::Access::ReadOnly : FileSet::Access::ReadWrite;
    files.closeAll();
    bool stopped = false;
    for (const Copy& copy : copies) {
        if (const std::optional<CopyFailure> failure =
                copyOne(copy.name, copy.from, copy.to, direction == Direction::Save)) {
            if (failure->offersToGoOn() && goOn && goOn(*failure)) {
                outcome.skipped << copy.name;
                continue;
            }
            outcome.stoppedBy = failure;
            outcome.declinedToGoOn = failure->offersToGoOn() && goOn;
            stopped = true;
            break;
        }
    }
    outcome.completed = !stopped;
    outcome.reopenError = files.openFileSet(programDirectory, access);
    emit files.notices().settingsChanged();
    emit files.notices().filesReopened();
    return outcome;
}

} // namespace Backup
