/*
 * Builds the reservation screen's controls (two course sheets side by side, the member area, the
 * entry frame, two overlapping name frames and the command buttons), each placed in twips, and
 * then joins them to the screen's keys and status tips. buildScreen runs the builders in a fixed
 * order, because later steps use controls made by earlier ones. Grid clicks, list choices and
 * button clicks go to the screen's own handlers. Every control in m_nameBoxes or in the command
 * list gets the screen as its event filter, so eventFilter decides which keys are commands and
 * which are typing.
 */
#include "data/fileset.h"
#include "teesheet/reservationscreen.h"
#include "ui/controls.h"
#include "ui/keyfilter.h"
#include "ui/pictures.h"
#include "ui/placement.h"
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
    // Order matters: buildNameFrames adds m_memberBox from buildMemberArea to m_nameBoxes, and
    // joinKeys and setUpTips need every control to exist already.
    buildSheets();
    buildMemberArea();
    buildEntryFrame();
    buildNameFrames();
    buildButtons();
    // The status line is made last so it is there for finishScreen, which the tips are then built
    // on.
    m_statusLine = panel(this, QStringLiteral("Panel3D1"), twips(0, 8340, 12000, 300));
    joinKeys();
    // The pop-up note goes with the tips: a tip's end hides it.
    setUpTips(finishScreen(m_statusLine, true));
}

void ReservationScreen::buildSheets()
{
    // Course 1 sits at 120 twips and course 2 at 6060, each 5820 wide, so the two sheets fill the
    // width side by side.
    for (int course : {1, 2}) {
        const int left = course == 1 ? 120 : 6060;
        QLabel* coursePanel =
            label(this, QStringLiteral("pan%1").arg(course), QString(), twips(left, 120, 5820, 345));
        coursePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        coursePanel->setAlignment(Qt::AlignCenter);
        coursePanel->setAutoFillBackground(true);
        // Kept under slot(course), the same index the rest of the screen uses for the grid, the
        // sheet and the selected row of that course.
        m_coursePanels[slot(course)] = coursePanel;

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
        // Cells are never edited in place; keys reach eventFilter instead, where Enter selects the
        // row and a printable key copies it to the entry boxes.
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setTabKeyNavigation(false);
        // Grid rows count from 0 but clickRow and selectRow take rows from 1. Clicking the third
        // row passes 3, and selectRow turns that back into grid row 2.
        connect(grid, &QTableWidget::cellClicked, this,
                [this, course](int row) { clickRow(course, row + 1); });
        // Only a move made while the grid has focus changes the Tee Time box. Code calling
        // setCurrentCell elsewhere leaves it alone, and row -1, which showAnswer's
        // setCurrentCell(-1, -1) produces, is skipped.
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
    m_memberLabel =
        label(this, QStringLiteral("lblMember"), QStringLiteral("Member/Guest"), twips(120, 5805, 1200, 285));
    // At most 15 characters, typed in capitals; eventFilter looks the text up when focus leaves
    // the box.
    m_memberBox = box(this, QStringLiteral("Text3"), twips(1320, 5775, 1200, 330),
                      {15, KeyMode::Capitals, Tracking::None});
    m_memberList = list(this, QStringLiteral("Combo1"), twips(2640, 5775, 3300, 330));
    // activated fires only on the user's choice. showMemberInList's setCurrentIndex therefore does
    // not call chooseMember again.
    connect(m_memberList, &QComboBox::activated, this, &ReservationScreen::chooseMember);
    // Same place as the member box: openForMember hides the box and list, openForOperator hides
    // this label, so only one of the two is ever shown.
    m_memberNameLabel = label(this, QStringLiteral("Label2"), QString(), twips(120, 5775, 5820, 330));
    QFont nameFont = m_memberNameLabel->font();
    nameFont.setPointSize(10);
    nameFont.setBold(true);
    m_memberNameLabel->setFont(nameFont);
}

void ReservationScreen::buildEntryFrame()
{
    auto* frame = new QGroupBox(QStringLiteral("Enter Data"), this);
    frame->setObjectName(QStringLiteral("fraData"));
    frame->setGeometry(twips(120, 6195, 5820, 1830));
    label(frame, QStringLiteral("lblTime"), QStringLiteral("Tee Time"), twips(180, 330, 1200, 285));
    label(frame, QStringLiteral("lblPlayers"), QStringLiteral("# Players "), twips(1500, 330, 1200, 285));
    m_cartsLabel =
        label(frame, QStringLiteral("lblCarts"), QStringLiteral("Carts Avail."), twips(2820, 330, 1500, 285));

    m_teeTimeBox = box(frame, QStringLiteral("Text1_0"), twips(180, 630, 1140, 390));
    // eventFilter also swallows every key but Tab and Backtab here, so typing cannot change the
    // time.
    m_teeTimeBox->setReadOnly(true); // filled from the grid only
    // One digit only, so players range from 0 to 9 as typed.
    m_playersBox = box(frame, QStringLiteral("Text1_1"), twips(1500, 630, 780, 390), {1, KeyMode::Digits});
    // Shows the carts figure; it has no focus and is left out of the tab chain, and only
    // addCartCommand and the screen's own updates change it.
    m_cartsLeftBox = box(frame, QStringLiteral("Text1_6"), twips(2820, 630, 660, 390));
    m_cartsLeftBox->setReadOnly(true);
    m_cartsLeftBox->setFocusPolicy(Qt::NoFocus);
    // Two digits; cartsBoxLeft checks what is typed against the member limit and the figure beside
    // it.
    m_cartsBox = box(frame, QStringLiteral("Text1_2"), twips(3600, 630, 660, 390), {2, KeyMode::Digits});

    QFont entryFont = font();
    entryFont.setPointSizeF(9.75);
    entryFont.setBold(true);
    for (QLineEdit* box : {m_teeTimeBox, m_playersBox}) {
        box->setFont(entryFont);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, QColor(128, 0, 0));
        box->setPalette(palette);
    }
    for (QLineEdit* entry : {m_teeTimeBox, m_playersBox, m_cartsBox, m_cartsLeftBox})
        entry->setAlignment(Qt::AlignCenter);

    m_nineHoleBox =
        check(frame, QStringLiteral("chkNineHole"), QStringLiteral("9 - Hole"), twips(180, 1230, 1200, 345));
    m_addCartButton =
        button(frame, QStringLiteral("cmdAddCart"), QStringLiteral("Add Cart"), twips(2820, 1170, 1440, 405));
    connect(m_addCartButton, &QPushButton::clicked, this, &ReservationScreen::addCartCommand);
}

