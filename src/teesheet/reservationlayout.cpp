#include "teesheet/reservationscreen.h"

#include "data/fileset.h"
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
#include <QTableWidget>

// Where the controls of the reservation screen stand, and their tips.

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
                m_text1[0]->setText(CellText(grid, row, kTimeColumn));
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
