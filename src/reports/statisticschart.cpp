/*
 * Draws a MonthlyRounds as a stacked bar chart: one bar set per member class, holding its twelve
 * monthly player counts, over a month category axis at the bottom and a players axis on the left.
 * While the sets are filled, each month's negative and positive values are summed apart, and those
 * sums set the range of the players axis. The series is kept in m_bars so bars() can hand it out.
 */
#include "reports/statisticschart.h"

#include "data/conventions.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

namespace {

// The players' axis reaches at least this far, so an empty season still
// counts in whole players.
constexpr qreal kLeastAxisTop = 4;

} // namespace

StatisticsChart::StatisticsChart(const MonthlyRounds& rounds, const QString& title, QWidget* parent)
    : QChartView(parent)
{
    setObjectName(QStringLiteral("chtSeason"));
    setRenderHint(QPainter::Antialiasing);

    m_bars = new QStackedBarSeries;
    // Per-month sums of the values above and below 0, because a stack reaches as far as its sum in
    // each direction. For example, a month holding 3, -2 and 5 gives above 8 and below -2; a value
    // of 0 goes to above and changes nothing.
    std::array<qreal, kMonths> above{};
    std::array<qreal, kMonths> below{};
    for (int memberClass = 0; memberClass < kMemberClasses; ++memberClass) {
        auto* set = new QBarSet(classOf(memberClass)->screenName);
        for (int month = 0; month < kMonths; ++month) {
            const qreal players = qreal(rounds.players[std::size_t(memberClass)][std::size_t(month)]);
            set->append(players);
            (players < 0 ? below : above)[std::size_t(month)] += players;
        }
        m_bars->append(set);
    }

    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->addSeries(m_bars);

    QStringList months;
    for (int month = 0; month < kMonths; ++month)
        months << monthAbbreviation(month).value_or(QString());
    auto* monthAxis = new QBarCategoryAxis;
    monthAxis->append(months);
    chart->addAxis(monthAxis, Qt::AlignBottom);
    m_bars->attachAxis(monthAxis);

    auto* playersAxis = new QValueAxis;
    // The bottom is the lowest month's negative sum, or 0 when nothing is negative, and the top is
    // the highest positive sum but no less than 4. An empty season gives 0 to 4 before
    // applyNiceNumbers rounds the ends.
    playersAxis->setRange(*std::min_element(below.begin(), below.end()),
                          std::max(kLeastAxisTop, *std::max_element(above.begin(), above.end())));
    playersAxis->applyNiceNumbers();
    playersAxis->setLabelFormat(QStringLiteral("%.0f"));
    playersAxis->setTitleText(QStringLiteral("Players"));
    chart->addAxis(playersAxis, Qt::AlignLeft);
    m_bars->attachAxis(playersAxis);

    chart->legend()->setAlignment(Qt::AlignBottom);
    setChart(chart);
}
