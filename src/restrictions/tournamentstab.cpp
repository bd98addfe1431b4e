/*
 * The tab is an EventTab built from kNames: the names of its widgets, its key mode and change
 * tracking, and three command buttons. accept copies the entry boxes into the grid, either into
 * the row picked for editing or into the first free row. save checks the date and writes the rows
 * for the current course and day. Only when that write succeeds does save clear the entries and
 * date box and emit saved. watchTips sets the status tip texts and hands their ids to
 * watchEntryTips.
 */
#include "restrictions/tournamentstab.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "ui/statustips.h"
#include "ui/toolkit.h"

#include <QLineEdit>
#include <QTableWidget>

namespace {

// The names EventTab builds and finds this tab's widgets by; their order follows the fields of
// EventTab::Names.
const EventTab::Names kNames = {
    QStringLiteral("tabTournaments"),
    QStringLiteral("Restricted Times - Tournaments"),
    QStringLiteral("Frame2"),
    QStringLiteral("Text2_4"),
    QStringLiteral("grid2"),
    {QStringLiteral("Text2_0"), QStringLiteral("Text2_1"), QStringLiteral("Text2_2"),
     QStringLiteral("Text2_3"), QStringLiteral("Text2_5")},
    KeyMode::Capitals,
    ScreenWindow::Tracking::AnyChange,
    QStringLiteral("cmd7"),
    QStringLiteral("cmd5"),
    QStringLiteral("cmd6"),
};

} // namespace

TournamentsTab::TournamentsTab(ScreenWindow& screen, FileSet& files, QWidget* parent)
    : EventTab(screen, files, kNames, parent)
{
}

void TournamentsTab::accept()
{
    // With m_editMark set, the boxes overwrite m_selectedRow; otherwise they go into the row
    // firstFreeRow gives.
    int target = m_selectedRow;
    if (!m_editMark) {
        target = firstFreeRow();
        // firstFreeRow gives 0 when no row is free, so 0 is never a target row and nothing is
        // copied.
        if (target == 0) {
            // Four events already: the boxes keep what was typed.
            m_editMark = false;
            return;
        }
    }
    copyBoxesInto(target);
    // The mark is cleared after every accept, so the next accept appends again unless a row is
    // picked first.
    m_editMark = false;
}

bool TournamentsTab::save()
{
    // Runs before the box is read, so the check below sees the date as enterTypedDate leaves it.
    enterTypedDate();
    const QString date = trimBlanks(m_dateBox->text());
    const qint32 day = dateTextToDayNumber(date);
    // A date text under 4 characters or a day number of 0 or below stores nothing, and focus goes
    // back to the date box.
    if (date.size() < 4 || day <= 0) {
        toolkit().warn(this, QStringLiteral("Enter Date!"), QStringLiteral("Attention!"));
        moveFocus(m_dateBox);
        return false;
    }
    // The mark is set before the write, so it stays set even when the write fails below.
    m_savedMark = true;
    EventsSaveResult result;
    {
        // The busy pointer is scoped to the write alone, so it is gone before any warning below is
        // shown.
        BusyPointer busy;
        result = saveTournaments(m_files, m_course, day, m_rows);
    }
    // On a file error the grid and date box keep their contents, so Save can be tried again.
    if (result.error) {
        toolkit().warn(this, result.error.message());
        return false;
    }
    if (result.full) {
        // Another workstation filled the date meanwhile; the grid stays for
        // the user to look at the date again.
        toolkit().error(this, QStringLiteral("Exceeds Four-Tournament Limit on Above Date "),
                        dayNumberToDateText(day));
        return false;
    }
    // Entries are cleared only after a successful store, and saved is emitted last.
    clearEntries();
    m_dateBox->clear();
    emit saved();
    return true;
}

void TournamentsTab::watchTips(StatusTips& tips)
{
    using namespace RestrictedTimesTip;
    tips.setText(TournamentGrid,
                 QStringLiteral(" Scheduled tournaments for above date. To edit, click on row, "
                                "modify, click [Accept]"));
    tips.setText(TournamentEntry,
                 QStringLiteral(" Enter data and click [Accept]. To delete, click on row, clear "
                                "text, click [Accept]"));
    tips.setText(TournamentCounts, QStringLiteral(" Number of players and carts reserved in tournament"));
    tips.setText(TournamentDate, QStringLiteral(" Tournament date"));
    tips.setText(TournamentSave,
                 QStringLiteral(" Saves tournaments and clears text for next tournament date"));
    tips.setText(TournamentAccept,
                 QStringLiteral(" Adds entry to list and clears text boxes for next tournament"));
    watchEntryTips(tips, TournamentDate, TournamentEntry, TournamentCounts, TournamentGrid, TournamentAccept,
                   TournamentSave);
}
