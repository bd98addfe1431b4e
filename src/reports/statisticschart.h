#pragma once

#include "reports/statistics.h"

#include <QChartView>

class QStackedBarSeries;

// The season at a glance beside the statistics' lines: one bar per month,
// January to December, its height the players booked, stacked by member
// class, so the busy months stand out first and each class's share shows in
// its colour.
class StatisticsChart : public QChartView
{
    Q_OBJECT

public:
    // `title` names whose rounds they are (a course, or both).
    StatisticsChart(const MonthlyRounds& rounds, const QString& title, QWidget* parent = nullptr);

    // The bars as drawn: one set per member class in class order, twelve
    // values each.
    QStackedBarSeries* bars() const { return m_bars; }

private:
    QStackedBarSeries* m_bars = nullptr;
};
