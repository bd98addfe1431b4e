/*
 * The backup and restore screen lets the operator pick a drive from the mounted volumes and walk a
 * folder list. In save mode the operator can also add a folder. The copy button saves to, or
 * restores from, the open folder (m_currentFolder) through Backup::copyFileSet. A press made while
 * another folder is highlighted only opens that folder, and the next press copies. The last folder
 * of each completed copy is remembered per program folder in the user's own settings and opened
 * again at start. An unfinished restore is offered once the screen is up, and m_filling keeps
 * programmatic drive-list changes from being taken as choices.
 */
#include "maintenance/backupscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "data/showntext.h"
#include "maintenance/backup.h"
#include "ui/placement.h"
#include "ui/statustips.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>
#include <QTimer>
#include <cerrno>
#include <sys/stat.h>

namespace {

// NoTip keeps the value StatusTips reserves for no tip, so the screen's own tips follow it without
// clashing.
enum Tip { NoTip = StatusTips::kNoTip, DriveTip, FolderTip, NameTip, AddTip, CopyTip };

// Each folder-list item keeps its full cleaned path under this role, because its shown text is
// only an indented name.
constexpr int kPathRole = Qt::UserRole;

// The messages of the copy and of making a folder carry the program's name as
// their title.
Toolkit::Answer askPlain(QWidget* owner, const QString& text, Toolkit::Buttons buttons)
{
    return toolkit().ask({Toolkit::Icon::Warning, QCoreApplication::applicationName(), text, buttons, owner});
}

// Makes the path absolute, then drops "." and ".." and doubled or trailing separators, so
// "/mnt/usb/../usb/" becomes "/mnt/usb". Folder comparisons on this screen rely on every path
// being in this one form.
QString cleanFolder(const QString& path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

// Where each program folder's last backup folder is remembered: the user's
// own settings, not the club's (each workstation backs up to its own drives).
QSettings rememberedFolders()
{
    // The returned settings object is a prvalue, so it is built in place in the caller.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QSettings(folder + QStringLiteral("/brindlee/backup-folders.ini"), QSettings::IniFormat);
}

// Cleaning the path first lets "/a/b/" and "/a/./b" share one key.
QString rememberedKey(const QString& programDirectory)
{
    // A path may hold characters a settings key cannot: the key is its hash.
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(cleanFolder(programDirectory)), QCryptographicHash::Sha1)
            .toHex());
}

// Callers reach this only after a completed copy, so a failed or partial copy never changes the
// remembered folder.
void rememberBackupFolder(const QString& programDirectory, const QString& folder)
{
    QSettings remembered = rememberedFolders();
    remembered.setValue(rememberedKey(programDirectory), folder);
}

QString dateText(const QDateTime& when)
{
    // A fixed English locale gives the same words on every workstation: weekday, month-day-year,
    // then a 24-hour time. An invalid time, such as a backup with no readable dates, gives the
    // fallback phrase.
    return when.isValid()
               ? QLocale(QLocale::English).toString(when, QStringLiteral("dddd, MM-dd-yyyy 'at' hh:mm"))
               : QStringLiteral("at an unknown time");
}

// Names of files, or of the files at paths, one after the other.
QString listed(const QStringList& paths)
{
    QStringList names;
    // QFileInfo::fileName keeps bare names unchanged and cuts paths down to their last part, so
    // both kinds of list read alike.
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    return names.join(QStringLiteral(", "));
}

