#pragma once

#include "mainscreen/mainscreen.h"
#include "support/namedcontrol.h"
#include "support/realprompts.h"
#include "support/scriptedtoolkit.h"
#include "support/testfiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

class QTableWidget;

// The person at a screen, as the screen tests drive it: types into a box from
// the keyboard, leaves the box with a real Tab (leaving is what checks a box),
// clicks, and answers the next message box.
class ScreenDriver
{
public:
    // Into the box with the focus, over what it holds, key by key.
    void type(QLineEdit* box, const QString& text) const;
    // Tab out of `control` to the next one in line, as the user moves on.
    void leave(QWidget* control) const;
    void enter(QLineEdit* box, const QString& text) const
    {
        type(box, text);
        leave(box);
    }
    void click(QAbstractButton* button) const;
    // A click in the middle of a grid's cell (row and column from 0).
    void clickCell(QTableWidget* grid, int row, int column) const;
};

// A club folder with its files (ClubFixture: change `settings` and `members`
// before the files open), the person at the screens with the scripted answers
// or the real boxes, and the main screen when a test starts the program.
class ScreenClub : public ClubFixture, public ScreenDriver
{
public:
    explicit ScreenClub(EntryMode entryMode = EntryMode::Operator) : ClubFixture(entryMode) {}
    virtual ~ScreenClub();

    // The program's own QMessageBox boxes answer from now on, not the script:
    // the real desktop path, under the application's own settings.
    void useRealBoxes();
    bool realBoxes() const { return m_real != nullptr; }
    RealPrompts& real() { return *m_real; }
    // The button the next box is answered with, scripted or real.
    void answerNext(Toolkit::Answer answer);

    // Starts the program's main screen on the club's folder, as the program starts.
    MainScreen& startMainScreen();

    std::unique_ptr<ScriptedToolkit> scripted = std::make_unique<ScriptedToolkit>();
    ScriptedToolkit& person = *scripted; // while the script answers
    std::unique_ptr<MainScreen> main;

private:
    std::unique_ptr<RealPrompts> m_real;
};

// A screen of type `Screen` under test, in its club: opened on its own as the
// main screen would open it, or from the main screen's command.
template <class Screen> class ScreenFixture : public ScreenClub
{
public:
    using ScreenClub::ScreenClub;
    ~ScreenFixture() override { delete screen.data(); }

    // Shows `opened` and makes it the active window.
    Screen* show(Screen* opened)
    {
        screen = opened;
        opened->show();
        QApplication::setActiveWindow(opened);
        if (!QTest::qWaitForWindowActive(opened))
            qWarning("the screen did not become active");
        return opened;
    }
    // Starts the main screen and opens the screen with the menu item or button `command`.
    Screen* openFromMainScreen(const char* command)
    {
        MainScreen& program = startMainScreen();
        if (auto* item = program.findChild<QAction*>(QLatin1String(command)))
            item->trigger();
        else
            QTest::mouseClick(namedControl<QPushButton>(program, QLatin1String(command)), Qt::LeftButton);
        screen = program.findChild<Screen*>();
        if (screen)
            QApplication::setActiveWindow(screen);
        QTest::qWait(10);
        return screen;
    }

    template <class T = QLineEdit> T* control(const QString& name) const
    {
        return namedControl<T>(*screen, name);
    }
    template <class T = QLineEdit> T* control(const char* name) const
    {
        return control<T>(QString::fromLatin1(name));
    }

    QPointer<Screen> screen;
};
