/*
 * Provides two event filters for typed keys. KeyFilter sits on one line edit. It turns printable
 * keys, Return and Backspace into a character and asks filterKey() what to do. It then lets the
 * key through, swallows it, inserts a substitute, or moves the focus on. TypingRun watches every
 * child widget of a screen and keeps a timed typing state, fed by keys in line edits and by Tab.
 * While that state lasts, a printable key on a button or combo box is swallowed with a beep and a
 * note, until the same key comes again after kAgainMs.
 */
#include "ui/keyfilter.h"

#include "data/conventions.h"
#include "ui/toolkit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

void focusNext(QWidget* from)
{
    // Walks the focus chain once round, stopping when it is back at from. The first widget that
    // accepts Tab focus, is visible and enabled, and lies in the same window gets the focus; if
    // none qualifies, the focus stays where it is.
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            w->window() == from->window()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// The filter is a child of the box, so it is deleted along with the box.
KeyFilter::KeyFilter(QLineEdit* box, KeyMode mode, Enter enter) : QObject(box), m_mode(mode), m_enter(enter)
{
}

KeyFilter* KeyFilter::install(QLineEdit* box, KeyMode mode, Enter enter)
{
    auto* filter = new KeyFilter(box, mode, enter);
    box->installEventFilter(filter);
    return filter;
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QChar typed;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_enter == Enter::Accepts)
            return false;
        // Return becomes a carriage return, so filterKey() decides what it does in this mode. With
        // Accepts, the key went on to the dialog above instead.
        typed = u'\r';
        break;
    case Qt::Key_Tab:
        // Tab moves on to the next box in every box: it is how the user
        // leaves one, never a character the box's keys are checked for.
        return false;
    case Qt::Key_Backspace:
        typed = u'\b';
        break;
    default:
        if (key->text().isEmpty() || key->text().at(0).unicode() < 32)
            return false; // arrows, Delete, Home: editing keys, not characters
        typed = key->text().at(0);
    }
    // An empty key means swallow the event, and the same key means let the box handle it normally.
    // A tab moves the focus on. Any other character is inserted in place of the one typed: if
    // filterKey() returns 'A' for 'a', 'A' is inserted and the original event is dropped.
    const FilteredKey result = filterKey(typed, m_mode);
    if (result.beep)
        beep();
    if (!result.key)
        return true;
    if (*result.key == typed)
        return false;
    auto* box = static_cast<QLineEdit*>(watched);
    if (*result.key == u'\t') {
        focusNext(box);
        return true;
    }
    box->insert(QString(*result.key));
    return true;
}

TypingRun::TypingRun(QWidget* screen) : QObject(screen) {}

TypingRun* TypingRun::watch(QWidget* screen)
{
    auto* run = new TypingRun(screen);
    // Only controls that exist at this call are watched; controls created later get no filter.
    for (QWidget* control : screen->findChildren<QWidget*>())
        control->installEventFilter(run);
    return run;
}

bool TypingRun::isTyping() const
{
    // Typing needs both the flag and a key within the last 1500 ms. A key 1600 ms after the
    // previous one counts as a pause.
    return m_typing && m_sinceLastKey.isValid() && m_sinceLastKey.elapsed() < kPauseMs;
}

void TypingRun::typed()
{
    m_typing = true;
    m_sinceLastKey.restart();
}

namespace {

bool isText(const QKeyEvent* key)
{
    return !key->text().isEmpty() && key->text().at(0).isPrint() &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Where a letter can be a command: buttons, check boxes, lists.
bool isCommandControl(const QObject* control)
{
    return qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QComboBox*>(control);
}

} // namespace

QString TypingRun::heldBackNote(const QKeyEvent* key)
{
    const QString name = key->key() == Qt::Key_Space ? QStringLiteral("Space") : key->text().toUpper();
    return QStringLiteral("Typing: %1 was held back. Press %1 again to use it.").arg(name);
}

bool TypingRun::holdsBack(const QKeyEvent* key)
{
    // A pause clears the flag, so a later timer restart cannot revive an old run.
    if (!isTyping()) {
        m_typing = false;
        return false;
    }
    // For example, 'S' is held back at t=0. Pressed again at t=200 it is held back again and the
    // timer restarts. Pressed next at t=500 or later, it passes and the note is cleared.
    if (key->key() == m_heldKey && m_sinceHeld.isValid() && m_sinceHeld.elapsed() >= kAgainMs) {
        // Pressed again after the note: meant as a command.
        m_typing = false;
        m_heldKey = 0;
        showNote(QString());
        return false;
    }
    // Holding a key never calls typed(), so the pause keeps counting from the last real typing
    // key.
    m_heldKey = key->key();
    m_sinceHeld.restart();
    beep();
    showNote(heldBackNote(key));
    return true;
}

bool TypingRun::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool movesOn = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Space on a check box returns before any command check, so it always toggles the box.
        if (qobject_cast<const QCheckBox*>(watched) && key->key() == Qt::Key_Space)
            return false;
        if (isCommandControl(watched)) {
            if (isText(key)) {
                const bool held = holdsBack(key);
                // Remembered only for Space, so that its release can be swallowed as well.
                m_spaceHeld = held && key->key() == Qt::Key_Space;
                return held;
            }
            // On a command control, Tab or Backtab continues the typing, and any other non-text
            // key ends it.
            if (movesOn)
                typed();
            else
                m_typing = false;
            return false;
        }
        // In a line edit, text, Tab, Enter and Backspace continue the typing, and keys such as
        // arrows end it. Keys on other kinds of widget leave the state unchanged.
        if (qobject_cast<QLineEdit*>(watched)) {
            // Enter in a box moves on as Tab does.
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (isText(key) || movesOn || enter || key->key() == Qt::Key_Backspace)
                typed();
            else
                m_typing = false;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        // A space held back on a button must not click it when let go.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Space || !m_spaceHeld || !isCommandControl(watched))
            return false;
        // Auto-repeated releases keep the flag set, so a held Space never reaches the button until
        // its real release.
        if (!key->isAutoRepeat())
            m_spaceHeld = false;
        return true;
    }
    case QEvent::FocusIn:
        // Focus moved by Tab keeps the typing going; focus moved by a click ends it.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            m_typing = false;
        return false;
    case QEvent::MouseButtonPress:
        m_typing = false;
        return false;
    default:
        return false;
    }
}
