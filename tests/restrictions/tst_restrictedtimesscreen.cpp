/*
 * Qt Test suite that drives RestrictedTimesScreen the way a person would, with clicks, typed keys
 * and tab changes through a ScreenFixture, and then checks what reached disk: raw settings bytes,
 * restriction records and the tee-sheet marks they produce. Each test builds a fresh fixture
 * through open(), which names the two courses, turns help prompts on and lets the test change the
 * club before the screen reads it. init pins the clock to kToday so that partial dates such as
 * "14" or "0702" complete into July 2012, and cleanup releases the clock. Prompts and beeps are
 * read back through the fixture's person, except in the last test, which asks open() for real
 * message boxes and answers them in a queue.
 */
#include "data/clock.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "eventvalues.h"
#include "mainscreen/mainscreen.h"
#include "restrictions/restrictedtimesscreen.h"
#include "restrictions/seasonaltab.h"
#include "restrictions/tournaments.h"
#include "restrictions/tournamentstab.h"
#include "restrictions/weekdaystab.h"
#include "sheetmarks.h"
#include "support/memorycredentialstore.h"
#include "support/screenfixture.h"
#include "teesheet/reservationscreen.h"
#include "ui/application.h"
#include "ui/help.h"
#include "ui/statustips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <memory>

namespace {

// init pins the clock to this date before every test, so a typed "14" completes to 07-14-12 and
// "0702" to 07-02-12; the weekday of each sheet date below counts from it, such as 07-09-12 for
// the Monday before.
const QDate kToday(2012, 7, 12); // a Thursday
// Rows of the weekday grid run Sunday first, so Monday is row 1 and Saturday is row 6, and the
// same numbers index the first dimension of classRestrictions1 and classRestrictions2.
constexpr int kMondayRow = 1;
constexpr int kSaturdayRow = 6;
// Member codes from ClubFixture, passed to marks() so the sheet is read as a member of that class
// would see it.
constexpr qint16 kGuest = ClubFixture::kGuest;         // class B
constexpr qint16 kPalmer = ClubFixture::kPalmer;       // men
constexpr qint16 kSorenstam = ClubFixture::kSorenstam; // ladies

// Flattens a table into one string per row, each cell trimmed and joined by '|'. A four-row,
// five-column grid with no text gives "||||" four times, which is kEmptyEventGrid.
QStringList gridTexts(const QTableWidget* grid)
{
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column)
            cells << (grid->item(row, column) ? grid->item(row, column)->text().trimmed() : QString());
        rows << cells.join(u'|');
    }
    return rows;
}

// Four event rows of five empty cells each; five cells need four separators.
const QStringList kEmptyEventGrid = {"||||", "||||", "||||", "||||"};

} // namespace

// The Restricted Times screen driven as a person would: clicks and keys,
// ending on the sheets of the days it changed.
class TestRestrictedTimesScreen : public QObject
{
    Q_OBJECT

private:
    // Looks up the screen's child controls by object name, so renaming a control in the screen
    // breaks only its accessor here. The control() form with no type argument is used for the line
    // edits.
    struct Fixture : ScreenFixture<RestrictedTimesScreen>
    {
        // The frame.
        QComboBox* courseList() const { return control<QComboBox>("Combo1"); }
        // Tab 0 is Weekdays, 1 Tournaments and 2 Seasonal, as openingShowsTheFrameAndCourseOne
        // checks.
        QTabWidget* tabs() const { return control<QTabWidget>("SSTab1"); }
        // The label where status tips are written; tipsFollowTheMouse compares its text.
        QLabel* statusLine() const { return control<QLabel>("Panel3D5"); }
        // Weekdays.
        QTableWidget* weekdayGrid() const { return control<QTableWidget>("grid1"); }
        // One start box and one end box serve all six class columns; a click on either cell of a
        // class takes the pair from these two boxes.
        QLineEdit* startTimeBox() const { return control("Text1_0"); }
        QLineEdit* endTimeBox() const { return control("Text1_1"); }
        // Save writes only the selected course's weekday pairs, and Exit leaves the screen.
        QPushButton* weekdaySave() const { return control<QPushButton>("Cmd2"); }
        QPushButton* weekdayExit() const { return control<QPushButton>("cmd3"); }
        // Tournaments.
        QLineEdit* tournamentDate() const { return control("Text2_4"); }
        QTableWidget* tournamentGrid() const { return control<QTableWidget>("grid2"); }
        QLineEdit* tournamentStart() const { return control("Text2_0"); }
        QLineEdit* tournamentEnd() const { return control("Text2_1"); }
        QLineEdit* tournamentName() const { return control("Text2_2"); }
        QLineEdit* tournamentPlayers() const { return control("Text2_3"); }
        // The carts box is Text2_5 because Text2_4 is the date box.
        QLineEdit* tournamentCarts() const { return control("Text2_5"); }
        QPushButton* tournamentAccept() const { return control<QPushButton>("cmd7"); }
        QPushButton* tournamentSave() const { return control<QPushButton>("cmd5"); }
        QPushButton* tournamentExit() const { return control<QPushButton>("cmd6"); }
        // Seasonal.
        QLineEdit* leagueDate() const { return control("Text3_6"); }
        QTableWidget* leagueGrid() const { return control<QTableWidget>("grid3"); }
        QLineEdit* leagueStart() const { return control("Text3_0"); }
        QLineEdit* leagueEnd() const { return control("Text3_1"); }
        QLineEdit* leagueName() const { return control("Text3_2"); }
        QLineEdit* leaguePlayers() const { return control("Text3_3"); }
        QLineEdit* leagueCarts() const { return control("Text3_4"); }
        QLineEdit* roundsBox() const { return control("Text3_5"); }
        // Accept places one entry in grid3 and sets the Seasonal tab's accept lock until a Save.
        QPushButton* leagueAccept() const { return control<QPushButton>("scmd1"); }
        QPushButton* leagueSave() const { return control<QPushButton>("scmd2"); }
        QPushButton* leagueExit() const { return control<QPushButton>("scmd3"); }

        // Clicks the tab bar at the centre of the tab's rectangle instead of calling
        // setCurrentIndex, so the tab change arrives the way a mouse click delivers it. A failing
        // QCOMPARE here returns only from this helper, and the failure is still recorded for the
        // test.
        void showTab(int index) const
        {
            QTest::mouseClick(tabs()->tabBar(), Qt::LeftButton, {},
                              tabs()->tabBar()->tabRect(index).center());
            QCOMPARE(tabs()->currentIndex(), index);
        }
        // Moves on from the course selector with `course` chosen.
        void chooseCourse(int course) const
        {
            // Focus arrives through the event loop, so the wait makes sure the selector owns it
            // before the Tab key. Tab then moves focus out of the selector, and leaving it is what
            // resets the tabs. The combo index is zero-based, so course 2 is index 1, and qWait(1)
            // lets queued handling run before the caller checks anything.
            courseList()->setFocus();
            QTRY_VERIFY(courseList()->hasFocus());
            courseList()->setCurrentIndex(course - 1);
            QTest::keyClick(courseList(), Qt::Key_Tab);
            QTest::qWait(1);
        }
        // Raw bytes of the settings file as written to the fixture's folder, for storedElement; an
        // empty array when the file cannot be opened.
        QByteArray settingsBytes() const
        {
            QFile file(folder.filePath(FileSet::kSettingsFile));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        // Sheet marks for one course, a date written MM-DD-YY and one member, read in operator
        // mode unless the caller asks for member mode.
        QStringList marks(int course, const char* date, qint16 member, EntryMode mode = EntryMode::Operator)
        {
            return sheetMarks(files, course, dayOfText(date), member, mode);
        }
    };

