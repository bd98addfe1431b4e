#include "mainscreen/mainscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "mail/curlsmtptransport.h"
#include "mail/mailingscreen.h"
#include "mainscreen/accesscodedialog.h"
#include "mainscreen/calendar.h"
#include "mainscreen/calendararea.h"
#include "maintenance/backupscreen.h"
#include "members/memberpurgescreen.h"
#include "members/membershipscreen.h"
#include "reports/selectionscreen.h"
#include "reports/statisticsscreen.h"
#include "restrictions/restrictedtimesscreen.h"
#include "settings/clubname.h"
#include "settings/clubnamedialog.h"
#include "settings/credentials.h"
#include "settings/programdefaultsscreen.h"
#include "settings/teetimedefaultsscreen.h"
#include "teesheet/reservationscreen.h"
#include "ui/aboutwindow.h"
#include "ui/fittinglabel.h"
#include "ui/help.h"
#include "ui/modalfocus.h"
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
#include <QTimer>

MainScreen::MainScreen(FileSet& files, QWidget* parent) : QMainWindow(parent), m_files(files)
{
    setObjectName(QStringLiteral("skd"));
    setWindowTitle(QStringLiteral("Quorvel Brindlee"));
    buildScreen();
    buildMenus();
    resize(sizeHint());
    // The screen sees these keys before any of its controls.
    const auto shortcut = [this](QKeySequence key, auto slot) {
        auto* shortcutKey = new QShortcut(key, this);
        shortcutKey->setContext(Qt::WindowShortcut);
        connect(shortcutKey, &QShortcut::activated, this, slot);
    };
    shortcut(Qt::Key_F7, [this] { m_nextMonthButton->click(); });
    shortcut(Qt::Key_F8, [this] { m_previousMonthButton->click(); });
    shortcut(Qt::Key_F5, [this] { m_previousYearButton->click(); });
    shortcut(Qt::Key_F6, [this] { m_nextYearButton->click(); });
    shortcut(Qt::Key_F1, [] { showHelpTopic(HelpTopic::kCalendar); });
    connect(&m_files.notices(), &FileSetNotices::settingsChanged, this, &MainScreen::followSettings);
}

MainScreen::~MainScreen()
{
    // The tee sheet is a window of its own (it stays up while the calendar
    // hides); it goes with the screen that opened it.
    delete m_reservation.data();
}

void MainScreen::load(const QString& programDirectory)
{
    if (windowState() == Qt::WindowNoState) {
        centreOnScreen(this);
    }
    const bool newClub = isNewClub(programDirectory);
    if (const FileError error = m_files.openFileSet(programDirectory))
        toolkit().warn(this, error.message());
    // A new club names itself once, when the calendar is up.
    if (newClub)
        QTimer::singleShot(0, this, &MainScreen::askClubName);
    else
        QTimer::singleShot(0, this, [this] { offerInterruptedRestore(this, m_files); });
    m_locked = isCodeSet(m_files.settings().accessCode);
    applySettingsToScreen();
    setUpTips();
    m_year = 0;
    drawCalendar();
    m_loaded = true;
    updateCommandStates();
    activated();
}

void MainScreen::applySettingsToScreen()
{
    const SettingsRecord& settings = m_files.settings();
    m_clubPanel->setFittedText(trimTrailingBlanks(settings.clubName));
    m_course1Panel->setText(trimTrailingBlanks(settings.courseName1));
    m_course2Panel->setText(trimTrailingBlanks(settings.courseName2));
}

// Calendar -----------------------------------------------------------------------

void MainScreen::showMonth(int year, int month)
{
    m_year = year;
    m_month = month;
    drawCalendar();
}

void MainScreen::drawCalendar()
{
    if (m_year == 0) {
        const qint32 today = currentDay().dayNumber;
        m_year = yearOf(today);
        m_month = monthOf(today);
    }
    const CalendarMonth month = buildCalendarMonth(m_year, m_month);
    m_calendar->setTitle(month.titleLine);
    const qint32 today = currentDay().dayNumber;
    const bool todaysMonth = yearOf(today) == m_year && monthOf(today) == m_month;
    for (size_t i = 0; i < m_dayButtons.size(); ++i) {
        const int day = month.captions[i];
        QPushButton* button = m_dayButtons[i];
        button->setText(day ? QString::number(day) : QString());
        button->setEnabled(day != 0);
        markToday(button, todaysMonth && day == dayOf(today));
    }
}

