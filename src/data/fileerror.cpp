/*
 * Turns a FileError into the text shown to the operator, and maps an errno from a system call to a
 * FileError kind and number.
 */
#include "data/fileerror.h"

#include "data/showntext.h"

#include <QFileInfo>
#include <cerrno>

QString FileError::message() const
{
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::WrongPath:
        return QStringLiteral("Wrong Path! Enter New Path in Default Settings");
    case Kind::LockFailed:
        // Names the folder of the file, not the file itself.
        return QStringLiteral("The files in %1 cannot be locked, so nothing was written. Workstations that "
                              "share a data folder need a file server that supports file locks.")
            .arg(escapedText(QFileInfo(path).absolutePath()));
    case Kind::Replaced:
        return QStringLiteral("%1 was replaced at another workstation (a purge or a restore) and has been "
                              "opened again. Nothing was written; please repeat the last step.")
            .arg(escapedText(path));
    case Kind::Other:
        break;
    }
    // The code is written with a leading blank, as numbers are shown to users.
    return QStringLiteral("Error Number  ") + QString::number(code);
}

FileError FileError::fromErrno(int err, const QString& path)
{
    switch (err) {
    // Errors an operator can fix by choosing another path (missing, not a folder, no access,
    // read-only) give WrongPath; a full disk or exceeded quota gives 61, and every other errno
    // gives 57.
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EROFS:
        return wrongPath(path);
    case ENOSPC:
    case EDQUOT:
        return other(DiskFull, path);
    default:
        return other(DeviceIo, path);
    }
}