    // The club of the tests: North and South, tips on, today 07-12-12.
    static std::unique_ptr<Fixture> open(const std::function<void(ClubFixture&)>& prepare = {},
                                         bool realBoxes = false)
    {
        // useRealBoxes is called first so the screen built below uses real message boxes. The
        // defaults are set next, and prepare runs after them so a test can override them, but
        // before f->open() so every change is in the files the screen reads.
        auto f = std::make_unique<Fixture>();
        if (realBoxes)
            f->useRealBoxes();
        f->settings.courseName1 = QStringLiteral("NORTH");
        f->settings.courseName2 = QStringLiteral("SOUTH");
        f->settings.helpPrompts.set(true);
        if (prepare)
            prepare(*f);
        f->open();
        // The screen is built on the fixture's files only after open(), so it loads the prepared
        // settings and restriction records.
        f->show(new RestrictedTimesScreen(f->files));
        return f;
    }

    // Reads one 16-bit weekday value from the raw settings bytes. Each course holds 7 days of 12
    // elements (six classes, start then end), 2 bytes each, so course 2's block begins 168 bytes
    // after course 1's (4546 - 4378). Grid column c is element c-1: Saturday class B end, course
    // 2, is 4546 + (6*12 + 11)*2 = 4712. Values are minutes after midnight, so 420 is 07:00.
    static qint16 storedElement(const QByteArray& settings, int course, int weekday, int element)
    {
        const int offset = (course == 2 ? 4546 : 4378) + (weekday * 12 + element) * 2;
        return RecordCodec::getI16(settings.constData() + offset);
    }

private slots:
    // Application-wide settings are applied once for the whole run.
    void initTestCase() { applyApplicationSettings(); }
    // Every test starts on kToday, so date completion and the weekday rows it picks are the same
    // on each run.
    void init() { Clock::setFixedDate(kToday); }
    // A null date releases the fixed date after each test.
    void cleanup() { Clock::setFixedDate(QDate()); }

