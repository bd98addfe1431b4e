#include "support/screenfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// The person's hand goes to the control's window first, as a click into it
// would take it there: focus moves only inside the active window.
void takeFocus(QWidget* control)
{
    QWidget* window = control->window();
    if (window->isVisible() && !window->isActiveWindow()) {
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window))
            qWarning("the window did not become active");
    }
    control->setFocus();
}

} // namespace

void ScreenDriver::type(QLineEdit* box, const QString& text) const
{
    takeFocus(box);
    // A box out of sight takes no focus; what is typed still reaches it.
    if (box->isVisible())
        QTRY_VERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, text);
}

void ScreenDriver::leave(QWidget* control) const
{
    takeFocus(control);
    QTest::keyClick(control, Qt::Key_Tab);
    QTest::qWait(1); // the focus the screen moves once the change has ended
}

void ScreenDriver::click(QAbstractButton* button) const
{
    QTest::mouseClick(button, Qt::LeftButton);
}

void ScreenDriver::clickCell(QTableWidget* grid, int row, int column) const
{
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

ScreenClub::~ScreenClub()
{
    main.reset();
}

void ScreenClub::useRealBoxes()
{
    scripted.reset();
    m_real = std::make_unique<RealPrompts>();
}

void ScreenClub::answerNext(Toolkit::Answer answer)
{
    if (scripted) {
        scripted->answerNext(answer);
        return;
    }
    switch (answer) {
    case Toolkit::Answer::Ok:
        m_real->answerNext(QMessageBox::Ok);
        break;
    case Toolkit::Answer::Cancel:
        m_real->answerNext(QMessageBox::Cancel);
        break;
    case Toolkit::Answer::Yes:
        m_real->answerNext(QMessageBox::Yes);
        break;
    case Toolkit::Answer::No:
        m_real->answerNext(QMessageBox::No);
        break;
    }
}

MainScreen& ScreenClub::startMainScreen()
{
    write();
    main = std::make_unique<MainScreen>(files);
    main->load(folder.path());
    main->show();
    QApplication::setActiveWindow(main.get());
    if (!QTest::qWaitForWindowActive(main.get()))
        qWarning("the main screen did not become active");
    return *main;
}