void ReservationScreen::buildNameFrames()
{
    const auto makeNameBox = [this](QWidget* parent, const QString& name, const QRect& geometry,
                                    int maxLength) {
        // Each name box joins m_nameBoxes, so eventFilter lets its letters through and only treats
        // function keys as commands.
        QLineEdit* nameBox = box(parent, name, geometry, {maxLength, KeyMode::Capitals});
        m_nameBoxes.insert(nameBox);
        return nameBox;
    };

    // This frame and the guest frame share the top-left corner at 6060, 5715. showNameFramesFor
    // shows the guest frame only for the guest number, and this one only otherwise, so they never
    // show together.
    m_lastNamesFrame = new QGroupBox(QStringLiteral("Enter Last Names"), this);
    m_lastNamesFrame->setObjectName(QStringLiteral("fraNames"));
    m_lastNamesFrame->setGeometry(twips(6060, 5715, 2760, 1650));
    // Players 2 to 4 fill boxes 0 to 2, named Text1_3 to Text1_5, with tops at 300, 720 and 1140
    // twips.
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
    // Cards allow 20 characters against 15 for names. This box sits midway between the rows of
    // guests 1 and 2 because one card covers both.
    m_guest1CardBox = makeNameBox(m_guestFrame, QStringLiteral("Text2_2"), twips(3060, 480, 2580, 345), 20);
    m_guest3Box = makeNameBox(m_guestFrame, QStringLiteral("Text2_3"), twips(180, 1020, 2760, 345), 15);
    m_guest4Box = makeNameBox(m_guestFrame, QStringLiteral("Text2_4"), twips(180, 1380, 2760, 345), 15);
    m_guest3CardBox = makeNameBox(m_guestFrame, QStringLiteral("Text2_5"), twips(3060, 1200, 2580, 345), 20);

    // The member/guest box takes names too.
    m_nameBoxes.insert(m_memberBox);
}