    // Course 1 is loaded on opening: its Monday men pair shows, while course 2's 600 for the same
    // cell must not appear.
    void openingShowsTheFrameAndCourseOne()
    {
        auto f = open([](ClubFixture& club) {
            // 420 and 540 minutes show as 07:00 and 09:00 in Monday's men columns 1 and 2.
            club.settings.classRestrictions1[kMondayRow][0] = 420;
            club.settings.classRestrictions1[kMondayRow][1] = 540;
            club.settings.classRestrictions2[kMondayRow][0] = 600;
        });
        QCOMPARE(f->screen->objectName(), QStringLiteral("rtm"));
        QCOMPARE(f->screen->windowTitle(), QStringLiteral("Restricted Times"));
        QCOMPARE(f->courseList()->count(), 2);
        // The course names come back with a trailing space, and the comparison is exact.
        QCOMPARE(f->courseList()->itemText(0), QStringLiteral("NORTH "));
        QCOMPARE(f->courseList()->itemText(1), QStringLiteral("SOUTH "));
        QCOMPARE(f->screen->course(), 1);
        QCOMPARE(f->tabs()->count(), 3);
        QCOMPARE(f->tabs()->tabText(0), QStringLiteral("Weekdays"));
        QCOMPARE(f->tabs()->tabText(1), QStringLiteral("Tournaments"));
        QCOMPARE(f->tabs()->tabText(2), QStringLiteral("Seasonal"));
        QCOMPARE(f->tabs()->currentIndex(), 0);
        QVERIFY(!f->screen->isModified());

        QTableWidget* grid = f->weekdayGrid();
        QCOMPARE(grid->rowCount(), 7);
        // One Day column plus a start and end column for each of the six classes gives 13.
        QCOMPARE(grid->columnCount(), 13);
        QStringList header;
        for (int column = 0; column < 13; ++column)
            header << grid->horizontalHeaderItem(column)->text();
        QCOMPARE(header, QStringList({"Day", "Start", "End", "Start", "End", "Start", "End", "Start", "End",
                                      "Start", "End", "Start", "End"}));
        QStringList days;
        for (int row = 0; row < 7; ++row)
            days << grid->item(row, 0)->text();
        QCOMPARE(days, QStringList({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
        QCOMPARE(grid->item(kMondayRow, 1)->text(), QStringLiteral("07:00"));
        QCOMPARE(grid->item(kMondayRow, 2)->text(), QStringLiteral("09:00"));
        // Column 3 is the ladies' start, empty because only the men pair was set for course 1.
        QCOMPARE(grid->item(kMondayRow, 3)->text(), QString());
        QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QStringList classes;
        for (int memberClass = 0; memberClass < 6; ++memberClass)
            classes << f->control<QLabel>(qPrintable(QStringLiteral("lblClass_%1").arg(memberClass)))->text();
        QCOMPARE(classes, QStringList({"Men", "Ladies", "Juniors", "Seniors", "A", "B"}));
        // Every column of the grid is in sight, class B's end too.
        QVERIFY(grid->columnViewportPosition(12) + 20 < grid->viewport()->width());
        // The bottom of the Saturday row lies inside the viewport, so all seven days show without
        // a vertical scroll.
        QVERIFY(grid->rowViewportPosition(6) + grid->rowHeight(6) <= grid->viewport()->height());

        QCOMPARE(gridTexts(f->tournamentGrid()), kEmptyEventGrid);
        QCOMPARE(gridTexts(f->leagueGrid()), kEmptyEventGrid);
        QCOMPARE(f->tournamentGrid()->horizontalHeaderItem(2)->text(), QStringLiteral("Tournament"));
        // The caption over the tournament boxes is compared space for space.
        QCOMPARE(
            f->control<QLabel>("lblEntries")->text(),
            QStringLiteral("Start Time    End Time     Tournament                                           "
                           "Players/Carts"));
        // Captions are shown whole, on every tab.
        for (int tab = 0; tab < 3; ++tab) {
            // Each tab is made current before its labels are measured, and every label with text
            // must fit its text's advance in its own font.
            f->tabs()->setCurrentIndex(tab);
            for (QLabel* label : f->tabs()->currentWidget()->findChildren<QLabel*>()) {
                if (!label->text().isEmpty())
                    QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                             qPrintable(label->text()));
            }
        }
    }

    // Entering pairs by a click on either cell of a class, with the boxes
    // normalised as they are left; Save writes the selected course only.
    void weekdayPairsAreSavedForTheSelectedCourse_data()
    {
        // Each row runs the whole test once for one course, with the other course kept as a
        // witness that must not change.
        QTest::addColumn<int>("course");
        QTest::newRow("course 1") << 1;
        QTest::newRow("course 2") << 2;
    }
    void weekdayPairsAreSavedForTheSelectedCourse()
    {
        QFETCH(int, course);
        // The course not being edited; its prepared pairs must come through the save unchanged.
        const int other = course == 1 ? 2 : 1;
        auto f = open([other](ClubFixture& club) {
            // Ladies Monday pair 05:00 to 24:00 (300 and 1440 minutes) on the other course only,
            // read back as element 2 after the save.
            club.settings.classRestrictions(other)[kMondayRow][2] = 300;
            club.settings.classRestrictions(other)[kMondayRow][3] = 1440;
            club.settings.classRestrictions1[0][0] = 360; // Sunday men, on both courses
            club.settings.classRestrictions1[0][1] = 480;
            club.settings.classRestrictions2[0][0] = 360;
            club.settings.classRestrictions2[0][1] = 480;
        });
        // Course 2 is picked through the selector, the same path a person takes; course 1 is
        // already selected on opening.
        if (course == 2)
            f->chooseCourse(2);
        QCOMPARE(f->screen->course(), course);
        QTableWidget* grid = f->weekdayGrid();
        // Sunday men 360 minutes shows as 06:00 on either course, since both were given the same
        // pair.
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("06:00"));

        // Ladies on Monday: 7 and 900, the End cell clicked.
        f->enter(f->startTimeBox(), QStringLiteral("7"));
        // Leaving the box normalises "7" to 07:00, and "900" to 09:00 just below.
        QCOMPARE(f->startTimeBox()->text(), QStringLiteral("07:00"));
        f->enter(f->endTimeBox(), QStringLiteral("900"));
        QCOMPARE(f->endTimeBox()->text(), QStringLiteral("09:00"));
        // Column 4 is the ladies' End cell, yet both cells of the pair are filled; the boxes are
        // then emptied and focus goes back to the start box for the next pair.
        f->clickCell(grid, kMondayRow, 4);
        QCOMPARE(grid->item(kMondayRow, 3)->text(), QStringLiteral("07:00"));
        QCOMPARE(grid->item(kMondayRow, 4)->text(), QStringLiteral("09:00"));
        QVERIFY(f->startTimeBox()->text().isEmpty());
        QVERIFY(f->endTimeBox()->text().isEmpty());
        QVERIFY(f->startTimeBox()->hasFocus());
        // Class B on Saturday: 1530 to 2530, the Start cell clicked.
        f->enter(f->startTimeBox(), QStringLiteral("1530"));
        // "2530" is past the end of the day and is held at 24:00.
        f->enter(f->endTimeBox(), QStringLiteral("2530"));
        QCOMPARE(f->endTimeBox()->text(), QStringLiteral("24:00"));
        // Column 11 is class B's Start cell, so columns 11 and 12 take 15:30 and 24:00.
        f->clickCell(grid, kSaturdayRow, 11);
        QCOMPARE(grid->item(kSaturdayRow, 11)->text(), QStringLiteral("15:30"));
        QCOMPARE(grid->item(kSaturdayRow, 12)->text(), QStringLiteral("24:00"));
        // Both boxes empty: the Sunday men pair goes.
        f->clickCell(grid, 0, 2);
        QCOMPARE(grid->item(0, 1)->text(), QString());
        QCOMPARE(grid->item(0, 2)->text(), QString());
        QVERIFY(f->screen->isModified());

        // Save must raise no prompt before the bytes are read back.
        f->click(f->weekdaySave());
        QVERIFY(f->person.prompts().isEmpty());
        const QByteArray bytes = f->settingsBytes();
        // Monday ladies are elements 2 and 3: 420 and 540 minutes for 07:00 to 09:00.
        QCOMPARE(storedElement(bytes, course, kMondayRow, 2), qint16(420));
        QCOMPARE(storedElement(bytes, course, kMondayRow, 3), qint16(540));
        // Saturday class B is elements 10 and 11: 930 minutes is 15:30 and 1440 is 24:00.
        QCOMPARE(storedElement(bytes, course, kSaturdayRow, 10), qint16(930));
        QCOMPARE(storedElement(bytes, course, kSaturdayRow, 11), qint16(1440));
        // The Sunday men pair that was emptied is stored as 0, not left at 360.
        QCOMPARE(storedElement(bytes, course, 0, 0), qint16(0));
        // The other course keeps both its prepared ladies start and its Sunday men start.
        QCOMPARE(storedElement(bytes, other, kMondayRow, 2), qint16(300));
        QCOMPARE(storedElement(bytes, other, 0, 0), qint16(360));
        // The grid shows what is stored now, so another pair and Save keep it.
        QCOMPARE(grid->item(kMondayRow, 3)->text(), QStringLiteral("07:00"));
        // A Wednesday (row 3) men pair saved on its own; Monday's ladies pair must still be 420
        // afterwards, which holds only if the grid holds the values saved before.
        f->enter(f->startTimeBox(), QStringLiteral("12"));
        f->enter(f->endTimeBox(), QStringLiteral("13"));
        f->clickCell(grid, 3, 1);
        f->click(f->weekdaySave());
        QCOMPARE(storedElement(f->settingsBytes(), course, kMondayRow, 2), qint16(420));
        // 720 minutes is the 12:00 entered as "12".
        QCOMPARE(storedElement(f->settingsBytes(), course, 3, 0), qint16(720));

        // 07-02-12 is a Monday. Ladies, read in member mode, are marked from 07:00, and an end of
        // 09:00 gives a last mark at 08:53, so the end time itself is not marked.
        QCOMPARE(f->marks(course, "07-02-12", kSorenstam, EntryMode::Member),
                 QStringList{u"R 07:00-08:53"_qs});
        // The men have no Monday pair on this course, so Palmer sees nothing.
        QCOMPARE(f->marks(course, "07-02-12", kPalmer), QStringList());
        // 07-07-12 is a Saturday, where class B runs from 15:30; its marks stop at 17:53.
        QCOMPARE(f->marks(course, "07-07-12", kGuest), QStringList{u"R 15:30-17:53"_qs});
        // 07-01-12 is a Sunday, whose men pair was emptied and saved as 0.
        QCOMPARE(f->marks(course, "07-01-12", kPalmer), QStringList());
        // 07-04-12 is a Wednesday: 12:00 to 13:00 gives marks up to 12:53.
        QCOMPARE(f->marks(course, "07-04-12", kPalmer), QStringList{u"R 12:00-12:53"_qs});
        // The other course still marks its prepared pairs, Monday ladies and Sunday men, as it
        // read them from settings.
        QCOMPARE(f->marks(other, "07-02-12", kSorenstam), QStringList{u"R 06:00-17:53"_qs});
        QCOMPARE(f->marks(other, "07-01-12", kPalmer), QStringList{u"R 06:00-07:53"_qs});
    }

    // Time boxes keep only digits: in "7a:3-0" the letter, colon and hyphen are dropped with one
    // beep each, which leaves "730" and three beeps.
    void timeBoxKeys()
    {
        auto f = open();
        f->type(f->startTimeBox(), QStringLiteral("7a:3-0"));
        QCOMPARE(f->startTimeBox()->text(), QStringLiteral("730"));
        QCOMPARE(f->person.beeps(), 3);
        // Enter moves on like Tab, and the box is normalised.
        QTest::keyClick(f->startTimeBox(), Qt::Key_Return);
        QVERIFY(f->endTimeBox()->hasFocus());
        QCOMPARE(f->startTimeBox()->text(), QStringLiteral("07:30"));
        // The carts box keeps digits only, so the X is dropped.
        f->type(f->tournamentCarts(), QStringLiteral("1X2"));
        QCOMPARE(f->tournamentCarts()->text(), QStringLiteral("12"));
        // Tournament players take letters (stored as 0), league players do not.
        f->type(f->tournamentPlayers(), QStringLiteral("ab"));
        // Tournament players and names are raised to capitals as typed.
        QCOMPARE(f->tournamentPlayers()->text(), QStringLiteral("AB"));
        f->type(f->leaguePlayers(), QStringLiteral("ab4"));
        QCOMPARE(f->leaguePlayers()->text(), QStringLiteral("4"));
        f->type(f->tournamentName(), QStringLiteral("club cup"));
        QCOMPARE(f->tournamentName()->text(), QStringLiteral("CLUB CUP"));
        // The rounds box takes any text, letters too.
        f->type(f->roundsBox(), QStringLiteral("4x"));
        QCOMPARE(f->roundsBox()->text(), QStringLiteral("4x"));
    }

    // Leaving the course selector, changed or not, starts every tab again.
    void leavingTheCourseSelectorResetsEveryTab()
    {
        // Course 2 Monday men 10:00 to 11:00, and on course 1 a 07-14-12 tournament from 480 to
        // 600 minutes with 40 players and 10 carts. eventSlot takes start, end, name, players,
        // carts and, where given, a series number.
        auto f = open([](ClubFixture& club) {
            club.settings.classRestrictions2[kMondayRow][0] = 600;
            club.settings.classRestrictions2[kMondayRow][1] = 660;
            club.folder.appendRestriction(1, recordOf("07-14-12", {eventSlot(480, 600, "CLUB CUP", 40, 10)}));
        });
        // Unsaved input is left on every tab, so the reset below has something to clear on each
        // one.
        f->showTab(1);
        f->enter(f->tournamentDate(), QStringLiteral("14"));
        QCOMPARE(gridTexts(f->tournamentGrid()).first(), QStringLiteral("08:00|10:00|CLUB CUP|40|10"));
        f->type(f->tournamentName(), QStringLiteral("PENDING"));
        f->showTab(2);
        f->type(f->leagueDate(), QStringLiteral("0702"));
        f->type(f->leagueStart(), QStringLiteral("800"));
        f->click(f->leagueAccept());
        f->type(f->roundsBox(), QStringLiteral("4"));
        f->showTab(0);
        f->enter(f->startTimeBox(), QStringLiteral("8"));
        // Tuesday men start set in the grid but not saved, with a "9" typed into the start box
        // after it.
        f->clickCell(f->weekdayGrid(), 2, 1);
        f->type(f->startTimeBox(), QStringLiteral("9"));

        // The same course: the weekday grid is read again, the rest emptied.
        f->chooseCourse(1);
        // The unsaved Tuesday pair is gone because the weekday grid is read from settings again.
        QCOMPARE(f->weekdayGrid()->item(2, 1)->text(), QString());
        QVERIFY(f->startTimeBox()->text().isEmpty());
        QCOMPARE(gridTexts(f->tournamentGrid()), kEmptyEventGrid);
        QVERIFY(f->tournamentName()->text().isEmpty());
        // Both date boxes keep their dates while their grids and entry boxes are emptied.
        QCOMPARE(f->tournamentDate()->text(), QStringLiteral("07-14-12"));
        QCOMPARE(gridTexts(f->leagueGrid()), kEmptyEventGrid);
        QVERIFY(f->roundsBox()->text().isEmpty());
        QCOMPARE(f->leagueDate()->text(), QStringLiteral("07-02-12"));
        // The accept lock set by the league Accept is released by the reset.
        QVERIFY(!f->screen->seasonalTab()->acceptLock());
        QTRY_VERIFY(f->startTimeBox()->hasFocus());

        // Course 2, from the Tournaments tab: its date box gets the focus, and
        // the date entered again shows course 2's events (none).
        f->showTab(1);
        // Chosen while the Tournaments tab is current: the weekday grid shows course 2's Monday
        // 10:00, and focus lands in the date box.
        f->chooseCourse(2);
        QCOMPARE(f->weekdayGrid()->item(kMondayRow, 1)->text(), QStringLiteral("10:00"));
        QTRY_VERIFY(f->tournamentDate()->hasFocus());
        // Leaving the date box loads the date again for course 2, which has no events, since the
        // prepared tournament is on course 1.
        f->leave(f->tournamentDate());
        QCOMPARE(gridTexts(f->tournamentGrid()), kEmptyEventGrid);
        QVERIFY(f->person.prompts().isEmpty());
    }

    // Chosen from the selector's open list: the tabs follow once a control
    // is entered.
    void courseChosenFromTheOpenList()
    {
        auto f = open([](ClubFixture& club) {
            club.settings.classRestrictions1[kMondayRow][0] = 420;
            club.settings.classRestrictions1[kMondayRow][1] = 540;
            club.settings.classRestrictions2[kMondayRow][0] = 600;
            club.settings.classRestrictions2[kMondayRow][1] = 660;
        });
        // The popup list is driven by keys: Down moves to SOUTH and Return picks it and closes the
        // list.
        f->courseList()->setFocus();
        QTRY_VERIFY(f->courseList()->hasFocus());
        f->courseList()->showPopup();
        QAbstractItemView* list = f->courseList()->view();
        QTRY_VERIFY(list->isVisible());
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        // course() is already 2 while the grid still shows course 1's 07:00; course 2's 10:00 to
        // 11:00 appears only after the start box receives a key.
        QCOMPARE(f->screen->course(), 2);
        QCOMPARE(f->weekdayGrid()->item(kMondayRow, 1)->text(), QStringLiteral("07:00"));
        f->type(f->startTimeBox(), QStringLiteral("8"));
        QCOMPARE(f->weekdayGrid()->item(kMondayRow, 1)->text(), QStringLiteral("10:00"));
        QCOMPARE(f->weekdayGrid()->item(kMondayRow, 2)->text(), QStringLiteral("11:00"));
    }

    // The changed flag is shared; each tab's Save marks only that tab.
    void exitAfterASaveOnThatTab()
    {
        auto f = open();
        f->showTab(1);
        // One tournament entered and saved on 07-14-12 with blank players and carts.
        f->enter(f->tournamentDate(), QStringLiteral("14"));
        f->type(f->tournamentStart(), QStringLiteral("800"));
        f->type(f->tournamentEnd(), QStringLiteral("900"));
        f->type(f->tournamentName(), QStringLiteral("CUP"));
        f->click(f->tournamentAccept());
        f->click(f->tournamentSave());
        QVERIFY(f->person.prompts().isEmpty());
        // A change typed after the save; Exit on this tab then closes the screen without a Save
        // Changes prompt.
        f->type(f->tournamentName(), QStringLiteral("LATER"));
        // Saved on this tab: Exit here asks nothing.
        f->click(f->tournamentExit());
        QTRY_VERIFY(!f->screen);
        QVERIFY(f->person.prompts().isEmpty());
        // Blank players and carts are stored as 0, which the mark shows as 0/0; an end of 09:00
        // gives a last mark at 08:53.
        QCOMPARE(f->marks(1, "07-14-12", kPalmer), QStringList{u"T 08:00-08:53 CUP 0/0"_qs});
    }

    // Tournaments: a date's events loaded, changed through Accept, saved; the sheet follows.
    void tournamentsOfADate()
    {
        auto f = open([](ClubFixture& club) {
            // Three events on one course 1 date, the last carrying series number 9 as a league
            // round.
            RestrictionRecord day = recordOf("07-14-12", {eventSlot(480, 600, "CLUB CUP", 40, 10),
                                                          eventSlot(840, 900, "TWILIGHT", 8, 4),
                                                          eventSlot(960, 1020, "MENS LEAGUE", 20, 5, 9)});
            // The season mark must come through the save unchanged.
            day.seasonMark = QStringLiteral("Y");
            club.folder.appendRestriction(1, day);
            club.settings.classRestrictions1[6][0] = 420; // Saturday men 07:00-09:00
            club.settings.classRestrictions1[6][1] = 540;
        });
        // Before any change the Saturday restriction is marked only from 07:00 to 07:53, since
        // CLUB CUP starts at 08:00; once CLUB CUP is gone below, the same restriction runs to
        // 08:53.
        QCOMPARE(f->marks(1, "07-14-12", kPalmer),
                 (QStringList{"R 07:00-07:53", "T 08:00-09:53 CLUB CUP 40/10", "T 14:00-14:53 TWILIGHT 8/4",
                              "T 16:00-16:53 MENS LEAGUE 20/5"}));
        f->showTab(1);
        QTRY_VERIFY(f->tournamentDate()->hasFocus());
        f->enter(f->tournamentDate(), QStringLiteral("14"));
        QCOMPARE(f->tournamentDate()->text(), QStringLiteral("07-14-12"));
        // The grid shows the stored end times (10:00, 15:00), while the sheet's marks stop at
        // 09:53 and 14:53.
        QCOMPARE(gridTexts(f->tournamentGrid()),
                 (QStringList{"08:00|10:00|CLUB CUP|40|10", "14:00|15:00|TWILIGHT|8|4",
                              "16:00|17:00|MENS LEAGUE|20|5", "||||"}));
        // Entering a date moves focus to the start box for the first entry.
        QTRY_VERIFY(f->tournamentStart()->hasFocus());

        // A row clicked fills the boxes; Accept writes the change into it.
        f->clickCell(f->tournamentGrid(), 1, 2);
        QCOMPARE(f->tournamentStart()->text(), QStringLiteral("14:00"));
        QCOMPARE(f->tournamentName()->text(), QStringLiteral("TWILIGHT"));
        QCOMPARE(f->tournamentCarts()->text(), QStringLiteral("4"));
        // 1530 becomes 15:30, stored below as 930 minutes.
        f->enter(f->tournamentEnd(), QStringLiteral("1530"));
        f->click(f->tournamentAccept());
        QCOMPARE(gridTexts(f->tournamentGrid()).at(1), QStringLiteral("14:00|15:30|TWILIGHT|8|4"));
        QVERIFY(f->tournamentStart()->text().isEmpty());
        // An empty row clicked: Accept fills the first free row.
        f->clickCell(f->tournamentGrid(), 3, 0);
        f->enter(f->tournamentStart(), QStringLiteral("6"));
        f->enter(f->tournamentEnd(), QStringLiteral("7"));
        f->type(f->tournamentName(), QStringLiteral("early birds"));
        f->type(f->tournamentPlayers(), QStringLiteral("12"));
        f->click(f->tournamentAccept());
        // Carts left blank show as an empty cell until the save, and as 0 when the date is read
        // back.
        QCOMPARE(gridTexts(f->tournamentGrid()).at(3), QStringLiteral("06:00|07:00|EARLY BIRDS|12|"));
        // A row emptied deletes its event.
        f->clickCell(f->tournamentGrid(), 0, 0);
        f->tournamentStart()->clear();
        f->click(f->tournamentAccept());
        QCOMPARE(gridTexts(f->tournamentGrid()).at(0), QStringLiteral("|10:00|CLUB CUP|40|10"));
        // The league round's row, edited on its own, stays in its series.
        f->clickCell(f->tournamentGrid(), 2, 0);
        f->type(f->tournamentPlayers(), QStringLiteral("24"));
        f->click(f->tournamentAccept());

        // The Seasonal tab holds a pending entry, which the save empties.
        f->showTab(2);
        f->type(f->leagueDate(), QStringLiteral("0716"));
        f->leave(f->leagueDate());
        f->type(f->roundsBox(), QStringLiteral("3"));
        f->showTab(1);
        f->click(f->tournamentSave());
        QVERIFY(f->person.prompts().isEmpty());
        QCOMPARE(gridTexts(f->tournamentGrid()), kEmptyEventGrid);
        QVERIFY(f->tournamentDate()->text().isEmpty());
        QVERIFY(f->roundsBox()->text().isEmpty());
        QCOMPARE(f->leagueDate()->text(), QStringLiteral("07-16-12"));

        // The save rewrites the existing 07-14-12 record, so course 1 still holds one record.
        const RestrictionRecord stored = *eventOf(f->files, 1, dayOfText("07-14-12"));
        QCOMPARE(f->files.restrictionCount(1), 1);
        QCOMPARE(stored.slotStart[0], qint16(0));
        QCOMPARE(stored.slotName[0].trimmed(), QStringLiteral("CLUB CUP"));
        QCOMPARE(stored.slotEnd[1], qint16(930));
        QCOMPARE(stored.slotPlayers[2], qint16(24));
        QCOMPARE(stored.slotSeries[2], qint16(9));
        QCOMPARE(stored.slotName[3].trimmed(), QStringLiteral("EARLY BIRDS"));
        QCOMPARE(stored.seasonMark, QStringLiteral("Y"));
        // Marks come in time order, EARLY BIRDS first; TWILIGHT now ends at 15:30 and is marked to
        // 15:23.
        QCOMPARE(f->marks(1, "07-14-12", kPalmer),
                 (QStringList{"T 06:00-06:53 EARLY BIRDS 12/0", "R 07:00-08:53", "T 14:00-15:23 TWILIGHT 8/4",
                              "T 16:00-16:53 MENS LEAGUE 24/5"}));
        // The grid is read from the file again when the date is entered.
        f->enter(f->tournamentDate(), QStringLiteral("071412"));
        QCOMPARE(gridTexts(f->tournamentGrid()),
                 (QStringList{"||||", "14:00|15:30|TWILIGHT|8|4", "16:00|17:00|MENS LEAGUE|24|5",
                              "06:00|07:00|EARLY BIRDS|12|0"}));
    }

    void tournamentMessages()
    {
        auto f = open([](ClubFixture& club) {
            // Four events on 07-20-12 fill every slot of that date.
            club.folder.appendRestriction(
                1, recordOf("07-20-12", {eventSlot(480, 540, "A"), eventSlot(540, 600, "B"),
                                         eventSlot(600, 660, "C"), eventSlot(660, 720, "D")}));
        });
        f->showTab(1);
        // The start box left without a date.
        f->type(f->tournamentStart(), QStringLiteral("800"));
        f->leave(f->tournamentStart());
        QTRY_COMPARE(f->person.promptTexts(), QStringList{"Enter Date"});
        QCOMPARE(f->person.lastPrompt().title, QStringLiteral("Attention"));
        QCOMPARE(f->person.lastPrompt().icon, Toolkit::Icon::Warning);
        QTRY_VERIFY(f->tournamentDate()->hasFocus());
        // Save without a date.
        f->person.clear();
        // Save without a date gives a different text and title from the start box's prompt, and
        // writes nothing, so the count stays 1.
        f->click(f->tournamentSave());
        QCOMPARE(f->person.promptTexts(), QStringList{"Enter Date!"});
        QCOMPARE(f->person.lastPrompt().title, QStringLiteral("Attention!"));
        QCOMPARE(f->person.lastPrompt().icon, Toolkit::Icon::Warning);
        QCOMPARE(f->files.restrictionCount(1), 1);
        // A date that names none: eight blanks and a beep; Save still asks for a date.
        f->person.clear();
        // Month 13 names no date: the box is set to eight blanks with one beep, and Save then
        // treats the date as missing.
        f->enter(f->tournamentDate(), QStringLiteral("1301"));
        QCOMPARE(f->tournamentDate()->text(), QStringLiteral("        "));
        QCOMPARE(f->person.beeps(), 1);
        f->click(f->tournamentSave());
        QCOMPARE(f->person.promptTexts(), QStringList{"Enter Date!"});
        // Four events and no row clicked: Accept changes nothing, the boxes keep their text.
        f->person.clear();
        // All four slots are taken and no row was clicked, so Accept leaves the grid and boxes as
        // they are and gives no prompt.
        f->enter(f->tournamentDate(), QStringLiteral("20"));
        f->type(f->tournamentStart(), QStringLiteral("1300"));
        f->type(f->tournamentName(), QStringLiteral("FIFTH"));
        const QStringList before = gridTexts(f->tournamentGrid());
        f->click(f->tournamentAccept());
        QCOMPARE(gridTexts(f->tournamentGrid()), before);
        QCOMPARE(f->tournamentName()->text(), QStringLiteral("FIFTH"));
        QVERIFY(f->person.prompts().isEmpty());
        // Another workstation fills a date while an event is typed for it
        // here: the save says so and writes nothing, the grid stays.
        f->person.clear();
        // 07-21-12 has no events here, and one is accepted into the grid but not yet saved.
        f->enter(f->tournamentDate(), QStringLiteral("21"));
        f->enter(f->tournamentStart(), QStringLiteral("1400"));
        f->type(f->tournamentName(), QStringLiteral("NEW"));
        f->click(f->tournamentAccept());
        // A second FileSet opened on the same folder plays another workstation writing to the same
        // files.
        FileSet office;
        f->folder.open(office);
        EventGrid full;
        // Four accepted rows given as HHMM text; row 2, for example, is "1000" to "1045", which
        // the sheet marks as 10:00 to 10:38.
        for (int row = 0; row < 4; ++row) {
            full[size_t(row)].cells = {QString::number(800 + 100 * row), QString::number(845 + 100 * row),
                                       QStringLiteral("OFFICE %1").arg(row), QString(), QString()};
            full[size_t(row)].accepted = true;
        }
        // saveTournaments reports its outcome through an error flag, which must be clear for the
        // office's events to be on disk.
        QVERIFY(!saveTournaments(office, 1, dayOfText("07-21-12"), full).error);
        // This workstation's save now finds the date full: an error titled with the date, nothing
        // written, and the typed row still in the grid. Course 1 holds two records, 07-20 and
        // 07-21, and the 07-21 sheet shows only the office's events.
        f->click(f->tournamentSave());
        QCOMPARE(f->person.promptTexts(), QStringList{"Exceeds Four-Tournament Limit on Above Date "});
        QCOMPARE(f->person.lastPrompt().title, QStringLiteral("07-21-12"));
        QCOMPARE(f->person.lastPrompt().icon, Toolkit::Icon::Error);
        QCOMPARE(gridTexts(f->tournamentGrid()).first(), QStringLiteral("14:00||NEW||"));
        QCOMPARE(f->files.restrictionCount(1), 2);
        QCOMPARE(f->marks(1, "07-21-12", kPalmer),
                 (QStringList{"T 08:00-08:38 OFFICE 0 0/0", "T 09:00-09:38 OFFICE 1 0/0",
                              "T 10:00-10:38 OFFICE 2 0/0", "T 11:00-11:38 OFFICE 3 0/0"}));
        QCOMPARE(f->marks(1, "07-20-12", kPalmer),
                 (QStringList{"T 08:00-08:53 A 0/0", "T 09:00-09:53 B 0/0", "T 10:00-10:53 C 0/0",
                              "T 11:00-11:53 D 0/0"}));
    }

    // Four Mondays of league play through the Seasonal tab, then a change of
    // all of them from the start date.
    void leagueOverFourMondays()
    {
        // The league counter starts at 30, and a 07-16-12 SENIORS event from 13:00 to 15:00 is
        // already on one of the Mondays to be posted.
        auto f = open([](ClubFixture& club) {
            club.settings.leagueCounter1 = 30;
            club.folder.appendRestriction(1, recordOf("07-16-12", {eventSlot(780, 900, "SENIORS", 20, 5)}));
        });
        f->showTab(2);
        QTRY_VERIFY(f->leagueDate()->hasFocus());
        f->enter(f->leagueDate(), QStringLiteral("0702"));
        QCOMPARE(f->leagueDate()->text(), QStringLiteral("07-02-12"));
        f->enter(f->leagueStart(), QStringLiteral("8"));
        f->enter(f->leagueEnd(), QStringLiteral("10"));
        f->type(f->leagueName(), QStringLiteral("mens league"));
        f->type(f->leaguePlayers(), QStringLiteral("40"));
        f->type(f->leagueCarts(), QStringLiteral("10"));
        // Accept puts the entry in row 0 and locks further Accepts until a Save.
        f->click(f->leagueAccept());
        QCOMPARE(gridTexts(f->leagueGrid()).first(), QStringLiteral("08:00|10:00|MENS LEAGUE|40|10"));
        // One entry per save.
        f->type(f->leagueStart(), QStringLiteral("1200"));
        f->click(f->leagueAccept());
        QCOMPARE(f->person.promptTexts(), QStringList{"Save Before Another Edit"});
        QCOMPARE(f->person.lastPrompt().title, QStringLiteral("Attention"));
        QVERIFY(f->leagueSave()->hasFocus());
        QCOMPARE(gridTexts(f->leagueGrid()).at(1), QStringLiteral("||||"));
        // Rounds first.
        f->person.clear();
        // Save with no rounds count prompts, moves focus to the rounds box, writes nothing and
        // keeps the lock.
        f->click(f->leagueSave());
        QCOMPARE(f->person.promptTexts(), QStringList{"Number of Rounds Missing"});
        QTRY_VERIFY(f->roundsBox()->hasFocus());
        QCOMPARE(f->files.restrictionCount(1), 1);
        QVERIFY(f->screen->seasonalTab()->acceptLock());
        f->person.clear();
        f->type(f->leagueStart(), QString());
        f->type(f->roundsBox(), QStringLiteral("4"));
        // Four rounds from 07-02-12 post 07-02, 07-09, 07-16 and 07-23, but not 07-30. Three new
        // records plus the existing 07-16 record give 4, and each round takes series 31, one past
        // the prepared counter.
        f->click(f->leagueSave());
        QVERIFY(f->person.prompts().isEmpty());
        for (QLineEdit* box : {f->leagueDate(), f->leagueStart(), f->leagueEnd(), f->leagueName(),
                               f->leaguePlayers(), f->leagueCarts(), f->roundsBox()})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        QCOMPARE(gridTexts(f->leagueGrid()), kEmptyEventGrid);
        QCOMPARE(f->files.settings().leagueCounter1, qint16(31));
        QCOMPARE(f->files.restrictionCount(1), 4);
        const QString league = QStringLiteral("T 08:00-09:53 MENS LEAGUE 40/10");
        QCOMPARE(f->marks(1, "07-02-12", kPalmer), QStringList{league});
        QCOMPARE(f->marks(1, "07-09-12", kPalmer), QStringList{league});
        QCOMPARE(f->marks(1, "07-16-12", kPalmer), (QStringList{league, "T 13:00-14:53 SENIORS 20/5"}));
        QCOMPARE(f->marks(1, "07-23-12", kPalmer), QStringList{league});
        QCOMPARE(f->marks(1, "07-30-12", kPalmer), QStringList());
        // Course 2 gets nothing; the posting stays on the selected course.
        QCOMPARE(f->marks(2, "07-02-12", kPalmer), QStringList());
        QCOMPARE(eventOf(f->files, 1, dayOfText("07-23-12"))->slotSeries[0], qint16(31));

        // All later rounds move from the start date: click, change, Accept, Save.
        f->enter(f->leagueDate(), QStringLiteral("070212"));
        f->clickCell(f->leagueGrid(), 0, 0);
        QCOMPARE(f->leagueStart()->text(), QStringLiteral("08:00"));
        f->enter(f->leagueStart(), QStringLiteral("9"));
        f->enter(f->leagueEnd(), QStringLiteral("1030"));
        f->click(f->leagueAccept());
        f->type(f->roundsBox(), QStringLiteral("4"));
        f->click(f->leagueSave());
        QVERIFY(f->person.prompts().isEmpty());
        // 09:00 to 10:30 is marked from 09:00 to 10:23.
        const QString moved = QStringLiteral("T 09:00-10:23 MENS LEAGUE 40/10");
        QCOMPARE(f->marks(1, "07-02-12", kPalmer), QStringList{moved});
        QCOMPARE(f->marks(1, "07-09-12", kPalmer), QStringList{moved});
        QCOMPARE(f->marks(1, "07-16-12", kPalmer), (QStringList{moved, "T 13:00-14:53 SENIORS 20/5"}));
        QCOMPARE(f->marks(1, "07-23-12", kPalmer), QStringList{moved});
        QCOMPARE(f->files.settings().leagueCounter1, qint16(31));
        QCOMPARE(f->files.restrictionCount(1), 4);
    }

    // A week that refuses the entry stops the posting: the title names the week.
    void leagueStoppedByAConflict()
    {
        auto f = open([](ClubFixture& club) {
            // CLUB CUP on the third Monday, 07-16-12, starts at 10:00, the minute the league
            // entered below ends.
            club.folder.appendRestriction(1, recordOf("07-16-12", {eventSlot(600, 660, "CLUB CUP", 40, 10)}));
        });
        f->showTab(2);
        f->enter(f->leagueDate(), QStringLiteral("0702"));
        f->enter(f->leagueStart(), QStringLiteral("800"));
        f->enter(f->leagueEnd(), QStringLiteral("1000"));
        f->type(f->leagueName(), QStringLiteral("LEAGUE"));
        f->click(f->leagueAccept());
        f->type(f->roundsBox(), QStringLiteral("4"));
        // Posting stops at the third week: the error is titled 07-16-12, the first two weeks stay
        // written, and 07-23 is never reached.
        f->click(f->leagueSave());
        QCOMPARE(f->person.promptTexts(), QStringList{"Time Conflict on Above Date"});
        QCOMPARE(f->person.lastPrompt().title, QStringLiteral("07-16-12"));
        QCOMPARE(f->person.lastPrompt().icon, Toolkit::Icon::Error);
        // The start date and the week before stay written; the grid is empty,
        // the date and rounds boxes as they were, Accept open again.
        QCOMPARE(gridTexts(f->leagueGrid()), kEmptyEventGrid);
        QCOMPARE(f->leagueDate()->text(), QStringLiteral("07-02-12"));
        QCOMPARE(f->roundsBox()->text(), QStringLiteral("4"));
        // After the conflict, Accept can be used again without another Save.
        QVERIFY(!f->screen->seasonalTab()->acceptLock());
        QCOMPARE(f->marks(1, "07-02-12", kPalmer), QStringList{"T 08:00-09:53 LEAGUE 0/0"});
        QCOMPARE(f->marks(1, "07-09-12", kPalmer), QStringList{"T 08:00-09:53 LEAGUE 0/0"});
        QCOMPARE(f->marks(1, "07-16-12", kPalmer), QStringList{"T 10:00-10:53 CLUB CUP 40/10"});
        QCOMPARE(f->marks(1, "07-23-12", kPalmer), QStringList());
        // A second Save posts nothing more and drops nothing written.
        f->person.clear();
        // A second Save neither posts more weeks nor removes the two written, and the league
        // counter reads 1.
        f->click(f->leagueSave());
        QCOMPARE(f->marks(1, "07-02-12", kPalmer), QStringList{"T 08:00-09:53 LEAGUE 0/0"});
        QCOMPARE(f->marks(1, "07-16-12", kPalmer), QStringList{"T 10:00-10:53 CLUB CUP 40/10"});
        QCOMPARE(f->files.settings().leagueCounter1, qint16(1));
    }

    // Each row gives a tab index, a control's object name and the exact status text expected for
    // it, leading and trailing spaces included; an empty tip means the control shows none.
    void tipsFollowTheMouse_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("tip");
        const QString times =
            QStringLiteral(" To add or edit, enter time and click on selected row/column start-end box");
        QTest::newRow("weekday grid")
            << 0 << "grid1"
            << " Start and end times for restricted periods. 24 hour clock eg. enter 1530 "
               "for 3:30pm";
        QTest::newRow("start box") << 0 << "Text1_0" << times;
        QTest::newRow("end box") << 0 << "Text1_1" << times;
        QTest::newRow("weekday save") << 0 << "Cmd2"
                                      << " Saves restricted times ";
        QTest::newRow("weekday exit") << 0 << "cmd3"
                                      << "";
        QTest::newRow("weekday frame") << 0 << "Frame1"
                                       << "";
        const QString entry = QStringLiteral(
            " Enter data and click [Accept]. To delete, click on row, clear text, click [Accept]");
        QTest::newRow("tournament grid")
            << 1 << "grid2"
            << " Scheduled tournaments for above date. To edit, click on row, modify, click [Accept]";
        QTest::newRow("tournament start") << 1 << "Text2_0" << entry;
        QTest::newRow("tournament end") << 1 << "Text2_1" << entry;
        QTest::newRow("tournament name") << 1 << "Text2_2" << entry;
        QTest::newRow("tournament players") << 1 << "Text2_3"
                                            << " Number of players and carts reserved in tournament";
        QTest::newRow("tournament carts") << 1 << "Text2_5"
                                          << " Number of players and carts reserved in tournament";
        QTest::newRow("tournament date") << 1 << "Text2_4"
                                         << " Tournament date";
        QTest::newRow("tournament save") << 1 << "cmd5"
                                         << " Saves tournaments and clears text for next tournament date";
        QTest::newRow("tournament accept") << 1 << "cmd7"
                                           << " Adds entry to list and clears text boxes for next tournament";
        QTest::newRow("tournament exit") << 1 << "cmd6"
                                         << "";
        const QString league =
            QStringLiteral(" Enter start/end times, league name, players and cart rentals");
        QTest::newRow("league date") << 2 << "Text3_6"
                                     << " Enter start date of weekly league play ";
        // The five league entry boxes share one tip, and each row is named by its box.
        for (const char* box : {"Text3_0", "Text3_1", "Text3_2", "Text3_3", "Text3_4"})
            QTest::newRow(box) << 2 << box << league;
        QTest::newRow("rounds") << 2 << "Text3_5"
                                << " Number of weekly rounds to post  ";
        QTest::newRow("league grid")
            << 2 << "grid3"
            << " Click entry to edit multiple rounds only. Use Tournaments for individual "
               "edits ";
        QTest::newRow("league accept") << 2 << "scmd1"
                                       << " Places entry in list. Must save each league entry separately ";
        QTest::newRow("league save") << 2 << "scmd2"
                                     << " Saves tournament series and clears text for next tournament date";
        QTest::newRow("league exit") << 2 << "scmd3"
                                     << "";
    }
    // The mouse is moved over the course selector first, so the target is entered from another
    // control. The wait ends once a tip is pending, or at once for controls with none, and tick()
    // then applies it without waiting out the 1000 ms timer.
    void tipsFollowTheMouse()
    {
        QFETCH(int, tab);
        QFETCH(QString, control);
        QFETCH(QString, tip);
        auto f = open();
        auto* tips = f->screen->findChild<StatusTips*>();
        QVERIFY(tips);
        QCOMPARE(tips->timer()->interval(), 1000);
        f->tabs()->setCurrentIndex(tab);
        auto* target = f->tabs()->currentWidget()->findChild<QWidget*>(control);
        QVERIFY(target);
        QTest::mouseMove(f->courseList(), {3, 3});
        QTest::mouseMove(target, {3, 3});
        QTRY_VERIFY(tips->current() != 0 || tip.isEmpty());
        tips->tick();
        QCOMPARE(f->statusLine()->text(), tip);
    }

