#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <functional>

// A person at the real desktop: answers the program's own QMessageBox boxes
// from a timer, as they come up, and notes what each box looked like. Used with
// the real toolkit (no ScriptedToolkit installed).
class RealPrompts : public QObject
{
    Q_OBJECT

public:
    struct Seen
    {
        QString title;
        QString text;
        QString detail;                       // the informative text below the message
        Qt::TextFormat format = Qt::AutoText; // how the box reads its text
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QPointer<QWidget> owner; // the window the box belongs to
        Qt::WindowModality modality = Qt::NonModal;
        QRect geometry;
        QRect ownerGeometry;
        // The answers the box offered.
        QMessageBox::StandardButtons buttons;
        // The button Enter presses (NoButton when none is the default).
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        int titleRoom = 0; // the box's width beyond what its title needs
    };

    RealPrompts();

    // The button pressed on the next box; a box with no answer queued is
    // answered No, Cancel or OK, the first it has.
    void answerNext(QMessageBox::StandardButton button) { m_answers.append(button); }
    // The next box is answered by the Enter key, as a person who presses it
    // without reading; the button it pressed is noted in pressedByEnter().
    void pressEnterNext() { m_answers.append(kEnterKey); }
    const QList<QMessageBox::StandardButton>& pressedByEnter() const { return m_pressedByEnter; }
    const QList<Seen>& seen() const { return m_seen; }
    QStringList texts() const;

    // Runs `steps` inside the application's own event loop, as the running
    // program would, and returns the loop's exit code: kStillRunning when the
    // program was still running after the steps, anything else when something
    // ended it on the way.
    static constexpr int kStillRunning = 42;
    static int runInEventLoop(const std::function<void()>& steps);

private:
    void answerOpenBox();

    static constexpr QMessageBox::StandardButton kEnterKey = QMessageBox::NoButton;

    QTimer m_timer;
    QList<QMessageBox::StandardButton> m_answers;
    QList<QMessageBox::StandardButton> m_pressedByEnter;
    QList<Seen> m_seen;
};
