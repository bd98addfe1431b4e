#include "teesheet/reservationscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "members/memberlistbox.h"
#include "members/memberlookup.h"
#include "reports/reportrun.h"
#include "teesheet/carts.h"
#include "teesheet/daysheet.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

ReservationScreen::ReservationScreen(FileSet& files, const Visit& visit, QWidget* parent)
    : ScreenWindow(files,
                   {QStringLiteral("rsv"), QString(), 12000, 8640, HelpTopic::kNone,
                    [this](const QWidget* under) {
                        // On the first course's sheet, how the sheet reads; elsewhere, how to book.
                        return under && m_grids[0]->isAncestorOf(under) ? HelpTopic::kTeeSheet
                                                                        : HelpTopic::kBookingTeeTimes;
                    },
                    ScreenDesign::Escape::ClosesEverywhere},
                   parent),
      m_files(files), m_visit(visit)
{
    buildScreen();
    // Leaving with entries asks whatever way the screen is left, until a
    // save or a cancellation was made on this visit.
    askOnEveryClose({LeaveQuestion::Wording::SaveEntries,
                     [this] {
                         saveCommand();
                         return true;
                     },
                     [this] {
                         return !saveUsed();
                     }});
}

ReservationScreen::~ReservationScreen() = default;

QString ReservationScreen::cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void ReservationScreen::setCellText(QTableWidget* grid, int row, int column, const QString& text)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

bool ReservationScreen::isGuest() const
{
    return m_memberCode == m_files.settings().guestNumber;
}

void ReservationScreen::open()
{
    // Settings another workstation saved are picked up with each visit.
    if (const FileError error = m_files.rereadSettings())
        toolkit().warn(this, error.message());
    const SettingsRecord& settings = m_files.settings();
    if (m_visit.memberEntry)
        openForMember();
    else
        openForOperator();

    setWindowTitle(QStringLiteral("Tee Time Reservation For ") + longDateText(m_visit.day));
    for (int course : {1, 2})
        m_coursePanels[slot(course)]->setText(trimTrailingBlanks(settings.courseName(course)));
    resetGrid(1);
    resetGrid(2);
    markUnchanged();
    if (m_visit.kiosk) {
        // The club-house terminal keeps members inside the program here too.
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        showFullScreen();
    } else {
        show();
    }
    m_grids[0]->setFocus();
    build(1);
    build(2);
    auto* liveTimer = new QTimer(this);
    liveTimer->setObjectName(QStringLiteral("liveSheetTimer"));
    connect(liveTimer, &QTimer::timeout, this, &ReservationScreen::refreshLiveSheets);
    liveTimer->start(kLiveSheetInterval);
}

void ReservationScreen::openForMember()
{
    m_memberCode = m_visit.memberCode;
    m_memberLabel->hide();
    m_memberBox->hide();
    m_memberList->hide();
    m_printButton->setEnabled(false);
    m_previewButton->setEnabled(false);
    m_addCartButton->setEnabled(false);
    m_guestFrame->hide();
    const auto found = m_files.findMemberByCode(m_memberCode);
    if (!found)
        return;
    m_memberNameLabel->setText(u' ' + trimBlanks(found->record.firstName) + u' ' +
                               found->record.lastName.left(15));
    // The guest entry at the members' terminal books guests: its names go
    // where a guest booking keeps them, so the guest frame is the one shown.
    m_lastNamesFrame->setVisible(!isGuest());
    m_guestFrame->setVisible(isGuest());
    m_playersBox->setText(QStringLiteral("4"));
    emit memberTaken();
}

void ReservationScreen::openForOperator()
{
    const SettingsRecord& settings = m_files.settings();
    m_memberCode = m_visit.memberCode != 0 ? m_visit.memberCode : settings.guestNumber;
    m_memberNameLabel->hide();
    m_lastNamesFrame->hide();
    m_addCartButton->setEnabled(m_visit.day == currentDay().dayNumber);
    if (!m_files.findMemberByCode(m_memberCode))
        return;
    m_playersBox->setText(QStringLiteral("4"));
    emit memberTaken();
    showMemberInList(m_memberCode);
    // A member (not the guest entry) chosen on the calendar books as that member.
    showNameFramesFor(m_memberCode);
}