    // Right-clicking the Seasonal tab's Frame3 must not open help, while the other three places
    // must.
    void rightClickOpensTheHelp_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("opens");
        QTest::newRow("weekday grid") << 0 << "grid1" << true;
        QTest::newRow("weekdays background") << 0 << "tabWeekdays" << true;
        QTest::newRow("tournaments background") << 1 << "Frame2" << true;
        QTest::newRow("not the seasonal background") << 2 << "Frame3" << false;
    }
    // The help file comes from a build-time path. A grid's mouse events go to its viewport, so the
    // context menu event is sent there. When help opens, its text must begin with the Restricted
    // times topic; help is closed and the path cleared after every row.
    void rightClickOpensTheHelp()
    {
        QFETCH(int, tab);
        QFETCH(QString, control);
        QFETCH(bool, opens);
        Help::setFilePath(QStringLiteral(BRINDLEE_HELP_SOURCE));
        auto f = open();
        f->tabs()->setCurrentIndex(tab);
        QWidget* target = f->tabs()->currentWidget();
        if (target->objectName() != control)
            target = target->findChild<QWidget*>(control);
        QVERIFY(target);
        if (auto* grid = qobject_cast<QTableWidget*>(target))
            target = grid->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), target->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(target, &event);
        QCOMPARE(Help::window() != nullptr, opens);
        if (opens)
            QTRY_VERIFY(Help::window()->toPlainText().startsWith(QStringLiteral("Restricted times")));
        closeHelp();
        QTRY_VERIFY(!Help::window());
        Help::setFilePath(QString());
    }

    // A fixture built without open(), with fresh settings in member mode behind an access code and
    // no members. The store is kept in scope while the main screen runs.
    void openedFromTheMainScreen()
    {
        Fixture f;
        f.settings = SettingsRecord();
        f.settings.entryMode.set(EntryMode::Member);
        f.settings.accessCode = QStringLiteral("4711");
        f.settings.courseName1 = QStringLiteral("NORTH");
        f.members.clear();
        MemoryCredentialStore store;
        MainScreen& main = f.startMainScreen();
        auto* button = main.findChild<QPushButton*>(QStringLiteral("cmd8"));
        auto* item = main.findChild<QAction*>(QStringLiteral("mnuRestrict"));
        QVERIFY(button && item);
        QCOMPARE(item->text(), QStringLiteral("&Restrict Times"));
        // Locked by the access code until it is given.
        QVERIFY(!button->isEnabled());
        QVERIFY(!item->isEnabled());
        main.setLocked(false);
        QVERIFY(button->isEnabled());
        QVERIFY(item->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QPointer<RestrictedTimesScreen> screen =
            main.findChild<RestrictedTimesScreen*>(QStringLiteral("rtm"));
        QVERIFY(screen);
        QVERIFY(screen->isVisible());
        // Triggering the menu item while the screen is open leaves a single RestrictedTimesScreen
        // under the main screen.
        item->trigger();
        QCOMPARE(main.findChildren<RestrictedTimesScreen*>().size(), 1);
        QVERIFY(main.isVisible());
        // Ending the program closes the screen, and the QPointer turns null once it is gone.
        main.endProgram();
        QTRY_VERIFY(!screen);
    }

    // A tee sheet open at another workstation takes in what is saved here
    // within its live-sheet delay.
    void theSheetAtAnotherWorkstationFollows()
    {
        // desk opens the same folder as a second workstation, showing 07-14-12, a Saturday, as
        // Palmer.
        auto f = open();
        FileSet desk;
        f->folder.open(desk);
        ReservationScreen::Visit visit;
        visit.day = dayOfText("07-14-12");
        visit.memberCode = kPalmer;
        QPointer<ReservationScreen> sheet = new ReservationScreen(desk, visit);
        sheet->open();
        auto* grid = sheet->findChild<QTableWidget*>(QStringLiteral("grid1"));
        QVERIFY(grid);
        // Finds the row whose first cell holds the time and returns its mark cell; "no row" tells
        // a missing time apart from an unmarked one.
        const auto markAt = [&](const QString& time) {
            for (int row = 0; row < grid->rowCount(); ++row) {
                if (grid->item(row, 0) && grid->item(row, 0)->text() == time)
                    return grid->item(row, 1) ? grid->item(row, 1)->text() : QString();
            }
            return QStringLiteral("no row");
        };
        QCOMPARE(markAt(QStringLiteral("08:00")), QString());

        // Back at this workstation's screen, once the sheet has come up.
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        // The sheet took activation when it came up, so this workstation's screen is made active
        // again before any input.
        QApplication::setActiveWindow(f->screen);
        QVERIFY(QTest::qWaitForWindowActive(f->screen));
        f->showTab(0);
        f->enter(f->startTimeBox(), QStringLiteral("7"));
        f->enter(f->endTimeBox(), QStringLiteral("9"));
        // Saturday men 07:00 to 09:00 is saved, then CLUB CUP on 07-14-12 from 08:00 to 10:00.
        f->clickCell(f->weekdayGrid(), kSaturdayRow, 1);
        f->click(f->weekdaySave());
        f->showTab(1);
        f->enter(f->tournamentDate(), QStringLiteral("14"));
        f->enter(f->tournamentStart(), QStringLiteral("800"));
        f->enter(f->tournamentEnd(), QStringLiteral("1000"));
        f->type(f->tournamentName(), QStringLiteral("CLUB CUP"));
        f->click(f->tournamentAccept());
        f->click(f->tournamentSave());
        QVERIFY(f->person.prompts().isEmpty());

        sheet->show();
        // The refresh is called directly instead of waiting for the live-sheet delay. At 07:00 the
        // restriction shows; from 08:00 the tournament replaces it through 09:53, and 10:00 is
        // clear.
        sheet->refreshLiveSheets();
        QCOMPARE(markAt(QStringLiteral("07:00")), QStringLiteral("R"));
        QCOMPARE(markAt(QStringLiteral("08:00")), QStringLiteral("T"));
        QCOMPARE(markAt(QStringLiteral("09:53")), QStringLiteral("T"));
        QCOMPARE(markAt(QStringLiteral("10:00")), QString());
        // The sheet was created with new here and is deleted here.
        delete sheet.data();
    }

    void realBoxesLeaveTheProgramRunning()
    {
        auto f = open({}, true);
        RealPrompts& person = f->real();
        // Answers are consumed in order: three Ok for the warnings, then No for the Save Changes
        // question.
        f->answerNext(Toolkit::Answer::Ok);
        f->answerNext(Toolkit::Answer::Ok);
        f->answerNext(Toolkit::Answer::Ok);
        f->answerNext(Toolkit::Answer::No);
        // Kept as a QPointer so the screen's closing can be seen after the event loop has run.
        QPointer<RestrictedTimesScreen> screen = f->screen;
        // The offscreen desktop gives the screen back its activation after a box.
        const auto backToTheScreen = [&] {
            // A short wait lets the box close before activation is handed back to the screen.
            QTest::qWait(100);
            QApplication::setActiveWindow(f->screen);
            QVERIFY(QTest::qWaitForWindowActive(f->screen));
        };
        // The steps run inside an event loop, as real modal boxes need. The tournament save with
        // no date, two league Accepts, a league Save with no rounds and an Exit with a changed
        // name each raise one box. The name changed on another tab makes the Seasonal Exit ask,
        // because the changed flag is shared.
        const int exitCode = RealPrompts::runInEventLoop([&] {
            f->showTab(1);
            f->click(f->tournamentSave());
            backToTheScreen();
            f->showTab(2);
            f->enter(f->leagueDate(), QStringLiteral("0702"));
            f->enter(f->leagueStart(), QStringLiteral("800"));
            f->click(f->leagueAccept());
            f->click(f->leagueAccept());
            backToTheScreen();
            f->click(f->leagueSave());
            backToTheScreen();
            f->tournamentName()->setText(QStringLiteral("CUP"));
            f->click(f->leagueExit());
            QTest::qWait(100);
        });
        // The exit code shows the program was still running after the screen closed.
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(person.texts(), QStringList({"Enter Date!", "Save Before Another Edit",
                                              "Number of Rounds Missing", "Save Changes?"}));
        const QList<RealPrompts::Seen>& seen = person.seen();
        for (const RealPrompts::Seen& box : seen) {
            // Every box is window-modal, owned by the screen, and has room for its whole title.
            QCOMPARE(box.owner.data(), static_cast<QWidget*>(screen.data()));
            QCOMPARE(box.modality, Qt::WindowModal);
            QVERIFY2(box.titleRoom >= 0, qPrintable(box.title));
        }
        QCOMPARE(seen.at(0).title, QStringLiteral("Attention!"));
        QCOMPARE(seen.at(0).icon, QMessageBox::Warning);
        QCOMPARE(seen.at(1).title, QStringLiteral("Attention"));
        QCOMPARE(seen.at(3).icon, QMessageBox::Question);
        // No to Save Changes closes the screen without writing, so course 1 has no restriction
        // records.
        QTRY_VERIFY(!screen);
        QCOMPARE(f->files.restrictionCount(1), 0);
    }
};

// QTEST_MAIN builds main() with a QApplication for the widgets, and the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRestrictedTimesScreen)
#include "tst_restrictedtimesscreen.moc"
