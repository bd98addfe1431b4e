/*
 * Drives each screen's leave question from one table of LeaveCase entries. Each entry builds its
 * screen inside a ScreenClub fixture, makes entries, and reads back what the club's files hold as
 * a short string. leavingAsksToSave looks up a case by the row's screen name, opens it, may make
 * entries, and scripts the next answer on the fixture's person. It then leaves by Exit, Esc or
 * close and waits until the screen is destroyed. Last, it checks how many prompts appeared, their
 * wording, and the stored string. refusedSaveKeepsTheScreen uses the enterRefused hooks instead,
 * answers Yes, and expects a refusal prompt with the screen left open.
 */
#include "data/clock.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "data/randomsource.h"
#include "members/memberlookup.h"
#include "members/membershipscreen.h"
#include "reports/listingwindow.h"
#include "reports/selectionscreen.h"
#include "reports/statisticsscreen.h"
#include "restrictions/restrictedtimesscreen.h"
#include "restrictions/sheetmarks.h"
#include "restrictions/weekdaystab.h"
#include "settings/programdefaultsscreen.h"
#include "settings/settingsbytes.h"
#include "settings/teetimedefaults.h"
#include "settings/teetimedefaultsscreen.h"
#include "support/memorycredentialstore.h"
#include "support/screenfixture.h"
#include "teesheet/reservationscreen.h"
#include "ui/application.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <map>

using namespace SettingsBytes;