// What a copy did, said once it has ended: the specified "Done" with what
// was copied where, or the reason it stopped.
void showCopyOutcome(QWidget* owner, const Backup::CopyOutcome& outcome, Backup::Direction direction,
                     const QString& folder)
{
    const bool restore = direction == Backup::Direction::Restore;
    // A failure the operator already saw and declined at the go-on question is not shown twice.
    if (outcome.stoppedBy && !outcome.declinedToGoOn) {
        QString detail;
        // A restore that copied some files before stopping is the dangerous case: the operator is
        // told that the files are mixed and where the replaced ones are kept.
        if (restore && !outcome.copied.isEmpty())
            detail = QStringLiteral("The restore stopped after %1 of the files; the club's files are partly "
                                    "restored. The files replaced are kept in %2. Run the restore again once "
                                    "the cause is put right.")
                         .arg(outcome.copied.size())
                         .arg(escapedText(outcome.keptFolder));
        else if (restore && outcome.stoppedBy->condition != Backup::CopyFailure::Condition::NotAClubFile)
            detail = QStringLiteral("Nothing was restored: the club's files are as they were.");
        // A restore that stopped at NotAClubFile gets no extra line, and neither does a save: only
        // the failure's own message is shown.
        toolkit().ask({Toolkit::Icon::Warning, QCoreApplication::applicationName(),
                       outcome.stoppedBy->message(), Toolkit::Buttons::Ok, owner, detail});
    }
    // The reopen error is reported whether or not the copy completed, because the file set is
    // closed and reopened in either case.
    if (outcome.reopenError)
        toolkit().warn(owner, outcome.reopenError.message());
    if (!outcome.completed)
        return;
    // For example, a save of 4 files gives "4 files saved in <folder>." A restore also lists the
    // names it copied.
    QString detail =
        restore ? QStringLiteral("%1 files restored from %2: %3.")
                      .arg(outcome.copied.size())
                      .arg(escapedText(folder), listed(outcome.copied))
                : QStringLiteral("%1 files saved in %2.").arg(outcome.copied.size()).arg(escapedText(folder));
    // The kept folder stays empty until a restore has replaced a file, so the sentence appears
    // only when there is something to undo.
    if (restore && !outcome.keptFolder.isEmpty())
        detail +=
            QStringLiteral(" The files they replaced are kept in %1.").arg(escapedText(outcome.keptFolder));
    if (!outcome.skipped.isEmpty())
        detail += QStringLiteral(" Not copied: %1.").arg(listed(outcome.skipped));
    toolkit().ask({Toolkit::Icon::Warning, Toolkit::kAttention, QStringLiteral("Done"), Toolkit::Buttons::Ok,
                   owner, detail});
}

} // namespace

