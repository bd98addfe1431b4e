#include "mainscreen/mainscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

namespace {

QLabel* MakePanel(QWidget* parent, const QString& name, const QRect& twips)
{
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
    return panel;
}

} // namespace

MainScreen::MainScreen(FileSet& files, QWidget* parent) : QMainWindow(parent), m_files(files)
{
    setObjectName(QStringLiteral("skd"));
    setWindowTitle(QStringLiteral("Quorvel Brindlee"));
    buildScreen();
    buildMenus();
}

MainScreen::~MainScreen() = default;

void MainScreen::buildScreen()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("skdBackground"));
    central->setFixedSize(9840 / 15, 4500 / 15);
    setCentralWidget(central);
    m_clubPanel = MakePanel(central, QStringLiteral("pan3"), {5040, 120, 4680, 375});
    m_clubPanel->setAlignment(Qt::AlignCenter);
    m_course1Panel = MakePanel(central, QStringLiteral("pan4"), {5040, 555, 2310, 315});
    m_course1Panel->setAlignment(Qt::AlignCenter);
    m_course2Panel = MakePanel(central, QStringLiteral("pan5"), {7410, 555, 2310, 315});
    m_course2Panel->setAlignment(Qt::AlignCenter);
    m_statusLine = MakePanel(central, QStringLiteral("Panel3D5"), {0, 4185, 9840, 315});
}

void MainScreen::buildMenus()
{
    QAction* exitAction = menuBar()->addAction(QStringLiteral("E&xit"));
    exitAction->setObjectName(QStringLiteral("gtot"));
    connect(exitAction, &QAction::triggered, this, &MainScreen::exitCommand);
}

void MainScreen::load()
{
    // Centre on the screen while in the normal state.
    if (windowState() == Qt::WindowNoState) {
        adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.x() + qRound((area.width() - width()) / 2.0), area.y() + qRound((area.height() - height()) / 2.0));
        }
    }
    if (const FileError error = m_files.OpenFileSet(QDir::currentPath())) {
        if (error.kind == FileError::Kind::WrongPath)
            toolkit().warn(error.message());
        else
            toolkit().warn(error.message());
    }
    applySettingsToScreen();
}

void MainScreen::applySettingsToScreen()
{
    const SettingsRecord& s = m_files.settings();
    m_clubPanel->setText(TrimTrailingBlanks(s.clubName));
    m_course1Panel->setText(TrimTrailingBlanks(s.courseName1));
    m_course2Panel->setText(TrimTrailingBlanks(s.courseName2));
}

void MainScreen::exitCommand()
{
    endall();
}

void MainScreen::endall()
{
    if (m_ending)
        return;
    m_ending = true;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w != this)
            w->close();
    }
    m_files.CloseAll();
    close();
    QApplication::quit();
}

void MainScreen::closeEvent(QCloseEvent* event)
{
    endall();
    event->accept();
}
