/*
 * Builds what the tournament and seasonal tabs share: a date box, a read-only grid of event rows
 * and five entry boxes for one event. Leaving the date box loads that day's restriction record
 * into m_rows through eventGridOf, and showRows copies m_rows into the grid's cells. A click on a
 * row copies the row into the boxes and remembers it in m_selectedRow and m_editMark.
 * copyBoxesInto writes the boxes back into a row and marks it accepted, and the subclasses decide
 * what Accept and Save do. Focus leaving the date, start and end boxes is caught in eventFilter,
 * which drives the date lookup and the time normalising.
 */
#include "restrictions/eventtab.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "restrictions/weekdays.h"
#include "ui/placement.h"
#include "ui/statustips.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Each grid row, and the header, is this tall. The grid's height is one row per slot plus the
// header plus 60 twips, so four slots give 250 × 5 + 60 = 1310.
constexpr int kRowHeight = 250; // twips
// Widths in twips, in Column order.
const std::array<int, 5> kColumnWidths = {850, 850, 4000, 600, 4800};
enum Column { StartColumn, EndColumn, NameColumn, PlayersColumn, CartsColumn };

bool isBlank(const QString& text)
{
    return trimBlanks(text).isEmpty();
}

} // namespace

EventTab::EventTab(ScreenWindow& screen, FileSet& files, const Names& names, QWidget* parent)
    : RestrictionTab(screen, parent), m_files(files)
{
    setObjectName(names.objectName);
    m_frame = new QGroupBox(names.frameCaption, this);
    m_frame->setObjectName(names.frame);
    m_frame->setGeometry(twips(60, 60, 7200, 3780));

    // Every box gets names.tracking, so the tab's Names decides whether its edits count for "Save
    // Changes?".
    const auto entryBox = [&](const QString& name, const QRect& geometry, int maxLength, KeyMode keys) {
        return m_screen.box(m_frame, name, geometry, {maxLength, keys, names.tracking});
    };
    m_screen.label(m_frame, QStringLiteral("lblDate"), QStringLiteral("Date"), twips(240, 345, 480, 255));
    m_dateBox = entryBox(names.dateBox, twips(720, 300, 1140, 315), 12, KeyMode::Capitals);

    m_grid = new QTableWidget(kEventSlots, int(kColumnWidths.size()), m_frame);
    m_grid->setObjectName(names.grid);
    m_grid->setGeometry(twips(120, 720, 6960, kRowHeight * (kEventSlots + 1) + 60));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Start"), QStringLiteral("End"),
                                       QStringLiteral("Tournament"), QStringLiteral("Plyrs"),
                                       QStringLiteral("Crts")});
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(twipsToPixels(kRowHeight));
    m_grid->horizontalHeader()->setFixedHeight(twipsToPixels(kRowHeight));
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (size_t column = 0; column < kColumnWidths.size(); ++column)
        m_grid->setColumnWidth(int(column), twipsToPixels(kColumnWidths[column]));
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid only shows rows; all typing goes through the entry boxes.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(false);
    // Every cell gets an item here, so showRows can set texts without testing for a missing item.
    for (int row = 0; row < kEventSlots; ++row) {
        for (int column = 0; column < int(kColumnWidths.size()); ++column)
            m_grid->setItem(row, column, new QTableWidgetItem);
    }
    // cellClicked gives a row from 0, and clickRow takes rows from 1.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row) { clickRow(row + 1); });

    m_entryLabel =
        m_screen.label(m_frame, QStringLiteral("lblEntries"),
                       QStringLiteral("Start Time    End Time     Tournament                                 "
                                      "          Players/Carts"),
                       twips(120, 2145, 6960, 255));
    m_startBox = entryBox(names.entryBoxes[0], twips(120, 2400, 780, 315), 5, KeyMode::Digits);
    m_endBox = entryBox(names.entryBoxes[1], twips(960, 2400, 780, 315), 5, KeyMode::Digits);
    m_nameBox =
        entryBox(names.entryBoxes[2], twips(1800, 2400, 3600, 315), kEventNameLength, KeyMode::Capitals);
    m_playersBox = entryBox(names.entryBoxes[3], twips(5460, 2400, 780, 315), 4, names.playersKeys);
    m_cartsBox = entryBox(names.entryBoxes[4], twips(6300, 2400, 780, 315), 4, KeyMode::Digits);

    m_acceptButton =
        m_screen.button(m_frame, names.acceptButton, QStringLiteral("&Accept"), twips(3600, 3240, 1080, 375));
    m_saveButton =
        m_screen.button(m_frame, names.saveButton, QStringLiteral("Sa&ve"), twips(4800, 3240, 1080, 375));
    m_exitButton =
        m_screen.button(m_frame, names.exitButton, QStringLiteral("E&xit"), twips(6000, 3240, 1080, 375));

    // Only these three boxes are filtered, because leaving them is what triggers work.
    for (QLineEdit* box : {m_dateBox, m_startBox, m_endBox})
        box->installEventFilter(this);
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_exitButton, &QPushButton::clicked, this, &RestrictionTab::exitRequested);
    const QList<QWidget*> order = {m_dateBox,  m_startBox,     m_endBox,     m_nameBox,   m_playersBox,
                                   m_cartsBox, m_acceptButton, m_saveButton, m_exitButton};
    setTabChain(order);
}

