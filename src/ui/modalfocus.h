#pragma once

#include <QObject>

class QWidget;

// Gives the keyboard back to an open box when the screen it blocks is
// activated again. A window manager activates the window that was clicked,
// also one a box blocks (openbox does); Qt then drops every key sent to that
// window, and the box in front of it gets none until it is clicked itself.
// At a kiosk a member's keys would go nowhere.
class ModalFocusKeeper : public QObject
{
    Q_OBJECT

public:
    // Installed once on the application by applyApplicationSettings().
    static void install();

    // The open box or dialog that blocks `window` and takes the keyboard for
    // it (the front one of nested boxes); none when `window` is not blocked.
    static QWidget* blockingBox(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

// Gives `window`, just shown again, the keyboard, and keeps asking while the
// window manager settles: a window shown while another of the program's
// windows goes away is left without the keyboard by some window managers
// (openbox gives it to none), and a member's number typed next goes nowhere.
// Stops once the window has it, is hidden, or another window of the program
// was activated meanwhile (a box, a screen opened).
void takeKeyboardOnceShown(QWidget* window);
