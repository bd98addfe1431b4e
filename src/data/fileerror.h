#pragma once

#include <QString>

// How a file operation failed. The kinds follow what an operator can do about
// them: a path that cannot be used (fix it in the settings), a folder whose
// files cannot be locked (a file server without locks), a file another
// workstation replaced meanwhile, or anything else, reported with a number.
// A result that cannot be ignored: every caller handles or passes it on.
struct [[nodiscard]] FileError
{
    enum class Kind { None, WrongPath, LockFailed, Replaced, Other };

    // Numbers shown after " Error Number ". They keep the values club staff
    // know from the earlier program's file layer.
    enum Code {
        Overflow = 6,
        DeviceIo = 57,
        DiskFull = 61,
        BadRecordNumber = 63, // a record the index names and the file no longer holds
        PermissionDenied = 70,
        PathNotFound = 76,
    };

    Kind kind = Kind::None;
    int code = 0;
    QString path;

    explicit operator bool() const { return kind != Kind::None; }

    static FileError wrongPath(const QString& path) { return {Kind::WrongPath, PathNotFound, path}; }
    static FileError other(int code, const QString& path) { return {Kind::Other, code, path}; }
    static FileError lockFailed(const QString& path) { return {Kind::LockFailed, 0, path}; }
    static FileError replaced(const QString& path) { return {Kind::Replaced, 0, path}; }
    // The failure a system call's errno stands for.
    static FileError fromErrno(int err, const QString& path);

    // The text the program shows for this failure (in a box titled "Attention").
    QString message() const;
    // The title of the boxes that carry their message in the title and have an
    // empty text, as when a tee sheet cannot be read to the end.
    static QString errorNumberText(int code)
    {
        return QStringLiteral(" Error Number ") + QString::number(code);
    }
};
