#include "teesheet/reservationscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "mainscreen/mainscreen.h"
#include "members/memberlistbox.h"
#include "members/memberlookup.h"
#include "teesheet/carts.h"
#include "ui/help.h"
#include "ui/keyfilter.h"
#include "ui/pictures.h"
#include "ui/scaling.h"
#include "ui/statustips.h"
#include "ui/placement.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int kTimeColumn = 0;
constexpr int kMarkColumn = 1;
constexpr int kPlayersColumn = 2;
constexpr int kCartsColumn = 3;
constexpr int kNameColumn = 4;

QString Cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

} // namespace

ReservationScreen::ReservationScreen(FileSet& files, MainScreen& mainScreen)
    : QWidget(&mainScreen, Qt::Window), m_files(files), m_main(mainScreen)
{
    setObjectName(QStringLiteral("rsv"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildScreen();
    open();
}

ReservationScreen::~ReservationScreen() = default;

void ReservationScreen::buildScreen()
{
    resize(12000 / 15, 8640 / 15);
    for (int c : {1, 2}) {
        const int left = c == 1 ? 120 : 6060;
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("pan%1").arg(c));
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setAlignment(Qt::AlignCenter);
        panel->setAutoFillBackground(true);
        panel->setGeometry(Twips(left, 120, 5820, 345));
        m_panels[slot(c)] = panel;

        auto* grid = new QTableWidget(28, 5, this);
        grid->setObjectName(QStringLiteral("grid%1").arg(c));
        grid->setGeometry(Twips(left, 465, 5820, 5205));
        grid->setHorizontalHeaderLabels(
            {QStringLiteral("Time"), QStringLiteral("X"), QStringLiteral("No."), QStringLiteral("Crt."), QStringLiteral("Name")});
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setDefaultSectionSize(17);
        grid->horizontalHeader()->setHighlightSections(false);
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->setColumnWidth(kTimeColumn, 44);
        grid->setColumnWidth(kMarkColumn, 20);
        grid->setColumnWidth(kPlayersColumn, 30);
        grid->setColumnWidth(kCartsColumn, 30);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setTabKeyNavigation(false);
        grid->installEventFilter(this);
        connect(grid, &QTableWidget::cellClicked, this, [this, c](int row) { clickRow(c, row + 1); });
        connect(grid, &QTableWidget::currentCellChanged, this, [this, grid](int row, int, int previousRow) {
            // Moving through a grid offers its time.
            if (grid->hasFocus() && row >= 0 && row != previousRow)
                m_text1[0]->setText(Cell(grid, row, kTimeColumn));
        });
        m_grids[slot(c)] = grid;
    }

    // Member or guest (operator entry), or the member's name (member entry).
    m_memberLabel = new QLabel(QStringLiteral("Member/Guest"), this);
    m_memberLabel->setObjectName(QStringLiteral("lblMember"));
    m_memberLabel->setGeometry(Twips(120, 5805, 1200, 285));
    m_memberBox = new QLineEdit(this);
    m_memberBox->setObjectName(QStringLiteral("Text3"));
    m_memberBox->setGeometry(Twips(1320, 5775, 1200, 330));
    m_memberBox->setMaxLength(15);
    KeyFilter::install(m_memberBox, 0);
    m_memberBox->installEventFilter(this);
    m_memberList = new QComboBox(this);
    m_memberList->setObjectName(QStringLiteral("Combo1"));
    m_memberList->setGeometry(Twips(2640, 5775, 3300, 330));
    connect(m_memberList, &QComboBox::activated, this, &ReservationScreen::chooseMember);
    m_memberName = new QLabel(this);
    m_memberName->setObjectName(QStringLiteral("Label2"));
    m_memberName->setGeometry(Twips(120, 5775, 5820, 330));
    QFont nameFont = m_memberName->font();
    nameFont.setPointSize(10);
    nameFont.setBold(true);
    m_memberName->setFont(nameFont);

    const auto makeBox = [this](QWidget* parent, const QString& name, const QRect& geometry, int maxLength) {
        auto* box = new QLineEdit(parent);
        box->setObjectName(name);
        box->setGeometry(geometry);
        if (maxLength > 0)
            box->setMaxLength(maxLength);
        connect(box, &QLineEdit::textEdited, this, [this] { m_changed = true; });
        return box;
    };
    const auto makeLabel = [](QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        l->setGeometry(geometry);
        return l;
    };

    auto* dataFrame = new QGroupBox(QStringLiteral("Enter Data"), this);
    dataFrame->setObjectName(QStringLiteral("fraData"));
    dataFrame->setGeometry(Twips(120, 6195, 5820, 1830));
    makeLabel(dataFrame, QStringLiteral("lblTime"), QStringLiteral("Tee Time"), Twips(180, 330, 1200, 285));
    makeLabel(dataFrame, QStringLiteral("lblPlayers"), QStringLiteral("# Players "), Twips(1500, 330, 1200, 285));
    m_cartsLabel = makeLabel(dataFrame, QStringLiteral("lblCarts"), QStringLiteral("Carts Avail."),
                             Twips(2820, 330, 1500, 285));
    QFont entryFont = font();
    entryFont.setPointSizeF(9.75);
    entryFont.setBold(true);
    m_text1[0] = makeBox(dataFrame, QStringLiteral("Text1_0"), Twips(180, 630, 1140, 390), 0);
    m_text1[0]->setReadOnly(true);
    m_text1[1] = makeBox(dataFrame, QStringLiteral("Text1_1"), Twips(1500, 630, 780, 390), 1);
    m_text1[6] = makeBox(dataFrame, QStringLiteral("Text1_6"), Twips(2820, 630, 660, 390), 0);
    m_text1[6]->setReadOnly(true);
    m_text1[6]->setFocusPolicy(Qt::NoFocus);
    m_text1[2] = makeBox(dataFrame, QStringLiteral("Text1_2"), Twips(3600, 630, 660, 390), 2);
    for (int i : {0, 1}) {
        m_text1[static_cast<size_t>(i)]->setFont(entryFont);
        QPalette p = m_text1[static_cast<size_t>(i)]->palette();
        p.setColor(QPalette::Text, QColor(128, 0, 0));
        m_text1[static_cast<size_t>(i)]->setPalette(p);
    }
    for (int i : {0, 1, 2, 6})
        m_text1[static_cast<size_t>(i)]->setAlignment(Qt::AlignCenter);
    KeyFilter::install(m_text1[1], 1);
    KeyFilter::install(m_text1[2], 1);
    m_nineHole = new QCheckBox(QStringLiteral("9 - Hole"), dataFrame);
    m_nineHole->setObjectName(QStringLiteral("chkNineHole"));
    m_nineHole->setGeometry(Twips(180, 1230, 1200, 345));
    m_addCart = new QPushButton(QStringLiteral("Add Cart"), dataFrame);
    m_addCart->setObjectName(QStringLiteral("cmdAddCart"));
    m_addCart->setGeometry(Twips(2820, 1170, 1440, 405));
    connect(m_addCart, &QPushButton::clicked, this, &ReservationScreen::addCartCommand);

    m_namesFrame = new QGroupBox(QStringLiteral("Enter Last Names"), this);
    m_namesFrame->setObjectName(QStringLiteral("fraNames"));
    m_namesFrame->setGeometry(Twips(6060, 5715, 2760, 1650));
    for (int i = 3; i <= 5; ++i) {
        m_text1[static_cast<size_t>(i)] =
            makeBox(m_namesFrame, QStringLiteral("Text1_%1").arg(i), Twips(180, 300 + (i - 3) * 420, 2400, 345), 15);
        KeyFilter::install(m_text1[static_cast<size_t>(i)], 0);
    }

    m_guestFrame = new QGroupBox(QStringLiteral("Guest Names - Card No's."), this);
    m_guestFrame->setObjectName(QStringLiteral("fraGuests"));
    m_guestFrame->setGeometry(Twips(6060, 5715, 5820, 1830));
    // Names of guests 1 to 4 down the left; the card of guests 1-2 and of 3-4 beside them.
    const std::array<QRect, 6> guestBoxes = {Twips(180, 300, 2760, 345), Twips(180, 660, 2760, 345),
                                             Twips(3060, 480, 2580, 345), Twips(180, 1020, 2760, 345),
                                             Twips(180, 1380, 2760, 345), Twips(3060, 1200, 2580, 345)};
    for (int i = 0; i < 6; ++i) {
        const bool card = i == 2 || i == 5;
        m_text2[static_cast<size_t>(i)] =
            makeBox(m_guestFrame, QStringLiteral("Text2_%1").arg(i), guestBoxes[static_cast<size_t>(i)], card ? 20 : 15);
        KeyFilter::install(m_text2[static_cast<size_t>(i)], 0);
    }

    const auto pictureButton = [this](const QString& name, Pictures::Kind kind, int left, const QString& tip) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setIcon(Pictures::icon(kind));
        b->setIconSize(QSize(28, 28));
        b->setToolTip(tip);
        b->setGeometry(Twips(left, 7650, 615, 615));
        b->installEventFilter(this);
        return b;
    };
    m_saveButton = pictureButton(QStringLiteral("cmd1"), Pictures::Kind::Save, 8880, QStringLiteral("Save (S)"));
    m_deleteButton = pictureButton(QStringLiteral("Cmd2"), Pictures::Kind::Delete, 9555, QStringLiteral("Delete (C)"));
    m_calendarButton =
        pictureButton(QStringLiteral("cmd3"), Pictures::Kind::Calendar, 10230, QStringLiteral("Calendar (D)"));
    m_printButton = pictureButton(QStringLiteral("cmd5"), Pictures::Kind::Print, 10905, QStringLiteral("Print (P)"));
    m_exitButton = new QPushButton(QStringLiteral("E[x]it "), this);
    m_exitButton->setObjectName(QStringLiteral("Cmd4"));
    m_exitButton->setGeometry(Twips(6060, 7800, 1200, 420));
    m_exitButton->installEventFilter(this);
    connect(m_saveButton, &QPushButton::clicked, this, &ReservationScreen::saveCommand);
    connect(m_deleteButton, &QPushButton::clicked, this, &ReservationScreen::deleteCommand);
    connect(m_calendarButton, &QPushButton::clicked, this, &ReservationScreen::calendarCommand);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    // The printed day sheet is not part of this program yet.
    m_printButton->setEnabled(false);

    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("Panel3D1"));
    m_statusLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_statusLine->setGeometry(Twips(0, 8340, 12000, 300));

    for (QLineEdit* box : {m_text1[0], m_text1[1], m_text1[2]})
        box->installEventFilter(this);
    FormScaler::attach(this);
}