// Writes each slot's five texts into its row in Column order; every cell is rewritten, including
// empty ones.
void EventTab::showRows()
{
    for (int row = 0; row < kEventSlots; ++row) {
        const EventRow& cells = m_rows[static_cast<size_t>(row)].cells;
        const std::array<QString, 5> texts = {cells.start, cells.end, cells.name, cells.players, cells.carts};
        for (int column = 0; column < int(texts.size()); ++column)
            m_grid->item(row, column)->setText(texts[static_cast<size_t>(column)]);
    }
}

void EventTab::forgetEdits()
{
    // Row 0 means no row is selected. Clearing the current cell as well means no row stays marked
    // as current.
    m_selectedRow = 0;
    m_editMark = false;
    m_grid->clearSelection();
    m_grid->setCurrentCell(-1, -1);
}

void EventTab::clearGrid()
{
    // Value-initialising replaces every row with an empty, unaccepted one.
    m_rows = {};
    m_enteredDate.clear();
    forgetEdits();
    showRows();
}

void EventTab::clearEntries()
{
    clearGrid();
    for (QLineEdit* box : {m_startBox, m_endBox, m_nameBox, m_playersBox, m_cartsBox})
        box->clear();
}

void EventTab::resetForCourse(int course)
{
    m_course = course;
    clearEntries();
}

void EventTab::focusFirstField()
{
    moveFocus(m_dateBox);
}

bool EventTab::anyAccepted() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const EventGridRow& row) { return row.accepted; });
}

void EventTab::enterDate()
{
    const QString typed = trimBlanks(m_dateBox->text());
    // A blank date empties the grid and the boxes and loads nothing.
    if (typed.isEmpty()) {
        clearEntries();
        return;
    }
    // The normalised text replaces what was typed, and a beep is asked for when the entry needed
    // one.
    const DateEntry entry = normaliseDateEntry(typed);
    if (entry.beep)
        beep();
    // Coming back to the date whose rows were just accepted keeps them: they
    // are written by the next Save, not dropped by a look at the date.
    if (entry.text == m_enteredDate && anyAccepted()) {
        m_dateBox->setText(entry.text);
        return;
    }
    // Any other date drops the grid's rows, accepted or not, before the new day is loaded.
    clearEntries();
    m_dateBox->setText(entry.text);
    const qint32 day = dateTextToDayNumber(entry.text);
    std::optional<FileSet::RestrictionOfDay> found;
    {
        BusyPointer busy;
        // If the lookup fails, the grid stays empty and m_enteredDate stays empty, because
        // clearEntries has already run.
        if (const FileError error = m_files.findRestrictionOfDay(m_course, day, found)) {
            toolkit().warn(this, error.message());
            return;
        }
    }
    // A day with no record gives the grid eventGridOf makes from nothing.
    m_rows = eventGridOf(found ? std::optional(found->record) : std::nullopt);
    m_enteredDate = entry.text;
    showRows();
    // After the focus change that left the date box has ended.
    QTimer::singleShot(0, this, [this] {
        // The tab may have been hidden before the timer fires, so focus moves only while it is
        // visible.
        if (isVisible())
            moveFocus(m_startBox);
    });
}

