/*
 * Answers the program's real QMessageBox boxes from a 30 ms timer that polls the active modal
 * widget, and records how each box looked in m_seen before pressing a button. Answers come from a
 * queue filled by answerNext and pressEnterNext. A queued Enter marker sends Return to the focused
 * widget and notes which button it clicked. runInEventLoop runs test steps inside
 * QApplication::exec, so the timer also fires while a box runs its own loop.
 */
#include "support/realprompts.h"

#include "ui/placement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>

RealPrompts::RealPrompts()
{
    m_timer.setInterval(30);
    connect(&m_timer, &QTimer::timeout, this, &RealPrompts::answerOpenBox);
    m_timer.start();
}

QStringList RealPrompts::texts() const
{
    QStringList texts;
    // A box whose text is blank or only whitespace is listed by its title.
    for (const Seen& s : m_seen)
        texts << (s.text.trimmed().isEmpty() ? s.title : s.text);
    return texts;
}

void RealPrompts::answerOpenBox()
{
    // Only a visible QMessageBox that is the active modal widget is answered; otherwise the next
    // tick tries again.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    Seen seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.detail = box->informativeText();
    seen.format = box->textFormat();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    seen.modality = box->windowModality();
    seen.geometry = box->geometry();
    seen.ownerGeometry = seen.owner ? seen.owner->geometry() : QRect();
    // The box's width minus the width widthForTitle gives for the title, so a negative value means
    // the box is narrower than its title.
    seen.titleRoom = box->width() - widthForTitle(*box, seen.title);
    if (QPushButton* byDefault = box->defaultButton())
        seen.defaultButton = box->standardButton(byDefault);
    m_seen.append(seen);
    if (!m_answers.isEmpty() && m_answers.constFirst() == kEnterKey) {
        m_answers.removeFirst();
        // The key goes where the box has the focus, as a person's would.
        QAbstractButton* pressed = nullptr;
        // Each button's clicked signal is watched only during the key press, which catches
        // whichever button Return activates. The connections are cut before `pressed` goes out of
        // scope.
        QList<QMetaObject::Connection> watching;
        for (QAbstractButton* candidate : box->buttons())
            watching << connect(candidate, &QAbstractButton::clicked, this,
                                [&pressed, candidate] { pressed = candidate; });
        QWidget* focused = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(focused, Qt::Key_Return);
        for (const QMetaObject::Connection& connection : std::as_const(watching))
            disconnect(connection);
        // NoButton is noted when Return clicked no button.
        m_pressedByEnter.append(pressed ? box->standardButton(pressed) : QMessageBox::NoButton);
        return;
    }
    QAbstractButton* button = nullptr;
    if (!m_answers.isEmpty())
        button = box->button(m_answers.takeFirst());
    // Used when nothing is queued or the queued button is missing: No, then Cancel, then Ok, then
    // the first button. For example, a Yes/No box with nothing queued gets No.
    for (auto standard : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok}) {
        if (!button)
            button = box->button(standard);
    }
    if (!button && !box->buttons().isEmpty())
        button = box->buttons().first();
    if (button)
        button->click();
}

int RealPrompts::runInEventLoop(const std::function<void()>& steps)
{
    // A zero delay starts the steps only once exec() below is running.
    QTimer::singleShot(0, qApp, [steps] {
        steps();
        // Time for a quit the last step may have set off to arrive.
        QTimer::singleShot(300, qApp, [] { QCoreApplication::exit(kStillRunning); });
    });
    return QApplication::exec();
}
