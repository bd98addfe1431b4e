#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QTimer;
class QWidget;
struct SettingsRecord;

// The status-line tips of one screen: the screen's tip table, its 1000 ms tip
// timer and the tip it is to show next. Moving the mouse over a watched control selects that
// control's tip; the next timer tick shows it in the status line. Tips are
// shown only while the settings' helpPrompts is "Y", read live from the one
// settings record of the run.
class StatusTips : public QObject
{
    Q_OBJECT

public:
    static constexpr int kInterval = 1000;
    // Over a control without a tip (or none at all) the status line is empty.
    static constexpr int kNoTip = 0;

    // Owned by `screen`. `usesNote`: tip 0 at a tick also hides the pop-up note.
    StatusTips(QWidget* screen, QLabel* statusLine, const SettingsRecord& settings, bool usesNote = false);

    // The tip table; texts are used as they stand (they begin with a space).
    void setText(int tip, const QString& text);
    // For tips whose text depends on the screen's state. Consulted before the
    // table; a null answer falls back to the table.
    void setTextProvider(std::function<QString(int)> provider);

    // Moving the mouse over `control` or any widget inside it calls selectTip(tip).
    // A watched widget inside a watched control keeps its own tip.
    void watch(QWidget* control, int tip);

    // Selects a tip: 0 or less clears the status line and stops the timer,
    // any other starts the timer (the text shows at its next tick).
    void selectTip(int tip);
    int current() const { return m_current; }
    QTimer* timer() const { return m_timer; }
    // What a timer tick does: shows the selected tip's text.
    void tick();

    bool enabled() const;
    QString textOf(int tip) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchTree(QWidget* widget);
    int tipAt(QWidget* widget, const QPoint& pos) const;

    QPointer<QLabel> m_statusLine;
    const SettingsRecord& m_settings;
    bool m_usesNote;
    QTimer* m_timer;
    int m_current = 0;
    QHash<int, QString> m_texts;
    std::function<QString(int)> m_provider;
    QHash<const QWidget*, int> m_tipOf; // the watched controls themselves
};
