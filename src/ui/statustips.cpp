/*
 * Shows one screen's status-line tips. An event filter on every watched control and each widget
 * inside it turns mouse moves and enters into a tip number. selectTip stores that number and keeps
 * a repeating timer running, and each tick writes the tip's text to the label. The text comes from
 * the provider first and the table second. Every step checks the live helpPrompts setting.
 */
#include "ui/statustips.h"

#include "data/records.h"
#include "ui/toolkit.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

StatusTips::StatusTips(QWidget* screen, QLabel* statusLine, const SettingsRecord& settings, bool usesNote)
    : QObject(screen), m_statusLine(statusLine), m_settings(settings), m_usesNote(usesNote),
      m_timer(new QTimer(this))
{
    m_timer->setInterval(kInterval);
    connect(m_timer, &QTimer::timeout, this, &StatusTips::tick);
    // When tips are off at this point, the timer stays stopped until a tip above 0 is selected
    // after they are turned on.
    if (enabled())
        m_timer->start();
}

bool StatusTips::enabled() const
{
    return m_settings.helpPrompts.isYes();
}

void StatusTips::setText(int tip, const QString& text)
{
    m_texts.insert(tip, text);
}

void StatusTips::setTextProvider(std::function<QString(int)> provider)
{
    m_provider = std::move(provider);
}

QString StatusTips::textOf(int tip) const
{
    if (m_provider) {
        const QString text = m_provider(tip);
        // A null answer means the provider has none for this tip; an empty non-null answer is
        // returned as it is and clears the line at the next tick.
        if (!text.isNull())
            return text;
    }
    return m_texts.value(tip);
}

void StatusTips::watch(QWidget* control, int tip)
{
    // Connecting only on the first watch means watching a control again just replaces its tip,
    // with no second removal handler.
    if (!m_tipOf.contains(control)) {
        connect(control, &QObject::destroyed, this, [this, control] { m_tipOf.remove(control); });
    }
    m_tipOf.insert(control, tip);
    watchTree(control);
}

void StatusTips::watchTree(QWidget* widget)
{
    // Without tracking, a widget hears of the mouse only while a button is down.
    widget->setMouseTracking(true);
    // Removing first keeps this filter installed once on a widget that watchTree reaches twice, as
    // through watch and then ChildPolished.
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
    const auto children = widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // Separate windows such as dialogs are left unwatched.
        if (!child->isWindow())
            watchTree(child);
    }
}

void StatusTips::selectTip(int tip)
{
    if (!enabled())
        return;
    m_current = tip;
    if (tip <= 0) {
        if (m_statusLine)
            m_statusLine->clear();
        m_timer->stop();
    } else if (!m_timer->isActive()) {
        // Restarting on every mouse move would hold the tip back while the pointer moves.
        m_timer->start();
    }
}

void StatusTips::tick()
{
    if (!enabled())
        return;
    // With tip 0 selected, the text is empty and the line is cleared.
    const QString text = m_current > 0 ? textOf(m_current) : QString();
    if (text.isEmpty()) {
        if (m_statusLine)
            m_statusLine->clear();
        if (m_usesNote)
            showNote(QString());
    } else if (m_statusLine) {
        m_statusLine->setText(text);
    }
}

int StatusTips::tipAt(QWidget* widget, const QPoint& pos) const
{
    // An event may reach us twice, first from the child under the pointer and
    // then propagated to its parent: both must name the same control.
    QWidget* target = widget->childAt(pos);
    if (!target)
        target = widget;
    // A widget with no tip of its own gives its nearest watched ancestor's tip. For example, a
    // label inside a watched box gives the box's tip. The walk stops at the window.
    for (QWidget* w = target; w; w = w->parentWidget()) {
        const auto found = m_tipOf.constFind(w);
        if (found != m_tipOf.constEnd())
            return *found;
        if (w->isWindow())
            break;
    }
    // No watched control lies under the pointer, so the filter keeps the current tip.
    return -1;
}

bool StatusTips::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    QPoint pos;
    switch (event->type()) {
    case QEvent::MouseMove:
        pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        break;
    case QEvent::Enter:
        pos = static_cast<QEnterEvent*>(event)->position().toPoint();
        break;
    case QEvent::ChildPolished: { // a control added later, now fully built
        auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
        if (child && !child->isWindow())
            watchTree(child);
        return false;
    }
    default:
        return false;
    }
    const int tip = tipAt(widget, pos);
    if (tip >= 0)
        selectTip(tip);
    // The event always goes on to the widget.
    return false;
}