void MainScreen::markToday(QPushButton* button, bool today)
{
    QFont font = button->font();
    font.setBold(today);
    font.setUnderline(today);
    button->setFont(font);
    QPalette colours = button->palette();
    colours.setColor(QPalette::Button,
                     today ? QColor(255, 236, 140) : QApplication::palette().color(QPalette::Button));
    button->setPalette(colours);
    button->setToolTip(today ? QStringLiteral("Today") : QString());
}

void MainScreen::clickDay(int day)
{
    for (size_t i = 0; i < m_dayButtons.size(); ++i) {
        if (m_dayButtons[i]->text() == QString::number(day)) {
            m_dayButtons[i]->click();
            return;
        }
    }
}

void MainScreen::clearMemberBox()
{
    m_memberBox->clear();
    m_memberTag.clear();
    m_memberTyped.clear();
}

void MainScreen::setMemberNumber(const QString& digits)
{
    clearMemberBox();
    for (QChar ch : digits) {
        if (ch.unicode() >= '0' && ch.unicode() <= '9')
            m_memberTag += ch;
    }
    // The number brought back from the sheet stands until a digit is typed;
    // that digit starts another member's number, never adds to this one.
    m_memberTyped.clear();
    m_memberBox->setText(QString(m_memberTag.size(), u'*'));
}

void MainScreen::dayClicked(int buttonIndex)
{
    const int day = numericValue(m_dayButtons[static_cast<size_t>(buttonIndex)]->text());
    const qint32 member = numericValue(m_memberTag);
    m_memberTyped.clear();

    const DayChoice choice = chooseDay(m_files, member, m_year, m_month, day);
    if (choice.beep)
        beep();
    switch (choice.outcome) {
    case DayChoice::Outcome::NeedMember:
        toolkit().warn(this, choice.message);
        m_memberBox->setFocus();
        return;
    case DayChoice::Outcome::MemberNotFound:
        toolkit().warn(this, choice.message);
        clearMemberBox();
        m_memberBox->setFocus();
        return;
    case DayChoice::Outcome::Ignored:
        return;
    case DayChoice::Outcome::NoRecords:
    case DayChoice::Outcome::OutsideLeadTime:
    case DayChoice::Outcome::FileFailure:
        toolkit().warn(this, choice.message);
        return;
    case DayChoice::Outcome::Open:
        break;
    }
    // The next drawing shows the current month again.
    m_year = 0;
    m_month = 0;
    drawCalendar();
    emit teeSheetRequested(choice.chosen);
    openReservations(choice.chosen, static_cast<qint16>(member));
}

void MainScreen::openReservations(qint32 day, qint16 member)
{
    if (m_reservation)
        m_reservation->close();
    ReservationScreen::Visit visit;
    visit.day = day;
    visit.memberCode = member;
    visit.memberEntry = m_files.settings().entryMode.isMember();
    visit.kiosk = m_kiosk;
    m_reservation = new ReservationScreen(m_files, visit);
    connect(m_reservation, &ReservationScreen::memberTaken, this, &MainScreen::clearMemberBox);
    connect(m_reservation, &ReservationScreen::calendarRequested, this, [this](const QString& memberNumber) {
        if (!memberNumber.isEmpty())
            setMemberNumber(memberNumber);
    });
    connect(m_reservation, &ReservationScreen::closed, this, [this] {
        if (m_ending)
            return;
        show();
        // The next member types a number here.
        takeKeyboardOnceShown(this);
    });
    hide();
    m_reservation->open();
}

void MainScreen::typedDayEntered()
{
    const QString typed = trimBlanks(m_dayEntry->text());
    m_dayEntry->clear();
    if (typed.isEmpty())
        return;
    for (QPushButton* button : m_dayButtons) {
        if (button->isEnabled() && trimBlanks(button->text()) == QString::number(numericValue(typed))) {
            button->click();
            return;
        }
    }
    beep();
}