void ReservationScreen::setUpTips()
{
    auto* tips = new StatusTips(this, m_statusLine, m_files.settings(), true);
    enum Tip { Grid = 1, Time, Numbers, LastNames, Guests, Save, Delete, Calendar, Member, Print, AddCart };
    tips->setText(Grid, QStringLiteral(" To Add or Edit a tee-time click on the row showing the desired time"));
    tips->setText(Numbers, QStringLiteral(" Enter number in group and (optionally,) carts"));
    tips->setText(LastNames, QStringLiteral(" Enter last names of players"));
    tips->setText(Guests, QStringLiteral(" Enter guest's name, credit card or phone number"));
    tips->setText(Save, QStringLiteral(" Click or press [F1]. Adds or replaces information in the listing "));
    tips->setText(Delete, QStringLiteral(" Click or press [F2]. Deletes a tee-time. Can only delete your own times"));
    tips->setText(Calendar, QStringLiteral(" Click or press [F3]. Displays calendar for new selection"));
    tips->setText(Member, QStringLiteral("Select member or guest if adding a new tee-time"));
    tips->setText(Print, QStringLiteral(" Click or press [F5]. Prints current-date start times."));
    tips->setText(AddCart, QStringLiteral(" Increments the cart balance by one"));
    tips->setTextProvider([this](int tip) {
        if (tip != Time)
            return QString();
        return m_text1[0]->text().isEmpty() ? QStringLiteral(" Click on list for tee-time!")
                                            : QStringLiteral(" Press [DEL] to remove time!");
    });
    tips->watch(this, 0);
    for (QTableWidget* grid : m_grids)
        tips->watch(grid, Grid);
    tips->watch(m_text1[0], Time);
    tips->watch(m_text1[1], Numbers);
    tips->watch(m_text1[2], Numbers);
    for (int i = 3; i <= 5; ++i)
        tips->watch(m_text1[static_cast<size_t>(i)], LastNames);
    for (QLineEdit* box : m_text2)
        tips->watch(box, Guests);
    tips->watch(m_saveButton, Save);
    tips->watch(m_deleteButton, Delete);
    tips->watch(m_calendarButton, Calendar);
    tips->watch(m_memberBox, Member);
    tips->watch(m_printButton, Print);
    tips->watch(m_addCart, AddCart);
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
            m_memberRecord = found->recordNumber;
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
            m_memberRecord = found->recordNumber;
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
        SetCell(grid, r, kTimeColumn, row.time);
        SetCell(grid, r, kMarkColumn, row.mark);
        SetCell(grid, r, kPlayersColumn, row.players);
        SetCell(grid, r, kCartsColumn, row.carts);
        SetCell(grid, r, kNameColumn, row.name);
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
        const QString mark = Cell(grid, r, kMarkColumn);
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
    if (sheetRow && sheetRow->kind == SheetRowKind::Reservation && !Cell(grid, r, kNameColumn).isEmpty()) {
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
    m_text1[0]->setText(Cell(grid, r, kTimeColumn));
    if (found || withMemberCheck)
        m_text1[1]->setText(Cell(grid, r, kPlayersColumn));
    if (m_text1[6]->isVisible())
        m_text1[2]->setText(TrimBlanks(Cell(grid, r, kCartsColumn)));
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
    m_text1[0]->setText(Cell(grid, r, kTimeColumn));
    m_text1[1]->setText(Cell(grid, r, kPlayersColumn));
    if (m_text1[6]->isVisible())
        m_text1[2]->setText(TrimBlanks(Cell(grid, r, kCartsColumn)));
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
    m_memberRecord = 0;
    if (const auto found = m_files.FindMemberByCode(m_memberCode))
        m_memberRecord = found->recordNumber;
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
        r.rowMark = Cell(grid, row - 1, kMarkColumn);
        r.rowPlayers = Cell(grid, row - 1, kPlayersColumn);
    }
    r.time = m_text1[0]->text();
    r.players = m_text1[1]->text();
    r.carts = m_text1[2]->text();
    r.cartsShown = m_text1[6]->isVisible();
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
    m_calendarMark = true;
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
