/*
 * Lets the user choose which counters to summarise (course 1, course 2 or both) and where the
 * summary goes (display or printer). Continue builds the summary's lines, hands them to
 * runChosenReport and, for a displayed run that was not cancelled, shows the season's chart beside
 * the current listing window. clearStatisticsAsking counts what a reset would remove and asks
 * before running clearStatistics. It then reports either the failure or the new state.
 */
#include "reports/statisticsscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "reports/listingwindow.h"
#include "reports/reportoptions.h"
#include "reports/statisticschart.h"
#include "ui/placement.h"
#include "ui/statustips.h"
#include "ui/toolkit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <numeric>

namespace {

// The size is in twips, like every geometry here. The status line runs the full width at the
// bottom: 2100 + 315 = 2415, which is kHeight.
constexpr int kWidth = 4680;
constexpr int kHeight = 2415;

// The tip ids follow StatusTips::kNoTip, so each control's text has its own id and NoTip clears
// the line.
enum Tip { NoTip = StatusTips::kNoTip, Course1Tip, Course2Tip, TotalTip, DisplayTip, PrintTip };

} // namespace

StatisticsScreen::StatisticsScreen(FileSet& files, QWidget* parent)
    : ScreenWindow(files,
                   {QStringLiteral("stat"), QStringLiteral("Reservations Statistics"), kWidth, kHeight,
                    HelpTopic::kNone},
                   parent),
      m_files(files)
{
    buildControls();
    // The controls must exist before they are chained and connected, so buildControls runs first.
    setTabChain({m_course1Option, m_course2Option, m_totalOption, m_displayOption, m_printOption,
                 m_continueButton, m_exitButton});
    connect(m_continueButton, &QPushButton::clicked, this, &StatisticsScreen::continueCommand);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    setUpTips();
    // The defaults are checked before the option groups are handed to tabToChosenOption, so each
    // group has a chosen option when it is set up.
    m_course1Option->setChecked(true);
    m_displayOption->setChecked(true);
    tabToChosenOption({m_course1Option, m_course2Option, m_totalOption});
    tabToChosenOption({m_displayOption, m_printOption});
    m_course1Option->setFocus();
}

void StatisticsScreen::buildControls()
{
    m_selectionFrame = new QGroupBox(this);
    m_selectionFrame->setObjectName(QStringLiteral("Frame1"));
    m_selectionFrame->setGeometry(twips(240, 180, 2160, 1200));
    m_course1Option = makeOption(m_selectionFrame, QStringLiteral("opt3_0"), QStringLiteral("Course 1"),
                                 twips(180, 210, 1800, 255));
    m_course2Option = makeOption(m_selectionFrame, QStringLiteral("opt3_1"), QStringLiteral("Course 2"),
                                 twips(180, 525, 1800, 255));
    m_totalOption = makeOption(m_selectionFrame, QStringLiteral("opt3_2"), QStringLiteral("Total Rounds"),
                               twips(180, 840, 1800, 255));

    m_destinationFrame = new QGroupBox(this);
    m_destinationFrame->setObjectName(QStringLiteral("Frame2"));
    m_destinationFrame->setGeometry(twips(2520, 180, 1920, 885));
    m_displayOption = makeOption(m_destinationFrame, QStringLiteral("opt1"), QStringLiteral("Display"),
                                 twips(180, 210, 1560, 255));
    m_printOption = makeOption(m_destinationFrame, QStringLiteral("opt2"), QStringLiteral("Print"),
                               twips(180, 525, 1560, 255));

    m_continueButton =
        button(this, QStringLiteral("cmd1"), QStringLiteral("&Continue"), twips(1800, 1560, 1260, 375));
    m_exitButton =
        button(this, QStringLiteral("cmd2"), QStringLiteral("E&xit"), twips(3180, 1560, 1260, 375));
    m_statusLine = panel(this, QStringLiteral("Panel3D9"), twips(0, 2100, kWidth, 315));
}

void StatisticsScreen::setUpTips()
{
    StatusTips* tips = finishScreen(m_statusLine, true);
    tips->setText(Course1Tip, QStringLiteral(" Statistics for the first course "));
    tips->setText(Course2Tip, QStringLiteral(" Statistics for the second course "));
    tips->setText(TotalTip, QStringLiteral(" Statistics for both courses"));
    tips->setText(DisplayTip, QStringLiteral(" Display statistics "));
    tips->setText(PrintTip, QStringLiteral(" Print statistics "));
    tips->watch(m_course1Option, Course1Tip);
    tips->watch(m_course2Option, Course2Tip);
    tips->watch(m_totalOption, TotalTip);
    tips->watch(m_displayOption, DisplayTip);
    tips->watch(m_printOption, PrintTip);
    // Moving to Continue shows no tip. Exit is not watched.
    tips->watch(m_continueButton, NoTip);
}