void MainScreen::memberBoxKey(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        m_dayButtons[kMiddleDayButton]->setFocus();
        return;
    }
    const QString text = key->text();
    if (text.size() == 1 && text.at(0).unicode() >= '0' && text.at(0).unicode() <= '9') {
        // The first digit after a day click starts a new number.
        if (m_memberTyped.isEmpty())
            m_memberBox->clear();
        m_memberTyped += text;
        m_memberTag = m_memberTyped;
        m_memberBox->setText(m_memberBox->text() + u'*');
    }
}

// Events ---------------------------------------------------------------------------

bool MainScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool navigation = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                                key->key() == Qt::Key_Escape ||
                                (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
        if (watched == m_memberBox && !navigation) {
            memberBoxKey(key);
            return true;
        }
        if (watched == m_dayEntry && !navigation) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                typedDayEntered();
                return true;
            }
            if (key->key() == Qt::Key_Backspace)
                return false;
            const QString text = key->text();
            if (text.size() != 1 || text.at(0).unicode() < '0' || text.at(0).unicode() > '9') {
                beep();
                return true;
            }
            return false;
        }
        if (auto* button = qobject_cast<QPushButton*>(watched);
            button && button->parent() == m_calendar && !navigation) {
            // Enter and Space press the day, as on any button; digits typed
            // on it start the typed day; other keys are filtered as a
            // numeric box would filter them.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) {
                if (!key->isAutoRepeat() && button->isEnabled())
                    button->click();
                return true;
            }
            const QString text = key->text();
            const FilteredKey filtered = filterKey(text.isEmpty() ? QChar() : text.at(0), KeyMode::Digits);
            if (filtered.beep) {
                beep();
                return true;
            }
            if (filtered.key && filtered.key->isDigit()) {
                m_dayEntry->setFocus();
                m_dayEntry->setText(*filtered.key);
                return true;
            }
            if (filtered.key && *filtered.key == u'\t') {
                focusNextChild();
                return true;
            }
            return false;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainScreen::contextMenuEvent(QContextMenuEvent* event)
{
    // The right mouse button asks for help: on the calendar, how to book.
    const QWidget* under = childAt(mapFromGlobal(event->globalPos()));
    const bool onCalendar = under && (under == m_calendar || m_calendar->isAncestorOf(under));
    showHelpTopic(onCalendar ? HelpTopic::kBookingTeeTimes : HelpTopic::kCalendar);
    event->accept();
}

void MainScreen::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activated();
}

void MainScreen::activated()
{
    if (!m_loaded || m_ending)
        return;
    if (isVisible())
        m_memberBox->setFocus();
    applyAccessState();
    applyDesktopSetting(m_files.settings().hideDesktop.isYes());
}

void MainScreen::applyAccessState()
{
    if (!isCodeSet(m_files.settings().accessCode)) {
        m_accessAction->setVisible(false);
        setLocked(false);
    } else {
        m_accessAction->setVisible(true);
    }
}

void MainScreen::showAboveKiosk(QWidget* screen)
{
    // The kiosk calendar stays on top of everything; a screen opened from it
    // must stay above it, or it opens out of sight.
    if (m_kiosk)
        screen->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    screen->show();
}

void MainScreen::applyDesktopSetting(bool hide)
{
    // The club-house kiosk: the calendar fills the display and stays on top, so
    // members cannot reach the desktop behind it.
    if (hide == m_kiosk)
        return;
    m_kiosk = hide;
    setWindowFlag(Qt::WindowStaysOnTopHint, hide);
    if (hide) {
        showFullScreen();
        return;
    }
    showNormal();
    // A program that started as a kiosk never had a window size of its own:
    // out of the kiosk it takes its design size, centred.
    resize(sizeHint());
    centreOnScreen(this);
}

void MainScreen::setLocked(bool locked)
{
    m_locked = locked;
    updateCommandStates();
}

void MainScreen::updateCommandStates()
{
    const auto enable = [](QObject* command, bool enabled) {
        if (auto* action = qobject_cast<QAction*>(command))
            action->setEnabled(enabled);
        else if (auto* widget = qobject_cast<QWidget*>(command))
            widget->setEnabled(enabled);
    };
    for (QObject* command : std::as_const(m_lockedCommands))
        enable(command, !m_locked);
}

