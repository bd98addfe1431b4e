/*
 * Lays out the main screen's controls at fixed twip rectangles on a scaling design form, wires
 * each button and menu command to the MainScreen method that opens its screen, and sets up the
 * tips shown in the status line. buildScreen creates the central form and then the calendar, the
 * month buttons, the panels, the entry boxes, the logo, the picture buttons and the status line.
 * buildMenus and setUpTips are separate steps. setUpTips needs the status line and every watched
 * control, so it must run after buildScreen. Both buildPictureButtons and buildMenus add to
 * m_lockedCommands, the list of commands the access code reaches.
 */
#include "data/conventions.h"
#include "data/fileset.h"
#include "mainscreen/accesscodedialog.h"
#include "mainscreen/calendar.h"
#include "mainscreen/calendararea.h"
#include "mainscreen/mainscreen.h"
#include "maintenance/purgeprompt.h"
#include "reports/statisticsscreen.h"
#include "ui/aboutwindow.h"
#include "ui/controls.h"
#include "ui/fittinglabel.h"
#include "ui/help.h"
#include "ui/pictures.h"
#include "ui/placement.h"
#include "ui/scaling.h"
#include "ui/statustips.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

// Where the controls of the main screen stand, its menus and its tips.

namespace {

// The inner area of the main screen as designed: 9840 x 4320 twips.
const QSize kDesignSize = twips(0, 0, 9840, 4320).size();

// The program's emblem beside the calendar.
class LogoPicture : public QWidget
{
public:
    explicit LogoPicture(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("picLogo")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The picture is a square on the smaller side, 4 pixels in from each edge and centred. For
        // example, a 134 x 86 widget gives side 78, drawn at (28, 4).
        const int side = std::min(width(), height()) - 8;
        drawProgramPicture(painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
    }
};

} // namespace

void MainScreen::buildScreen()
{
    // Every control below is placed with a twips() rectangle inside the 9840 x 4320 design,
    // relative to its parent.
    auto* central = new DesignForm(this, kDesignSize);
    central->setObjectName(QStringLiteral("skdForm"));
    // Below its design size the calendar's title and weekday header, drawn in a
    // font that does not scale, would run into the first row of days.
    central->setMinimumSize(kDesignSize);
    setCentralWidget(central);
    FormScaler::attach(central);
    buildCalendar(central);
    buildMonthButtons(central);
    buildPanels(central);
    buildEntryBoxes(central);
    auto* logo = new LogoPicture(central);
    // The logo has the same top and height as the day panel, to its right, and shares its left
    // edge and width with the second course panel.
    logo->setGeometry(twips(7710, 1875, 2010, 1290));
    buildPictureButtons(central);
    // The status line spans the full design width, and its bottom edge (3990 + 330) is the
    // design's bottom edge at 4320.
    m_statusLine = makePanel(central, QStringLiteral("Panel3D5"), twips(0, 3990, 9840, 330));
}

void MainScreen::buildCalendar(QWidget* central)
{
    m_calendar = new CalendarArea(central);
    m_calendar->setGeometry(twips(120, 90, 4770, 3795));
    // The calendar and each day button go through this screen's eventFilter.
    m_calendar->installEventFilter(this);
    for (int i = 0; i < kDayButtons; ++i) {
        // The buttons fill the calendar seven to a row. Button 9, for example, is row 1, column 2,
        // at left 240 + 1200 = 1440 and top 720 + 480 = 1200 within the calendar. Each button is
        // 615 wide at a 600 step, so neighbours overlap by 15 twips.
        const int row = i / 7;
        const int column = i % 7;
        auto* button = makeButton(m_calendar, QStringLiteral("cmd2_%1").arg(i), QString(),
                                  twips(240 + 600 * column, 720 + 480 * row, 615, 375));
        button->installEventFilter(this);
        // The lambda passes the button's index in the grid, not a day number. dayClicked has to
        // turn the index into a day of the shown month.
        connect(button, &QPushButton::clicked, this, [this, i] { dayClicked(i); });
        m_dayButtons[static_cast<size_t>(i)] = button;
    }
}

void MainScreen::buildMonthButtons(QWidget* central)
{
    // All four step buttons are 495-twip squares in one column at left 4995, spaced 555 apart.
    // `step` changes the year and month in place.
    const auto stepButton = [&](const QString& name, const QString& caption, int top, auto step) {
        QPushButton* button = makeButton(central, name, caption, twips(4995, top, 495, 495));
        connect(button, &QPushButton::clicked, this, [this, step] {
            // Before any month is shown, m_year is 0. The current month is shown first, so the
            // first step moves from today's month and not from year 0.
            if (m_year == 0)
                showMonth(yearOf(currentDay().dayNumber), monthOf(currentDay().dayNumber));
            int year = m_year;
            int month = m_month;
            step(year, month);
            showMonth(year, month);
            // After showing the new month, focus goes back to the calendar instead of staying on
            // the pressed button.
            m_calendar->setFocus();
        });
        return button;
    };
    m_previousYearButton = stepButton(QStringLiteral("cmyr2"), QStringLiteral("<<"), 810,
                                      [](int& year, int&) { stepYear(year, -1); });
    m_previousMonthButton = stepButton(QStringLiteral("cmmo2"), QStringLiteral("<"), 1365,
                                       [](int& year, int& month) { stepMonth(year, month, -1); });
    m_nextMonthButton = stepButton(QStringLiteral("cmmo1"), QStringLiteral(">"), 1920,
                                   [](int& year, int& month) { stepMonth(year, month, 1); });
    m_nextYearButton = stepButton(QStringLiteral("cmyr1"), QStringLiteral(">>"), 2475,
                                  [](int& year, int&) { stepYear(year, 1); });
}

void MainScreen::buildPanels(QWidget* central)
{
    // The club panel spans 5640 to 9720, the same width as the member box panel below it. Its text
    // is bold and centred.
    m_clubPanel = new FittingLabel(central, 10);
    m_clubPanel->setObjectName(QStringLiteral("pan3"));
    m_clubPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_clubPanel->setGeometry(twips(5640, 90, 4080, 420));
    m_clubPanel->setAlignment(Qt::AlignCenter);
    QFont clubFont = m_clubPanel->font();
    clubFont.setBold(true);
    m_clubPanel->setFont(clubFont);
    // The two course panels split that width: 5640 to 7650 and 7710 to 9720, with a 60-twip gap
    // between them.
    m_course1Panel = makePanel(central, QStringLiteral("pan4"), twips(5640, 570, 2010, 345));
    m_course1Panel->setAlignment(Qt::AlignCenter);
    m_course2Panel = makePanel(central, QStringLiteral("pan5"), twips(7710, 570, 2010, 345));
    m_course2Panel->setAlignment(Qt::AlignCenter);
}

void MainScreen::buildEntryBoxes(QWidget* central)
{
    auto* memberPanel = new QGroupBox(QStringLiteral(" Enter Your Membership Number"), central);
    memberPanel->setObjectName(QStringLiteral("fraMember"));
    memberPanel->setGeometry(twips(5640, 1005, 4080, 780));
    m_memberBox = new QLineEdit(memberPanel);
    m_memberBox->setObjectName(QStringLiteral("Text2"));
    m_memberBox->setGeometry(twips(1020, 330, 2040, 330));
    m_memberBox->setAlignment(Qt::AlignCenter);
    // Input methods are turned off, so typing reaches the box as key events, which the event
    // filter installed below sees.
    m_memberBox->setContextMenuPolicy(Qt::NoContextMenu);
    m_memberBox->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_memberBox->installEventFilter(this);

    auto* dayPanel = new QGroupBox(QStringLiteral(" Or Type a Day"), central);
    dayPanel->setObjectName(QStringLiteral("fraDay"));
    dayPanel->setGeometry(twips(5640, 1875, 1950, 1290));
    m_dayEntry = new QLineEdit(dayPanel);
    m_dayEntry->setObjectName(QStringLiteral("dayEntry"));
    m_dayEntry->setGeometry(twips(547, 420, 855, 345));
    m_dayEntry->setAlignment(Qt::AlignCenter);
    // A day of a month has at most two digits.
    m_dayEntry->setMaxLength(2);
    m_dayEntry->setContextMenuPolicy(Qt::NoContextMenu);
    m_dayEntry->installEventFilter(this);
    auto* dayHint = new QLabel(QStringLiteral("and press Enter"), dayPanel);
    dayHint->setObjectName(QStringLiteral("lblDay"));
    dayHint->setAlignment(Qt::AlignCenter);
    dayHint->setGeometry(twips(60, 840, 1830, 300));
}

void MainScreen::buildPictureButtons(QWidget* central)
{
    const auto picture = [&](const QString& name, Pictures::Kind kind, int index, const QString& toolTip) {
        // Six 615-twip squares stand 693 apart, leaving a gap of 78. Index 5 reaches 9105 + 615 =
        // 9720, the right edge of the panels. The bottom edge, 3270 + 615 = 3885, lines up with
        // the calendar's bottom (90 + 3795).
        QPushButton* button = makeButton(central, name, QString(), twips(5640 + 693 * index, 3270, 615, 615));
        button->setIcon(Pictures::icon(kind));
        button->setIconSize(QSize(30, 30));
        button->setToolTip(toolTip);
        return button;
    };
    m_accessButton =
        picture(QStringLiteral("cmd5"), Pictures::Kind::AccessKey, 0, QStringLiteral("Access code"));
    m_teeDefaultsButton = picture(QStringLiteral("cmd6"), Pictures::Kind::TeeTimeDefaults, 1,
                                  QStringLiteral("Tee-time defaults"));
    m_programDefaultsButton = picture(QStringLiteral("cmd7"), Pictures::Kind::ProgramDefaults, 2,
                                      QStringLiteral("Program defaults"));
    m_restrictButton =
        picture(QStringLiteral("cmd8"), Pictures::Kind::RestrictTimes, 3, QStringLiteral("Restricted times"));
    m_helpButton = picture(QStringLiteral("cmd9"), Pictures::Kind::Help, 4, QStringLiteral("Help"));
    m_saveFilesButton =
        picture(QStringLiteral("cmd10"), Pictures::Kind::SaveFiles, 5, QStringLiteral("Save files"));
    connect(m_accessButton, &QPushButton::clicked, this, &MainScreen::openAccessDialog);
    connect(m_helpButton, &QPushButton::clicked, this, [] { showHelpTopic(HelpTopic::kCalendar); });
    connect(m_teeDefaultsButton, &QPushButton::clicked, this, &MainScreen::openTeeTimeDefaults);
    connect(m_programDefaultsButton, &QPushButton::clicked, this, &MainScreen::openProgramDefaults);
    connect(m_restrictButton, &QPushButton::clicked, this, &MainScreen::openRestrictedTimes);
    connect(m_saveFilesButton, &QPushButton::clicked, this, [this] { openBackup(BackupScreen::Mode::Save); });
    // The access and help buttons stay out of the lock list. The access code can therefore always
    // be entered, and help can always be opened.
    m_lockedCommands << m_teeDefaultsButton << m_programDefaultsButton << m_restrictButton
                     << m_saveFilesButton;
}

void MainScreen::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* members = bar->addMenu(QStringLiteral("&Members"));
    members->setObjectName(QStringLiteral("mnuMembers"));
    // `slot` may be a member function or a lambda. With `this` as the connection's context, the
    // command stops calling once the main screen is gone.
    const auto command = [this](QMenu* menu, const QString& name, const QString& caption, auto slot) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    command(members, QStringLiteral("mnuAddMembers"), QStringLiteral("&Add Members"),
            [this] { openMembership(MembershipScreen::Mode::Add); });
    command(members, QStringLiteral("mnuEditMembers"), QStringLiteral("&Edit Members"),
            [this] { openMembership(MembershipScreen::Mode::Edit); });
    command(members, QStringLiteral("mnuSendEmail"), QStringLiteral("&Send Email"), &MainScreen::openMailing);
    QMenu* display = members->addMenu(QStringLiteral("&Display/Print"));
    display->setObjectName(QStringLiteral("mnuDisplayPrint"));
    command(display, QStringLiteral("mnuListing"), QStringLiteral("&Membership Listing"),
            [this] { openReportOptions(SelectionScreen::Mode::Listing); });
    command(display, QStringLiteral("mnuLabels"), QStringLiteral("&Labels"),
            [this] { openReportOptions(SelectionScreen::Mode::Labels); });

