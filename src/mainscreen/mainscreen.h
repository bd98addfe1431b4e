#pragma once

#include "mainscreen/calendar.h"
#include "maintenance/backupscreen.h"
#include "members/membershipscreen.h"
#include "reports/selectionscreen.h"
#include "teesheet/reservationscreen.h"

#include <QMainWindow>
#include <QPointer>
#include <array>

class FileSet;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class CalendarArea;
class FittingLabel;
class StatusTips;

// The main screen ("skd"): the month calendar, the menus and picture buttons
// that open every other screen, and the one way out of the program
// (endProgram). It opens the data files at load and stays loaded for the
// whole run.
class MainScreen : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainScreen(FileSet& files, QWidget* parent = nullptr);
    ~MainScreen() override;

    // Opens the file set of the program folder `programDirectory` (it holds
    // this workstation's settings) and fills the screen from the settings.
    // Failures are shown to the user; the screen opens anyway.
    void load(const QString& programDirectory);
    // Ends the program: restores the desktop, closes every screen and every file.
    void endProgram();

    FileSet& files() { return m_files; }

    // Calendar ---------------------------------------------------------------
    void showMonth(int year, int month);
    int shownYear() const { return m_year; }
    int shownMonth() const { return m_month; }
    // Presses the day button with caption `day` of the shown month.
    void clickDay(int day);
    // The tee sheet opened from the calendar, while it is open.
    ReservationScreen* reservationScreen() const { return m_reservation; }

    // The member number typed into the member box (its tag), and clearing it.
    QString memberNumberTag() const { return m_memberTag; }
    void clearMemberBox();
    // Puts a member number into the box, as if typed.
    void setMemberNumber(const QString& digits);

    // Lock of the operator functions (access code, member entry).
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);
    bool isKiosk() const { return m_kiosk; }

    // Re-reads the names and switches shown on the screen from the settings,
    // after a settings screen saved them.
    void applySettingsToScreen();

signals:
    // A day passed every check and the tee sheet of `day` is to be shown.
    void teeSheetRequested(qint32 day);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildScreen();
    void buildCalendar(QWidget* central);
    void buildMonthButtons(QWidget* central);
    void buildPanels(QWidget* central);
    void buildEntryBoxes(QWidget* central);
    void buildMenus();
    void buildPictureButtons(QWidget* central);
    void drawCalendar();
    // Today's day button stands out from the others.
    static void markToday(QPushButton* button, bool today);
    void dayClicked(int buttonIndex);
    void openReservations(qint32 day, qint16 member);
    void typedDayEntered();
    void memberBoxKey(QKeyEvent* key);
    void activated();
    void applyDesktopSetting(bool hide);
    void applyAccessState();
    void showAboveKiosk(QWidget* screen);
    // Opens the screen `make` builds (with this screen as its parent) the
    // first time; while it is open, asking again brings it forward.
    template <class Screen, class Make> Screen* showOnce(Make make);
    void openAccessDialog();
    void openMembership(MembershipScreen::Mode mode);
    void openProgramDefaults();
    void openTeeTimeDefaults();
    void openRestrictedTimes();
    void openReportOptions(SelectionScreen::Mode mode);
    void openStatistics();
    void openMailing();
    void openBackup(BackupScreen::Mode mode);
    void openMemberPurge();
    void askClubName();
    void followSettings();
    void exitCommand();
    void updateCommandStates();
    void setUpTips();

    FileSet& m_files;
    bool m_loaded = false;
    bool m_ending = false;
    bool m_locked = false;
    bool m_kiosk = false;
    // Said once a run: no mail account was found on this machine.
    bool m_mailAccountMissingTold = false;
    int m_year = 0;
    int m_month = 0;
    QString m_memberTag;   // digits of the member box as last typed
    QString m_memberTyped; // digits typed since the last day click

    CalendarArea* m_calendar = nullptr;
    std::array<QPushButton*, kDayButtons> m_dayButtons{};
    QPushButton* m_nextMonthButton = nullptr;
    QPushButton* m_previousMonthButton = nullptr;
    QPushButton* m_nextYearButton = nullptr;
    QPushButton* m_previousYearButton = nullptr;
    QLineEdit* m_memberBox = nullptr;
    QLineEdit* m_dayEntry = nullptr;
    FittingLabel* m_clubPanel = nullptr;
    QLabel* m_course1Panel = nullptr;
    QLabel* m_course2Panel = nullptr;
    QLabel* m_statusLine = nullptr;

    QAction* m_accessAction = nullptr;
    QPushButton* m_accessButton = nullptr;
    QPushButton* m_teeDefaultsButton = nullptr;
    QPushButton* m_programDefaultsButton = nullptr;
    QPushButton* m_restrictButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_saveFilesButton = nullptr;
    QPointer<ReservationScreen> m_reservation;
    StatusTips* m_tips = nullptr;
    // The commands the access lock reaches: menus, items and buttons.
    QList<QObject*> m_lockedCommands;
};

template <class Screen, class Make> Screen* MainScreen::showOnce(Make make)
{
    if (auto* open = findChild<Screen*>(QString(), Qt::FindDirectChildrenOnly)) {
        open->raise();
        open->activateWindow();
        return open;
    }
    Screen* screen = make();
    showAboveKiosk(screen);
    return screen;
}
