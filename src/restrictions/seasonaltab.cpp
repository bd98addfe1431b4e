#include "restrictions/seasonaltab.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "restrictions/leagues.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/statustips.h"
#include "ui/toolkit.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const EventTab::Names kNames = {
    QStringLiteral("tabSeasonal"),
    QStringLiteral("Repeat Times - Seasonal Play"),
    QStringLiteral("Frame3"),
    QStringLiteral("Text3_6"),
    QStringLiteral("grid3"),
    {QStringLiteral("Text3_0"), QStringLiteral("Text3_1"), QStringLiteral("Text3_2"),
     QStringLiteral("Text3_3"), QStringLiteral("Text3_4")},
    KeyMode::Digits,
    QStringLiteral("scmd1"),
    QStringLiteral("scmd2"),
    QStringLiteral("scmd3"),
};

} // namespace

SeasonalTab::SeasonalTab(FileSet& files, QWidget* parent) : EventTab(files, kNames, parent)
{
    makeLabel(m_frame, QStringLiteral("lblRounds"), QStringLiteral("Repeat Number of Weeks"),
              twips(120, 3285, 2280, 255));
    m_roundsBox = makeBox(m_frame, QStringLiteral("Text3_5"), twips(2400, 3240, 600, 315), 3, std::nullopt);
    setTabOrder(m_cartsBox, m_roundsBox);
    setTabOrder(m_roundsBox, m_acceptButton);
}

void SeasonalTab::forgetEdits()
{
    EventTab::forgetEdits();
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
    if (m_acceptLock) {
        toolkit().warn(this, QStringLiteral("Save Before Another Edit"));
        m_saveButton->setFocus();
        return;
    }
    int target = m_selectedRow;
    if (!m_editMark) {
        target = firstFreeRow();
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
    const std::optional<int> laterWeeks = laterWeeksOf(m_roundsBox->text());
    if (!laterWeeks) {
        toolkit().warn(this, QStringLiteral("Number of Rounds Missing"));
        moveFocus(m_roundsBox);
        return false;
    }
    m_savedMark = true;
    const QString date = trimBlanks(m_dateBox->text());
    const qint32 day = dateTextToDayNumber(date);
    if (date.size() <= 3 || day <= 0) {
        toolkit().warn(this, QStringLiteral("Enter Date!"), QStringLiteral("Attention!"));
        moveFocus(m_dateBox);
        return false;
    }

    BusyPointer busy;
    m_acceptLock = false;
    LeagueSave request;
    request.startDay = day;
    request.grid = m_rows;
    request.newEntryRow = m_newEntryRow;
    request.selectedRow = m_selectedRow;
    request.laterWeeks = *laterWeeks;
    const LeagueSaveResult result = saveLeague(m_files, m_course, request);

    if (!result.startDateWritten) {
        // Nothing was written: the entry stays in the grid.
        if (result.error)
            toolkit().warn(this, result.error.message());
        else
            toolkit().error(this, QStringLiteral("Exceeds Four-Tournament Limit on Above Date "),
                            dayNumberToDateText(result.stopDay));
        return false;
    }
    // The rows were written to the start date; the grid is emptied as they
    // were read, whether every week took the entry or not.
    clearGrid();
    if (result.error) {
        toolkit().warn(this, result.error.message());
        return false;
    }
    if (result.stop == LeagueSaveResult::Stop::Conflict) {
        toolkit().error(this, QStringLiteral("Time Conflict on Above Date"),
                        dayNumberToDateText(result.stopDay));
        return false;
    }
    if (result.stop == LeagueSaveResult::Stop::Full) {
        toolkit().error(this, QStringLiteral("Exceeds Four-Tournament Limit on Above Date "),
                        dayNumberToDateText(result.stopDay));
        return false;
    }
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