void ReservationScreen::setCurrentCourse(int course)
{
    m_course = course;
    // The carts figure and the carts box are the current course's, however
    // the course came to be current: a click, Enter or the arrows in its
    // sheet, or Tab into it.
    showCartControls(m_files.settings().course(course).allowCarts.isYes());
    if (!m_cartsHidden)
        updateCartsFigure(course);
    for (int c : {1, 2}) {
        QLabel* panel = m_coursePanels[slot(c)];
        QPalette palette = panel->palette();
        const bool current = c == course;
        palette.setColor(QPalette::Window, current ? QColor(128, 0, 0) : QColor(211, 211, 211));
        palette.setColor(QPalette::WindowText, current ? Qt::white : Qt::black);
        panel->setPalette(palette);
    }
}

void ReservationScreen::showCartControls(bool shown)
{
    m_cartsHidden = !shown;
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_cartsLabel, m_cartsLeftBox, m_cartsBox, m_addCartButton})
        control->setVisible(shown);
}

// Selection ---------------------------------------------------------------------------

void ReservationScreen::clearEntries()
{
    m_heldCarts = 0;
    m_refusedCarts.reset();
    for (QLineEdit* box : {m_teeTimeBox, m_playersBox, m_cartsBox})
        box->clear();
    for (QLineEdit* box : m_lastNameBoxes)
        box->clear();
    for (QLineEdit* box :
         {m_guest1Box, m_guest2Box, m_guest1CardBox, m_guest3Box, m_guest4Box, m_guest3CardBox})
        box->clear();
}

void ReservationScreen::clickRow(int course, int row)
{
    clearEntries();
    setCurrentCourse(course);
    selectRow(course, row, false);
}

bool ReservationScreen::selectRow(int course, int row, bool withMemberCheck)
{
    QTableWidget* grid = m_grids[slot(course)];
    if (row < 1 || row > grid->rowCount())
        return false;
    m_selectedRow[slot(course)] = row;
    const int gridRow = row - 1;
    if (m_visit.memberEntry) {
        if (markOfGridRow(course, row) != RowMark::None) {
            showNote(QStringLiteral("Restricted Time"));
            grid->setCurrentCell(gridRow, kTimeColumn);
            beep();
            return false;
        }
        showNote(QString());
    }
    const std::vector<SheetRow>& rows = m_sheets[slot(course)].rows;
    const SheetRow* sheetRow =
        gridRow < static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(gridRow)] : nullptr;
    m_editRecord[slot(course)] = 0;
    m_heldCarts = 0;
    // A booking is a booking whether or not its names are empty: it can be
    // changed and cancelled, and its time is not open.
    const bool found = sheetRow && sheetRow->kind == SheetRowKind::Reservation;
    if (found) {
        const TeeTimeRecord& booking = sheetRow->booking;
        if (withMemberCheck && m_visit.memberEntry && booking.memberCode != m_memberCode) {
            showNote(QStringLiteral("Wrong Member Selected"));
            grid->setCurrentCell(gridRow, kTimeColumn);
            return false;
        }
        m_editRecord[slot(course)] = sheetRow->recordNumber;
        m_heldCarts = booking.carts;
        if (booking.memberCode == m_files.settings().guestNumber) {
            m_guest1Box->setText(trimBlanks(booking.name1));
            m_guest2Box->setText(trimBlanks(booking.name2));
            m_guest1CardBox->setText(trimBlanks(booking.card1));
            m_guest3Box->setText(trimBlanks(booking.name3));
            m_guest4Box->setText(trimBlanks(booking.name4));
            m_guest3CardBox->setText(trimBlanks(booking.card2));
        } else if (m_files.settings().course1.namesInFoursome.isYes()) {
            m_lastNameBoxes[0]->setText(trimBlanks(booking.name2));
            m_lastNameBoxes[1]->setText(trimBlanks(booking.name3));
            m_lastNameBoxes[2]->setText(trimBlanks(booking.name4));
        }
    }
    m_teeTimeBox->setText(cellText(grid, gridRow, kTimeColumn));
    if (found || withMemberCheck)
        m_playersBox->setText(cellText(grid, gridRow, kPlayersColumn));
    if (!m_cartsHidden) {
        m_cartsBox->setText(trimBlanks(cellText(grid, gridRow, kCartsColumn)));
        m_refusedCarts.reset();
    }
    grid->setCurrentCell(gridRow, kTimeColumn);
    // The operator works on the chosen booking as its member (or as the guest
    // entry): its names, counts and statistics are that member's.
    if (found && !m_visit.memberEntry && sheetRow->booking.memberCode != m_memberCode)
        takeMember(sheetRow->booking.memberCode);
    // Typed over: a digit replaces the players the booking had.
    returnTo(m_playersBox);
    return true;
}