    QMenu* setup = bar->addMenu(QStringLiteral("&Setup"));
    setup->setObjectName(QStringLiteral("mnuSetup"));
    QMenu* defaults = setup->addMenu(QStringLiteral("&Default Settings"));
    defaults->setObjectName(QStringLiteral("mnuDefaults"));
    command(defaults, QStringLiteral("mnuProgramDefaults"), QStringLiteral("&Program Defaults"),
            &MainScreen::openProgramDefaults);
    command(defaults, QStringLiteral("mnuTeeTimeDefaults"), QStringLiteral("&Tee-time Defaults"),
            &MainScreen::openTeeTimeDefaults);
    QMenu* statistics = setup->addMenu(QStringLiteral("&Statistics"));
    statistics->setObjectName(QStringLiteral("mnuStatistics"));
    command(statistics, QStringLiteral("mnuStatisticsShow"), QStringLiteral("&Display/Print"),
            &MainScreen::openStatistics);
    command(statistics, QStringLiteral("mnuStatisticsClear"), QStringLiteral("&Clear Statistics"),
            [this] { clearStatisticsAsking(m_files, this); });
    QMenu* purge = setup->addMenu(QStringLiteral("P&urge Files"));
    purge->setObjectName(QStringLiteral("mnuPurge"));
    command(purge, QStringLiteral("mnuPurgeMembers"), QStringLiteral("&Member Records"),
            &MainScreen::openMemberPurge);
    command(purge, QStringLiteral("mnuPurgeRestrictions"), QStringLiteral("&RestrictedTimes"),
            [this] { purgePastRecordsAsking(this, m_files, Purge::PastRecords::RestrictedTimes); });
    command(purge, QStringLiteral("mnuPurgeTeeTimes"), QStringLiteral("&Tee Times"),
            [this] { purgePastRecordsAsking(this, m_files, Purge::PastRecords::TeeTimes); });
    command(setup, QStringLiteral("mnuAbout"), QStringLiteral("&About Brindlee"),
            [] { AboutWindow::showAbout(); });