void ReservationScreen::buildButtons()
{
    // Picture buttons are 615 twips square and are set 675 apart, leaving a 60-twip gap between
    // them.
    const auto pictureButton = [this](const QString& name, Pictures::Kind kind, int left,
                                      const QString& tip) {
        QPushButton* picture = button(this, name, QString(), twips(left, 7650, 615, 615));
        picture->setIcon(Pictures::icon(kind));
        picture->setIconSize(QSize(28, 28));
        picture->setToolTip(tip);
        return picture;
    };
    m_saveButton =
        pictureButton(QStringLiteral("cmd1"), Pictures::Kind::Save, 8205, QStringLiteral("Save (S)"));
    m_deleteButton =
        pictureButton(QStringLiteral("Cmd2"), Pictures::Kind::Delete, 8880, QStringLiteral("Delete (C)"));
    m_calendarButton =
        pictureButton(QStringLiteral("cmd3"), Pictures::Kind::Calendar, 9555, QStringLiteral("Calendar (D)"));
    m_printButton =
        pictureButton(QStringLiteral("cmd5"), Pictures::Kind::Print, 10230, QStringLiteral("Print (P)"));
    // The preview is a command of its own beside Print: looking at the sheet
    // never stands between the printer dialog and the printing.
    m_previewButton =
        button(this, QStringLiteral("cmdPreview"), QStringLiteral("Preview"), twips(10905, 7650, 975, 615));
    m_previewButton->setToolTip(QStringLiteral("Preview (V)"));
    m_exitButton =
        button(this, QStringLiteral("Cmd4"), QStringLiteral("E[x]it "), twips(6060, 7800, 1200, 420));
    connect(m_saveButton, &QPushButton::clicked, this, &ReservationScreen::saveCommand);
    connect(m_deleteButton, &QPushButton::clicked, this, &ReservationScreen::deleteCommand);
    connect(m_calendarButton, &QPushButton::clicked, this, &ReservationScreen::calendarCommand);
    connect(m_printButton, &QPushButton::clicked, this, &ReservationScreen::printCommand);
    connect(m_previewButton, &QPushButton::clicked, this, &ReservationScreen::previewCommand);
    // Closing goes through closeEvent, so entries not yet saved are asked about here too.
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
}

// Must run after every builder, since the lists below name every control.
void ReservationScreen::joinKeys()
{
    // Tab goes the way a booking is typed: the sheets, who books, the time,
    // players and carts, the names, then "9 - Hole" and the buttons.
    setTabChain({m_grids[0],       m_grids[1],    m_memberBox,        m_memberList,       m_teeTimeBox,
                 m_playersBox,     m_cartsBox,    m_lastNameBoxes[0], m_lastNameBoxes[1], m_lastNameBoxes[2],
                 m_guest1Box,      m_guest2Box,   m_guest1CardBox,    m_guest3Box,        m_guest4Box,
                 m_guest3CardBox,  m_nineHoleBox, m_addCartButton,    m_saveButton,       m_deleteButton,
                 m_calendarButton, m_printButton, m_previewButton,    m_exitButton});
    // The screen sees the keys first wherever letters are not names.
    const QList<QWidget*> commandControls = {
        m_grids[0],       m_grids[1],    m_teeTimeBox,    m_playersBox, m_cartsBox,
        m_nineHoleBox,    m_memberList,  m_addCartButton, m_saveButton, m_deleteButton,
        m_calendarButton, m_printButton, m_previewButton, m_exitButton};
    // On these controls letter keys are commands, because no name is typed into them; the screen
    // sees each key before the control does.
    for (QWidget* control : commandControls)
        control->installEventFilter(this);
    // Leaving the member box looks the member up; in the name boxes only the
    // function keys are the screen's.
    for (QObject* nameBox : std::as_const(m_nameBoxes))
        nameBox->installEventFilter(this);
    // ... except the letters of a name typed one Tab too far.
    TypingRun::watch(this);
    // A carts count typed again replaces the one refused.
    connect(m_cartsBox, &QLineEdit::textEdited, this, [this] { m_refusedCarts.reset(); });
}

// Tip numbers start at 1, and each control is watched under the number of the tip it shows.
void ReservationScreen::setUpTips(StatusTips* tips)
{
    enum Tip {
        Grid = 1,
        Time,
        Numbers,
        LastNames,
        Guests,
        Save,
        Delete,
        Calendar,
        Member,
        Print,
        Preview,
        AddCart
    };
    // Time has no fixed text here; the provider below supplies it.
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
    tips->setText(Preview, QStringLiteral(" Click or press [F6]. Shows the sheet as it will print."));
    tips->setText(AddCart, QStringLiteral(" Increments the cart balance by one"));
    // Read when the tip is shown, so the Time tip follows whether the box is filled at that
    // moment.
    tips->setTextProvider([this](int tip) {
        if (tip != Time)
            return QString();
        return m_teeTimeBox->text().isEmpty() ? QStringLiteral(" Click on list for tee-time!")
                                              : QStringLiteral(" Press [DEL] to remove time!");
    });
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
    tips->watch(m_previewButton, Preview);
    tips->watch(m_addCartButton, AddCart);
}