namespace {

// The weekday grid row clicked on the restricted-times screen, also used to find the stored value;
// both uses must keep the same row.
constexpr int kMondayRow = 1;

// A screen opened in its club, as the table below drives it.
struct Opened
{
    // The typed fixture is moved in as its ScreenClub base, so the fixture and the screen it shows
    // stay alive as long as this Opened does.
    std::unique_ptr<ScreenClub> club;
    // A QPointer turns null once the screen is destroyed; the tests wait on that to know the
    // screen really went away, not just that it was hidden.
    QPointer<QWidget> screen;
    template <class T = QLineEdit> T* control(const char* name) const
    {
        // Looks the control up by object name; the default type means most lookups in the cases
        // fetch a line edit.
        return namedControl<T>(*screen, QLatin1String(name));
    }
};

// What the leave question looks like on a screen, and how a person there
// makes entries, leaves, and finds what was stored.
struct LeaveCase
{
    // Only restricted times sets this; the tests pick the expected title and text of the prompt
    // from it.
    bool saveChanges = false; // "Save Changes?" under "Attention"; else "Save Entries?" as the title
    // Must build a fresh fixture each call, because the case objects are shared by every data row.
    std::function<Opened()> open;
    // Makes the entries named `entries` (empty: none).
    std::function<void(Opened&, const QString& entries)> enter;
    // Object name of the push button clicked when a row leaves by "exit".
    const char* exitButton = "";
    // Esc as a person presses it on this screen; none: Esc on the screen.
    std::function<void(Opened&)> escape = {};
    // What the club's files hold afterwards, in a few words.
    std::function<QString(Opened&)> stored;
    // Entries that a save refuses, the Exit that leaves them, and the message
    // the save refuses them with.
    std::function<void(Opened&)> enterRefused = {};
    // Can differ from exitButton when the refused entries sit on another tab with its own Exit.
    const char* refusedExitButton = "";
    // Compared with the text of the second prompt, the one the refused save shows after Yes.
    QString refusal = {};
};

// The screen pointer is read before the move, since after the move the fixture pointer is empty.
template <class Screen> Opened opened(std::unique_ptr<ScreenFixture<Screen>> fixture)
{
    Opened result;
    result.screen = fixture->screen.data();
    result.club = std::move(fixture);
    return result;
}

// Only typing an access code counts as an entry here, so a row whose entries change only the
// course name expects no question.
LeaveCase programDefaults()
{
    LeaveCase c;
    c.open = [] {
        auto f = std::make_unique<ScreenFixture<ProgramDefaultsScreen>>(EntryMode::Member);
        SettingsRecord& s = f->settings;
        s.accessCode = QStringLiteral("4711");
        s.courseName1 = QStringLiteral("NORTH");
        s.courseName2 = QStringLiteral("SOUTH");
        s.senderAddress = QStringLiteral("pro@pinehollow.example");
        s.smtpServer = QStringLiteral("mail.pinehollow.example");
        // One member record, described as the guest entry, is present before the screen opens.
        f->members.resize(1); // the guest entry
        f->open();
        f->show(new ProgramDefaultsScreen(f->files, credentialStore(), nullptr, [] { return std::nullopt; }));
        return opened(std::move(f));
    };
    // The course-name box is always typed; only the "code" entries also replace the access code.
    c.enter = [](Opened& o, const QString& entries) {
        o.club->type(o.control("Text4"), QStringLiteral("EAST"));
        if (entries == u"code")
            o.club->type(o.control("Text1_0"), QStringLiteral("2468"));
    };
    c.exitButton = "Cmd2";
    c.stored = [](Opened& o) -> QString {
        // The stored string joins the first 8 bytes, untrimmed, with the 40-byte field at 5068,
        // trimmed; the expected rows therefore carry the code followed by the padding textAt
        // returns.
        const QByteArray bytes = read(o.club->folder.filePath(FileSet::kSettingsFile));
        return QString::fromLatin1(textAt(bytes, 0, 8) + '|' + textAt(bytes, 5068, 40).trimmed());
    };
    // Typing one digit and then clearing leaves the code box touched but empty, which the save
    // refuses.
    c.enterRefused = [](Opened& o) {
        o.club->type(o.control("Text1_0"), QStringLiteral("1"));
        o.control("Text1_0")->clear();
    };
    c.refusedExitButton = c.exitButton;
    c.refusal = QStringLiteral("Enter an Access Code!");
    return c;
}

LeaveCase teeTimeDefaults()
{
    LeaveCase c;
    c.open = [] {
        auto f = std::make_unique<ScreenFixture<TeeTimeDefaultsScreen>>();
        // A default record is restored before naming the courses, so the value read at byte 87 is
        // 0 unless a save writes it; "No" and "close box" rows expect "0".
        f->settings = SettingsRecord();
        f->settings.courseName1 = QStringLiteral("NORTH");
        f->settings.courseName2 = QStringLiteral("SOUTH");
        // Members are cleared rather than resized, unlike the other cases.
        f->members.clear(); // the first start adds the guest entry
        f->open();
        f->show(new TeeTimeDefaultsScreen(f->files));
        return opened(std::move(f));
    };
    c.enter = [](Opened& o, const QString&) {
        // Every entries value types the same number, since the lambda ignores its second argument.
        o.club->type(o.control("Text1_1"), QStringLiteral("21"));
    };
    c.exitButton = "Cmd2";
    c.stored = [](Opened& o) -> QString {
        return QString::number(i16At(read(o.club->folder.filePath(FileSet::kSettingsFile)), 87));
    };
    c.enterRefused = [](Opened& o) {
        // 40000 is larger than 32767, the most a 16-bit signed value holds, and the stored field
        // is read with i16At.
        o.club->type(o.control("Text1_1"), QStringLiteral("40000"));
    };
    c.refusedExitButton = c.exitButton;
    c.refusal = numberEntryRefusal();
    return c;
}

LeaveCase membership()
{
    LeaveCase c;
    c.open = [] {
        auto f = std::make_unique<ScreenFixture<MembershipScreen>>();
        // Codes are drawn with three digits, and the random source is seeded with 11 before the
        // screen is built, so each run draws the same codes.
        f->settings.codeSelection.set(CodeSelection::Drawn);
        f->settings.codeDigits = 3;
        f->members.resize(1);
        f->open();
        seedRandomSource(11);
        f->show(new MembershipScreen(f->files, MembershipScreen::Mode::Add));
        return opened(std::move(f));
    };
    c.enter = [](Opened& o, const QString&) {
        o.club->type(o.control("Text1_0"), QStringLiteral("NEWMAN"));
    };
    c.exitButton = "Cmd2";
    c.stored = [](Opened& o) -> QString {
        // Counts lookup lines for "NEW", the start of the typed name: 1 after a saving Yes, 0 when
        // nothing was stored.
        return QString::number(memberLookup(o.club->files, QStringLiteral("NEW")).lines.size());
    };
    return c;
}

LeaveCase restrictedTimes()
{
    LeaveCase c;
    // This screen asks "Save Changes?" under the title "Attention" rather than using "Save
    // Entries?" as the title.
    c.saveChanges = true;
    c.open = [] {
        auto f = std::make_unique<ScreenFixture<RestrictedTimesScreen>>();
        f->settings.courseName1 = QStringLiteral("NORTH");
        f->settings.courseName2 = QStringLiteral("SOUTH");
        f->open();
        f->show(new RestrictedTimesScreen(f->files));
        return opened(std::move(f));
    };
    c.enter = [](Opened& o, const QString&) {
        o.club->enter(o.control("Text1_0"), QStringLiteral("8"));
        o.club->enter(o.control("Text1_1"), QStringLiteral("9"));
        // Clicks column 1 of the Monday row after both times are entered, so the pair applies to
        // that weekday.
        o.club->clickCell(o.control<QTableWidget>("grid1"), kMondayRow, 1);
    };
    c.exitButton = "cmd3";
    // Two Esc presses are needed: the first, inside the start box, only keeps what is typed and
    // must leave the screen alive.
    c.escape = [](Opened& o) {
        // Not while a control has the focus: the box keeps what is typed.
        QLineEdit* start = o.control("Text1_0");
        o.club->type(start, QStringLiteral("10"));
        QTest::keyClick(start, Qt::Key_Escape);
        // QVERIFY returns from this lambda on failure, so the static_cast below never runs on a
        // destroyed screen.
        QVERIFY(o.screen);
        auto* screen = static_cast<RestrictedTimesScreen*>(o.screen.data());
        // Clicking the weekdays tab takes focus away from the start box; the next line waits until
        // that has happened before pressing Esc again.
        QTest::mouseClick(screen->weekdaysTab(), Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(!start->hasFocus());
        QTest::keyClick(screen->focusWidget(), Qt::Key_Escape);
    };
    c.stored = [](Opened& o) -> QString {
        const QByteArray settings = read(o.club->folder.filePath(FileSet::kSettingsFile));
        // With kMondayRow 1 this reads the 16-bit value at 4378 + 24 = 4402.
        const qint16 start = i16At(settings, 4378 + kMondayRow * 12 * 2);
        // The number and the sheet marks are joined by a space, so "No" rows, with no marks,
        // expect "0 " with a trailing space.
        return QString::number(start) + u' ' +
               sheetMarks(o.club->files, 1, dateTextToDayNumber(u"07-02-12"), ClubFixture::kPalmer)
                   .join(u'|');
    };
    c.enterRefused = [](Opened& o) {
        // Clicks the centre of tab 1's rectangle to switch tabs as a person would, then names a
        // tournament without a date.
        auto* tabs = o.control<QTabWidget>("SSTab1");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        o.club->type(o.control("Text2_2"), QStringLiteral("CUP"));
    };
    // The refused entries sit on the Tournaments tab, so that tab's own Exit is clicked.
    c.refusedExitButton = "cmd6"; // the Tournaments tab's Exit
    c.refusal = QStringLiteral("Enter Date!");
    return c;
}

LeaveCase reservations()
{
    LeaveCase c;
    c.open = [] {
        // The tee sheet is never shown directly: the calendar opens it after a member number is
        // typed and a day is clicked.
        auto f = std::make_unique<ScreenFixture<ReservationScreen>>();
        f->settings.courseName1 = QStringLiteral("North");
        f->settings.course1.maxLeadDays = 7;
        MainScreen& calendar = f->startMainScreen();
        // The operator books for a member typed on the calendar.
        QTest::keyClicks(namedControl<QLineEdit>(calendar, QStringLiteral("Text2")),
                         QString::number(ClubFixture::kPalmer));
        calendar.clickDay(14);
        // The fixture's screen is set from the calendar, so o.screen is null if no sheet opened;
        // the test's QVERIFY catches that.
        f->screen = calendar.reservationScreen();
        // A sheet that fails to become active only logs a warning here and does not stop the test.
        if (f->screen && !QTest::qWaitForWindowActive(f->screen))
            qWarning("the tee sheet did not become active");
        return opened(std::move(f));
    };
    c.enter = [](Opened& o, const QString&) {
        auto* grid = o.control<QTableWidget>("grid1");
        // Searches for the 09:00 row and scrolls it into view before clicking column 4; if no row
        // matches, no cell is clicked, but the count is still typed.
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->item(row, 0) && grid->item(row, 0)->text() == u"09:00") {
                grid->scrollToItem(grid->item(row, 0));
                o.club->clickCell(grid, row, 4);
                break;
            }
        }
        o.club->type(o.control("Text1_1"), QStringLiteral("4"));
    };
    c.exitButton = "Cmd4";
    c.stored = [](Opened& o) -> QString {
        // Besides the tee count, reports whether the calendar is visible again; every reservations
        // row expects "calendar shown".
        return QString::number(o.club->files.teeCount(1)) +
               (o.club->main->isVisible() ? u" calendar shown"_qs : u" calendar hidden"_qs);
    };
    return c;
}

