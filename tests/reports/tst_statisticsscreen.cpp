#include "reports/listingwindow.h"
#include "reports/reportrun.h"
#include "reports/statisticschart.h"
#include "reports/statisticsscreen.h"
#include "support/desktopprinting.h"
#include "support/pdffile.h"
#include "support/screenfixture.h"
#include "ui/application.h"
#include "ui/statustips.h"

#include <QBarSet>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

namespace {

enum Class { Men, Ladies, Juniors, Seniors, ClassA, ClassB };
enum Month { Jan, Feb, Mar, Apr, May, Jun, Jul, Aug, Sep, Oct, Nov, Dec };

const QString kHeading = u"  MONTH    MEN    LAD    JUN    SEN      A      B"_qs;
const QStringList kClassNames = {u"Men"_qs,     u"Ladies"_qs,  u"Juniors"_qs,
                                 u"Seniors"_qs, u"A Class"_qs, u"B Class"_qs};

using Season = std::array<std::array<qreal, 12>, 6>;

// The club behind the statistics screen: a season on both courses, and
// figures after December that no summary reads and no reset clears.
class StatisticsClub : public ScreenFixture<StatisticsScreen>
{
public:
    StatisticsClub()
    {
        settings.courseName1 = u"NORTH"_qs;
        settings.courseName2 = u"SOUTH"_qs;
        CourseStatistics& one = settings.statistics1;
        one.classRounds[Men][Jun] = 12;
        one.classRounds[Ladies][Jun] = 4;
        one.classRounds[Juniors][Jul] = 6;
        one.cartsBooked[Jun] = 5;
        one.cancelledRounds[Jun] = 2;
        one.nineHoleRounds[Jun] = 3;
        one.nineHoleCarts[Jun] = 1;
        CourseStatistics& two = settings.statistics2;
        two.classRounds[Men][Jun] = 3;
        two.classRounds[Seniors][Aug] = 7;
        two.cartsBooked[Aug] = 2;
        two.cancelledRounds[Aug] = 1;
        two.nineHoleRounds[Aug] = 4;
        two.nineHoleCarts[Aug] = 2;
        for (CourseStatistics* course : {&one, &two}) {
            for (MonthCounts& counts : course->classRounds) {
                counts[12] = 99;
                counts[13] = 77;
            }
            course->cartsBooked[13] = 55;
        }
        members[1].reservationsMade = 12;
        members[2].reservationsMade = 4;
    }

    QRadioButton* option(const char* name) const { return control<QRadioButton>(name); }
    QPushButton* continueButton() const { return control<QPushButton>("cmd1"); }
};

// The players per class and month a selection of the club's season shows.
Season seasonOf(StatisticsSelection selection)
{
    Season players{};
    if (selection != StatisticsSelection::Course2) {
        players[Men][Jun] += 12;
        players[Ladies][Jun] += 4;
        players[Juniors][Jul] += 6;
    }
    if (selection != StatisticsSelection::Course1) {
        players[Men][Jun] += 3;
        players[Seniors][Aug] += 7;
    }
    return players;
}

// The bars the chart beside the lines draws, by class and month.
Season drawn(const StatisticsChart* chart, QStringList& classes)
{
    Season players{};
    const QList<QBarSet*> sets = chart->bars()->barSets();
    for (qsizetype memberClass = 0; memberClass < sets.size() && memberClass < 6; ++memberClass) {
        classes << sets.at(memberClass)->label();
        if (sets.at(memberClass)->count() != 12)
            classes << u"not twelve months"_qs;
        for (int month = 0; month < 12 && month < sets.at(memberClass)->count(); ++month)
            players[std::size_t(memberClass)][std::size_t(month)] = sets.at(memberClass)->at(month);
    }
    return players;
}

} // namespace