void EventTab::enterTypedDate()
{
    if (m_dateBox->hasFocus())
        enterDate();
}

void EventTab::startBoxLeft()
{
    // A blank date leaves the start time unnormalised.
    if (isBlank(m_dateBox->text())) {
        // Said once the focus has settled where the user put it.
        QTimer::singleShot(0, this, [this] {
            // Checked again when the timer fires: if the tab is hidden, a modal window is open or
            // a date has been typed meanwhile, nothing is said.
            if (!isVisible() || QApplication::activeModalWidget() || !isBlank(m_dateBox->text()))
                return;
            toolkit().warn(this, QStringLiteral("Enter Date"));
            moveFocus(m_dateBox);
        });
        return;
    }
    const QString normalised = normaliseTimeBox(m_startBox->text());
    // The box is rewritten only when normalising changed it.
    if (normalised != m_startBox->text())
        m_startBox->setText(normalised);
}

void EventTab::clickRow(int row)
{
    // Rows outside 1 to kEventSlots are ignored and leave the selection as it was.
    if (row < 1 || row > kEventSlots)
        return;
    m_selectedRow = row;
    const EventRow& cells = m_rows[static_cast<size_t>(row - 1)].cells;
    m_startBox->setText(cells.start);
    m_endBox->setText(cells.end);
    m_nameBox->setText(cells.name);
    m_playersBox->setText(cells.players);
    m_cartsBox->setText(cells.carts);
    // The edit mark is set only when the row has a start time, so a click on an empty row selects
    // it without marking an edit.
    m_editMark = !isBlank(m_startBox->text());
}

// Returns a row counted from 1, or 0 when every row is taken. For example, with rows 1 and 2 in
// use it returns 3.
int EventTab::firstFreeRow() const
{
    for (int row = 0; row < kEventSlots; ++row) {
        if (m_rows[static_cast<size_t>(row)].cells.isFree())
            return row + 1;
    }
    return 0;
}

void EventTab::copyBoxesInto(int row)
{
    // `row` must be 1 to kEventSlots, because it is not checked here. The boxes' texts go in as
    // typed, untrimmed.
    EventGridRow& line = m_rows[static_cast<size_t>(row - 1)];
    line.cells = {m_startBox->text(), m_endBox->text(), m_nameBox->text(), m_playersBox->text(),
                  m_cartsBox->text()};
    line.accepted = true;
    for (QLineEdit* box : {m_startBox, m_endBox, m_nameBox, m_playersBox, m_cartsBox})
        box->clear();
    showRows();
}

void EventTab::watchEntryTips(StatusTips& tips, int dateTip, int entryTip, int countsTip, int gridTip,
                              int acceptTip, int saveTip)
{
    using namespace RestrictedTimesTip;
    // The tab itself and Exit show no tip. Start, end and name share entryTip, and players and
    // carts share countsTip.
    tips.watch(this, None);
    tips.watch(m_dateBox, dateTip);
    tips.watch(m_grid, gridTip);
    for (QLineEdit* box : {m_startBox, m_endBox, m_nameBox})
        tips.watch(box, entryTip);
    tips.watch(m_playersBox, countsTip);
    tips.watch(m_cartsBox, countsTip);
    tips.watch(m_acceptButton, acceptTip);
    tips.watch(m_saveButton, saveTip);
    tips.watch(m_exitButton, None);
}

bool EventTab::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a box for another window, for a message box or because the
    // screen moves the focus is not leaving it for the next entry.
    if (event->type() == QEvent::FocusOut && !m_movingFocus && isVisible()) {
        // m_movingFocus covers focus moves the tab makes itself. The base filter still sees every
        // event, handled here or not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == m_dateBox) {
                enterDate();
            } else if (watched == m_startBox) {
                startBoxLeft();
            } else if (watched == m_endBox) {
                // The end time is normalised like the start time but without the date check, and
                // it is rewritten only if it changed.
                const QString normalised = normaliseTimeBox(m_endBox->text());
                if (normalised != m_endBox->text())
                    m_endBox->setText(normalised);
            }
        }
    }
    return RestrictionTab::eventFilter(watched, event);
}