// The options screens store nothing: however they are left, with choices
// made, they ask nothing and run no report.
LeaveCase reportOptions()
{
    // The expected stored text for every row here is "nothing run".
    LeaveCase c;
    c.open = [] {
        auto f = std::make_unique<ScreenFixture<SelectionScreen>>();
        f->open();
        f->show(new SelectionScreen(f->files, SelectionScreen::Mode::Labels));
        return opened(std::move(f));
    };
    c.enter = [](Opened& o, const QString&) {
        auto* selection = o.control<QComboBox>("Combo1");
        // findText returns -1 when "Single" is absent, and setCurrentIndex(-1) leaves the combo
        // with no selection.
        selection->setCurrentIndex(selection->findText(QStringLiteral("Single")));
        o.club->type(o.control("Text1"), QStringLiteral("SMITH"));
    };
    c.exitButton = "cmd2";
    // Esc where the name is being typed.
    c.escape = [](Opened& o) {
        QTest::keyClick(o.control("Text1"), Qt::Key_Escape);
    };
    c.stored = [](Opened&) -> QString {
        // A current ListingWindow is taken to mean that leaving ran a report.
        return ListingWindow::current() ? QStringLiteral("report run") : QStringLiteral("nothing run");
    };
    return c;
}

LeaveCase statistics()
{
    LeaveCase c;
    c.open = [] {
        auto f = std::make_unique<ScreenFixture<StatisticsScreen>>();
        f->open();
        f->show(new StatisticsScreen(f->files));
        return opened(std::move(f));
    };
    c.enter = [](Opened& o, const QString&) {
        // Two option buttons are clicked; statistics rows leave only by close box or Exit, so no
        // escape hook is set.
        o.club->click(o.control<QAbstractButton>("opt3_2"));
        o.club->click(o.control<QAbstractButton>("opt2"));
    };
    c.exitButton = "cmd2";
    c.stored = [](Opened&) -> QString {
        return ListingWindow::current() ? QStringLiteral("report run") : QStringLiteral("nothing run");
    };
    return c;
}