// The statistics screen, its summary in the listing window with the season's
// chart beside it, on paper, and the reset of the statistics.
class TestStatisticsScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyApplicationSettings(); }
    void cleanup() { delete ListingWindow::current(); }

    // The Setup menu's item opens it with the first course and the display chosen.
    void opensFromTheSetupMenu()
    {
        StatisticsClub club;
        StatisticsScreen* screen = club.openFromMainScreen("mnuStatisticsShow");
        QVERIFY(screen);
        QVERIFY(screen->isVisible());
        QCOMPARE(screen->objectName(), u"stat"_qs);
        QCOMPARE(screen->windowTitle(), u"Reservations Statistics"_qs);
        const QStringList names = {u"opt3_0"_qs, u"opt3_1"_qs, u"opt3_2"_qs, u"opt1"_qs, u"opt2"_qs};
        QStringList captions;
        for (const QString& name : names)
            captions << club.control<QRadioButton>(name)->text();
        QCOMPARE(captions, QStringList({u"Course 1"_qs, u"Course 2"_qs, u"Total Rounds"_qs, u"Display"_qs,
                                        u"Print"_qs}));
        QVERIFY(club.option("opt3_0")->isChecked());
        QVERIFY(club.option("opt1")->isChecked());
        QCOMPARE(club.continueButton()->text(), u"&Continue"_qs);
        QCOMPARE(club.control<QPushButton>("cmd2")->text(), u"E&xit"_qs);
        QTRY_COMPARE(QApplication::focusWidget(), club.option("opt3_0"));
        club.main->findChild<QAction*>(u"mnuStatisticsShow"_qs)->trigger();
        QCOMPARE(club.main->findChildren<StatisticsScreen*>().size(), 1);
        club.click(club.control<QPushButton>("cmd2"));
        QTRY_VERIFY(!club.screen);
        QVERIFY(club.person.prompts().isEmpty());
    }

    // With help prompts on, the option under the mouse names itself in the
    // status line; Continue clears it.
    void tipsFollowTheMouse_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("tip");
        QTest::newRow("Course 1") << "opt3_0"
                                  << " Statistics for the first course ";
        QTest::newRow("Course 2") << "opt3_1"
                                  << " Statistics for the second course ";
        QTest::newRow("Total Rounds") << "opt3_2"
                                      << " Statistics for both courses";
        QTest::newRow("Display") << "opt1"
                                 << " Display statistics ";
        QTest::newRow("Print") << "opt2"
                               << " Print statistics ";
        QTest::newRow("Continue") << "cmd1"
                                  << "";
    }
    void tipsFollowTheMouse()
    {
        QFETCH(QString, control);
        QFETCH(QString, tip);
        StatisticsClub club;
        club.settings.helpPrompts.set(true);
        club.open();
        // On its own: the test platform sends the pointer's moves to the
        // first window under it, which would be the main screen.
        club.show(new StatisticsScreen(club.files));
        auto* tips = club.screen->findChild<StatusTips*>();
        QVERIFY(tips);
        // From another option the tip changes at the next tick.
        QTest::mouseMove(club.option("opt3_1"), {3, 3});
        QTRY_COMPARE(tips->textOf(tips->current()), u" Statistics for the second course "_qs);
        tips->tick();
        QCOMPARE(club.control<QLabel>("Panel3D9")->text(), u" Statistics for the second course "_qs);
        QTest::mouseMove(club.control<QWidget>(control), {3, 3});
        QTRY_COMPARE(tips->textOf(tips->current()), tip);
        tips->tick();
        QCOMPARE(club.control<QLabel>("Panel3D9")->text(), tip);
        QCOMPARE(tips->timer()->isActive(), !tip.isEmpty());
    }

    // Displayed: the summary of the selection in the listing window, the
    // main screen hidden, and beside the lines the season as drawn bars: one
    // set per member class, twelve months each, the selection's figures.
    void displayedWithItsChart_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("selection");
        QTest::addColumn<QString>("june");
        QTest::addColumn<QString>("title");
        QTest::newRow("Course 1") << "opt3_0" << int(StatisticsSelection::Course1)
                                  << "    JUN     12      4                                 16"
                                  << "Players by month: NORTH";
        QTest::newRow("Course 2") << "opt3_1" << int(StatisticsSelection::Course2)
                                  << "    JUN      3                                         3"
                                  << "Players by month: SOUTH";
        QTest::newRow("Total Rounds") << "opt3_2" << int(StatisticsSelection::TotalRounds)
                                      << "    JUN     15      4                                 19"
                                      << "Players by month: both courses";
    }
    void displayedWithItsChart()
    {
        QFETCH(QString, option);
        QFETCH(int, selection);
        QFETCH(QString, june);
        QFETCH(QString, title);
        StatisticsClub club;
        QVERIFY(club.openFromMainScreen("mnuStatisticsShow"));
        club.click(club.control<QRadioButton>(option));
        club.click(club.continueButton());
        QTRY_VERIFY(!club.screen);
        ListingWindow* window = ListingWindow::current();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), u"Tee-Time Summary "_qs);
        const QStringList lines = window->lines();
        QCOMPARE(lines,
                 buildStatistics(club.files.settings(), StatisticsSelection(selection)).report.textLines());
        QCOMPARE(lines.at(0), kHeading);
        QCOMPARE(lines.at(2 + Jun), june);
        QCOMPARE(lines.at(2 + Jan), u"    JAN"_qs + QString(49, u' '));
        QVERIFY(!club.main->isVisible());
        QVERIFY(club.person.prompts().isEmpty());

        auto* chart = qobject_cast<StatisticsChart*>(window->sidePanel());
        QVERIFY(chart);
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->chart()->title(), title);
        QStringList classes;
        const Season players = drawn(chart, classes);
        QCOMPARE(classes, kClassNames);
        QVERIFY(players == seasonOf(StatisticsSelection(selection)));
        const auto* axis = qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).value(0));
        QVERIFY(axis);
        QCOMPARE(axis->min(), 0.0);
        qreal busiest = 0;
        for (int month = 0; month < 12; ++month) {
            qreal inMonth = 0;
            for (const auto& counts : seasonOf(StatisticsSelection(selection)))
                inMonth += counts[std::size_t(month)];
            busiest = std::max(busiest, inMonth);
        }
        QVERIFY(axis->max() >= busiest);

        // The chart stands beside the lines, and the lines keep the width they need.
        auto* list = window->findChild<QListWidget*>(u"blist1"_qs);
        QVERIFY(list);
        const QRect listed = list->geometry();
        QVERIFY(chart->geometry().left() >= listed.right());
        QVERIFY(list->viewport()->width() >= QFontMetrics(list->font()).horizontalAdvance(lines.at(2 + Jun)));
        QVERIFY(chart->width() >= 300);
        QVERIFY(chart->mapTo(window, QPoint(chart->width(), 0)).x() >= window->width() - 5);

        window->close();
        QTRY_VERIFY(club.main->isVisible());
    }

    // With every counter at 0, the months show their names only and the
    // chart draws twelve empty months for every class on a whole-number axis.
    void emptySeason()
    {
        StatisticsClub club;
        club.settings.statistics1 = CourseStatistics();
        club.settings.statistics2 = CourseStatistics();
        QVERIFY(club.openFromMainScreen("mnuStatisticsShow"));
        club.click(club.continueButton());
        QTRY_VERIFY(ListingWindow::current());
        const QStringList lines = ListingWindow::current()->lines();
        QCOMPARE(lines.at(2 + Dec), u"    DEC"_qs + QString(49, u' '));
        QCOMPARE(lines.last(), u" INCLUDES: 0 9-HOLE ROUNDS 0 9-HOLE CARTS "_qs);
        auto* chart = qobject_cast<StatisticsChart*>(ListingWindow::current()->sidePanel());
        QVERIFY(chart);
        QStringList classes;
        QVERIFY(drawn(chart, classes) == Season{});
        QCOMPARE(classes, kClassNames);
        const auto* axis = qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).value(0));
        QCOMPARE(axis->min(), 0.0);
        QCOMPARE(axis->max(), 4.0);
        // A listing shown next in the same window has no chart.
        ReportRun(nullptr, ReportDestination::Display).run(Report(u"Membership Listing TOTAL"_qs));
        QVERIFY(!ListingWindow::current()->sidePanel());
    }

    // Printed: the summary of the second course on paper, read back; no
    // listing window and no chart.
    void printed()
    {
        StatisticsClub club;
        QVERIFY(club.openFromMainScreen("mnuStatisticsShow"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"statistics.pdf"_qs);
        club.person.printToPdf(pdf);
        club.click(club.option("opt3_1"));
        club.click(club.option("opt2"));
        club.click(club.continueButton());
        QTRY_VERIFY(!club.screen);
        QVERIFY(!ListingWindow::current());
        QVERIFY(club.main->isVisible());
        const QStringList paper = PdfFile::lines(pdf, 1);
        QCOMPARE(paper.first(), kHeading);
        QVERIFY(paper.contains(u"    AUG                           7                    7"_qs));
        QVERIFY(paper.contains(u" TOTAL CARTS BOOKED      2"_qs));
        QVERIFY(paper.contains(u" TOTAL CANCELLATIONS     1"_qs));
        QCOMPARE(paper.last(), u" INCLUDES: 4 9-HOLE ROUNDS 2 9-HOLE CARTS"_qs);
    }

    // The whole form from the keyboard: Tab from group to group, the arrow
    // keys within a group; letters typed (real names) choose and run nothing.
    void keyboard()
    {
        StatisticsClub club;
        QVERIFY(club.openFromMainScreen("mnuStatisticsShow"));
        QTRY_COMPARE(QApplication::focusWidget(), club.option("opt3_0"));
        for (const QString& name : {u"SMITH"_qs, u"COX"_qs, u"DAVIS"_qs})
            QTest::keyClicks(QApplication::focusWidget(), name);
        QVERIFY(club.screen && club.screen->isVisible());
        QVERIFY(club.option("opt3_0")->isChecked());
        QVERIFY(club.option("opt1")->isChecked());
        QVERIFY(!ListingWindow::current());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(club.option("opt3_2")->isChecked());
        QCOMPARE(QApplication::focusWidget(), club.option("opt3_2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), club.option("opt1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), club.continueButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), club.control<QPushButton>("cmd2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTRY_COMPARE(QApplication::focusWidget(), club.continueButton());
        QTest::keyClick(club.continueButton(), Qt::Key_Space);
        QTRY_VERIFY(ListingWindow::current());
        QCOMPARE(ListingWindow::current()->lines().at(2 + Jun),
                 u"    JUN     15      4                                 19"_qs);
    }

    // A month whose players pass the 16-bit range ends the summary with the
    // failure's number; the lines before it stay in the window.
    void overflowEndsTheSummary()
    {
        StatisticsClub club;
        club.settings.statistics1.classRounds[Men][Jan] = 20000;
        club.settings.statistics1.classRounds[Ladies][Jan] = 20000;
        QVERIFY(club.openFromMainScreen("mnuStatisticsShow"));
        club.click(club.continueButton());
        QTRY_VERIFY(!club.screen);
        QCOMPARE(club.person.promptTexts(), QStringList{u" Error Number  6"_qs});
        QCOMPARE(club.person.lastPrompt().icon, Toolkit::Icon::Warning);
        QVERIFY(ListingWindow::current());
        QCOMPARE(ListingWindow::current()->lines(), QStringList({kHeading, QString()}));
        QVERIFY(club.main->isVisible());
    }

    // The reset asks first (OK, Cancel, the stop icon, Cancel the default),
    // saying what goes: Cancel changes nothing; OK clears every member's
    // count and the months of the twenty counters, nothing after them, and
    // says what it did.
    void clearStatistics_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void clearStatistics()
    {
        QFETCH(bool, ok);
        StatisticsClub club;
        MainScreen& main = club.startMainScreen();
        club.answerNext(ok ? Toolkit::Answer::Ok : Toolkit::Answer::Cancel);
        main.findChild<QAction*>(u"mnuStatisticsClear"_qs)->trigger();
        QCOMPARE(club.person.prompts().size(), ok ? 2 : 1);
        const Toolkit::Prompt asked = club.person.prompts().first();
        QCOMPARE(asked.text, u"This Resets all Monthly Totals and Member Rounds to Zero!"_qs);
        QCOMPARE(asked.title, u"Attention"_qs);
        QCOMPARE(asked.icon, Toolkit::Icon::Error);
        QCOMPARE(asked.buttons, Toolkit::Buttons::OkCancel);
        QCOMPARE(asked.defaultAnswer, std::optional<Toolkit::Answer>(Toolkit::Answer::Cancel));
        // Months 0 to 12 of the six class counters of both courses, and the carts.
        const QString members = QString::number(club.files.memberCount());
        QCOMPARE(asked.detail,
                 u"Every month's players, carts, cancellations and 9-hole rounds of both courses "
                 "(1,220 players and 7 carts in all) and the reservations made by each of the "_qs +
                     members + u" members are set to 0. No copy of them is kept."_qs);
        if (ok)
            QCOMPARE(club.person.lastPrompt().text,
                     u"The monthly totals of both courses and the reservations "
                     "made by "_qs +
                         members + u" members are now 0."_qs);

        FileSet stored;
        club.folder.open(stored);
        const SettingsRecord& settings = stored.settings();
        QCOMPARE(settings.statistics1.classRounds[Men][Jun], ok ? 0 : 12);
        QCOMPARE(settings.statistics2.nineHoleCarts[Aug], ok ? 0 : 2);
        QCOMPARE(settings.statistics1.classRounds[Juniors][12], ok ? 0 : 99);
        QCOMPARE(settings.statistics2.classRounds[ClassB][13], 77);
        QCOMPARE(settings.statistics1.cartsBooked[13], 55);
        QCOMPARE(settings.courseName1.trimmed(), club.settings.courseName1);
        QCOMPARE(readMemberOf(stored, 2).reservationsMade, qint16(ok ? 0 : 12));
        QCOMPARE(readMemberOf(stored, 3).reservationsMade, qint16(ok ? 0 : 4));
        QCOMPARE(club.files.settings().statistics1.classRounds[Men][Jun], ok ? 0 : 12);
        QVERIFY(main.isVisible());
    }

    // The real desktop: the reset's question as a real box with the stop
    // icon, answered OK, and a summary that fails told in a real box; the
    // program runs on.
    void realBoxes()
    {
        StatisticsClub club;
        club.settings.statistics2.classRounds[Men][Mar] = 32000;
        club.settings.statistics2.classRounds[Men][Apr] = 32000;
        club.settings.statistics2.classRounds[Ladies][Apr] = 1000;
        club.useRealBoxes();
        club.answerNext(Toolkit::Answer::Ok);
        club.answerNext(Toolkit::Answer::Ok);
        QStringList listed;
        const int exitCode = RealPrompts::runInEventLoop([&] {
            QVERIFY(club.openFromMainScreen("mnuStatisticsShow"));
            MainScreen& main = *club.main;
            club.click(club.option("opt3_1"));
            club.click(club.continueButton());
            QTRY_VERIFY(!club.screen);
            QVERIFY(ListingWindow::current());
            listed = ListingWindow::current()->lines();
            ListingWindow::current()->close();
            QTRY_VERIFY(main.isVisible());
            main.findChild<QAction*>(u"mnuStatisticsClear"_qs)->trigger();
            QTest::qWait(20);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(club.real().seen().size(), 3);
        const RealPrompts::Seen& failure = club.real().seen().at(0);
        QCOMPARE(failure.title, u" Error Number  6"_qs);
        QVERIFY(failure.text.trimmed().isEmpty());
        QCOMPARE(failure.icon, QMessageBox::Warning);
        QCOMPARE(listed.size(), 2 + Apr);
        const RealPrompts::Seen& question = club.real().seen().at(1);
        QCOMPARE(question.title, u"Attention"_qs);
        QCOMPARE(question.text, u"This Resets all Monthly Totals and Member Rounds to Zero!"_qs);
        QCOMPARE(question.icon, QMessageBox::Critical);
        QCOMPARE(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QVERIFY(question.titleRoom >= 0);
        QCOMPARE(club.files.settings().statistics2.classRounds[Men][Apr], 0);
        QVERIFY(club.main->isVisible());
    }

    // The reset's question as a real box from the Setup menu, answered with
    // either of its buttons or with Enter, as a person who does not read it:
    // Cancel and Enter leave the counters and the members as they were, OK
    // clears them; the program runs on either way.
    void clearAskedInARealBox_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("OK") << "OK";
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Enter") << "Enter";
    }
    void clearAskedInARealBox()
    {
        QFETCH(QString, answer);
        const bool ok = answer == u"OK";
        StatisticsClub club;
        club.useRealBoxes();
        if (answer == u"Enter")
            club.real().pressEnterNext();
        else
            club.answerNext(ok ? Toolkit::Answer::Ok : Toolkit::Answer::Cancel);
        const int exitCode = RealPrompts::runInEventLoop([&] {
            MainScreen& main = club.startMainScreen();
            main.findChild<QAction*>(u"mnuStatisticsClear"_qs)->trigger();
            QTest::qWait(20);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(club.real().seen().size(), ok ? 2 : 1);
        const RealPrompts::Seen& question = club.real().seen().first();
        QCOMPARE(question.title, u"Attention"_qs);
        QCOMPARE(question.text, kClearStatisticsQuestion);
        QVERIFY2(question.detail.contains(u"(1,220 players and 7 carts in all)"_qs),
                 qPrintable(question.detail));
        QCOMPARE(question.icon, QMessageBox::Critical);
        QCOMPARE(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(question.defaultButton, QMessageBox::Cancel);
        QCOMPARE(question.owner, club.main.get());
        if (answer == u"Enter")
            QCOMPARE(club.real().pressedByEnter(), QList<QMessageBox::StandardButton>{QMessageBox::Cancel});

        FileSet stored;
        club.folder.open(stored);
        QCOMPARE(stored.settings().statistics1.classRounds[Ladies][Jun], ok ? 0 : 4);
        QCOMPARE(stored.settings().statistics2.cancelledRounds[Aug], ok ? 0 : 1);
        QCOMPARE(stored.settings().statistics2.classRounds[Men][13], 77);
        QCOMPARE(readMemberOf(stored, 2).reservationsMade, qint16(ok ? 0 : 12));
        QVERIFY(club.main->isVisible());
    }
};

QTEST_MAIN(TestStatisticsScreen)
#include "tst_statisticsscreen.moc"
