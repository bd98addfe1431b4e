#include "maintenance/backupscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "maintenance/backup.h"
#include "ui/placement.h"
#include "ui/statustips.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <cerrno>
#include <sys/stat.h>

namespace {

enum Tip { NoTip = StatusTips::kNoTip, DriveTip, FolderTip, NameTip, AddTip, CopyTip };

constexpr int kPathRole = Qt::UserRole;

// The messages of the copy and of making a folder carry the program's name as
// their title.
Toolkit::Answer askPlain(QWidget* owner, const QString& text, Toolkit::Buttons buttons)
{
    return toolkit().ask({Toolkit::Icon::Warning, QCoreApplication::applicationName(), text, buttons, owner});
}

QString cleanFolder(const QString& path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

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
    m_nameBox->setVisible(!restore);
    m_addButton->setVisible(!restore);
    if (restore)
        setTabChain({m_driveList, m_folderList, m_copyButton, m_exitButton});
    else
        setTabChain({m_driveList, m_folderList, m_nameBox, m_addButton, m_copyButton, m_exitButton});

    StatusTips* tips = finishScreen(statusLine);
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

    fillDriveList();
    openFolder(m_files.programDirectory().isEmpty() ? QDir::currentPath() : m_files.programDirectory());
    connect(m_driveList, &QComboBox::activated, this, &BackupScreen::driveChosen);
    connect(m_folderList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { openFolder(item->data(kPathRole).toString()); });
    connect(m_addButton, &QPushButton::clicked, this, &BackupScreen::addFolder);
    connect(m_copyButton, &QPushButton::clicked, this, &BackupScreen::copyFiles);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void BackupScreen::fillDriveList()
{
    m_filling = true;
    m_driveList->clear();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid())
            continue;
        const QString root = volume.rootPath();
        const QString name = volume.displayName();
        m_driveList->addItem(name == root ? root : root + QStringLiteral("  [") + name + u']', root);
    }
    m_filling = false;
}

void BackupScreen::selectDriveOf(const QString& folder)
{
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
    m_folderList->clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The folders from the root down to the current one, then its sub-folders,
    // each indented by its depth.
    QStringList chain;
    for (QDir dir(m_currentFolder);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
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
    return item ? item->data(kPathRole).toString() : m_currentFolder;
}

QString BackupScreen::targetFolder()
{
    const QString highlighted = highlightedFolder();
    if (highlighted != m_currentFolder) {
        openFolder(highlighted);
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
    if (name < u"1") {
        beep();
        return;
    }
    const QString path = QDir(target).filePath(name);
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
        switch (errno) {
        case EEXIST:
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
    openFolder(m_currentFolder);
    beep();
}

void BackupScreen::copyFiles()
{
    std::optional<BusyPointer> busy(std::in_place);
    const QString target = targetFolder();
    if (target.isEmpty())
        return;
    const bool restore = m_mode == Mode::Restore;
    if (Backup::isClubFolder(m_files, target)) {
        busy.reset();
        toolkit().warn(this,
                       QStringLiteral("This folder holds the club's own files. Choose another folder."));
        return;
    }
    if (restore && toolkit().ask({Toolkit::Icon::Error, QStringLiteral("Warning!"),
                                  QStringLiteral("This will overprint your current files!"),
                                  Toolkit::Buttons::OkCancel, this}) != Toolkit::Answer::Ok)
        return;
    const Backup::CopyOutcome outcome = Backup::copyFileSet(
        m_files, restore ? Backup::Direction::Restore : Backup::Direction::Save, target,
        [this](const Backup::CopyFailure& failure) {
            return askPlain(this, failure.message(), Toolkit::Buttons::OkCancel) == Toolkit::Answer::Ok;
        });
    busy.reset();
    if (outcome.stoppedBy && !outcome.declinedToGoOn)
        askPlain(this, outcome.stoppedBy->message(), Toolkit::Buttons::Ok);
    if (outcome.reopenError)
        toolkit().warn(this, outcome.reopenError.message());
    if (outcome.completed)
        toolkit().warn(this, QStringLiteral("Done"));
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
