/*
 * Runs the Seasonal tab's form. Accept copies the boxes into one grid row and then blocks further
 * Accepts until a save or reset. Save hands the date, rounds and grid to saveLeague and turns its
 * answer into messages, focus moves and emptied boxes. The row a new entry went into is kept, so
 * the save can start a series for it; otherwise the selected row's league is the one changed.
 */
#include "restrictions/seasonaltab.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "restrictions/leagues.h"
#include "ui/placement.h"
#include "ui/statustips.h"
#include "ui/toolkit.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The control names and key mode EventTab builds this tab's shared controls with.
const EventTab::Names kNames = {
    QStringLiteral("tabSeasonal"),
    QStringLiteral("Repeat Times - Seasonal Play"),
    QStringLiteral("Frame3"),
    QStringLiteral("Text3_6"),
    QStringLiteral("grid3"),
    {QStringLiteral("Text3_0"), QStringLiteral("Text3_1"), QStringLiteral("Text3_2"),
     QStringLiteral("Text3_3"), QStringLiteral("Text3_4")},
    KeyMode::Digits,
    ScreenWindow::Tracking::None, // league entries are not asked about on leaving
    QStringLiteral("scmd1"),
    QStringLiteral("scmd2"),
    QStringLiteral("scmd3"),
};

} // namespace

SeasonalTab::SeasonalTab(ScreenWindow& screen, FileSet& files, QWidget* parent)
    : EventTab(screen, files, kNames, parent)
{
    m_screen.label(m_frame, QStringLiteral("lblRounds"), QStringLiteral("Repeat Number of Weeks"),
                   twips(120, 3285, 2280, 255));
    // Like the league entries, the rounds box joins no change tracking, so a typed count is never
    // asked about on leaving.
    m_roundsBox = m_screen.box(m_frame, QStringLiteral("Text3_5"), twips(2400, 3240, 600, 315),
                               {.maxLength = 3, .tracking = ScreenWindow::Tracking::None});
    setTabChain({m_cartsBox, m_roundsBox, m_acceptButton});
}

void SeasonalTab::forgetEdits()
{
    EventTab::forgetEdits();
    // Forgetting edits also lifts the one-Accept lock and drops the new entry's row.
    m_acceptLock = false;
    m_newEntryRow = 0;
}

void SeasonalTab::clearEntries()
{
    EventTab::clearEntries();
    m_roundsBox->clear();
}

void SeasonalTab::accept()
{
    // Only one entry is accepted per save, so a second Accept is refused and the user is sent to
    // Save.
    if (m_acceptLock) {
        toolkit().warn(this, QStringLiteral("Save Before Another Edit"));
        m_saveButton->setFocus();
        return;
    }
    // With an edit under way, the boxes go back into the clicked row. Otherwise they go into the
    // first free row, and a non-blank start marks that row as the entry that starts a new series
    // on save.
    int target = m_selectedRow;
    if (!m_editMark) {
        target = firstFreeRow();
        // With no free row, nothing is copied, but the lock is still set.
        if (target == 0) {
            m_acceptLock = true;
            m_editMark = false;
            return;
        }
        if (!trimBlanks(m_startBox->text()).isEmpty())
            m_newEntryRow = target;
    }
    copyBoxesInto(target);
    m_acceptLock = true;
    m_editMark = false;
}

bool SeasonalTab::save()
{
    enterTypedDate();
    LeagueForm form;
    form.dateText = m_dateBox->text();
    form.roundsText = m_roundsBox->text();
    form.grid = m_rows;
    form.newEntryRow = m_newEntryRow;
    form.selectedRow = m_selectedRow;
    LeagueSaveAnswer answer;
    {
        BusyPointer busy;
        answer = saveLeague(m_files, m_course, form);
    }
    // saveLeague reads the rounds first and writes nothing when it refuses them, so the Save is
    // not yet counted and Exit still asks.
    if (answer.isRefused() && answer.refusal->box == LeagueBox::Rounds) {
        toolkit().showRefusal(this, *answer.refusal);
        moveFocus(m_roundsBox);
        return false;
    }
    // Once the rounds are given, the Save counts as used, whatever follows.
    m_savedMark = true;
    if (answer.isRefused()) {
        toolkit().showRefusal(this, *answer.refusal);
        moveFocus(m_dateBox);
        return false;
    }
    // Past both refusals the lock is lifted, whether or not anything reached the file.
    m_acceptLock = false;
    const LeagueEffects& effects = answer.effects;
    // Returning false keeps the screen open on Exit. A file failure is shown instead of the stop
    // message.
    if (!effects.startDateWritten) {
        // Nothing was written: the entry stays in the grid.
        if (answer.error)
            toolkit().warn(this, answer.error.message());
        else
            toolkit().error(this, effects.stopMessage(), effects.stopTitle());
        return false;
    }
    // The rows were written to the start date; the grid is emptied as they
    // were read, whether every week took the entry or not.
    clearGrid();
    // The start date and any earlier weeks stay written after a later file failure.
    if (answer.error) {
        toolkit().warn(this, answer.error.message());
        return false;
    }
    // stopTitle names the week that collided or was full, so the user sees where posting ended.
    if (effects.stop != LeagueEffects::Stop::None) {
        toolkit().error(this, effects.stopMessage(), effects.stopTitle());
        return false;
    }
    // Every week took the entry, so the boxes and date are emptied for the next league.
    clearEntries();
    m_dateBox->clear();
    return true;
}

void SeasonalTab::watchTips(StatusTips& tips)
{
    using namespace RestrictedTimesTip;
    tips.setText(SeasonDate, QStringLiteral(" Enter start date of weekly league play "));
    tips.setText(SeasonEntry,
                 QStringLiteral(" Enter start/end times, league name, players and cart rentals"));
    tips.setText(SeasonRounds, QStringLiteral(" Number of weekly rounds to post  "));
    tips.setText(SeasonGrid, QStringLiteral(" Click entry to edit multiple rounds only. Use Tournaments for "
                                            "individual edits "));
    tips.setText(SeasonAccept,
                 QStringLiteral(" Places entry in list. Must save each league entry separately "));
    tips.setText(SeasonSave,
                 QStringLiteral(" Saves tournament series and clears text for next tournament date"));
    watchEntryTips(tips, SeasonDate, SeasonEntry, SeasonEntry, SeasonGrid, SeasonAccept, SeasonSave);
    tips.watch(m_roundsBox, SeasonRounds);
}
