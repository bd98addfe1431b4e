#pragma once

#include "ui/screenwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Web Password" ("wpw"): the desk gives a member the password to book from
// home, or a new one in place of a forgotten one. The membership screen
// opens it for the member it shows.
class WebPasswordScreen : public ScreenWindow
{
    Q_OBJECT

public:
    WebPasswordScreen(FileSet& files, qint16 memberCode, QWidget* parent = nullptr);

    // Save: the two boxes must agree; the rules and the words are the core's.
    bool save();

private:
    FileSet& m_files;
    const qint16 m_memberCode;
    QLabel* m_memberPanel = nullptr;
    QLineEdit* m_passwordBox = nullptr;
    QLineEdit* m_repeatBox = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLabel* m_statusLine = nullptr;
};
