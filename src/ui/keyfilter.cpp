#include "ui/keyfilter.h"

#include "data/conventions.h"
#include "ui/toolkit.h"

#include <QKeyEvent>
#include <QLineEdit>

void focusNext(QWidget* from)
{
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            w->window() == from->window()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

KeyFilter::KeyFilter(QLineEdit* box, KeyMode mode) : QObject(box), m_mode(mode) {}

KeyFilter* KeyFilter::install(QLineEdit* box, KeyMode mode)
{
    auto* filter = new KeyFilter(box, mode);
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
