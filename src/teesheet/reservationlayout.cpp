#include "data/fileset.h"
#include "teesheet/reservationscreen.h"
#include "ui/controls.h"
#include "ui/keyfilter.h"
#include "ui/pictures.h"
#include "ui/placement.h"
#include "ui/scaling.h"
#include "ui/statustips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>

// Where the controls of the reservation screen stand, and their tips.

void ReservationScreen::buildScreen()
{
    resize(twips(0, 0, 12000, 8640).size());
    buildSheets();
    buildMemberArea();
    buildEntryFrame();
    buildNameFrames();
    buildButtons();
    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("Panel3D1"));
    m_statusLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_statusLine->setGeometry(twips(0, 8340, 12000, 300));
    joinKeys();
    FormScaler::attach(this);
}

void ReservationScreen::buildSheets()
{
    for (int course : {1, 2}) {
        const int left = course == 1 ? 120 : 6060;
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("pan%1").arg(course));
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setAlignment(Qt::AlignCenter);
        panel->setAutoFillBackground(true);
        panel->setGeometry(twips(left, 120, 5820, 345));
        m_coursePanels[slot(course)] = panel;

        auto* grid = new QTableWidget(kSheetGridRows, kColumns, this);
        grid->setObjectName(QStringLiteral("grid%1").arg(course));
        grid->setGeometry(twips(left, 465, 5820, 5205));
        grid->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("X"), QStringLiteral("No."),
                                         QStringLiteral("Crt."), QStringLiteral("Name")});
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
        connect(grid, &QTableWidget::cellClicked, this,
                [this, course](int row) { clickRow(course, row + 1); });
        connect(grid, &QTableWidget::currentCellChanged, this, [this, grid](int row, int, int previousRow) {
            // Moving through a grid offers its time.
            if (grid->hasFocus() && row >= 0 && row != previousRow)
                m_teeTimeBox->setText(cellText(grid, row, kTimeColumn));
        });
        m_grids[slot(course)] = grid;
    }
}

void ReservationScreen::buildMemberArea()
{
    // Member or guest (operator entry), or the member's name (member entry).
    m_memberLabel = makeLabel(this, QStringLiteral("lblMember"), QStringLiteral("Member/Guest"),
                              twips(120, 5805, 1200, 285));
    m_memberBox = new QLineEdit(this);
    m_memberBox->setObjectName(QStringLiteral("Text3"));
    m_memberBox->setGeometry(twips(1320, 5775, 1200, 330));
    m_memberBox->setMaxLength(15);
    KeyFilter::install(m_memberBox, KeyMode::Capitals);
    m_memberList = new QComboBox(this);
    m_memberList->setObjectName(QStringLiteral("Combo1"));
    m_memberList->setGeometry(twips(2640, 5775, 3300, 330));
    connect(m_memberList, &QComboBox::activated, this, &ReservationScreen::chooseMember);
    m_memberNameLabel = new QLabel(this);
    m_memberNameLabel->setObjectName(QStringLiteral("Label2"));
    m_memberNameLabel->setGeometry(twips(120, 5775, 5820, 330));
    QFont nameFont = m_memberNameLabel->font();
    nameFont.setPointSize(10);
    nameFont.setBold(true);
    m_memberNameLabel->setFont(nameFont);
}