// Only Course 2 and Total Rounds are tested; any other state, Course 1 included, gives Course1. In
// the same way, destination gives Printer only when Print is checked.
StatisticsSelection StatisticsScreen::selection() const
{
    if (m_course2Option->isChecked())
        return StatisticsSelection::Course2;
    if (m_totalOption->isChecked())
        return StatisticsSelection::TotalRounds;
    return StatisticsSelection::Course1;
}

ReportDestination StatisticsScreen::destination() const
{
    return m_printOption->isChecked() ? ReportDestination::Printer : ReportDestination::Display;
}

QString StatisticsScreen::chartTitle() const
{
    const SettingsRecord& settings = m_files.settings();
    // A stored course name is trimmed of blanks. A blank name falls back to the option's caption,
    // so an unnamed first course gives "Players by month: Course 1".
    const auto named = [](const QString& stored, const QString& otherwise) {
        const QString name = trimBlanks(stored);
        return name.isEmpty() ? otherwise : name;
    };
    switch (selection()) {
    case StatisticsSelection::Course1:
        return QStringLiteral("Players by month: ") + named(settings.courseName1, m_course1Option->text());
    case StatisticsSelection::Course2:
        return QStringLiteral("Players by month: ") + named(settings.courseName2, m_course2Option->text());
    case StatisticsSelection::TotalRounds:
        // Total Rounds, and any value outside the three cases, falls through to the title for both
        // courses.
        break;
    }
    return QStringLiteral("Players by month: both courses");
}

void StatisticsScreen::continueCommand()
{
    // The options, the summary's lines and the chart's title are all taken before runChosenReport
    // starts the run. Nothing is read from the controls after that point.
    const StatisticsSelection chosen = selection();
    const ReportDestination where = destination();
    const SettingsRecord& settings = m_files.settings();
    const BuiltReport built = buildStatistics(settings, chosen);
    const QString title = chartTitle();
    const ReportRun::Outcome outcome = runChosenReport(this, parentWidget(), where, built);
    // A chart is shown only for a displayed run that was not cancelled. It needs a listing window
    // to sit beside, and it is drawn from the same settings and selection as the lines.
    if (where != ReportDestination::Display || outcome == ReportRun::Outcome::Cancelled)
        return;
    if (ListingWindow* window = ListingWindow::current())
        window->showBeside(new StatisticsChart(monthlyRounds(settings, chosen), title));
}

void clearStatisticsAsking(FileSet& files, QWidget* owner)
{
    // What goes, counted as the settings hold it now.
    qint64 players = 0;
    qint64 carts = 0;
    // Both courses are counted, and for each only the first kClearedElements (13) elements,
    // exactly the ones clearMonthlyCounters clears. The sums are kept in 64 bits so many large
    // counters cannot overflow.
    for (int course : {1, 2}) {
        const CourseStatistics& statistics = files.settings().statistics(course);
        for (const MonthCounts& counts : statistics.classRounds)
            players += std::accumulate(counts.begin(), counts.begin() + kClearedElements, qint64(0));
        carts += std::accumulate(statistics.cartsBooked.begin(),
                                 statistics.cartsBooked.begin() + kClearedElements, qint64(0));
    }
    // The counts are grouped English-style whatever the system locale is, so 12345 shows as
    // "12,345".
    const QLocale english(QLocale::English);
    const QString detail =
        QStringLiteral("Every month's players, carts, cancellations and 9-hole rounds of both courses (%1 "
                       "players and %2 carts in all) and the reservations made by each of the %3 members "
                       "are set to 0. No copy of them is kept.")
            .arg(english.toString(players), english.toString(carts), english.toString(files.memberCount()));
    // If the user declines, nothing is read or written further.
    if (!toolkit().askBeforeDestroying(owner, Toolkit::Icon::Error, Toolkit::kAttention,
                                       kClearStatisticsQuestion, detail))
        return;
    // The busy pointer lives only inside the block, so it is gone before any message box appears.
    FileError error;
    {
        BusyPointer busy;
        error = clearStatistics(files);
    }
    // On a failure the reset has stopped part way. The statistics header says running it again
    // finishes it.
    if (error) {
        showFileFailure(owner, error);
        return;
    }
    // The member count is read again after the reset, for the message.
    toolkit().inform(owner, QStringLiteral("The monthly totals of both courses and the reservations made by "
                                           "%1 members are now 0.")
                                .arg(english.toString(files.memberCount())));
}
