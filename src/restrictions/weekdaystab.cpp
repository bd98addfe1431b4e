/*
 * Builds the Weekdays tab: a frame with class labels, a seven-row grid and two time boxes with
 * Save and Exit. Column 0 of the grid holds weekday names, and each class has a start and an end
 * column after it. eventFilter rewrites a box to HH:MM when focus leaves it. Clicking either cell
 * of a class writes both boxes into that class's pair. save collects the grid texts through
 * cells(), stores them with saveWeekdayTable and reloads them with showTable. resetForCourse
 * switches m_course and reloads. Cells are not editable in place, so clickCell and showTable are
 * the only paths that change them.
 */
#include "restrictions/weekdaystab.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "ui/placement.h"
#include "ui/statustips.h"
#include "ui/toolkit.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// One weekday-name column plus a start and an end column per member class: 13 columns for 6
// classes.
constexpr int kColumns = 1 + kWeekdayCells;
constexpr int kRowHeight = 230;   // twips
constexpr int kColumnWidth = 530; // twips
// In twips too: much wider than the grid, whose width counts every column at kColumnWidth.
constexpr int kLastColumnWidth = 4800;
// The last column runs on past the grid's edge: its times stand at its left,
// where they are in sight.
constexpr Qt::Alignment kLastColumnAlignment = Qt::AlignLeft | Qt::AlignVCenter;
const std::array<const char*, kMemberClasses> kClassNames = {"Men", "Ladies", "Juniors", "Seniors", "A", "B"};

} // namespace