QString lastBackupFolder(const QString& programDirectory)
{
    // A remembered folder that is no longer a directory, for example on a drive that has been
    // removed, counts as none, and the caller falls back to another start folder.
    const QString folder = rememberedFolders().value(rememberedKey(programDirectory)).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

bool restoreAsking(QWidget* owner, FileSet& files, const QString& folder)
{
    // The files are grouped by where they will land, in the order of clubFiles. The question then
    // names the data folder and the program folder separately, because they can be on different
    // machines.
    const Backup::BackupContents contents = Backup::contentsOf(folder);
    QStringList inData;
    QStringList inProgram;
    for (const Backup::ClubFile& file : Backup::clubFiles()) {
        if (contents.files.contains(file.name))
            (file.place == Backup::Place::DataFolder ? inData : inProgram) << file.name;
    }
    QString detail = QStringLiteral("The club's files are replaced by the backup in %1, made %2:")
                         .arg(escapedText(folder), dateText(contents.made));
    // The data folder is taken from the members file's path, which is the folder the file set
    // really uses, not the program folder.
    const QString dataFolder = QFileInfo(files.dataFilePath(FileSet::kMembersFile)).absolutePath();
    if (!inData.isEmpty())
        detail += QStringLiteral("\n%1 in %2").arg(listed(inData), escapedText(dataFolder));
    if (!inProgram.isEmpty())
        detail += QStringLiteral("\n%1 in %2").arg(listed(inProgram), escapedText(files.programDirectory()));
    detail += QStringLiteral("\nThe files replaced are kept in a folder \"Before restore\" of %1.")
                  .arg(escapedText(dataFolder));
    // Declining is the only way this returns false. A restore that runs and fails still returns
    // true, and its outcome is shown.
    if (!toolkit().askBeforeDestroying(owner, Toolkit::Icon::Error, QStringLiteral("Warning!"),
                                       QStringLiteral("This will overprint your current files!"), detail))
        return false;
    Backup::CopyOutcome outcome;
    {
        // The busy pointer's scope ends before any message appears.
        BusyPointer busy;
        // A restore never goes on past a failure, so it gets no go-on question.
        outcome = Backup::copyFileSet(files, Backup::Direction::Restore, folder, {});
    }
    if (outcome.completed)
        rememberBackupFolder(files.programDirectory(), folder);
    showCopyOutcome(owner, outcome, Backup::Direction::Restore, folder);
    return true;
}

// A restore run again from here skips the "overprint" question, because the operator has already
// chosen it here. No answers the question by default.
void offerInterruptedRestore(QWidget* owner, FileSet& files)
{
    const std::optional<Backup::InterruptedRestore> interrupted = Backup::interruptedRestore(files);
    if (!interrupted)
        return;
    const QString detail =
        QStringLiteral(
            "The restore from %1, started %2, did not end: some of the club's files may be restored "
            "and some not. The files it replaced are kept in %3.")
            .arg(escapedText(interrupted->folder), dateText(interrupted->started),
                 escapedText(interrupted->keptFolder));
    // A source folder that is gone cannot be restored from again, so the operator is only told
    // where the replaced files are.
    if (!QFileInfo(interrupted->folder).isDir()) {
        toolkit().ask(
            {Toolkit::Icon::Warning, Toolkit::kAttention, QStringLiteral("A Restore Was Interrupted!"),
             Toolkit::Buttons::Ok, owner,
             detail + QStringLiteral(" That folder cannot be found now: restore from a backup on the "
                                     "Backup menu.")});
        return;
    }
    if (toolkit().ask({Toolkit::Icon::Warning, Toolkit::kAttention,
                       QStringLiteral("A Restore Was Interrupted! Run It Again?"), Toolkit::Buttons::YesNo,
                       owner, detail, Toolkit::Answer::No}) != Toolkit::Answer::Yes)
        return;
    Backup::CopyOutcome outcome;
    {
        BusyPointer busy;
        outcome = Backup::copyFileSet(files, Backup::Direction::Restore, interrupted->folder, {});
    }
    showCopyOutcome(owner, outcome, Backup::Direction::Restore, interrupted->folder);
}

// The geometry is given in twips: for example, the screen is 5520 by 4260.
BackupScreen::BackupScreen(FileSet& files, Mode mode, QWidget* parent)
    : ScreenWindow(files,
                   {QStringLiteral("pthr"),
                    mode == Mode::Restore ? QStringLiteral("Restore Files") : QStringLiteral("Backup"),
                    5520,
                    4260,
                    HelpTopic::kBackupAndRestore,
                    {},
                    ScreenDesign::Escape::ClosesOffControls},
                   parent),
      m_files(files), m_mode(mode)
{
    const bool restore = mode == Mode::Restore;
    m_driveList = list(this, QStringLiteral("drvList"), twips(120, 120, 3180, 315));
    m_folderList = new QListWidget(this);
    m_folderList->setObjectName(QStringLiteral("dirList"));
    m_folderList->setGeometry(twips(120, 540, 3180, 3000));
    m_nameBox = box(this, QStringLiteral("Text1"), twips(3420, 540, 1980, 315), {.tracking = Tracking::None});
    m_addButton = button(this, QStringLiteral("cmd2"), QStringLiteral("&Add"), twips(3420, 960, 1980, 375));
    m_copyButton =
        button(this, QStringLiteral("cmd1"), restore ? QStringLiteral("Restore") : QStringLiteral("&Backup"),
               twips(3420, 2640, 1980, 375));
    m_exitButton =
        button(this, QStringLiteral("Cmd6"), QStringLiteral("E&xit"), twips(3420, 3165, 1980, 375));
    QLabel* statusLine = panel(this, QStringLiteral("Panel3D9"), twips(0, 3840, 5520, 315));
    m_statusLine = statusLine;
    // A restore needs no new folder, so the name box and Add are hidden and left out of the tab
    // chain.
    m_nameBox->setVisible(!restore);
    m_addButton->setVisible(!restore);
    if (restore)
        setTabChain({m_driveList, m_folderList, m_copyButton, m_exitButton});
    else
        setTabChain({m_driveList, m_folderList, m_nameBox, m_addButton, m_copyButton, m_exitButton});

    StatusTips* tips = finishScreen(statusLine);
    // Minimise and maximise are removed and the size is fixed, because the controls are placed at
    // fixed positions.
    setWindowFlags((windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) |
                   Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    tips->setText(DriveTip, restore ? QStringLiteral(" Select drive for restoring files ")
                                    : QStringLiteral(" Select drive for backing files"));
    tips->setText(FolderTip, QStringLiteral(" Double-click to open folder"));
    tips->setText(NameTip, QStringLiteral(" Enter a folder name"));
    tips->setText(AddTip, QStringLiteral(" Adds folder or sub-folder to selected drive "));
    tips->setText(CopyTip, restore ? QStringLiteral(" Restores files from selected drive/folder ")
                                   : QStringLiteral(" Copies files to selected drive/folder "));
    tips->watch(m_folderList, FolderTip);
    tips->watch(m_nameBox, NameTip);
    tips->watch(m_addButton, AddTip);
    tips->watch(m_copyButton, CopyTip);
    // The drive list's tip comes when it receives the focus.
    m_driveList->installEventFilter(this);
    m_folderList->installEventFilter(this);
    m_tips = tips;
    // After a press that only opened a folder, the button's tip says so for
    // as long as that folder is the one open.
    tips->setTextProvider([this](int tip) { return tip == CopyTip ? m_openedByPress : QString(); });

    fillDriveList();
    // The start folder is the remembered backup folder if it still exists, otherwise the program
    // folder, otherwise the current directory.
    const QString last = lastBackupFolder(m_files.programDirectory());
    if (!last.isEmpty())
        openFolder(last);
    else
        openFolder(m_files.programDirectory().isEmpty() ? QDir::currentPath() : m_files.programDirectory());
    // Before anything else is done here: the club's files may be partly restored.
    QTimer::singleShot(0, this, [this] { offerInterruptedRestore(this, m_files); });
    connect(m_driveList, &QComboBox::activated, this, &BackupScreen::driveChosen);
    connect(m_folderList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { openFolder(item->data(kPathRole).toString()); });
    connect(m_addButton, &QPushButton::clicked, this, &BackupScreen::addFolder);
    connect(m_copyButton, &QPushButton::clicked, this, &BackupScreen::copyFiles);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void BackupScreen::fillDriveList()
{
    // The flag marks the list as changing under program control, so that driveChosen ignores it.
    m_filling = true;
    m_driveList->clear();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid())
            continue;
        const QString root = volume.rootPath();
        const QString name = volume.displayName();
        // Each item carries its root path as data, which selectDriveOf looks up. The display name
        // is added only where it differs from the root.
        m_driveList->addItem(name == root ? root : root + QStringLiteral("  [") + name + u']', root);
    }
    m_filling = false;
}

void BackupScreen::selectDriveOf(const QString& folder)
{
    // QStorageInfo gives the mount root holding the folder. If that root is not in the list, the
    // current selection stays.
    const QString root = QStorageInfo(folder).rootPath();
    const int index = m_driveList->findData(root);
    m_filling = true;
    if (index >= 0)
        m_driveList->setCurrentIndex(index);
    m_filling = false;
}

void BackupScreen::driveChosen(int index)
{
    if (m_filling)
        return;
    const QString root = m_driveList->itemData(index).toString();
    const QStorageInfo volume(root);
    // A drive that cannot be read: back to the folder list's drive, no message.
    if (!volume.isValid() || !volume.isReady() || !QFileInfo(root).isReadable()) {
        selectDriveOf(m_currentFolder);
        return;
    }
    openFolder(root);
}

void BackupScreen::openFolder(const QString& folder)
{
    m_currentFolder = cleanFolder(folder);
    // Opening any folder ends the "press again" tip, because that tip applies only to the folder
    // it named.
    m_openedByPress.clear();
    m_folderList->clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The folders from the root down to the current one, then its sub-folders,
    // each indented by its depth.
    QStringList chain;
    // The loop walks up with cdUp until the root or a failed step, prepending each level, so the
    // chain runs from the root downwards.
    for (QDir dir(m_currentFolder);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    // For example, "/home/club/data" lists "/", "home", "club" and "data" indented by 0, 2, 4 and
    // 6 spaces, and then its sub-folders at 8. "data" is left as the current item.
    int depth = 0;
    QListWidgetItem* current = nullptr;
    for (const QString& path : std::as_const(chain)) {
        const QString name = QDir(path).isRoot() ? path : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(openIcon, QString(depth * 2, u' ') + name, m_folderList);
        item->setData(kPathRole, path);
        current = item;
        ++depth;
    }
    const QFileInfoList children =
        QDir(m_currentFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& child : children) {
        auto* item =
            new QListWidgetItem(closedIcon, QString(depth * 2, u' ') + child.fileName(), m_folderList);
        item->setData(kPathRole, cleanFolder(child.absoluteFilePath()));
    }
    m_folderList->setCurrentItem(current);
    selectDriveOf(m_currentFolder);
}

QString BackupScreen::highlightedFolder() const
{
    const QListWidgetItem* item = m_folderList->currentItem();
    // With no item highlighted, the open folder is the target.
    return item ? item->data(kPathRole).toString() : m_currentFolder;
}

QString BackupScreen::targetFolder()
{
    const QString highlighted = highlightedFolder();
    // A different folder is highlighted: this press opens it, and the empty result tells callers
    // to stop.
    if (highlighted != m_currentFolder) {
        openFolder(highlighted);
        // The press only opened the folder: said where the operator looks,
        // so the next press is not taken for a second copy.
        m_openedByPress =
            QStringLiteral(" Opened %1: press again to use it").arg(escapedText(m_currentFolder));
        m_statusLine->setText(m_openedByPress);
        return QString();
    }
    return m_currentFolder;
}

void BackupScreen::addFolder()
{
    BusyPointer busy;
    const QString target = targetFolder();
    if (target.isEmpty())
        return;
    const QString name = trimBlanks(m_nameBox->text());
    // The name is compared as text: an empty name, like any name that sorts before "1", is refused
    // with a beep.
    if (name < u"1") {
        beep();
        return;
    }
    const QString path = QDir(target).filePath(name);
    // The folder gets the modes of the most private club file, so a backup holding the mail
    // password is not readable by others.
    if (::mkdir(QFile::encodeName(path).constData(), Backup::folderModeFor(m_files)) != 0) {
        switch (errno) {
        case EEXIST:
            // A name in use clears the box, ready for another name.
            toolkit().warn(this, QStringLiteral("Name in Use!"), QCoreApplication::applicationName());
            m_nameBox->clear();
            return;
        case EACCES:
        case EPERM:
        case EROFS:
            askPlain(this, QStringLiteral("File Networked. Exit Other Program!"), Toolkit::Buttons::Ok);
            return;
        case ENXIO:
        case ENODEV:
            // For device, medium and path errors, OK goes on to reopen the current folder and
            // beep, as a success does. Cancel returns with nothing more done.
            if (askPlain(this, QStringLiteral("Device Unavailable! Continue? "),
                         Toolkit::Buttons::OkCancel) != Toolkit::Answer::Ok)
                return;
            break;
        case ENOMEDIUM:
            if (askPlain(this, QStringLiteral("Disk Not Ready! Continue?"), Toolkit::Buttons::OkCancel) !=
                Toolkit::Answer::Ok)
                return;
            break;
        case ENOENT:
        case ENOTDIR:
            if (askPlain(this, QStringLiteral("Drive Unavailable! Continue?"), Toolkit::Buttons::OkCancel) !=
                Toolkit::Answer::Ok)
                return;
            break;
        default:
            beep();
            return;
        }
    }
    // Reopening the folder lists the new folder among its sub-folders.
    openFolder(m_currentFolder);
    beep();
}

void BackupScreen::copyFiles()
{
    // The busy pointer is held in an optional so that it can end before any message box.
    std::optional<BusyPointer> busy(std::in_place);
    const QString target = targetFolder();
    if (target.isEmpty())
        return;
    const bool restore = m_mode == Mode::Restore;
    // Copying onto the club's own folders would copy each file onto itself and still report
    // "Done".
    if (Backup::isClubFolder(m_files, target)) {
        busy.reset();
        toolkit().warn(this,
                       QStringLiteral("This folder holds the club's own files. Choose another folder."));
        return;
    }
    if (restore) {
        // restoreAsking sets its own busy pointer around the copy alone, after its question.
        busy.reset();
        restoreAsking(this, m_files, target);
        openFolder(m_currentFolder);
        return;
    }
    const Backup::CopyOutcome outcome = Backup::copyFileSet(
        m_files, Backup::Direction::Save, target, [this](const Backup::CopyFailure& failure) {
            return askPlain(this, failure.message(), Toolkit::Buttons::OkCancel) == Toolkit::Answer::Ok;
        });
    busy.reset();
    if (outcome.completed)
        rememberBackupFolder(m_files.programDirectory(), target);
    showCopyOutcome(this, outcome, Backup::Direction::Save, target);
    // The folder is reopened so that new folders are shown and the list reflects what is on the
    // disk now.
    openFolder(m_currentFolder);
}

bool BackupScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_driveList && event->type() == QEvent::FocusIn)
        m_tips->selectTip(DriveTip);
    // Leaving the folder list opens the folder highlighted in it; for the two
    // buttons that is their own first step, so that a first press on a newly
    // highlighted folder only opens it.
    if (watched == m_folderList && event->type() == QEvent::FocusOut &&
        highlightedFolder() != m_currentFolder) {
        const QWidget* next = QApplication::focusWidget();
        if (next != m_copyButton && next != m_addButton)
            openFolder(highlightedFolder());
    }
    return ScreenWindow::eventFilter(watched, event);
}
