/*
 * Tests the calendar logic: how buildCalendarMonth lays out a month's grid and title, how
 * stepMonth and stepYear clamp at the calendar's limits, and what chooseDay decides for a clicked
 * date. The chooseDay tests pin the date with Clock::setFixedDate, write settings and members into
 * a TestClub, open it into a FileSet, and pass those files to chooseDay. cleanup clears the fixed
 * date after each test so no later test inherits it.
 */
#include "data/clock.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "mainscreen/calendar.h"
#include "support/testfiles.h"

#include <QTest>

class TestCalendar : public QObject
{
    Q_OBJECT

private slots:
    // A null date ends the fixed date, so the clock goes back to the real one.
    void cleanup() { Clock::setFixedDate(QDate()); }

    void months_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("firstButton");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("title");
        // firstButton is the weekday of the 1st with Sunday as 0. The padding in these rows fits a
        // title centred in 38 columns, rounded down: "JULY  2012" is 10 characters and (38 − 10) /
        // 2 = 14.
        QTest::newRow("July 2012") << 2012 << 7 << 0 << 31 << (QString(14, u' ') + u"JULY  2012");
        QTest::newRow("February 2012") << 2012 << 2 << 3 << 29 << (QString(12, u' ') + u"FEBRUARY  2012");
        // 1900 is a century year not divisible by 400, so February has 28 days; 2000 is divisible
        // by 400, so it has 29.
        QTest::newRow("February 1900") << 1900 << 2 << 4 << 28 << (QString(12, u' ') + u"FEBRUARY  1900");
        QTest::newRow("February 2000") << 2000 << 2 << 2 << 29 << (QString(12, u' ') + u"FEBRUARY  2000");
        // A Saturday start (6) with 31 days fills 37 cells, the most any month needs.
        QTest::newRow("starts on Saturday")
            << 2012 << 12 << 6 << 31 << (QString(12, u' ') + u"DECEMBER  2012");
        QTest::newRow("January 1899") << 1899 << 1 << 0 << 31 << (QString(12, u' ') + u"JANUARY  1899");
        QTest::newRow("September 2026") << 2026 << 9 << 2 << 30 << (QString(11, u' ') + u"SEPTEMBER  2026");
    }
    void months()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, firstButton);
        QFETCH(int, days);
        QFETCH(QString, title);
        const CalendarMonth m = buildCalendarMonth(year, month);
        QCOMPARE(m.firstWeekday, firstButton);
        QCOMPARE(m.days, days);
        QCOMPARE(m.titleLine, title);
        // Cells before the 1st and after the last day hold 0; the others hold the day number, e.g.
        // with firstButton 3 cell 3 holds 1.
        for (int i = 0; i < 37; ++i) {
            const int expected = (i >= firstButton && i < firstButton + days) ? i - firstButton + 1 : 0;
            QCOMPARE(m.captions[static_cast<size_t>(i)], expected);
        }
        // The weekday count agrees with the real calendar.
        QCOMPARE(QDate(year, month, 1).dayOfWeek() % 7, firstButton);
    }

    void stepping()
    {
        int y = 2012;
        int m = 12;
        // Stepping forward from December rolls over into January of the next year.
        stepMonth(y, m, 1);
        QCOMPARE(y, 2013);
        QCOMPARE(m, 1);
        stepMonth(y, m, -1);
        QCOMPARE(y, 2012);
        QCOMPARE(m, 12);
        // Going back 200 years clamps at kFirstCalendarYear instead of passing it.
        stepYear(y, -200);
        QCOMPARE(y, kFirstCalendarYear);
        m = 1;
        // In January of the first year, a step back leaves both year and month unchanged.
        stepMonth(y, m, -1);
        QCOMPARE(y, kFirstCalendarYear);
        QCOMPARE(m, 1);
        y = 9999;
        m = 12;
        // Stepping forward past December 9999 keeps the year at 9999.
        stepMonth(y, m, 1);
        QCOMPARE(y, 9999);
    }

    void chooseDay_data()
    {
        QTest::addColumn<QString>("entryMode");
        QTest::addColumn<int>("member");
        QTest::addColumn<int>("minLead");
        QTest::addColumn<int>("maxLead");
        QTest::addColumn<QDate>("clicked");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        const QDate today(2012, 7, 12);
        using O = DayChoice::Outcome;
        // With both leads at 0, only today is open.
        QTest::newRow("today, no lead") << "C" << 0 << 0 << 0 << today << int(O::Open) << "";
        QTest::newRow("tomorrow, no lead") << "C" << 0 << 0 << 0 << today.addDays(1)
                                           << int(O::OutsideLeadTime) << "Exceeds Allowed Lead Times";
        // Yesterday is outside the lead time, but two days back has no records: the two give
        // different outcomes.
        QTest::newRow("yesterday") << "C" << 0 << 0 << 7 << today.addDays(-1) << int(O::OutsideLeadTime)
                                   << "Exceeds Allowed Lead Times";
        QTest::newRow("two days back")
            << "C" << 0 << 0 << 7 << today.addDays(-2) << int(O::NoRecords) << "No Records Available";
        QTest::newRow("within lead") << "C" << 0 << 1 << 7 << today.addDays(7) << int(O::Open) << "";
        QTest::newRow("below minimum lead")
            << "C" << 0 << 1 << 7 << today << int(O::OutsideLeadTime) << "Exceeds Allowed Lead Times";
        // Mode "M" needs a membership number; 0 stands for none entered.
        QTest::newRow("member entry without number")
            << "M" << 0 << 0 << 7 << today << int(O::NeedMember) << "Enter Your Membership Number";
        // 4321 is not among the members appended in chooseDay.
        QTest::newRow("member not found")
            << "M" << 4321 << 0 << 7 << today << int(O::MemberNotFound) << "Membership Number Not Found";
        QTest::newRow("member found") << "M" << 250 << 0 << 7 << today << int(O::Open) << "";
        // Mode "C" does not look up the number at all, so an unknown one still opens.
        QTest::newRow("operator needs no number") << "C" << 4321 << 0 << 7 << today << int(O::Open) << "";
    }
    void chooseDay()
    {
        QFETCH(QString, entryMode);
        QFETCH(int, member);
        QFETCH(int, minLead);
        QFETCH(int, maxLead);
        QFETCH(QDate, clicked);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        // Matches the today used in the data rows.
        Clock::setFixedDate(QDate(2012, 7, 12));
        TestClub club;
        SettingsRecord s;
        s.entryMode.text = entryMode;
        s.course(1).minLeadDays = static_cast<qint16>(minLead);
        s.course(1).maxLeadDays = static_cast<qint16>(maxLead);
        club.writeSettings(s);
        club.appendMember(TestClub::member(999, QStringLiteral("GUESTS")));
        club.appendMember(TestClub::member(250, QStringLiteral("PALMER")));
        FileSet files;
        club.open(files);
        const DayChoice c = ::chooseDay(files, member, clicked.year(), clicked.month(), clicked.day());
        QCOMPARE(int(c.outcome), outcome);
        QCOMPARE(c.message, message);
        // The chosen day number is checked only when the day opened.
        if (c.outcome == DayChoice::Outcome::Open)
            QCOMPARE(c.chosen, makeDayNumber(clicked.year(), clicked.month(), clicked.day()));
    }

    // Lead days are calendar days, across month and year ends: a window of N
    // days reaches exactly N days ahead, and no further.
    void leadDaysAreCalendarDays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("minLead");
        QTest::addColumn<int>("maxLead");
        QTest::addColumn<QDate>("clicked");
        QTest::addColumn<int>("outcome");
        using O = DayChoice::Outcome;
        const QDate dec28(2026, 12, 28);
        // 28 + 7 = 35, and December has 31 days, so the seventh day ahead is 4 January.
        QTest::newRow("28 Dec + 7 reaches 4 Jan") << dec28 << 0 << 7 << QDate(2027, 1, 4) << int(O::Open);
        QTest::newRow("28 Dec + 7: 5 Jan is beyond")
            << dec28 << 0 << 7 << QDate(2027, 1, 5) << int(O::OutsideLeadTime);
        QTest::newRow("31 Dec + 7 reaches 1 Jan")
            << QDate(2026, 12, 31) << 0 << 7 << QDate(2027, 1, 1) << int(O::Open);
        QTest::newRow("31 Jan + 1 reaches 1 Feb")
            << QDate(2027, 1, 31) << 0 << 1 << QDate(2027, 2, 1) << int(O::Open);
        QTest::newRow("31 Jan + 1: 2 Feb is beyond")
            << QDate(2027, 1, 31) << 0 << 1 << QDate(2027, 2, 2) << int(O::OutsideLeadTime);
        QTest::newRow("28 Feb + 1, leap year: 29 Feb")
            << QDate(2028, 2, 28) << 0 << 1 << QDate(2028, 2, 29) << int(O::Open);
        QTest::newRow("28 Feb + 1, leap year: 1 Mar is beyond")
            << QDate(2028, 2, 28) << 0 << 1 << QDate(2028, 3, 1) << int(O::OutsideLeadTime);
        // 13 + 30 = 43, less December's 31 days, gives 12 January as the last day in reach.
        QTest::newRow("13 Dec + 30 reaches 12 Jan")
            << QDate(2026, 12, 13) << 0 << 30 << QDate(2027, 1, 12) << int(O::Open);
        QTest::newRow("13 Dec + 30: 7 Jan is inside")
            << QDate(2026, 12, 13) << 0 << 30 << QDate(2027, 1, 7) << int(O::Open);
        QTest::newRow("13 Dec + 30: 13 Jan is beyond")
            << QDate(2026, 12, 13) << 0 << 30 << QDate(2027, 1, 13) << int(O::OutsideLeadTime);
        // From 31 January, 1 February is only one day ahead, under the minimum of 2; 2 February is
        // exactly 2 ahead.
        QTest::newRow("minimum across a month end: too soon")
            << QDate(2027, 1, 31) << 2 << 7 << QDate(2027, 2, 1) << int(O::OutsideLeadTime);
        QTest::newRow("minimum across a month end: far enough")
            << QDate(2027, 1, 31) << 2 << 7 << QDate(2027, 2, 2) << int(O::Open);
        // Yesterday is yesterday on the first of a month too.
        QTest::newRow("1 Jan: yesterday")
            << QDate(2027, 1, 1) << 0 << 7 << QDate(2026, 12, 31) << int(O::OutsideLeadTime);
        QTest::newRow("1 Jan: two days back")
            << QDate(2027, 1, 1) << 0 << 7 << QDate(2026, 12, 30) << int(O::NoRecords);
    }
    void leadDaysAreCalendarDays()
    {
        QFETCH(QDate, today);
        QFETCH(int, minLead);
        QFETCH(int, maxLead);
        QFETCH(QDate, clicked);
        QFETCH(int, outcome);
        Clock::setFixedDate(today);
        TestClub club;
        SettingsRecord s;
        // Operator mode needs no membership number, so 0 is passed below.
        s.entryMode.set(EntryMode::Operator);
        s.course(1).minLeadDays = static_cast<qint16>(minLead);
        s.course(1).maxLeadDays = static_cast<qint16>(maxLead);
        club.writeSettings(s);
        FileSet files;
        club.open(files);
        const DayChoice c = ::chooseDay(files, 0, clicked.year(), clicked.month(), clicked.day());
        QCOMPARE(int(c.outcome), outcome);
    }
};

QTEST_GUILESS_MAIN(TestCalendar)
#include "tst_calendar.moc"