void ReservationScreen::buildEntryFrame()
{
    const auto makeBox = [this](QWidget* parent, const QString& name, const QRect& geometry, int maxLength) {
        auto* box = new QLineEdit(parent);
        box->setObjectName(name);
        box->setGeometry(geometry);
        if (maxLength > 0)
            box->setMaxLength(maxLength);
        connect(box, &QLineEdit::textEdited, this, [this] { m_changed = true; });
        return box;
    };

    auto* frame = new QGroupBox(QStringLiteral("Enter Data"), this);
    frame->setObjectName(QStringLiteral("fraData"));
    frame->setGeometry(twips(120, 6195, 5820, 1830));
    makeLabel(frame, QStringLiteral("lblTime"), QStringLiteral("Tee Time"), twips(180, 330, 1200, 285));
    makeLabel(frame, QStringLiteral("lblPlayers"), QStringLiteral("# Players "), twips(1500, 330, 1200, 285));
    m_cartsLabel = makeLabel(frame, QStringLiteral("lblCarts"), QStringLiteral("Carts Avail."),
                             twips(2820, 330, 1500, 285));

    m_teeTimeBox = makeBox(frame, QStringLiteral("Text1_0"), twips(180, 630, 1140, 390), 0);
    m_teeTimeBox->setReadOnly(true); // filled from the grid only
    m_playersBox = makeBox(frame, QStringLiteral("Text1_1"), twips(1500, 630, 780, 390), 1);
    m_cartsLeftBox = makeBox(frame, QStringLiteral("Text1_6"), twips(2820, 630, 660, 390), 0);
    m_cartsLeftBox->setReadOnly(true);
    m_cartsLeftBox->setFocusPolicy(Qt::NoFocus);
    m_cartsBox = makeBox(frame, QStringLiteral("Text1_2"), twips(3600, 630, 660, 390), 2);

    QFont entryFont = font();
    entryFont.setPointSizeF(9.75);
    entryFont.setBold(true);
    for (QLineEdit* box : {m_teeTimeBox, m_playersBox}) {
        box->setFont(entryFont);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, QColor(128, 0, 0));
        box->setPalette(palette);
    }
    for (QLineEdit* box : {m_teeTimeBox, m_playersBox, m_cartsBox, m_cartsLeftBox})
        box->setAlignment(Qt::AlignCenter);
    KeyFilter::install(m_playersBox, KeyMode::Digits);
    KeyFilter::install(m_cartsBox, KeyMode::Digits);

    m_nineHoleBox = new QCheckBox(QStringLiteral("9 - Hole"), frame);
    m_nineHoleBox->setObjectName(QStringLiteral("chkNineHole"));
    m_nineHoleBox->setGeometry(twips(180, 1230, 1200, 345));
    m_addCartButton = new QPushButton(QStringLiteral("Add Cart"), frame);
    m_addCartButton->setObjectName(QStringLiteral("cmdAddCart"));
    m_addCartButton->setGeometry(twips(2820, 1170, 1440, 405));
    connect(m_addCartButton, &QPushButton::clicked, this, &ReservationScreen::addCartCommand);
}

void ReservationScreen::buildNameFrames()
{
    const auto makeNameBox = [this](QWidget* parent, const QString& name, const QRect& geometry,
                                    int maxLength) {
        auto* box = new QLineEdit(parent);
        box->setObjectName(name);
        box->setGeometry(geometry);
        box->setMaxLength(maxLength);
        KeyFilter::install(box, KeyMode::Capitals);
        connect(box, &QLineEdit::textEdited, this, [this] { m_changed = true; });
        m_nameBoxes.insert(box);
        return box;
    };

    m_lastNamesFrame = new QGroupBox(QStringLiteral("Enter Last Names"), this);
    m_lastNamesFrame->setObjectName(QStringLiteral("fraNames"));
    m_lastNamesFrame->setGeometry(twips(6060, 5715, 2760, 1650));
    for (int player = 2; player <= 4; ++player) {
        m_lastNameBoxes[static_cast<size_t>(player - 2)] =
            makeNameBox(m_lastNamesFrame, QStringLiteral("Text1_%1").arg(player + 1),
                        twips(180, 300 + (player - 2) * 420, 2400, 345), 15);
    }

    // Names of guests 1 to 4 down the left; the card of guests 1-2 and of 3-4 beside them.
    m_guestFrame = new QGroupBox(QStringLiteral("Guest Names - Card No's."), this);
    m_guestFrame->setObjectName(QStringLiteral("fraGuests"));
    m_guestFrame->setGeometry(twips(6060, 5715, 5820, 1830));
    m_guest1Box = makeNameBox(m_guestFrame, QStringLiteral("Text2_0"), twips(180, 300, 2760, 345), 15);
    m_guest2Box = makeNameBox(m_guestFrame, QStringLiteral("Text2_1"), twips(180, 660, 2760, 345), 15);
    m_guest1CardBox = makeNameBox(m_guestFrame, QStringLiteral("Text2_2"), twips(3060, 480, 2580, 345), 20);
    m_guest3Box = makeNameBox(m_guestFrame, QStringLiteral("Text2_3"), twips(180, 1020, 2760, 345), 15);
    m_guest4Box = makeNameBox(m_guestFrame, QStringLiteral("Text2_4"), twips(180, 1380, 2760, 345), 15);
    m_guest3CardBox = makeNameBox(m_guestFrame, QStringLiteral("Text2_5"), twips(3060, 1200, 2580, 345), 20);

    // The member/guest box takes names too.
    m_nameBoxes.insert(m_memberBox);
}