void MainScreen::openAccessDialog()
{
    auto* dialog = new AccessCodeDialog(m_files.settings(), this);
    connect(dialog, &AccessCodeDialog::unlocked, this, [this] { setLocked(false); });
    dialog->show();
}

// Other screens ------------------------------------------------------------------------

void MainScreen::openMembership(MembershipScreen::Mode mode)
{
    // One membership screen at a time; asking again brings it forward in the
    // mode asked for.
    showOnce<MembershipScreen>([this, mode] {
        return new MembershipScreen(m_files, mode, this);
    })->setMode(mode);
}

void MainScreen::openProgramDefaults()
{
    showOnce<ProgramDefaultsScreen>([this] {
        auto* screen = new ProgramDefaultsScreen(m_files, credentialStore(), this);
        connect(screen, &ProgramDefaultsScreen::lockChanged, this, &MainScreen::setLocked);
        screen->setMissingMailAccountTold(m_mailAccountMissingTold);
        connect(screen, &ProgramDefaultsScreen::missingMailAccountTold, this,
                [this] { m_mailAccountMissingTold = true; });
        return screen;
    });
}

void MainScreen::openTeeTimeDefaults()
{
    showOnce<TeeTimeDefaultsScreen>([this] { return new TeeTimeDefaultsScreen(m_files, this); });
}

void MainScreen::openMailing()
{
    showOnce<MailingScreen>([this] {
        return new MailingScreen(m_files, credentialStore(), std::make_unique<CurlSmtpTransport>(), this);
    });
}

void MainScreen::openRestrictedTimes()
{
    showOnce<RestrictedTimesScreen>([this] { return new RestrictedTimesScreen(m_files, this); });
}

void MainScreen::openBackup(BackupScreen::Mode mode)
{
    // One backup screen at a time, in the mode asked for last.
    if (auto* open = findChild<BackupScreen*>(QString(), Qt::FindDirectChildrenOnly);
        open && open->mode() != mode) {
        open->close();
        delete open;
    }
    showOnce<BackupScreen>([this, mode] { return new BackupScreen(m_files, mode, this); });
}

void MainScreen::openMemberPurge()
{
    showOnce<MemberPurgeScreen>([this] { return new MemberPurgeScreen(m_files, this); });
}

void MainScreen::openReportOptions(SelectionScreen::Mode mode)
{
    // One options screen for both reports; asking for the other report
    // brings it forward set up for that one.
    showOnce<SelectionScreen>([this, mode] {
        return new SelectionScreen(m_files, mode, this);
    })->setMode(mode);
}

void MainScreen::openStatistics()
{
    showOnce<StatisticsScreen>([this] { return new StatisticsScreen(m_files, this); });
}

void MainScreen::askClubName()
{
    auto* dialog = new ClubNameDialog(m_files, this);
    connect(dialog, &ClubNameDialog::saved, this, &MainScreen::applySettingsToScreen);
    // A new club learns once where its times and lead days are set, or its
    // first booking is refused without a word of why.
    connect(dialog, &QDialog::accepted, this,
            [this] { QTimer::singleShot(0, this, [this] { toolkit().inform(this, newClubNextStep()); }); });
    dialog->open();
}

void MainScreen::followSettings()
{
    applySettingsToScreen();
    // The access item and the unlock without a code follow at once; the kiosk
    // when the user comes back to the calendar, so that the full-screen
    // calendar does not cover the settings screen still in use.
    applyAccessState();
}

// Leaving ----------------------------------------------------------------------------

void MainScreen::exitCommand()
{
    // The server offers a backup on the way out; the program goes on running
    // while it is made, and the next Exit answered No ends it.
    if (m_files.settings().station != 0 ||
        !toolkit().askYesNo(this, QStringLiteral("Save files before exiting?"))) {
        endProgram();
        return;
    }
    openBackup(BackupScreen::Mode::SaveAtExit);
}

void MainScreen::endProgram()
{
    if (m_ending)
        return;
    m_ending = true;
    applyDesktopSetting(false);
    closeHelp();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w != this && w->isVisible())
            w->close();
    }
    m_files.closeAll();
    close();
    QApplication::quit();
}

void MainScreen::closeEvent(QCloseEvent* event)
{
    endProgram();
    event->accept();
}
