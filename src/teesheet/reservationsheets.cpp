/*
 * Fills the course grids from tee sheets built out of the files and keeps them current while the
 * screen is open. build computes a sheet, draws it, selects its first row and makes its course
 * current. refreshLiveSheets compares each course's file stamp with the one saved by the last
 * computeSheet, and redraws only the courses whose files changed, keeping the selected row and the
 * focus. Every per-course array is indexed through slot, so course 2 uses index 1 and any other
 * course uses index 0.
 */
#include "data/conventions.h"
#include "data/fileset.h"
#include "teesheet/carts.h"
#include "teesheet/reservationscreen.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>

// The two sheets of the screen: building, drawing, and taking in what other
// workstations changed.

void ReservationScreen::resetGrid(int course)
{
    QTableWidget* grid = m_grids[slot(course)];
    grid->clearContents();
    // clearContents keeps the row count, so the grid is set back to kSheetGridRows rows before
    // drawSheet grows it for a longer sheet.
    grid->setRowCount(kSheetGridRows);
    // (-1, -1) leaves no cell current, so a selection from the previous drawing does not carry
    // over.
    grid->setCurrentCell(-1, -1);
}

void ReservationScreen::computeSheet(int course)
{
    // The stamp is taken first, so a change another workstation makes while
    // the sheet is built shows at the next look; the sheet's own re-timing
    // is not mistaken for one.
    m_stamps[slot(course)] = m_files.sheetStamp(course);
    m_sheets[slot(course)] =
        buildTeeSheet(m_files, course, m_visit.day,
                      {m_visit.memberEntry ? EntryMode::Member : EntryMode::Operator, m_memberCode});
    if (m_sheets[slot(course)].retimedRecords > 0)
        m_stamps[slot(course)] = m_files.sheetStamp(course);
}

void ReservationScreen::showFileError(const FileError& error)
{
    // An error of kind Other is shown only as the title text for its error number; every other
    // kind shows its own message.
    if (error.kind == FileError::Kind::Other)
        toolkit().askTitleOnly(this, Toolkit::Icon::Warning, FileError::errorNumberText(error.code),
                               Toolkit::Buttons::Ok);
    else
        toolkit().warn(this, error.message());
}

void ReservationScreen::build(int course)
{
    computeSheet(course);
    const TeeSheet& sheet = m_sheets[slot(course)];
    drawSheet(course);
    if (sheet.error)
        showFileError(sheet.error);
    QTableWidget* grid = m_grids[slot(course)];
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, kTimeColumn);
    grid->setFocus();
    setCurrentCourse(course);
}

void ReservationScreen::refreshLiveSheets()
{
    // Not while a box waits for an answer: the screen behind it stays as the
    // box describes it.
    if (!isVisible() || QApplication::activeModalWidget() || m_closing)
        return;
    bool settingsChanged = false;
    // Course 1 is looked at before course 2.
    for (int course : {1, 2}) {
        const FileSet::SheetStamp now = m_files.sheetStamp(course);
        if (now == m_stamps[slot(course)])
            continue;
        // Settings are read again at most once per look, even when both courses' settings stamps
        // moved. If that read fails, the look ends before any stamp is renewed, so the next tick
        // tries again.
        if (now.settings != m_stamps[slot(course)].settings && !settingsChanged) {
            settingsChanged = true;
            if (const FileError error = m_files.rereadSettings())
                return showFileError(error);
        }
        refreshSheet(course);
    }
}

void ReservationScreen::refreshSheet(int course)
{
    // What another workstation booked, changed or cancelled comes in; what is
    // typed, the selected row and the focus stay as they are.
    QTableWidget* grid = m_grids[slot(course)];
    const int currentRow = grid->currentRow();
    QWidget* focus = QApplication::focusWidget();
    // While the grid is cleared and refilled it emits no signals, so whatever is connected to its
    // selection does not react to the redraw.
    const QSignalBlocker quiet(grid);
    computeSheet(course);
    drawSheet(course);
    // The old row is selected again only if it still exists; row 40 of a grid now 30 rows long
    // leaves nothing selected.
    if (currentRow >= 0 && currentRow < grid->rowCount())
        grid->setCurrentCell(currentRow, kTimeColumn);
    if (course == m_course && !m_cartsHidden)
        updateCartsFigure(course);
    // Focus is given back only if it was inside this screen.
    if (focus && isAncestorOf(focus))
        focus->setFocus();
    if (m_sheets[slot(course)].error)
        showFileError(m_sheets[slot(course)].error);
}

void ReservationScreen::drawSheet(int course)
{
    resetGrid(course);
    QTableWidget* grid = m_grids[slot(course)];
    const TeeSheet& sheet = m_sheets[slot(course)];
    // A short sheet still fills kSheetGridRows rows, and the rows past its last time stay blank.
    grid->setRowCount(std::max<int>(kSheetGridRows, static_cast<int>(sheet.rows.size())));
    for (int gridRow = 0; gridRow < static_cast<int>(sheet.rows.size()); ++gridRow) {
        const SheetRow& row = sheet.rows[static_cast<size_t>(gridRow)];
        setCellText(grid, gridRow, kTimeColumn, row.time);
        setCellText(grid, gridRow, kMarkColumn, row.mark);
        setCellText(grid, gridRow, kPlayersColumn, row.players);
        setCellText(grid, gridRow, kCartsColumn, row.carts);
        setCellText(grid, gridRow, kNameColumn, row.name);
        // Event rows are drawn blue and restricted rows red, across every column of the row.
        if (row.kind == SheetRowKind::Event || row.kind == SheetRowKind::Restricted) {
            const QColor colour = row.kind == SheetRowKind::Event ? QColor(0, 0, 160) : QColor(160, 0, 0);
            for (int column = 0; column < kColumns; ++column)
                grid->item(gridRow, column)->setForeground(colour);
        }
    }
}

void ReservationScreen::updateCartsFigure(int course)
{
    int figure = 0;
    if (const FileError error =
            cartsFigure(m_files, course, m_visit.day, m_sheets[slot(course)].state, figure)) {
        // On error the carts-left box is emptied rather than left showing an old figure.
        m_cartsLeftBox->clear();
        toolkit().warn(this, error.message());
        return;
    }
    m_cartsLeftBox->setText(QString::number(figure));
}

int ReservationScreen::gridRowOfTime(int course, const QString& time) const
{
    const QTableWidget* grid = m_grids[slot(course)];
    // The answer is 1-based: a time in the third grid row gives 3. An empty time or one not found
    // gives 0.
    if (time.isEmpty())
        return 0;
    for (int gridRow = 0; gridRow < grid->rowCount(); ++gridRow) {
        if (cellText(grid, gridRow, kTimeColumn) == time)
            return gridRow + 1;
    }
    return 0;
}

RowMark ReservationScreen::markOfGridRow(int course, int row) const
{
    const std::vector<SheetRow>& rows = m_sheets[slot(course)].rows;
    // row is 1-based. Rows outside 1 to the sheet's row count give None, as do reservation and
    // open rows, so only event and restricted rows carry a mark.
    if (row < 1 || row > static_cast<int>(rows.size()))
        return RowMark::None;
    switch (rows[static_cast<size_t>(row - 1)].kind) {
    case SheetRowKind::Event:
        return RowMark::Event;
    case SheetRowKind::Restricted:
        return RowMark::Restricted;
    case SheetRowKind::Reservation:
    case SheetRowKind::Open:
        break;
    }
    return RowMark::None;
}
