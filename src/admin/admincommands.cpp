#include "admin/admincommands.h"

#include <QDir>

const std::vector<AdminCommand>& AdminCommands()
{
    static const std::vector<AdminCommand> commands = {
        {QStringLiteral("dump"), QStringLiteral("dump FILE"),
         QStringLiteral("print every record of a data file as one JSON object per line; the record type "
                        "follows from the file name (Ttset.txt, Players.txt, Ttime1.txt, Ttime2.txt, "
                        "Rtime1.txt, Rtime2.txt, carts.txt and their .bak copies)"),
         &RunDump},
        {QStringLiteral("check"), QStringLiteral("check [--dir PROGRAM_FOLDER]"),
         QStringLiteral("check the data files of a program folder without changing them; exits 1 when "
                        "problems are found"),
         &RunCheck},
    };
    return commands;
}

QString TakeOption(QStringList& args, const QString& name, const QString& fallback, bool& ok)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return fallback;
    if (at + 1 >= args.size()) {
        ok = false;
        return fallback;
    }
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

QString TakeDirOption(QStringList& args, bool& ok)
{
    return TakeOption(args, QStringLiteral("--dir"), QDir::currentPath(), ok);
}