void ReservationScreen::copyRowToBoxes(int course)
{
    QTableWidget* grid = m_grids[slot(course)];
    const int gridRow = grid->currentRow();
    if (gridRow < 0)
        return;
    m_teeTimeBox->setText(cellText(grid, gridRow, kTimeColumn));
    // A booking being moved keeps its own players and carts; only a new
    // entry takes those of the row arrived at.
    if (m_editRecord[slot(course)] == 0) {
        m_playersBox->setText(cellText(grid, gridRow, kPlayersColumn));
        if (!m_cartsHidden) {
            m_cartsBox->setText(trimBlanks(cellText(grid, gridRow, kCartsColumn)));
            m_refusedCarts.reset();
        }
    }
    returnTo(m_playersBox);
}

// Member or guest (operator entry) -------------------------------------------------------

void ReservationScreen::memberBoxLeft()
{
    const QString text = trimBlanks(m_memberBox->text());
    // Leaving the box with the current member's code in it changes nothing.
    if (text == QString::number(m_memberCode) && m_memberList->count() == 1 &&
        codeOfListItem(m_memberList, 0) == m_memberCode)
        return;
    m_memberList->clear();
    if (text.isEmpty() || QApplication::focusWidget() == m_exitButton || m_closing)
        return;
    const int selected = fillMemberList(m_memberList, m_files, text);
    markUnchanged();
    if (selected >= 0)
        chooseMember(selected);
}

void ReservationScreen::chooseMember(int index)
{
    const qint32 code = codeOfListItem(m_memberList, index);
    if (code <= 0)
        return;
    takeMember(static_cast<qint16>(code));
}

void ReservationScreen::showMemberInList(qint16 code)
{
    m_memberBox->setText(QString::number(code));
    m_memberList->clear();
    if (const auto found = m_files.findMemberByCode(code))
        addMemberLine(m_memberList, memberLookupLine(found->record));
    m_memberList->setCurrentIndex(m_memberList->count() > 0 ? 0 : -1);
}

void ReservationScreen::showNameFramesFor(qint16 code)
{
    const bool guest = code == m_files.settings().guestNumber;
    m_guestFrame->setVisible(guest);
    m_lastNamesFrame->setVisible(!guest && m_files.settings().course1.namesInFoursome.isYes());
}

void ReservationScreen::takeMember(qint16 code)
{
    // The box and the list always name the member a save books for.
    m_memberCode = code;
    showMemberInList(code);
    showNameFramesFor(code);
    if (isGuest())
        return;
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
    if (!m_files.settings().course(m_course).allowCarts.isYes() || m_cartsHidden)
        return;
    const int typed = numericValue(m_cartsBox->text());
    const auto refusal = cartsRefusal(typed, m_heldCarts, !isGuest(), numericValue(m_cartsLeftBox->text()));
    if (!refusal)
        return;
    // Emptied for the user to type again; what was typed stays refused, so a
    // save before that refuses it too instead of storing no carts.
    if (typed > kMemberCartLimit && !isGuest()) {
        beep();
        m_cartsBox->setFocus();
    }
    m_cartsBox->clear();
    m_refusedCarts = typed;
    showNote(*refusal);
}

// Commands ----------------------------------------------------------------------------------

