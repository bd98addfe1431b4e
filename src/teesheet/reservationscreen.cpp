#include "teesheet/reservationscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "mainscreen/mainscreen.h"
#include "members/memberlistbox.h"
#include "members/memberlookup.h"
#include "teesheet/carts.h"
#include "ui/help.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>


ReservationScreen::ReservationScreen(FileSet& files, MainScreen& mainScreen)
    : QWidget(&mainScreen, Qt::Window), m_files(files), m_main(mainScreen)
{
    setObjectName(QStringLiteral("rsv"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildScreen();
    open();
}

ReservationScreen::~ReservationScreen() = default;

QString ReservationScreen::CellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void ReservationScreen::SetCellText(QTableWidget* grid, int row, int column, const QString& text)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

bool ReservationScreen::isMemberEntry() const
{
    return m_files.settings().entryMode == u"M";
}

bool ReservationScreen::isGuest() const
{
    return m_memberCode == m_files.settings().guestNumber;
}

void ReservationScreen::open()
{
    // Settings another workstation saved are picked up with each visit.
    m_files.rereadSettings();
    const SettingsRecord& s = m_files.settings();
    m_day = NumericValue(m_main.modeTag());
    const qint32 tagged = NumericValue(m_main.memberNumberTag());

    if (isMemberEntry()) {
        m_memberCode = static_cast<qint16>(tagged);
        m_memberLabel->hide();
        m_memberBox->hide();
        m_memberList->hide();
        m_guestFrame->hide();
        m_printButton->setEnabled(false);
        m_addCart->setEnabled(false);
        if (const auto found = m_files.FindMemberByCode(m_memberCode)) {
            m_memberName->setText(u' ' + TrimBlanks(found->record.firstName) + u' ' + found->record.lastName.left(15));
            m_namesFrame->show();
            m_text1[1]->setText(QStringLiteral("4"));
            m_main.clearMemberBox();
        }
    } else {
        m_memberCode = tagged != 0 ? static_cast<qint16>(tagged) : s.guestNumber;
        m_memberName->hide();
        m_namesFrame->hide();
        m_addCart->setEnabled(m_day == Today().dayNumber);
        if (const auto found = m_files.FindMemberByCode(m_memberCode)) {
            m_guestFrame->show();
            m_text1[1]->setText(QStringLiteral("4"));
            m_main.clearMemberBox();
            m_memberBox->setText(QString::number(m_memberCode));
            m_memberList->addItem(MemberLookupLine(found->record));
            // A member (not the guest entry) chosen on the calendar books as that member.
            if (!isGuest()) {
                m_guestFrame->hide();
                m_namesFrame->setVisible(s.course1.namesInFoursome == u"Y");
            }
        }
    }

    setWindowTitle(QStringLiteral("Tee Time Reservation For ") + LongDateText(m_day));
    m_main.hide();
    for (int c : {1, 2})
        m_panels[slot(c)]->setText(TrimTrailingBlanks(s.courseName(c)));
    if (s.course1.allowCarts != u"Y" && s.course2.allowCarts != u"Y")
        hideCartControls();
    resetGrid(1);
    resetGrid(2);
    m_changed = false;
    setUpTips();
    show();
    m_grids[0]->setFocus();
    build(1);
    build(2);
    setCurrentCourse(2);
}

void ReservationScreen::setCurrentCourse(int course)
{
    m_course = course;
    for (int c : {1, 2}) {
        QLabel* panel = m_panels[slot(c)];
        QPalette p = panel->palette();
        const bool current = c == course;
        p.setColor(QPalette::Window, current ? QColor(128, 0, 0) : QColor(211, 211, 211));
        p.setColor(QPalette::WindowText, current ? Qt::white : Qt::black);
        panel->setPalette(p);
    }
}

void ReservationScreen::hideCartControls()
{
    m_cartsHidden = true;
    for (QWidget* w : std::initializer_list<QWidget*>{m_cartsLabel, m_text1[6], m_text1[2], m_addCart})
        w->hide();
}

// Sheets ----------------------------------------------------------------------------

void ReservationScreen::resetGrid(int course)
{
    QTableWidget* grid = m_grids[slot(course)];
    grid->clearContents();
    grid->setRowCount(28);
    grid->setCurrentCell(-1, -1);
}

void ReservationScreen::build(int course)
{
    m_sheets[slot(course)] = shtime(m_files, course, m_day, {m_files.settings().entryMode, m_memberCode});
    const TeeSheet& sheet = m_sheets[slot(course)];
    updateCartsFigure(course);
    drawSheet(course);
    if (sheet.error) {
        toolkit().ask({Toolkit::Icon::Warning, FileError::errorNumberText(sheet.error.code), QString(),
                       Toolkit::Buttons::Ok});
    }
    QTableWidget* grid = m_grids[slot(course)];
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, kTimeColumn);
    grid->setFocus();
    setCurrentCourse(course);
}

void ReservationScreen::drawSheet(int course)
{
    resetGrid(course);
    QTableWidget* grid = m_grids[slot(course)];
    const TeeSheet& sheet = m_sheets[slot(course)];
    grid->setRowCount(std::max<int>(28, static_cast<int>(sheet.rows.size())));
    for (int r = 0; r < static_cast<int>(sheet.rows.size()); ++r) {
        const SheetRow& row = sheet.rows[static_cast<size_t>(r)];
        SetCellText(grid, r, kTimeColumn, row.time);
        SetCellText(grid, r, kMarkColumn, row.mark);
        SetCellText(grid, r, kPlayersColumn, row.players);
        SetCellText(grid, r, kCartsColumn, row.carts);
        SetCellText(grid, r, kNameColumn, row.name);
        if (row.kind == SheetRowKind::Event || row.kind == SheetRowKind::Restricted) {
            for (int col = 0; col < 5; ++col)
                grid->item(r, col)->setForeground(row.kind == SheetRowKind::Event ? QColor(0, 0, 160) : QColor(160, 0, 0));
        }
    }
}

void ReservationScreen::updateCartsFigure(int course)
{
    m_text1[6]->setText(QString::number(CartsFigure(m_files, course, m_day, m_sheets[slot(course)].state)));
}

// Selection ---------------------------------------------------------------------------

void ReservationScreen::clearEntries()
{
    for (int i = 0; i <= 5; ++i)
        m_text1[static_cast<size_t>(i)]->clear();
    for (QLineEdit* box : m_text2)
        box->clear();
}

void ReservationScreen::clickRow(int course, int row)
{
    clearEntries();
    setCurrentCourse(course);
    if (m_files.settings().course(course).allowCarts != u"Y")
        hideCartControls();
    else if (!m_cartsHidden)
        updateCartsFigure(course);
    selectRow(course, row, false);
}

bool ReservationScreen::selectRow(int course, int row, bool withMemberCheck)
{
    QTableWidget* grid = m_grids[slot(course)];
    if (row < 1 || row > grid->rowCount())
        return false;
    m_selectedRow[slot(course)] = row;
    const int r = row - 1;
    if (isMemberEntry()) {
        const QString mark = CellText(grid, r, kMarkColumn);
        if (mark == u"T" || mark == u"R") {
            ShowNote(QStringLiteral("Restricted Time"));
            grid->setCurrentCell(r, kTimeColumn);
            Beep();
            return false;
        }
        ShowNote(QString());
    }
    const SheetRow* sheetRow = r < static_cast<int>(m_sheets[slot(course)].rows.size())
                                   ? &m_sheets[slot(course)].rows[static_cast<size_t>(r)]
                                   : nullptr;
    m_editRecord[slot(course)] = 0;
    bool found = false;
    qint16 bookedBy = 0;
    if (sheetRow && sheetRow->kind == SheetRowKind::Reservation && !CellText(grid, r, kNameColumn).isEmpty()) {
        const TeeTimeRecord b = sheetRow->booking;
        if (withMemberCheck && isMemberEntry() && b.memberCode != m_memberCode) {
            ShowNote(QStringLiteral("Wrong Member Selected"));
            grid->setCurrentCell(r, kTimeColumn);
            return false;
        }
        found = true;
        bookedBy = b.memberCode;
        m_editRecord[slot(course)] = sheetRow->recordNumber;
        if (b.memberCode == m_files.settings().guestNumber) {
            const std::array<QString, 6> guest = {b.name1, b.name2, b.card1, b.name3, b.name4, b.card2};
            for (size_t i = 0; i < 6; ++i)
                m_text2[i]->setText(TrimBlanks(guest[i]));
        } else if (m_files.settings().course1.namesInFoursome == u"Y") {
            m_text1[3]->setText(TrimBlanks(b.name2));
            m_text1[4]->setText(TrimBlanks(b.name3));
            m_text1[5]->setText(TrimBlanks(b.name4));
        }
    }
    m_text1[0]->setText(CellText(grid, r, kTimeColumn));
    if (found || withMemberCheck)
        m_text1[1]->setText(CellText(grid, r, kPlayersColumn));
    if (m_text1[6]->isVisible())
        m_text1[2]->setText(TrimBlanks(CellText(grid, r, kCartsColumn)));
    grid->setCurrentCell(r, kTimeColumn);
    // The operator works on the chosen booking as its member (or as the guest
    // entry): its names, counts and statistics are that member's.
    if (found && !isMemberEntry() && bookedBy != m_memberCode)
        takeMember(bookedBy);
    m_text1[1]->setFocus();
    return true;
}

void ReservationScreen::copyRowToBoxes(int course)
{
    QTableWidget* grid = m_grids[slot(course)];
    const int r = grid->currentRow();
    if (r < 0)
        return;
    m_text1[0]->setText(CellText(grid, r, kTimeColumn));
    m_text1[1]->setText(CellText(grid, r, kPlayersColumn));
    if (m_text1[6]->isVisible())
        m_text1[2]->setText(TrimBlanks(CellText(grid, r, kCartsColumn)));
    m_text1[1]->setFocus();
}

// Member or guest (operator entry) -------------------------------------------------------

void ReservationScreen::memberBoxLeft()
{
    m_memberList->clear();
    const QString text = TrimBlanks(m_memberBox->text());
    if (text.isEmpty() || QApplication::focusWidget() == m_exitButton || m_closing)
        return;
    const int selected = FillMemberList(m_memberList, m_files, text);
    m_changed = false;
    if (selected >= 0)
        chooseMember(selected);
}

void ReservationScreen::chooseMember(int index)
{
    if (index < 0 || index >= m_memberList->count())
        return;
    takeMember(static_cast<qint16>(CodeOfLookupLine(m_memberList->itemText(index))));
}

void ReservationScreen::takeMember(qint16 code)
{
    m_memberCode = code;
    m_memberBox->setText(QString::number(code));
    if (isGuest()) {
        m_guestFrame->show();
        m_namesFrame->hide();
        return;
    }
    m_namesFrame->setVisible(m_files.settings().course1.namesInFoursome == u"Y");
    m_guestFrame->hide();
    // Restriction marks and counters follow the member now chosen.
    const int course = m_course;
    const int selected = m_selectedRow[0];
    QWidget* focus = QApplication::focusWidget();
    build(1);
    setCurrentCourse(course);
    if (selected > 0)
        m_grids[0]->setCurrentCell(selected - 1, kTimeColumn);
    if (focus && isAncestorOf(focus))
        focus->setFocus();
}

void ReservationScreen::cartsBoxLeft()
{
    if (m_files.settings().course(m_course).allowCarts != u"Y" || m_cartsHidden)
        return;
    if (!isGuest() && NumericValue(m_text1[2]->text()) > kMemberCartLimit) {
        Beep();
        m_text1[2]->clear();
        m_text1[2]->setFocus();
    }
    if (NumericValue(m_text1[6]->text()) == 0)
        m_text1[2]->clear();
}

// Commands ----------------------------------------------------------------------------------

BookingRequest ReservationScreen::request() const
{
    BookingRequest r;
    r.course = m_course;
    r.day = m_day;
    r.entryMode = m_files.settings().entryMode;
    const int row = m_selectedRow[slot(m_course)];
    const QTableWidget* grid = m_grids[slot(m_course)];
    r.rowSelected = row > 0;
    if (row > 0) {
        r.rowMark = CellText(grid, row - 1, kMarkColumn);
        r.rowPlayers = CellText(grid, row - 1, kPlayersColumn);
    }
    r.time = m_text1[0]->text();
    r.players = m_text1[1]->text();
    r.carts = m_text1[2]->text();
    for (size_t i = 0; i < 3; ++i)
        r.lastNames[i] = m_text1[i + 3]->text();
    for (size_t i = 0; i < 6; ++i)
        r.guest[i] = m_text2[i]->text();
    r.nineHole = m_nineHole->isChecked();
    r.memberBox = isMemberEntry() ? QString::number(m_memberCode) : m_memberBox->text();
    r.editRecord = m_editRecord[slot(m_course)];
    r.memberCode = m_memberCode;
    const SheetState& state = m_sheets[slot(m_course)].state;
    r.memberHasBooking = state.memberHasBooking;
    r.amTwosomes = state.amTwosomes;
    r.pmTwosomes = state.pmTwosomes;
    return r;
}

void ReservationScreen::showAnswer(const BookingAnswer& a)
{
    if (a.hideNote)
        ShowNote(QString());
    if (a.beep || a.shown == BookingAnswer::Shown::Beep)
        Beep();
    switch (a.shown) {
    case BookingAnswer::Shown::Note:
        ShowNote(a.message);
        break;
    case BookingAnswer::Shown::Warning:
        toolkit().warn(a.message);
        break;
    case BookingAnswer::Shown::Nothing:
    case BookingAnswer::Shown::Beep:
        break;
    }
    if (a.rowToHeader)
        m_grids[slot(m_course)]->setCurrentCell(-1, -1);
    if (a.clearPlayers)
        m_text1[1]->clear();
    if (a.focus == BookingAnswer::Focus::Players)
        m_text1[1]->setFocus();
    else if (a.focus == BookingAnswer::Focus::FirstGuestName)
        m_text2[0]->setFocus();
}

void ReservationScreen::saveCommand()
{
    const int course = m_course;
    const BookingAnswer a = saventry(m_files, request());
    showAnswer(a);
    if (!a.written && !a.rebuild)
        return; // a refusal keeps what was typed, to be put right
    if (a.written)
        m_saveMark = true;
    m_editRecord[slot(course)] = 0;
    m_selectedRow[slot(course)] = 0;
    build(course);
    clearEntries();
    m_changed = false;
}

void ReservationScreen::deleteCommand()
{
    const int course = m_course;
    const BookingAnswer a = CancelReservation(m_files, request());
    showAnswer(a);
    if (!a.written && !a.rebuild)
        return;
    m_deleteMark = true;
    m_editRecord[slot(course)] = 0;
    m_selectedRow[slot(course)] = 0;
    build(course);
    clearEntries();
}

void ReservationScreen::calendarCommand()
{
    m_main.show();
    if (!isMemberEntry())
        m_main.setMemberNumber(TrimBlanks(m_memberBox->text()));
    close();
}

void ReservationScreen::addCartCommand()
{
    if (Today().dayNumber < m_day) {
        toolkit().warn(QStringLiteral("Not Current Date"));
        return;
    }
    if (!toolkit().askYesNo(QStringLiteral("Add a Cart?")))
        return;
    if (AddCart(m_files, m_course, m_day).added)
        m_text1[6]->setText(QString::number(NumericValue(m_text1[6]->text()) + 1));
}

// Keys and closing ------------------------------------------------------------------------

bool ReservationScreen::commandKey(QKeyEvent* key, QObject* watched)
{
    switch (key->key()) {
    case Qt::Key_S:
    case Qt::Key_F1:
        saveCommand();
        return true;
    case Qt::Key_C:
    case Qt::Key_Delete:
    case Qt::Key_F2:
        deleteCommand();
        return true;
    case Qt::Key_D:
    case Qt::Key_F3:
        calendarCommand();
        return true;
    case Qt::Key_X:
        close();
        return true;
    case Qt::Key_P:
    case Qt::Key_F5:
        if (m_printButton->isEnabled())
            m_printButton->click();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_text1[0]->clear();
        m_text1[1]->clear();
        if (watched != m_grids[0]) {
            m_grids[0]->setFocus();
            if (m_grids[0]->currentRow() < 0)
                m_grids[0]->setCurrentCell(0, kTimeColumn);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool ReservationScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_grids[0])
            setCurrentCourse(1);
        else if (watched == m_grids[1])
            setCurrentCourse(2);
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == m_memberBox)
            memberBoxLeft();
        else if (watched == m_text1[2])
            cartsBoxLeft();
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // The screen sees its keys first everywhere but in the name boxes, so
        // single letters there are names, not commands.
        if (commandKey(key, watched))
            return true;
        for (int c : {1, 2}) {
            QTableWidget* grid = m_grids[slot(c)];
            if (watched != grid)
                continue;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                selectRow(c, grid->currentRow() + 1, true);
                return true;
            }
            if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
                copyRowToBoxes(c);
                return true;
            }
        }
        if ((watched == m_text1[1] || watched == m_text1[2]) && !key->text().isEmpty() &&
            key->text().at(0).isPrint() && NumericValue(m_text1[0]->text()) == 0 &&
            TrimBlanks(m_text1[0]->text()).size() < 2) {
            toolkit().warn(QStringLiteral("Select a Time and Enter Players"));
        }
        if (watched == m_text1[0] && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return true; // the time comes from the grid only
    }
    return QWidget::eventFilter(watched, event);
}

void ReservationScreen::contextMenuEvent(QContextMenuEvent* event)
{
    const QWidget* under = childAt(mapFromGlobal(event->globalPos()));
    const bool onGrid = under && m_grids[0]->isAncestorOf(under);
    ShowHelpTopic(onGrid ? 140 : 150);
    event->accept();
}

void ReservationScreen::closeEvent(QCloseEvent* event)
{
    m_closing = true;
    if (!m_saveMark && !m_deleteMark && m_changed) {
        if (toolkit().ask({Toolkit::Icon::Question, QStringLiteral("Save Entries?"), QString(),
                           Toolkit::Buttons::YesNo}) == Toolkit::Answer::Yes)
            saveCommand();
    }
    m_changed = false;
    ShowNote(QString());
    m_main.show();
    event->accept();
}
