#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

// The commands of brindlee-admin. Each returns the process exit code:
// 0 success, 1 problems found (or the command failed), 2 wrong use.
struct AdminCommand
{
    QString name;
    QString usage;
    QString summary;
    int (*run)(const QStringList& args, QTextStream& out, QTextStream& err);
};

const std::vector<AdminCommand>& adminCommands();

int runDump(const QStringList& args, QTextStream& out, QTextStream& err);
int runCheck(const QStringList& args, QTextStream& out, QTextStream& err);
int runSheet(const QStringList& args, QTextStream& out, QTextStream& err);

// Shared option handling: removes "--dir DIR" from args and returns DIR
// (the current folder when absent). Sets `ok` false on a dangling option.
QString takeDirOption(QStringList& args, bool& ok);
// Removes "--name VALUE" and returns VALUE, or `fallback` when absent.
QString takeOption(QStringList& args, const QString& name, const QString& fallback, bool& ok);

// A stored text as a script may print it: control characters, which a damaged
// or foreign file may hold, and backslashes are escaped (\n, \u0007, \\).
QString escapedText(const QString& value);
