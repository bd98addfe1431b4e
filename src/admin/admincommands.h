#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>
#include <vector>

class FileSet;

// The commands of brindlee-admin. Each returns the process exit code:
// 0 success, 1 problems found (or the command failed), 2 wrong use.
struct AdminCommand
{
    QString name;
    QString usage;
    QString summary;
    int (*run)(const QStringList& args, QTextStream& out, QTextStream& err);
    // Printing commands lay text out in fonts, which only a GUI application has.
    bool needsFonts = false;
};

const std::vector<AdminCommand>& adminCommands();

int runDump(const QStringList& args, QTextStream& out, QTextStream& err);
int runCheck(const QStringList& args, QTextStream& out, QTextStream& err);
int runSheet(const QStringList& args, QTextStream& out, QTextStream& err);
int runDaySheet(const QStringList& args, QTextStream& out, QTextStream& err);
int runDemo(const QStringList& args, QTextStream& out, QTextStream& err);

// Shared option handling: removes "--dir DIR" from args and returns DIR
// (the current folder when absent). Sets `ok` false on a dangling option.
QString takeDirOption(QStringList& args, bool& ok);
// Removes "--name VALUE" and returns VALUE, or `fallback` when absent.
QString takeOption(QStringList& args, const QString& name, const QString& fallback, bool& ok);

// A stored text as a script may print it: control characters, which a damaged
// or foreign file may hold, and backslashes are escaped (\n, \u0007, \\).
QString escapedText(const QString& value);
// The day number of a date given as MM-DD-YY, strictly: the day-number
// arithmetic would quietly turn 13-45-08 into a date of the next year. None,
// with the reason written to `err`, when the text is not such a date.
std::optional<qint32> parseDateOption(const QString& text, QTextStream& err);
// Opens the file set of an existing program folder: 0 when open, otherwise the
// exit code, with the reason written to `err`. A folder without settings is
// refused, as opening it would create a new, empty club there; so is a folder
// without its data files. Where the files cannot be written they are opened
// read-only.
int openProgramFolder(const QString& dir, FileSet& files, QTextStream& err);
