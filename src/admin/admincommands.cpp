#include "admin/admincommands.h"

#include "data/conventions.h"
#include "data/fileset.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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
        {QStringLiteral("daysheet"),
         QStringLiteral("daysheet --course 1|2 --date MM-DD-YY --pdf FILE [--dir PROGRAM_FOLDER]"),
         QStringLiteral("print the day sheet of a course and day, as the reservation screen's Print does, "
                        "into a PDF file, in a fixed-pitch font at 12 points without asking anything. Like "
                        "sheet it runs the screen's own build, re-timing a random-order day"),
         &runDaySheet, true},
        {QStringLiteral("demo"), QStringLiteral("demo DIR [--years N] [--members N] [--seed S]"),
         QStringLiteral("write a realistic demo club into the new or empty folder DIR to try the program on: "
                        "N years of bookings up to the weeks ahead (10), N members (1500), from the seed S"),
         &runDemo},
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

std::optional<qint32> parseDateOption(const QString& text, QTextStream& err)
{
    static const QRegularExpression datePattern(QStringLiteral("^(\\d\\d)-(\\d\\d)-\\d\\d$"));
    const QRegularExpressionMatch date = datePattern.match(text);
    const qint32 day = date.hasMatch() ? dateTextToDayNumber(text) : 0;
    if (!date.hasMatch() || monthOf(day) != date.captured(1).toInt() ||
        dayOf(day) != date.captured(2).toInt() || !dayNumberToDate(day).isValid()) {
        err << "brindlee-admin: '" << text << "' is not a date of the form MM-DD-YY\n";
        return std::nullopt;
    }
    return day;
}

int openProgramFolder(const QString& dir, FileSet& files, QTextStream& err)
{
    if (!QFileInfo(dir).isDir()) {
        err << "brindlee-admin: " << dir << " is not a folder\n";
        return 2;
    }
    if (!QFileInfo::exists(QDir(dir).filePath(FileSet::kSettingsFile))) {
        err << "brindlee-admin: " << dir << " holds no " << FileSet::kSettingsFile
            << "; it is not a Brindlee program folder\n";
        return 2;
    }
    // Nothing is created: a folder without its data files is not a club.
    FileSet probe;
    if (const FileError error = probe.openFileSet(dir, FileSet::Access::ReadOnly)) {
        err << "brindlee-admin: cannot open the data files: " << trimBlanks(error.message()) << " ("
            << error.path << ")\n";
        return 1;
    }
    // What a command writes back (the re-timing of a random-order day) is
    // written where the files may be written; elsewhere they are only read.
    bool writable = QFileInfo(QDir(dir).filePath(FileSet::kSettingsFile)).isWritable();
    for (const QString& name : {FileSet::kMembersFile, FileSet::teeFileName(1), FileSet::teeFileName(2)})
        writable = writable && QFileInfo(probe.dataFilePath(name)).isWritable();
    probe.closeAll();
    if (const FileError error =
            files.openFileSet(dir, writable ? FileSet::Access::ReadWrite : FileSet::Access::ReadOnly)) {
        err << "brindlee-admin: cannot open the data files: " << trimBlanks(error.message()) << " ("
            << error.path << ")\n";
        return 1;
    }
    return 0;
}