BookingRequest ReservationScreen::request() const
{
    BookingRequest built;
    built.course = m_course;
    built.day = m_visit.day;
    built.memberEntry = m_visit.memberEntry;
    const int selected = m_selectedRow[slot(m_course)];
    built.rowSelected = selected > 0;
    if (selected > 0)
        built.rowPlayers = numericValue(cellText(m_grids[slot(m_course)], selected - 1, kPlayersColumn));
    // A save books the time the Tee Time box shows: the grid may have moved it
    // away from the selected row, and then that row's rules apply.
    const QString time = trimBlanks(m_teeTimeBox->text());
    if (!time.isEmpty())
        built.time = timeTextToMinutes(time);
    built.rowMark = markOfGridRow(m_course, gridRowOfTime(m_course, time));
    built.players = numericValue(m_playersBox->text());
    built.carts = m_refusedCarts.value_or(numericValue(m_cartsBox->text()));
    built.cartsInUse = !m_cartsHidden;
    for (size_t i = 0; i < m_lastNameBoxes.size(); ++i)
        built.lastNames[i] = trimBlanks(m_lastNameBoxes[i]->text());
    built.lastNamesShown = m_lastNamesFrame->isVisibleTo(this);
    built.guest = {trimBlanks(m_guest1Box->text()),     trimBlanks(m_guest2Box->text()),
                   trimBlanks(m_guest1CardBox->text()), trimBlanks(m_guest3Box->text()),
                   trimBlanks(m_guest4Box->text()),     trimBlanks(m_guest3CardBox->text())};
    built.nineHole = m_nineHoleBox->isChecked();
    built.memberBoxCode =
        m_visit.memberEntry ? m_memberCode : static_cast<qint16>(numericValue(m_memberBox->text()));
    built.editRecord = m_editRecord[slot(m_course)];
    built.memberCode = m_memberCode;
    built.memberHasBooking = m_sheets[slot(m_course)].state.memberHasBooking;
    built.sheetFileGeneration = m_sheets[slot(m_course)].fileGeneration;
    return built;
}

void ReservationScreen::showAnswer(const BookingAnswer& answer)
{
    if (answer.hideNote)
        showNote(QString());
    for (int i = 0; i < answer.beeps; ++i)
        beep();
    switch (answer.shown) {
    case BookingAnswer::Shown::Note:
        showNote(answer.message);
        break;
    case BookingAnswer::Shown::Warning:
        toolkit().warn(this, answer.message);
        break;
    case BookingAnswer::Shown::Nothing:
        break;
    }
    if (answer.rowToHeader)
        m_grids[slot(m_course)]->setCurrentCell(-1, -1);
    if (answer.clearPlayers)
        m_playersBox->clear();
    if (!answer.laterFailure.isEmpty())
        toolkit().warn(this, answer.laterFailure);
    if (answer.focus == BookingAnswer::Focus::Players)
        m_playersBox->setFocus();
    else if (answer.focus == BookingAnswer::Focus::Carts)
        returnTo(m_cartsBox);
    else if (answer.focus == BookingAnswer::Focus::FirstGuestName)
        m_guest1Box->setFocus();
}

void ReservationScreen::saveCommand()
{
    const int course = m_course;
    const BookingAnswer answer = saveReservation(m_files, request());
    showAnswer(answer);
    if (!answer.written && !answer.rebuild)
        return; // a refusal keeps what was typed, to be put right
    m_editRecord[slot(course)] = 0;
    m_selectedRow[slot(course)] = 0;
    build(course);
    clearEntries();
    // "9 - Hole" belongs to the booking just saved, not to the next one.
    if (answer.written)
        m_nineHoleBox->setChecked(false);
    if (answer.written)
        markSaved();
    else
        markUnchanged();
}

void ReservationScreen::deleteCommand()
{
    const int course = m_course;
    BookingRequest cancelling = request();
    // Delete acts on the selected row, wherever the grid has moved since.
    cancelling.rowMark = markOfGridRow(course, m_selectedRow[slot(course)]);
    const BookingAnswer answer = cancelReservation(m_files, cancelling);
    showAnswer(answer);
    if (!answer.written && !answer.rebuild)
        return;
    markSaved();
    m_editRecord[slot(course)] = 0;
    m_selectedRow[slot(course)] = 0;
    build(course);
    clearEntries();
}

void ReservationScreen::deleteAsking()
{
    const int selected = m_selectedRow[slot(m_course)];
    const std::vector<SheetRow>& rows = m_sheets[slot(m_course)].rows;
    const qint32 record = m_editRecord[slot(m_course)];
    if (record != 0 && selected > 0 && selected <= static_cast<int>(rows.size())) {
        const SheetRow& row = rows[static_cast<size_t>(selected - 1)];
        // Only a cancellation that would go ahead is asked about: a member's
        // Delete on another member's booking is refused as it stands.
        const bool mayCancel = !m_visit.memberEntry || row.booking.memberCode == m_memberCode;
        if (row.kind == SheetRowKind::Reservation && row.recordNumber == record && mayCancel) {
            const QString question =
                QStringLiteral("Cancel %1's %2 booking?")
                    .arg(trimBlanks(row.booking.name1), minutesToTimeText(row.booking.teeTime));
            if (!toolkit().askYesNoKeeping(this, question))
                return;
        }
    }
    deleteCommand();
}

