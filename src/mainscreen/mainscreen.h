#pragma once

#include <QMainWindow>

class FileSet;
class QLabel;

// The main screen ("skd"): it opens the data files, stays loaded for the whole
// run, and is the one way out of the program (endall).
class MainScreen : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainScreen(FileSet& files, QWidget* parent = nullptr);
    ~MainScreen() override;

    // Opens the file set and fills the screen from the settings. Failures are
    // shown to the user; the screen opens anyway.
    void load();
    // Ends the program: closes every screen and every file.
    void endall();

    FileSet& files() { return m_files; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildScreen();
    void buildMenus();
    void applySettingsToScreen();
    void exitCommand();

    FileSet& m_files;
    QLabel* m_clubPanel = nullptr;
    QLabel* m_course1Panel = nullptr;
    QLabel* m_course2Panel = nullptr;
    QLabel* m_statusLine = nullptr;
    bool m_ending = false;
};
