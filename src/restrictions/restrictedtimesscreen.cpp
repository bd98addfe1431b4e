#include "restrictions/restrictedtimesscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "restrictions/seasonaltab.h"
#include "restrictions/tournamentstab.h"
#include "restrictions/weekdaystab.h"
#include "ui/courselist.h"
#include "ui/placement.h"
#include "ui/statustips.h"
#include "ui/toolkit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

RestrictedTimesScreen::RestrictedTimesScreen(FileSet& files, QWidget* parent)
    : ScreenWindow(files,
                   {QStringLiteral("rtm"), QStringLiteral("Restricted Times"), 7680, 5400, HelpTopic::kNone,
                    [this](const QWidget* under) { return helpTopicAt(under); },
                    ScreenDesign::Escape::ClosesOffControls},
                   parent),
      m_files(files)
{
    m_courseList = new CourseList(this, QStringLiteral("Combo1"), twips(120, 120, 3000, 315));
    showCourseNames();
    // The selector's own list takes the focus while it is open; the
    // selector is left when the focus moves on to another control here.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isOnCourseList(now)) {
            m_onCourseList = true;
        } else if (m_onCourseList && now && isAncestorOf(now)) {
            m_onCourseList = false;
            resetTabs();
        }
    });

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->setGeometry(twips(120, 540, 7440, 4410));
    m_weekdays = new WeekdaysTab(*this, files);
    m_tournaments = new TournamentsTab(*this, files);
    m_seasonal = new SeasonalTab(*this, files);
    m_tabs->addTab(m_weekdays, QStringLiteral("Weekdays"));
    m_tabs->addTab(m_tournaments, QStringLiteral("Tournaments"));
    m_tabs->addTab(m_seasonal, QStringLiteral("Seasonal"));
    connect(m_tabs, &QTabWidget::currentChanged, this, &RestrictedTimesScreen::tabShown);

    m_statusLine = panel(this, QStringLiteral("Panel3D5"), twips(0, 5085, 7680, 315));

    for (RestrictionTab* tab :
         std::initializer_list<RestrictionTab*>{m_weekdays, m_tournaments, m_seasonal}) {
        tab->installEventFilter(this);
        connect(tab, &RestrictionTab::exitRequested, this, [this, tab] { exitFrom(tab); });
    }
    connect(m_tournaments, &TournamentsTab::saved, m_seasonal, &SeasonalTab::clearEntries);

    setUpTips(finishScreen(m_statusLine));
    setTabOrder(m_courseList, m_tabs);
    markUnchanged();
}

int RestrictedTimesScreen::helpTopicAt(const QWidget* under) const
{
    // The weekday and tournament pages have the screen's topic; the seasonal page none.
    for (const QWidget* page :
         {static_cast<const QWidget*>(m_weekdays), static_cast<const QWidget*>(m_tournaments)}) {
        if (under && (under == page || page->isAncestorOf(under)))
            return HelpTopic::kRestrictedTimes;
    }
    return HelpTopic::kNone;
}

bool RestrictedTimesScreen::isOnCourseList(const QWidget* widget) const
{
    const QWidget* list = m_courseList->view();
    return widget == m_courseList || (list && (widget == list || widget->window() == list->window()));
}

int RestrictedTimesScreen::course() const
{
    return m_courseList->course();
}

void RestrictedTimesScreen::settingsChanged()
{
    showCourseNames();
}

void RestrictedTimesScreen::showCourseNames()
{
    m_courseList->showNames(m_files.settings());
}

void RestrictedTimesScreen::setUpTips(StatusTips* tips)
{
    tips->watch(m_tabs, RestrictedTimesTip::None);
    m_weekdays->watchTips(*tips);
    m_tournaments->watchTips(*tips);
    m_seasonal->watchTips(*tips);
}

void RestrictedTimesScreen::resetTabs()
{
    // Whatever the tabs hold belongs to the course the selector showed
    // before; unsaved edits go without a question.
    const int selected = course();
    m_tournaments->resetForCourse(selected);
    m_seasonal->resetForCourse(selected);
    m_weekdays->resetForCourse(selected);
    auto* tab = static_cast<RestrictionTab*>(m_tabs->currentWidget());
    // Once the focus change that left the selector has ended.
    QTimer::singleShot(0, tab, [this, tab] {
        if (isVisible() && !QApplication::activeModalWidget())
            tab->focusFirstField();
    });
}

void RestrictedTimesScreen::tabShown(int index)
{
    if (index < 0)
        return;
    auto* tab = static_cast<RestrictionTab*>(m_tabs->widget(index));
    if (tab != m_weekdays)
        tab->focusFirstField();
}

void RestrictedTimesScreen::exitFrom(RestrictionTab* tab)
{
    // Changes on any tab count; once a tab's Save was used, its Exit asks no more.
    exitAsking({LeaveQuestion::Wording::SaveChanges, [tab] { return tab->save(); },
                [tab] {
                    return !tab->savedMark();
                }});
}

bool RestrictedTimesScreen::eventFilter(QObject* watched, QEvent* event)
{
    // A tab put away with the focus inside would hand the focus on to the
    // next control in line, which may be the course selector, and the
    // selector left again would empty every tab. The tab bar holds it
    // meanwhile.
    if (event->type() == QEvent::Hide) {
        auto* tab = qobject_cast<RestrictionTab*>(watched);
        QWidget* focus = QApplication::focusWidget();
        if (tab && focus && tab->isAncestorOf(focus))
            tab->moveFocus(m_tabs->tabBar());
    }
    return QWidget::eventFilter(watched, event);
}
