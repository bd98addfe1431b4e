#pragma once

#include <QDialog>

class FileSet;
class QLineEdit;

// "Club Name" ("cnm"): the club's name, asked once when a new club starts and
// changed later from the program defaults screen. It writes the name and
// nothing else.
class ClubNameDialog : public QDialog
{
    Q_OBJECT

public:
    ClubNameDialog(FileSet& files, QWidget* parent = nullptr);

    // "&OK": writes the name; false when the file refused it.
    bool saveName();

signals:
    void saved();

private:
    FileSet& m_files;
    QLineEdit* m_nameBox;
};
