#pragma once

#include "data/conventions.h"

#include <QElapsedTimer>
#include <QObject>

class QKeyEvent;
class QLineEdit;
class QWidget;

// Moves the focus to the next control in tab order, as Tab would.
void focusNext(QWidget* from);

// Runs every character typed into an entry box through filterKey: refused keys
// beep, letters may turn into capitals, Enter moves on like Tab. Tab itself and
// keys held with Ctrl or Alt (menu accelerators, copy and paste) pass untouched.
class KeyFilter : public QObject
{
    Q_OBJECT

public:
    // What Enter does in the box: move on like Tab, or (the one box of a
    // dialog) reach the dialog, whose default button takes it.
    enum class Enter { MovesOn, Accepts };

    static KeyFilter* install(QLineEdit* box, KeyMode mode, Enter enter = Enter::MovesOn);
    KeyMode mode() const { return m_mode; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyFilter(QLineEdit* box, KeyMode mode, Enter enter);
    KeyMode m_mode;
    Enter m_enter;
};

// On a screen where single letters on buttons are commands, a person typing
// names goes from box to box with Tab, and one Tab too many puts the next
// name's letters on a button, check box or list. While the typing goes on
// (keys in the screen's text boxes and Tab between controls, without a
// pause), a character typed on such a control is part of that typing: it is
// held back, never run as a command, and the pop-up note says so. Pressed
// again after a moment, the same key is taken as meant and runs at once. A
// key held back does not prolong the typing. The typing ends with a pause, a
// click, or a key that is neither text nor Tab (F1, an arrow, Enter on a
// button), and the letters are commands again. Space on a check box always
// ticks it: no command is ever Space on a check box.
class TypingRun : public QObject
{
    Q_OBJECT

public:
    // A pause this long ends the typing.
    static constexpr int kPauseMs = 1500;
    // A key held back and pressed again after this long is meant.
    static constexpr int kAgainMs = 300;

    // Watches the controls of `screen` built so far. Installed after the
    // screen's own key handling, it sees the keys first.
    static TypingRun* watch(QWidget* screen);

    // The note shown for a key held back.
    static QString heldBackNote(const QKeyEvent* key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TypingRun(QWidget* screen);
    bool isTyping() const;
    void typed();
    // Whether a text key on a command control is held back.
    bool holdsBack(const QKeyEvent* key);

    bool m_typing = false;
    QElapsedTimer m_sinceLastKey;
    int m_heldKey = 0;
    QElapsedTimer m_sinceHeld;
    bool m_spaceHeld = false; // a Space held back: its release must not click
};
