#pragma once

#include "ui/screenwindow.h"

class FileSet;
class CourseList;
class QLabel;
class QTabWidget;
class RestrictionTab;
class SeasonalTab;
class StatusTips;
class TournamentsTab;
class WeekdaysTab;

// "Restricted Times" ("rtm"): the periods of the selected course that members
// cannot book, on three tabs: the standard restrictions by weekday and class,
// tournaments by date, and league series.
class RestrictedTimesScreen : public ScreenWindow
{
    Q_OBJECT

public:
    explicit RestrictedTimesScreen(FileSet& files, QWidget* parent = nullptr);

    int course() const;
    // The course selector left, as when the user moves on from it: every tab
    // starts again for the selected course.
    void resetTabs();
    // The course names changed elsewhere: the selector shows them.
    void showCourseNames();

    WeekdaysTab* weekdaysTab() const { return m_weekdays; }
    TournamentsTab* tournamentsTab() const { return m_tournaments; }
    SeasonalTab* seasonalTab() const { return m_seasonal; }

protected:
    void settingsChanged() override;
    // The events and restrictions shown belong to the files just closed.
    void filesReopened() override { close(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int helpTopicAt(const QWidget* under) const;
    void setUpTips(StatusTips* tips);
    bool isOnCourseList(const QWidget* widget) const;
    void tabShown(int index);
    void exitFrom(RestrictionTab* tab);

    FileSet& m_files;
    bool m_onCourseList = false;
    CourseList* m_courseList = nullptr;
    QTabWidget* m_tabs = nullptr;
    WeekdaysTab* m_weekdays = nullptr;
    TournamentsTab* m_tournaments = nullptr;
    SeasonalTab* m_seasonal = nullptr;
    QLabel* m_statusLine = nullptr;
};
