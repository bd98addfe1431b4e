#pragma once

#include "ui/screenwindow.h"
#include "ui/statustips.h"

#include <QWidget>

// The tips of the Restricted Times screen, by the control they belong to.
namespace RestrictedTimesTip {
enum : int {
    None = StatusTips::kNoTip,
    WeekdayGrid,
    WeekdayTimes,
    WeekdaySave,
    TournamentGrid,
    TournamentEntry,
    TournamentCounts,
    TournamentDate,
    TournamentSave,
    TournamentAccept,
    SeasonDate,
    SeasonEntry,
    SeasonRounds,
    SeasonGrid,
    SeasonAccept,
    SeasonSave,
};
} // namespace RestrictedTimesTip

// One tab of the Restricted Times screen: what the screen asks of all three
// (its Save, its reset when the course changes, its first field) and what
// they tell the screen. A tab builds its controls through the screen, whose
// change tracking its boxes join.
class RestrictionTab : public QWidget
{
    Q_OBJECT

public:
    explicit RestrictionTab(ScreenWindow& screen, QWidget* parent = nullptr)
        : QWidget(parent), m_screen(screen)
    {
        // A click on the tab's background takes the focus off its controls,
        // which is where Esc closes the screen.
        setFocusPolicy(Qt::ClickFocus);
    }

    // The tab's Save; false when a message stopped it or a file failed, so
    // that leaving through its Exit keeps the screen open.
    virtual bool save() = 0;
    // The course in the selector was left: the tab starts again for `course`.
    virtual void resetForCourse(int course) = 0;
    // Puts the focus into the tab's first field.
    virtual void focusFirstField() = 0;
    virtual void watchTips(StatusTips& tips) = 0;

    // Set once the tab's Save was used; later edits on the tab are not asked about.
    bool savedMark() const { return m_savedMark; }

    // Moves the focus to `control` for the screen. Focus the screen moves is
    // not the user leaving a box: no date is entered and nothing asked on the way.
    void moveFocus(QWidget* control)
    {
        m_movingFocus = true;
        control->setFocus();
        m_movingFocus = false;
    }

signals:
    // The tab's Exit button.
    void exitRequested();

protected:
    ScreenWindow& m_screen;
    bool m_savedMark = false;
    bool m_movingFocus = false;
};