void ReservationScreen::buildButtons()
{
    const auto pictureButton = [this](const QString& name, Pictures::Kind kind, int left,
                                      const QString& tip) {
        auto* button = new QPushButton(this);
        button->setObjectName(name);
        button->setIcon(Pictures::icon(kind));
        button->setIconSize(QSize(28, 28));
        button->setToolTip(tip);
        button->setGeometry(twips(left, 7650, 615, 615));
        return button;
    };
    m_saveButton =
        pictureButton(QStringLiteral("cmd1"), Pictures::Kind::Save, 8880, QStringLiteral("Save (S)"));
    m_deleteButton =
        pictureButton(QStringLiteral("Cmd2"), Pictures::Kind::Delete, 9555, QStringLiteral("Delete (C)"));
    m_calendarButton = pictureButton(QStringLiteral("cmd3"), Pictures::Kind::Calendar, 10230,
                                     QStringLiteral("Calendar (D)"));
    m_printButton =
        pictureButton(QStringLiteral("cmd5"), Pictures::Kind::Print, 10905, QStringLiteral("Print (P)"));
    m_exitButton = new QPushButton(QStringLiteral("E[x]it "), this);
    m_exitButton->setObjectName(QStringLiteral("Cmd4"));
    m_exitButton->setGeometry(twips(6060, 7800, 1200, 420));
    connect(m_saveButton, &QPushButton::clicked, this, &ReservationScreen::saveCommand);
    connect(m_deleteButton, &QPushButton::clicked, this, &ReservationScreen::deleteCommand);
    connect(m_calendarButton, &QPushButton::clicked, this, &ReservationScreen::calendarCommand);
    connect(m_printButton, &QPushButton::clicked, this, &ReservationScreen::printCommand);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void ReservationScreen::joinKeys()
{
    // The screen sees the keys first wherever letters are not names.
    const QList<QWidget*> commandControls = {m_grids[0],   m_grids[1],     m_teeTimeBox,     m_playersBox,
                                             m_cartsBox,   m_nineHoleBox,  m_memberList,     m_addCartButton,
                                             m_saveButton, m_deleteButton, m_calendarButton, m_printButton,
                                             m_exitButton};
    for (QWidget* control : commandControls)
        control->installEventFilter(this);
    // Leaving the member box looks the member up.
    m_memberBox->installEventFilter(this);
    // Esc leaves the screen from anywhere, as Exit does.
    auto* escape = new QShortcut(Qt::Key_Escape, this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void ReservationScreen::setUpTips()
{
    auto* tips = new StatusTips(this, m_statusLine, m_files.settings(), true);
    enum Tip { Grid = 1, Time, Numbers, LastNames, Guests, Save, Delete, Calendar, Member, Print, AddCart };
    tips->setText(Grid,
                  QStringLiteral(" To Add or Edit a tee-time click on the row showing the desired time"));
    tips->setText(Numbers, QStringLiteral(" Enter number in group and (optionally,) carts"));
    tips->setText(LastNames, QStringLiteral(" Enter last names of players"));
    tips->setText(Guests, QStringLiteral(" Enter guest's name, credit card or phone number"));
    tips->setText(Save, QStringLiteral(" Click or press [F1]. Adds or replaces information in the listing "));
    tips->setText(Delete,
                  QStringLiteral(" Click or press [F2]. Deletes a tee-time. Can only delete your own times"));
    tips->setText(Calendar, QStringLiteral(" Click or press [F3]. Displays calendar for new selection"));
    tips->setText(Member, QStringLiteral("Select member or guest if adding a new tee-time"));
    tips->setText(Print, QStringLiteral(" Click or press [F5]. Prints current-date start times."));
    tips->setText(AddCart, QStringLiteral(" Increments the cart balance by one"));
    tips->setTextProvider([this](int tip) {
        if (tip != Time)
            return QString();
        return m_teeTimeBox->text().isEmpty() ? QStringLiteral(" Click on list for tee-time!")
                                              : QStringLiteral(" Press [DEL] to remove time!");
    });
    tips->watch(this, 0);
    for (QTableWidget* grid : m_grids)
        tips->watch(grid, Grid);
    tips->watch(m_teeTimeBox, Time);
    tips->watch(m_playersBox, Numbers);
    tips->watch(m_cartsBox, Numbers);
    for (QLineEdit* box : m_lastNameBoxes)
        tips->watch(box, LastNames);
    for (QLineEdit* box :
         {m_guest1Box, m_guest2Box, m_guest1CardBox, m_guest3Box, m_guest4Box, m_guest3CardBox})
        tips->watch(box, Guests);
    tips->watch(m_saveButton, Save);
    tips->watch(m_deleteButton, Delete);
    tips->watch(m_calendarButton, Calendar);
    tips->watch(m_memberBox, Member);
    tips->watch(m_printButton, Print);
    tips->watch(m_addCartButton, AddCart);
}
