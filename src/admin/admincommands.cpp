/*
 * Builds the list of commands that brindlee-admin answers itself, sends the first word of the
 * command line to one of them, and can otherwise replace the process with brindlee-admin-full.
 * runAdminProgram drops the program's own path and handles the empty and help cases. It then looks
 * the word up with findAdminCommand and hands the remaining words to AdminCommand::execute. Every
 * path that wrote to standard output ends in checkedOutput, so a failed write turns a success into
 * exit code 1. becomeFullAdmin runs the other program in place of this one, with the same argv.
 */
#include "admin/admincommands.h"

#include "data/showntext.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

AdminCommands makeCoreAdminCommands()
{
    // The order they are pushed is the order printHelp lists them. The daysheet, report and mail
    // makers declared beside these are not pushed, so findAdminCommand never finds those names in
    // this list.
    AdminCommands made;
    made.push_back(makeDumpCommand());
    made.push_back(makeCheckCommand());
    made.push_back(makeSheetCommand());
    made.push_back(makeWebPasswordCommand());
    made.push_back(makeDemoCommand());
    made.push_back(makeBackupCommand());
    made.push_back(makeRestoreCommand());
    made.push_back(makePurgeCommand());
    return made;
}

AdminCommand* findAdminCommand(const AdminCommands& commands, QStringView name)
{
    // This is a linear search by exact, case-sensitive name. If two commands share a name, the
    // first one in the list wins.
    for (const auto& command : commands) {
        if (command->name() == name)
            return command.get();
    }
    return nullptr;
}

namespace {

void printHelp(const AdminCommands& commands, QTextStream& out)
{
    out << "brindlee-admin: the administrator's companion of Brindlee.\n\n"
        << "Usage: brindlee-admin COMMAND [OPTIONS]\n\n"
        << "Commands:\n";
    for (const auto& command : commands)
        out << "  " << command->usage() << "\n      " << command->summary() << "\n";
    out << "  help\n      show this text\n\n"
        << "The program folder is the folder Brindlee runs in (it holds Ttset.txt);\n"
        << "the data files are found through its host directory setting.\n"
        << "'brindlee-admin COMMAND --help' describes the options of a command.\n";
}

} // namespace

namespace {

// What was written to standard output is all there: a full disk, a closed
// pipe or a short write fails the run, whatever the command had done.
int checkedOutput(QTextStream& out, QTextStream& err, int exitCode)
{
    // The QTextStream keeps its own buffer, so it is flushed first. Only then does stdio hold
    // every byte, and only then can its fflush report a full disk or a closed pipe.
    out.flush();
    QString reason;
    if (out.status() != QTextStream::Ok)
        reason = out.device() ? out.device()->errorString() : QString();
    else if (std::fflush(stdout) != 0 || std::ferror(stdout))
        reason = QString::fromLocal8Bit(std::strerror(errno));
    else
        return exitCode;
    err << "brindlee-admin: the output could not be written"
        << (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) << "\n";
    err.flush();
    // A failing command keeps its own code, so 2 stays 2 and 1 stays 1. Only a success becomes 1.
    return exitCode == 0 ? 1 : exitCode;
}

} // namespace

int runAdminProgram(const AdminCommands& commands, const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // arguments[0] is the program's own path; the command word and its options follow it.
    QStringList args = arguments.mid(1);
    if (args.isEmpty()) {
        // Wrong use: the help goes where errors go, and the run fails.
        printHelp(commands, err);
        return 2;
    }
    // Only the first word is looked at, so 'sheet --help' goes on to the sheet command below.
    if (args.first() == u"help" || args.first() == u"--help" || args.first() == u"-h") {
        printHelp(commands, out);
        return checkedOutput(out, err, 0);
    }
    // takeFirst leaves args holding just the command's own words, which is what execute() takes.
    const QString name = args.takeFirst();
    AdminCommand* command = findAdminCommand(commands, name);
    if (!command) {
        err << "brindlee-admin: unknown command '" << escapedText(name)
            << "'. Try 'brindlee-admin --help'.\n";
        return 2;
    }
    // execute() parses and checks the words before run(). Its exit code passes through
    // checkedOutput unchanged unless standard output failed.
    const int exitCode = command->execute(args, out, err);
    return checkedOutput(out, err, exitCode);
}

int becomeFullAdmin(char* argv[])
{
    // Installed, brindlee-admin-full lies in the package's own libexec
    // folder; in the build tree, beside brindlee-admin.
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QString folder = QFileInfo(self).absolutePath();
    const QString installed =
        QFileInfo(folder + QStringLiteral("/" BRINDLEE_ADMIN_FULL_FROM_BINDIR)).absoluteFilePath();
    const QString built = folder + QStringLiteral("/brindlee-admin-full");
    // The installed path wins when it exists. Otherwise the build-tree path is tried, and the
    // error message below names whichever one was chosen.
    const QString full = QFileInfo::exists(installed) ? installed : built;
    const QByteArray path = QFile::encodeName(full);
    ::execv(path.constData(), argv);
    // errno is saved at once, because setting up the stream below may change it.
    const int reason = errno;
    QTextStream err(stderr);
    err << "brindlee-admin: cannot start " << escapedText(full)
        << ", which runs the printing and mailing commands and the help: " << std::strerror(reason) << "\n";
    return 1;
}