    // Restrict Times, Help, Access and Exit are actions placed directly on the menu bar. They run
    // when clicked, with no menu opening first.
    QAction* restrictTimes = bar->addAction(QStringLiteral("&Restrict Times"));
    restrictTimes->setObjectName(QStringLiteral("mnuRestrict"));
    connect(restrictTimes, &QAction::triggered, this, &MainScreen::openRestrictedTimes);

    QMenu* backup = bar->addMenu(QStringLiteral("&Backup"));
    backup->setObjectName(QStringLiteral("mnuBackup"));
    command(backup, QStringLiteral("mnuSaveFiles"), QStringLiteral("&Save Files"),
            [this] { openBackup(BackupScreen::Mode::Save); });
    command(backup, QStringLiteral("mnuRestoreFiles"), QStringLiteral("&Restore Files"),
            [this] { openBackup(BackupScreen::Mode::Restore); });

    // Help and Access are left out of the lock list below, so both still work while the screen is
    // locked.
    QAction* help = bar->addAction(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [] { showHelpTopic(HelpTopic::kCalendar); });

    // The access action is the only bar action kept in a member.
    m_accessAction = bar->addAction(QStringLiteral("&Access"));
    m_accessAction->setObjectName(QStringLiteral("mnuAccess"));
    connect(m_accessAction, &QAction::triggered, this, &MainScreen::openAccessDialog);

