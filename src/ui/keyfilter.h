#pragma once

#include "data/conventions.h"

#include <QObject>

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
    static KeyFilter* install(QLineEdit* box, KeyMode mode);
    KeyMode mode() const { return m_mode; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyFilter(QLineEdit* box, KeyMode mode);
    KeyMode m_mode;
};
