#pragma once

#include "reports/statistics.h"
#include "ui/screenwindow.h"

class FileSet;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// "Reservations Statistics" ("stat"): which course's monthly figures to sum
// up and where they go. Continue runs the summary; displayed, it shows the
// season as a chart beside its lines. The screen closes as the run starts.
class StatisticsScreen : public ScreenWindow
{
    Q_OBJECT

public:
    // `parent` is the main screen, hidden while the summary runs.
    explicit StatisticsScreen(FileSet& files, QWidget* parent = nullptr);

    StatisticsSelection selection() const;
    ReportDestination destination() const;
    // Runs the summary with the options chosen.
    void continueCommand();

private:
    void buildControls();
    void setUpTips();
    // What the chart beside the lines is titled: the course, or both.
    QString chartTitle() const;

    FileSet& m_files;
    QGroupBox* m_selectionFrame = nullptr;
    QRadioButton* m_course1Option = nullptr;
    QRadioButton* m_course2Option = nullptr;
    QRadioButton* m_totalOption = nullptr;
    QGroupBox* m_destinationFrame = nullptr;
    QRadioButton* m_displayOption = nullptr;
    QRadioButton* m_printOption = nullptr;
    QPushButton* m_continueButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLabel* m_statusLine = nullptr;
};

// The reset of the monthly statistics and every member's reservations made,
// after the user confirmed it; `owner` is the screen asking.
void clearStatisticsAsking(FileSet& files, QWidget* owner);

inline const QString kClearStatisticsQuestion =
    QStringLiteral("This Resets all Monthly Totals and Member Rounds to Zero!");