const std::map<QString, LeaveCase>& leaveCases()
{
    // Built once on the first call; each factory runs once and its lambdas serve all data rows.
    static const std::map<QString, LeaveCase> cases = {
        {QStringLiteral("program defaults"), programDefaults()},
        {QStringLiteral("tee-time defaults"), teeTimeDefaults()},
        {QStringLiteral("membership"), membership()},
        {QStringLiteral("restricted times"), restrictedTimes()},
        {QStringLiteral("reservations"), reservations()},
        {QStringLiteral("report options"), reportOptions()},
        {QStringLiteral("statistics"), statistics()},
    };
    // Callers use at(), which throws std::out_of_range for a screen name not listed here.
    return cases;
}

} // namespace

// The one leave question of every screen: asked with entries not saved, in
// the screen's own words, only where the screen asks it (Exit alone, or every
// close), its Yes saving and its No leaving the files as they were.
class TestLeaveQuestion : public QObject
{
    Q_OBJECT

private slots:
    // Application-wide settings are applied once before any test slot runs.
    void initTestCase() { applyApplicationSettings(); }
    // Each test runs on the same fixed day so that anything depending on the date stays the same
    // between runs.
    void init() { Clock::setFixedDate(QDate(2012, 7, 12)); }
    // An invalid QDate clears the fixed date after each test.
    void cleanup() { Clock::setFixedDate(QDate()); }

