#pragma once

#include "ui/screenwindow.h"

class FileSet;
class QComboBox;
class QWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class StatusTips;

// "Backup" ("pthr"): the six files saved to a folder of any mounted volume,
// or restored from one. The main screen opens it to save (from the menu or
// its picture button, or at the server's exit) or to restore.
class BackupScreen : public ScreenWindow
{
    Q_OBJECT

public:
    enum class Mode {
        Save,       // "S"
        SaveAtExit, // "SE": as Save; the program goes on running afterwards
        Restore,    // "RE"
    };
    BackupScreen(FileSet& files, Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // The folder the folder list stands in, and the one highlighted in it.
    QString currentFolder() const { return m_currentFolder; }
    QString highlightedFolder() const;
    // Moves the folder list to `folder` (as a double click on it does).
    void openFolder(const QString& folder);

    // "&Add": a sub-folder of the current folder, named by the name box.
    void addFolder();
    // "&Backup" / "Restore".
    void copyFiles();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Both buttons first open a newly highlighted folder; only when the
    // highlighted folder is the one open is that the target (empty otherwise).
    QString targetFolder();
    void fillDriveList();
    void driveChosen(int index);
    void selectDriveOf(const QString& folder);

    FileSet& m_files;
    Mode m_mode;
    QString m_currentFolder;
    QComboBox* m_driveList = nullptr;
    QListWidget* m_folderList = nullptr;
    QLineEdit* m_nameBox = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLabel* m_statusLine = nullptr;
    StatusTips* m_tips = nullptr;
    bool m_filling = false;
    // What the status line says after a press that only opened a folder.
    QString m_openedByPress;
};

namespace Backup {
struct CopyOutcome;
}

// The restore from `folder` as the operator starts it: the question saying
// what it replaces (Cancel is the default), the busy pointer, then what was
// done or why it stopped. False when the operator cancelled.
bool restoreAsking(QWidget* owner, FileSet& files, const QString& folder);

// A restore that stopped part way is told, and offered to be run again; the
// program's start and the backup screen ask it.
void offerInterruptedRestore(QWidget* owner, FileSet& files);

// The folder the last backup or restore of this program folder used; empty
// when none did, or it is gone.
QString lastBackupFolder(const QString& programDirectory);
