#include "admin/admincommands.h"
#include "data/showntext.h"
#include "maintenance/backup.h"

#include <QDir>
#include <QFileInfo>

namespace {

// backup DIR and restore DIR: the backup screen's copy for scripts (a nightly
// backup from cron). Running the command is the confirmation: it asks
// nothing, skips nothing, and stops at the first file it cannot copy.
class CopyCommand : public AdminCommand
{
public:
    explicit CopyCommand(Backup::Direction direction)
        : AdminCommand(
              direction == Backup::Direction::Save ? QStringLiteral("backup") : QStringLiteral("restore"),
              direction == Backup::Direction::Save
                  ? QStringLiteral(
                        "copy the club's six files (Players.txt, Ttset.txt, Ttime1.txt, Rtime1.txt, "
                        "Ttime2.txt, Rtime2.txt) into DIR, which is made when missing; the data "
                        "files come from the data folder the program defaults name, the settings "
                        "from the program folder. Each file is written under a temporary name and "
                        "renamed into place, so DIR never holds a half-written file")
                  : QStringLiteral("put the six files of the backup in DIR back in place of the club's "
                                   "files, without asking. Nothing is changed unless DIR holds all six; "
                                   "each file is replaced whole, so a workstation booking meanwhile writes "
                                   "into the restored file")),
          m_direction(direction)
    {
        takePositional(QStringLiteral("DIR"), direction == Backup::Direction::Save
                                                  ? QStringLiteral("the folder to save the files into")
                                                  : QStringLiteral("the folder holding a backup"));
        takeClubFolder();
    }

protected:
    int checkOwnValues(QTextStream& err) override
    {
        if (positionals().size() != 1)
            return wrongUse(err, QStringLiteral("one folder is needed"));
        return 0;
    }

    int run(QTextStream& out, QTextStream& err) override
    {
        const QString folder = positionals().constFirst();
        const bool save = m_direction == Backup::Direction::Save;
        if (save && !QDir().mkpath(folder)) {
            err << "brindlee-admin: cannot make the folder " << escapedText(folder) << "\n";
            return 1;
        }
        if (!QFileInfo(folder).isDir()) {
            err << "brindlee-admin: " << escapedText(folder) << " is not a folder\n";
            return 1;
        }
        // The club's own folders are neither a backup nor a place for one.
        if (Backup::isClubFolder(files(), folder)) {
            err << "brindlee-admin: " << escapedText(folder) << " is a folder of the club's own files\n";
            return 1;
        }
        const Backup::CopyOutcome outcome = Backup::copyFileSet(files(), m_direction, folder, {});
        if (outcome.stoppedBy) {
            err << "brindlee-admin: " << outcome.stoppedBy->fileName << ": "
                << escapedText(outcome.stoppedBy->message()) << " ("
                << escapedText(outcome.stoppedBy->error.path) << ")\n";
            return 1;
        }
        if (outcome.reopenError) {
            err << "brindlee-admin: the files were copied, but the club cannot be opened: "
                << escapedText(outcome.reopenError.message()) << "\n";
            return 1;
        }
        for (const QString& name : Backup::fileNames()) {
            out << (save ? "saved " : "restored ")
                << escapedText(save ? QDir(folder).filePath(name) : Backup::workingPath(files(), name))
                << "\n";
        }
        return 0;
    }

private:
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