WeekdaysTab::WeekdaysTab(ScreenWindow& screen, FileSet& files, QWidget* parent)
    : RestrictionTab(screen, parent), m_files(files)
{
    setObjectName(QStringLiteral("tabWeekdays"));
    auto* frame = new QGroupBox(QStringLiteral(" Standard Restrictions - Weekdays"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(twips(60, 60, 7200, 3780));
    buildGrid(frame);

    m_screen.label(frame, QStringLiteral("Label2"), QStringLiteral("Start/End Time "),
                   twips(120, 2745, 1260, 255));
    constexpr ScreenWindow::BoxOptions kTimeBox = {5, KeyMode::Digits, ScreenWindow::Tracking::AnyChange};
    m_startBox = m_screen.box(frame, QStringLiteral("Text1_0"), twips(1380, 2700, 780, 315), kTimeBox);
    m_endBox = m_screen.box(frame, QStringLiteral("Text1_1"), twips(2220, 2700, 780, 315), kTimeBox);
    m_saveButton =
        m_screen.button(frame, QStringLiteral("Cmd2"), QStringLiteral("Sa&ve"), twips(4800, 3240, 1080, 375));
    m_exitButton =
        m_screen.button(frame, QStringLiteral("cmd3"), QStringLiteral("E&xit"), twips(6000, 3240, 1080, 375));

    // The filter lets eventFilter see each box's focus-out.
    for (QLineEdit* box : {m_startBox, m_endBox})
        box->installEventFilter(this);
    // save's result is dropped here; failures are reported inside save.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_exitButton, &QPushButton::clicked, this, &RestrictionTab::exitRequested);
    // The grid is not in the tab chain; it is reached by mouse clicks only.
    setTabChain({m_startBox, m_endBox, m_saveButton, m_exitButton});
    // Fills the grid from the settings for m_course, which starts at 1.
    showTable();
}

void WeekdaysTab::buildGrid(QWidget* frame)
{
    // The classes, each over its pair of columns.
    for (int memberClass = 0; memberClass < kMemberClasses; ++memberClass) {
        QLabel* label =
            m_screen.label(frame, QStringLiteral("lblClass_%1").arg(memberClass),
                           QString::fromLatin1(kClassNames[static_cast<size_t>(memberClass)]),
                           twips(120 + kColumnWidth * (1 + 2 * memberClass), 300, 2 * kColumnWidth, 240));
        label->setAlignment(Qt::AlignCenter);
    }

    m_grid = new QTableWidget(kWeekdays, kColumns, frame);
    m_grid->setObjectName(QStringLiteral("grid1"));
    // Height is one header row plus seven weekday rows of 230 twips, plus 45. Because the width
    // counts the last column at kColumnWidth, that column is cut off at the grid's edge.
    m_grid->setGeometry(twips(120, 540, kColumnWidth * kColumns + 60, kRowHeight * (kWeekdays + 1) + 45));
    QStringList header{QStringLiteral("Day")};
    for (int memberClass = 0; memberClass < kMemberClasses; ++memberClass)
        header << QStringLiteral("Start") << QStringLiteral("End");
    m_grid->setHorizontalHeaderLabels(header);
    // The last column's header text is aligned like its cells.
    m_grid->horizontalHeaderItem(kColumns - 1)->setTextAlignment(kLastColumnAlignment);
    m_grid->verticalHeader()->hide();
    // The minimum section sizes are lowered to 1 so the header's minimum cannot hold rows or
    // columns above the sizes set here.
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(twipsToPixels(kRowHeight));
    m_grid->horizontalHeader()->setMinimumSectionSize(1);
    m_grid->horizontalHeader()->setFixedHeight(twipsToPixels(kRowHeight));
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (int column = 0; column < kColumns; ++column)
        m_grid->setColumnWidth(column,
                               twipsToPixels(column == kColumns - 1 ? kLastColumnWidth : kColumnWidth));
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No in-place editing: cells change only through clickCell and showTable.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(false);
    for (int row = 0; row < kWeekdays; ++row) {
        // The fixed column: the weekday's name, shaded like the header.
        auto* day = new QTableWidgetItem(weekdayName(row).left(3));
        // Enabled only, so the day-name cells can be neither selected nor edited.
        day->setFlags(Qt::ItemIsEnabled);
        day->setBackground(m_grid->palette().button());
        m_grid->setItem(row, 0, day);
        for (int column = 1; column < kColumns; ++column) {
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(column == kColumns - 1 ? kLastColumnAlignment : Qt::AlignCenter);
            m_grid->setItem(row, column, cell);
        }
    }
    connect(m_grid, &QTableWidget::cellClicked, this,
            [this](int row, int column) { clickCell(row + 1, column); });
}

void WeekdaysTab::showTable()
{
    const WeekdayCells table = weekdayCellsOf(m_files.settings(), m_course);
    for (int row = 0; row < kWeekdays; ++row) {
        for (int cell = 0; cell < kWeekdayCells; ++cell)
            m_grid->item(row, cell + 1)->setText(table[static_cast<size_t>(row)][static_cast<size_t>(cell)]);
    }
}

WeekdayCells WeekdaysTab::cells() const
{
    WeekdayCells texts;
    for (int row = 0; row < kWeekdays; ++row) {
        for (int cell = 0; cell < kWeekdayCells; ++cell)
            texts[static_cast<size_t>(row)][static_cast<size_t>(cell)] = m_grid->item(row, cell + 1)->text();
    }
    return texts;
}

void WeekdaysTab::clickCell(int row, int column)
{
    // Out-of-range clicks, including the day-name column 0, change nothing.
    if (row < 1 || row > kWeekdays || column < 1 || column >= kColumns)
        return;
    // Either cell of a class takes the pair: the start box into its start,
    // the end box into its end, as they stand.
    const CellPair pair = cellPairOf(column - 1);
    m_grid->item(row - 1, pair.start + 1)->setText(m_startBox->text());
    // Each cell takes its box's text as it stands, so an empty box empties its cell.
    m_grid->item(row - 1, pair.end + 1)->setText(m_endBox->text());
    // The boxes are cleared and focus returns to the start box, ready for the next pair.
    m_startBox->clear();
    m_endBox->clear();
    m_startBox->setFocus();
}

bool WeekdaysTab::save()
{
    // Set before the write, so it stays set even when the save fails.
    m_savedMark = true;
    if (const FileError error = saveWeekdayTable(m_files, m_course, cells())) {
        // On failure the grid keeps what was typed, so Save can be tried again.
        toolkit().warn(this, error.message());
        return false;
    }
    // The grid shows what was stored, so that the next pair entered and
    // saved does not store an emptied table over the course's restrictions.
    showTable();
    m_startBox->clear();
    m_endBox->clear();
    return true;
}

void WeekdaysTab::resetForCourse(int course)
{
    // m_course must change before showTable, or the previous course's table would be loaded.
    m_course = course;
    // Every time cell is emptied and the boxes cleared before the new course's table is shown.
    for (int row = 0; row < kWeekdays; ++row) {
        for (int column = 1; column < kColumns; ++column)
            m_grid->item(row, column)->setText(QString());
    }
    m_startBox->clear();
    m_endBox->clear();
    showTable();
}

void WeekdaysTab::focusFirstField()
{
    m_startBox->setFocus();
}

void WeekdaysTab::watchTips(StatusTips& tips)
{
    using namespace RestrictedTimesTip;
    tips.setText(WeekdayGrid,
                 QStringLiteral(" Start and end times for restricted periods. 24 hour clock eg. enter "
                                "1530 for 3:30pm"));
    tips.setText(
        WeekdayTimes,
        QStringLiteral(" To add or edit, enter time and click on selected row/column start-end box"));
    tips.setText(WeekdaySave, QStringLiteral(" Saves restricted times "));
    // The tab itself and the Exit button show no tip.
    tips.watch(this, None);
    tips.watch(m_grid, WeekdayGrid);
    tips.watch(m_startBox, WeekdayTimes);
    tips.watch(m_endBox, WeekdayTimes);
    tips.watch(m_saveButton, WeekdaySave);
    tips.watch(m_exitButton, None);
}

bool WeekdaysTab::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a time box for the next entry writes its time as HH:MM.
    if (event->type() == QEvent::FocusOut && (watched == m_startBox || watched == m_endBox) &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        auto* box = static_cast<QLineEdit*>(watched);
        const QString normalised = normaliseTimeBox(box->text());
        // setText runs only when the text differs, so a box already in HH:MM is left untouched.
        if (normalised != box->text())
            box->setText(normalised);
    }
    // The event is always passed on; this filter never consumes it.
    return RestrictionTab::eventFilter(watched, event);
}
