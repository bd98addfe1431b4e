/*
 * Defines the backup and restore commands as one class, told apart by a Backup::Direction. The
 * constructor declares a single DIR positional and an opened club folder, and checkOwnValues
 * insists on exactly one folder. For a backup, run makes the folder when it is missing. It then
 * refuses a path that is not a folder, or that is one of the club's own folders, and hands the
 * copy to Backup::copyFileSet. It lists each copied file on standard output and turns a stop or a
 * reopen error in the outcome into exit code 1.
 */
#include "admin/admincommands.h"
#include "data/showntext.h"
#include "maintenance/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// backup DIR and restore DIR: the backup screen's copy for scripts (a nightly
// backup from cron). Running the command is the confirmation: it asks
// nothing, skips nothing, and stops at the first file it cannot copy.
class CopyCommand : public AdminCommand
{
public:
    // The name and summary are picked from the direction, so the two commands share every check
    // and differ only in what they print and which way the files go.
    explicit CopyCommand(Backup::Direction direction)
        : AdminCommand(
              direction == Backup::Direction::Save ? QStringLiteral("backup") : QStringLiteral("restore"),
              direction == Backup::Direction::Save
                  ? QStringLiteral(
                        "copy the club's files (Players.txt, Ttset.txt, Ttime1.txt, Rtime1.txt, "
                        "Ttime2.txt, Rtime2.txt, and carts.txt and Webpass.txt where the club has them) "
                        "into DIR, which is made when missing (readable by its owner only when the "
                        "settings are); the data files come from the data folder the program defaults "
                        "name, the settings from the program folder. Each file keeps its modes and is "
                        "written under a temporary name and renamed into place, so DIR never holds a "
                        "half-written file")
                  : QStringLiteral(
                        "put the files of the backup in DIR back in place of the club's files, without "
                        "asking. Every file of the backup is checked to be a club file of its name "
                        "first, and nothing is changed unless DIR holds the six the club cannot do "
                        "without and all are sound; carts.txt and Webpass.txt are restored where the "
                        "backup has them. The files replaced are kept in a folder 'Before restore "
                        "DATE' of the data folder. Each file is replaced whole, so a workstation "
                        "booking meanwhile writes into the restored file; a restore that stops part "
                        "way says so at the next start and in check, and is run again the same way")),
          m_direction(direction)
    {
        // DIR is declared before the club folder, so the usage shows it first.
        takePositional(QStringLiteral("DIR"), direction == Backup::Direction::Save
                                                  ? QStringLiteral("the folder to save the files into")
                                                  : QStringLiteral("the folder holding a backup"));
        takeClubFolder();
    }

protected:
    int checkOwnValues(QTextStream& err) override
    {
        // No folder, or more than one, is wrong use (exit 2), refused before the club folder is
        // opened.
        if (positionals().size() != 1)
            return wrongUse(err, QStringLiteral("one folder is needed"));
        return 0;
    }

    int run(QTextStream& out, QTextStream& err) override
    {
        const QString folder = positionals().constFirst();
        const bool save = m_direction == Backup::Direction::Save;
        // Only a backup makes its folder. A restore from a missing folder fails below because the
        // path is not a folder.
        if (save && !QFileInfo::exists(folder)) {
            // mkpath makes any missing parent folders with default modes. Only DIR itself gets the
            // mode that Backup::folderModeFor chooses, which ::mkdir further narrows by the
            // process umask.
            const QString parent = QFileInfo(QDir::cleanPath(QDir(folder).absolutePath())).absolutePath();
            // The folder holds the settings, and with them the mail password
            // where no credential store keeps it: it opens no wider than they do.
            if (!QDir().mkpath(parent) ||
                ::mkdir(QFile::encodeName(folder).constData(), Backup::folderModeFor(files())) != 0) {
                err << "brindlee-admin: cannot make the folder " << escapedText(folder) << ": "
                    << std::strerror(errno) << "\n";
                return 1;
            }
        }
        // This also refuses an existing path that is a plain file, in both directions.
        if (!QFileInfo(folder).isDir()) {
            err << "brindlee-admin: " << escapedText(folder) << " is not a folder\n";
            return 1;
        }
        // The club's own folders are neither a backup nor a place for one.
        if (Backup::isClubFolder(files(), folder)) {
            err << "brindlee-admin: " << escapedText(folder) << " is a folder of the club's own files\n";
            return 1;
        }
        // The outcome lists the files copied before any stop, so they are printed first even when
        // the copy ended part way.
        const Backup::CopyOutcome outcome = Backup::copyFileSet(files(), m_direction, folder, {});
        for (const QString& path : outcome.copied)
            out << (save ? "saved " : "restored ") << escapedText(path) << "\n";
        // The kept folder is named only when at least one file was actually replaced.
        if (!outcome.keptFolder.isEmpty() && !outcome.copied.isEmpty())
            out << "the files replaced are kept in " << escapedText(outcome.keptFolder) << "\n";
        if (outcome.stoppedBy &&
            outcome.stoppedBy->condition == Backup::CopyFailure::Condition::NotAClubFile) {
            // The message names the file, its path (escaped) and the reason itself.
            err << "brindlee-admin: " << outcome.stoppedBy->message() << "\n";
            return 1;
        }
        // Any other stop prints the file name, the message and the path that failed. Only a
        // restore that had already replaced files is told to be run again.
        if (outcome.stoppedBy) {
            err << "brindlee-admin: " << outcome.stoppedBy->fileName << ": "
                << escapedText(outcome.stoppedBy->message()) << " ("
                << escapedText(outcome.stoppedBy->error.path) << ")\n";
            if (!save && !outcome.copied.isEmpty())
                err << "brindlee-admin: the restore stopped part way; run it again\n";
            return 1;
        }
        // Every file was copied by this point, so exit code 1 here reports only that the club
        // could not be reopened afterwards.
        if (outcome.reopenError) {
            err << "brindlee-admin: the files were copied, but the club cannot be opened: "
                << escapedText(outcome.reopenError.message()) << "\n";
            return 1;
        }
        return 0;
    }

private:
    // Fixed at construction. It decides the name, the summary and the direction passed to
    // copyFileSet.
    Backup::Direction m_direction;
};

} // namespace

std::unique_ptr<AdminCommand> makeBackupCommand()
{
    return std::make_unique<CopyCommand>(Backup::Direction::Save);
}

std::unique_ptr<AdminCommand> makeRestoreCommand()
{
    return std::make_unique<CopyCommand>(Backup::Direction::Restore);
}