    // Rows with "asked" false still give an answer, which must go unused; "answerYes" is true
    // there for several screens to show that even a Yes saves nothing.
    void leavingAsksToSave_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("entries"); // what is typed; empty: nothing
        QTest::addColumn<QString>("leaveBy"); // exit, escape, closeBox
        // The answer scripted for the question, used only if a question is asked.
        QTest::addColumn<bool>("answerYes");
        // True when exactly one prompt is expected; false means none at all.
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("stored");
        // Only typing an access code counts as an entry there; Esc and the
        // close box leave without the question.
        QTest::newRow("program defaults: course names only, Exit")
            << "program defaults"
            << "names"
            << "exit" << false << false << "4711    |NORTH";
        QTest::newRow("program defaults: code typed, Exit, Yes") << "program defaults"
                                                                 << "code"
                                                                 << "exit" << true << true << "2468    |EAST";
        QTest::newRow("program defaults: code typed, Exit, No")
            << "program defaults"
            << "code"
            << "exit" << false << true << "4711    |NORTH";
        QTest::newRow("program defaults: code typed, Esc") << "program defaults"
                                                           << "code"
                                                           << "escape" << false << false << "4711    |NORTH";
        QTest::newRow("program defaults: code typed, close box")
            << "program defaults"
            << "code"
            << "closeBox" << false << false << "4711    |NORTH";
        QTest::newRow("tee-time defaults: Exit, Yes") << "tee-time defaults"
                                                      << "lead"
                                                      << "exit" << true << true << "21";
        QTest::newRow("tee-time defaults: Exit, No") << "tee-time defaults"
                                                     << "lead"
                                                     << "exit" << false << true << "0";
        QTest::newRow("tee-time defaults: close box") << "tee-time defaults"
                                                      << "lead"
                                                      << "closeBox" << false << false << "0";
        QTest::newRow("tee-time defaults: Esc") << "tee-time defaults"
                                                << "lead"
                                                << "escape" << false << false << "0";
        // Every way out of the membership screen asks, once a name is typed.
        QTest::newRow("membership: close box, Yes") << "membership"
                                                    << "name"
                                                    << "closeBox" << true << true << "1";
        QTest::newRow("membership: nothing typed, close box") << "membership"
                                                              << ""
                                                              << "closeBox" << false << false << "0";
        QTest::newRow("membership: Exit, No") << "membership"
                                              << "name"
                                              << "exit" << false << true << "0";
        QTest::newRow("membership: Esc, Yes") << "membership"
                                              << "name"
                                              << "escape" << true << true << "1";
        QTest::newRow("restricted times: Exit, Yes") << "restricted times"
                                                     << "pair"
                                                     << "exit" << true << true << "480 R 08:00-08:53";
        QTest::newRow("restricted times: Exit, No") << "restricted times"
                                                    << "pair"
                                                    << "exit" << false << true << "0 ";
        QTest::newRow("restricted times: Esc") << "restricted times"
                                               << "pair"
                                               << "escape" << false << false << "0 ";
        QTest::newRow("restricted times: close box") << "restricted times"
                                                     << "pair"
                                                     << "closeBox" << false << false << "0 ";
        // The tee sheet asks however it is left, and the calendar comes back.
        QTest::newRow("reservations: close box, No") << "reservations"
                                                     << "players"
                                                     << "closeBox" << false << true << "0 calendar shown";
        QTest::newRow("reservations: Exit, Yes") << "reservations"
                                                 << "players"
                                                 << "exit" << true << true << "1 calendar shown";
        QTest::newRow("reservations: Esc, No") << "reservations"
                                               << "players"
                                               << "escape" << false << true << "0 calendar shown";
        // The report options store nothing and never ask.
        QTest::newRow("report options: member typed, Exit") << "report options"
                                                            << "member"
                                                            << "exit" << true << false << "nothing run";
        QTest::newRow("report options: member typed, Esc") << "report options"
                                                           << "member"
                                                           << "escape" << true << false << "nothing run";
        QTest::newRow("statistics: choices made, close box") << "statistics"
                                                             << "choices"
                                                             << "closeBox" << true << false << "nothing run";
        QTest::newRow("statistics: choices made, Exit") << "statistics"
                                                        << "choices"
                                                        << "exit" << true << false << "nothing run";
    }
    void leavingAsksToSave()
    {
        QFETCH(QString, screen);
        QFETCH(QString, entries);
        QFETCH(QString, leaveBy);
        QFETCH(bool, answerYes);
        QFETCH(bool, asked);
        QFETCH(QString, stored);
        MemoryCredentialStore store;
        // The case is shared between rows; only open() creates state for this row.
        const LeaveCase& c = leaveCases().at(screen);
        Opened o = c.open();
        QVERIFY(o.screen);
        // An empty entries value skips enter, as in the membership "nothing typed" row.
        if (!entries.isEmpty())
            c.enter(o, entries);
        ScriptedToolkit& person = o.club->person;
        // Prompts shown while opening or making entries are cleared, so the count below covers
        // leaving only.
        person.clear();
        // The answer is scripted before leaving, because the question is put while the leave is in
        // progress.
        o.club->answerNext(answerYes ? Toolkit::Answer::Yes : Toolkit::Answer::No);
        // An escape row uses the case's own Esc hook when one is set, or Esc on the screen
        // otherwise; any other leaveBy value closes the window.
        if (leaveBy == u"exit")
            o.club->click(o.control<QPushButton>(c.exitButton));
        else if (leaveBy == u"escape" && c.escape)
            c.escape(o);
        else if (leaveBy == u"escape")
            QTest::keyClick(o.screen, Qt::Key_Escape);
        else
            o.screen->close();
        // Polls with event processing until the QPointer is null, i.e. the screen object is
        // destroyed, not merely hidden.
        QTRY_VERIFY(!o.screen);
        QCOMPARE(person.prompts().size(), asked ? 1 : 0);
        if (asked) {
            // Only the last prompt is checked; the count above has already fixed it at one.
            const Toolkit::Prompt question = person.lastPrompt();
            QCOMPARE(question.title,
                     c.saveChanges ? QStringLiteral("Attention") : QStringLiteral("Save Entries?"));
            QCOMPARE(question.text, c.saveChanges ? QStringLiteral("Save Changes?") : QString());
            QCOMPARE(question.icon, Toolkit::Icon::Question);
            QCOMPARE(question.buttons, Toolkit::Buttons::YesNo);
        }
        // Checked in every row, so a "No" or an unasked leave must leave the files as they were.
        QCOMPARE(c.stored(o), stored);
    }

    // A Yes on Exit whose save a message refuses keeps the screen open, its
    // entries there to be put right.
    void refusedSaveKeepsTheScreen_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("program defaults") << "program defaults";
        QTest::newRow("tee-time defaults") << "tee-time defaults";
        QTest::newRow("restricted times") << "restricted times";
    }
    // Only cases with enterRefused hooks are listed in the data; the others leave the hook empty.
    void refusedSaveKeepsTheScreen()
    {
        QFETCH(QString, screen);
        MemoryCredentialStore store;
        const LeaveCase& c = leaveCases().at(screen);
        Opened o = c.open();
        QVERIFY(o.screen);
        c.enterRefused(o);
        ScriptedToolkit& person = o.club->person;
        person.clear();
        o.club->answerNext(Toolkit::Answer::Yes);
        o.club->click(o.control<QPushButton>(c.refusedExitButton));
        // A short wait lets the queued prompts and any close run before they are checked.
        QTest::qWait(10);
        // For restricted times the question's wording is its text; elsewhere it is the title.
        // value() returns an empty prompt for a missing index, so a missing prompt fails the
        // comparison rather than crashing.
        const QString asked =
            c.saveChanges ? person.prompts().value(0).text : person.prompts().value(0).title;
        QCOMPARE(
            QStringList({asked, person.prompts().value(1).text}),
            QStringList({c.saveChanges ? QStringLiteral("Save Changes?") : QStringLiteral("Save Entries?"),
                         c.refusal}));
        // Exactly two prompts: the leave question and the refusal, with no further question after
        // it.
        QCOMPARE(person.prompts().size(), 2);
        // The screen must still exist and be visible after Yes, so its entries can be corrected.
        QVERIFY(o.screen);
        QVERIFY(o.screen->isVisible());
        if (screen == u"restricted times")
            QTRY_VERIFY(o.control("Text2_4")->hasFocus()); // the date the save needs
    }
};

// Creates the application object and runs the private slots in order, with init and cleanup around
// each one.
QTEST_MAIN(TestLeaveQuestion)
#include "tst_leavequestion.moc"