void ReservationScreen::calendarCommand()
{
    emit calendarRequested(m_visit.memberEntry ? QString() : trimBlanks(m_memberBox->text()));
    close();
}

void ReservationScreen::addCartCommand()
{
    if (currentDay().dayNumber < m_visit.day) {
        toolkit().warn(this, QStringLiteral("Not Current Date"));
        return;
    }
    // Which course's fleet grows, and by how much, before the answer.
    const QString course = trimTrailingBlanks(m_files.settings().courseName(m_course));
    if (!toolkit().askYesNo(
            this, QStringLiteral("Add a Cart?") +
                      QStringLiteral("\n\nOne more cart on %1 for today.")
                          .arg(course.isEmpty() ? QStringLiteral("course %1").arg(m_course) : course)))
        return;
    const AddCartResult result = addCart(m_files, m_course, m_visit.day);
    if (result.error) {
        // The figure stays as it was: no cart was added.
        toolkit().warn(this, result.error.message());
        return;
    }
    if (result.added)
        m_cartsLeftBox->setText(QString::number(numericValue(m_cartsLeftBox->text()) + 1));
}

std::optional<Report> ReservationScreen::daySheetToPrint()
{
    DaySheet daySheet;
    {
        BusyPointer busy;
        daySheet =
            buildDaySheet(m_files, m_course, m_visit.day,
                          {m_visit.memberEntry ? EntryMode::Member : EntryMode::Operator, m_memberCode});
    }
    // The grid stays as it is: printing reads the day again but draws nothing.
    if (daySheet.sheet.error) {
        toolkit().askTitleOnly(this, Toolkit::Icon::Warning,
                               FileError::errorNumberText(daySheet.sheet.error.code), Toolkit::Buttons::Ok);
        return std::nullopt;
    }
    return daySheet.report;
}

void ReservationScreen::printCommand()
{
    if (!m_printButton->isEnabled())
        return;
    if (const std::optional<Report> report = daySheetToPrint())
        ReportRun(this, ReportDestination::Printer).run(*report);
}

void ReservationScreen::previewCommand()
{
    if (!m_previewButton->isEnabled())
        return;
    if (const std::optional<Report> report = daySheetToPrint())
        ReportRun(this, ReportDestination::Printer).preview(*report);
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
        // A letter or Delete meant for a box must not cancel a booking on its own.
        deleteAsking();
        return true;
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
    case Qt::Key_V:
    case Qt::Key_F6:
        if (m_previewButton->isEnabled())
            m_previewButton->click();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Back to the sheet, to choose another time with the arrows. The
        // grid of the current course keeps them. A booking being changed is
        // moved: it keeps its players and carts unless they are typed anew.
        QTableWidget* grid = m_grids[slot(m_course)];
        if (watched == grid)
            return false;
        m_teeTimeBox->clear();
        if (m_editRecord[slot(m_course)] == 0)
            m_playersBox->clear();
        grid->setFocus();
        if (grid->currentRow() < 0)
            grid->setCurrentCell(0, kTimeColumn);
        return true;
    }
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
        else if (watched == m_cartsBox)
            cartsBoxLeft();
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // In a name box the letters are the name; a function key is never
        // part of one, so F1 saves the names just typed.
        if (m_nameBoxes.contains(watched))
            return key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35 && commandKey(key, watched);
        if (commandKey(key, watched))
            return true;
        for (int course : {1, 2}) {
            QTableWidget* grid = m_grids[slot(course)];
            if (watched != grid)
                continue;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                selectRow(course, grid->currentRow() + 1, true);
                return true;
            }
            if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
                copyRowToBoxes(course);
                return true;
            }
        }
        if ((watched == m_playersBox || watched == m_cartsBox) && !key->text().isEmpty() &&
            key->text().at(0).isPrint() && numericValue(m_teeTimeBox->text()) == 0 &&
            trimBlanks(m_teeTimeBox->text()).size() < 2) {
            toolkit().warn(this, QStringLiteral("Select a Time and Enter Players"));
        }
        if (watched == m_teeTimeBox && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return true; // the time comes from the grid only
    }
    return QWidget::eventFilter(watched, event);
}

void ReservationScreen::closeEvent(QCloseEvent* event)
{
    m_closing = true;
    ScreenWindow::closeEvent(event);
    markUnchanged();
    showNote(QString());
    emit closed();
}
