#pragma once

#include "ui/screenwindow.h"

class FileSet;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Purge Membership Records" ("pgm"): the operator picks members who left
// from the list of all members into the purge list; "&Purge" removes them
// from the member file, keeping the previous file as "Players.bak".
class MemberPurgeScreen : public ScreenWindow
{
    Q_OBJECT

public:
    explicit MemberPurgeScreen(FileSet& files, QWidget* parent = nullptr);

    // "&Display" and "&Redo": every member listed afresh, the purge list emptied.
    void listMembers();
    // "&Purge": the members of the purge list leave the file.
    void purge();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void filesReopened() override;

private:
    void moveToPurgeList(int row);
    void removeFromPurgeList(QListWidgetItem* item);
    void showCount();
    void clearLists();

    FileSet& m_files;
    QListWidget* m_memberList = nullptr;
    QListWidget* m_purgeList = nullptr;
    QLabel* m_countPanel = nullptr;
    QPushButton* m_displayButton = nullptr;
    QPushButton* m_redoButton = nullptr;
    QPushButton* m_purgeButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    // Where the last member left the member list: Enter there moves the next.
    int m_lastMovedRow = -1;
    bool m_listing = false; // the lists are being filled or emptied
};