    // Exit is in the lock list, so while the screen is locked the program cannot be left from this
    // menu.
    QAction* exit = bar->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("gtot"));
    connect(exit, &QAction::triggered, this, &MainScreen::exitCommand);

    // The access code locks these until it is given.
    m_lockedCommands << members << setup << restrictTimes << backup << exit;
}

void MainScreen::setUpTips()
{
    // A second call keeps the tips already set up and adds no further watches.
    if (m_tips)
        return;
    // These numbers key the texts set below to the controls watched below. NoTip has no text set,
    // and it goes to the form background and the calendar between the day buttons.
    enum Tip {
        NoTip = 0,
        NextMonthTip,
        PreviousMonthTip,
        PreviousYearTip,
        NextYearTip,
        DayTip,
        HelpTip,
        AccessTip,
        RestrictTip,
        TeeDefaultsTip,
        ProgramDefaultsTip,
        SaveFilesTip,
        MemberNumberTip,
    };
    // m_statusLine and each watched control must already exist. Before buildScreen they are null.
    m_tips = new StatusTips(this, m_statusLine, m_files.settings());
    m_tips->setText(NextMonthTip, QStringLiteral(" Click or press [F7] for following month"));
    m_tips->setText(PreviousMonthTip, QStringLiteral(" Click or press [F8] for previous month"));
    m_tips->setText(PreviousYearTip, QStringLiteral(" Click or press [F5] for previous year"));
    m_tips->setText(NextYearTip, QStringLiteral(" Click or press [F6] for following year"));
    m_tips->setText(DayTip, QStringLiteral(" Click on day to access tee-time screen"));
    m_tips->setText(HelpTip,
                    QStringLiteral(" Displays help screen. Also may press [F1]or right-click on form"));
    m_tips->setText(AccessTip, QStringLiteral(" Access code entry"));
    m_tips->setText(RestrictTip,
                    QStringLiteral(" Displays screen for reserving tournaments and restricting tee-times"));
    m_tips->setText(TeeDefaultsTip,
                    QStringLiteral(" Displays screen for entering tee-time default settings "));
    m_tips->setText(ProgramDefaultsTip,
                    QStringLiteral(" Displays screen for entering program default settings"));
    m_tips->setText(SaveFilesTip,
                    QStringLiteral(" Allows saving or restoring files. If networked, USE ONLY ON SERVER"));
    m_tips->setText(MemberNumberTip,
                    QStringLiteral(" Enter your membership number and click on the date. Number not "
                                   "required in Operator mode"));
    m_tips->watch(centralWidget(), NoTip);
    m_tips->watch(m_calendar, NoTip);
    m_tips->watch(m_nextMonthButton, NextMonthTip);
    m_tips->watch(m_previousMonthButton, PreviousMonthTip);
    m_tips->watch(m_previousYearButton, PreviousYearTip);
    m_tips->watch(m_nextYearButton, NextYearTip);
    // All day buttons share one tip.
    for (QPushButton* day : m_dayButtons)
        m_tips->watch(day, DayTip);
    m_tips->watch(m_helpButton, HelpTip);
    m_tips->watch(m_accessButton, AccessTip);
    m_tips->watch(m_restrictButton, RestrictTip);
    m_tips->watch(m_teeDefaultsButton, TeeDefaultsTip);
    m_tips->watch(m_programDefaultsButton, ProgramDefaultsTip);
    m_tips->watch(m_saveFilesButton, SaveFilesTip);
    m_tips->watch(m_memberBox, MemberNumberTip);
}
