#include "admin/admincommands.h"

#include <QDir>

const std::vector<AdminCommand>& adminCommands()
{
    static const std::vector<AdminCommand> commands = {
        {QStringLiteral("dump"), QStringLiteral("dump FILE"),
         QStringLiteral("print every record of a data file as one JSON object per line; the record type "
                        "follows from the file name (Ttset.txt, Players.txt, Ttime1.txt, Ttime2.txt, "
                        "Rtime1.txt, Rtime2.txt, carts.txt and their .bak copies)"),
         &runDump},
        {QStringLiteral("check"), QStringLiteral("check [--dir PROGRAM_FOLDER]"),
         QStringLiteral("check the data files of a program folder without changing them; exits 1 when "
                        "problems are found"),
         &runCheck},
        {QStringLiteral("sheet"),
         QStringLiteral(
             "sheet --course 1|2 --date MM-DD-YY [--entry-mode M|C] [--member CODE] [--dir PROGRAM_FOLDER]"),
         QStringLiteral(
             "print the tee sheet of a course and day as the reservation screen shows it (time, mark, "
             "players, carts, name), then its counters; entry mode defaults to the club's setting, "
             "member to the guest entry. It runs the screen's own build: on a weekday set for random "
             "order the day's tee times are re-timed and written back to the booking file, just as "
             "the screen does"),
         &runSheet},
    };
    return commands;
}

QString takeOption(QStringList& args, const QString& name, const QString& fallback, bool& ok)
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

QString takeDirOption(QStringList& args, bool& ok)
{
    return takeOption(args, QStringLiteral("--dir"), QDir::currentPath(), ok);
}

QString escapedText(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar ch : value) {
        switch (ch.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (ch.unicode() < 0x20 || (ch.unicode() >= 0x7F && ch.unicode() < 0xA0))
                out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    return out;
}
