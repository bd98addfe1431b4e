/*
 * Checks the date, time, text and key conventions, with Clock pinned to 12 July 2012 before each
 * test and released after it, so "today" is fixed. A day number is year*420 + month*32 + day; for
 * example, 07-12-12 gives 2012*420 + 7*32 + 12 = 845276. Because months take 32 slots and years
 * take 420, raw differences are not calendar days, and separate helpers count real calendar days.
 * Table-driven tests cover typed date and time forms, member classes, count formatting, per-mode
 * key filtering, and the leading-number readers.
 */
#include "data/clock.h"
#include "data/conventions.h"

#include <QTest>

class TestConventions : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::setFixedDate(QDate(2012, 7, 12)); }
    // An invalid QDate clears the pinned date, so the fixed clock does not leak past each test.
    void cleanup() { Clock::setFixedDate(QDate()); }

    void dayNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("dayNumber");
        QTest::addColumn<QString>("back");
        QTest::newRow("summer 2012") << "07-12-12" << 845276 << "07-12-12";
        // Two-digit years 00 to 89 fall in the 2000s and 90 to 99 in the 1900s. The 89, 90 and 91
        // rows sit on that boundary.
        QTest::newRow("YY 89 is 2089") << "12-31-89" << 2089 * 420 + 12 * 32 + 31 << "12-31-89";
        QTest::newRow("YY 91 is 1991") << "01-01-91" << 1991 * 420 + 32 + 1 << "01-01-91";
        QTest::newRow("YY 90 is 1990") << "03-04-90" << 1990 * 420 + 3 * 32 + 4 << "03-04-90";
        QTest::newRow("YY 00 is 2000") << "02-29-00" << 2000 * 420 + 2 * 32 + 29 << "02-29-00";
        // A month of 0 or non-digit text yields day number 0, and day 0 prints back as 00-00-00.
        QTest::newRow("month 0 is no date") << "00-15-12" << 0 << "00-00-00";
        QTest::newRow("no digits is no date") << "ab-cd-ef" << 0 << "00-00-00";
    }
    void dayNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, dayNumber);
        QFETCH(QString, back);
        QCOMPARE(dateTextToDayNumber(text), dayNumber);
        QCOMPARE(dayNumberToDateText(dayNumber), back);
    }

    void dayNumbersAcrossMonthEnd()
    {
        // Raw subtraction over a month end gives 2, not 1: (2*32 + 1) - (1*32 + 31) = 65 - 63.
        QCOMPARE(dateTextToDayNumber(u"02-01-12") - dateTextToDayNumber(u"01-31-12"), 2);
    }

    // "N days later" on the calendar, across month and year ends, where the
    // day numbers jump.
    void calendarDays_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("reached");
        QTest::newRow("28 Dec + 7") << QDate(2026, 12, 28) << 7 << QDate(2027, 1, 4);
        QTest::newRow("31 Jan + 1") << QDate(2027, 1, 31) << 1 << QDate(2027, 2, 1);
        QTest::newRow("28 Feb + 1, leap year") << QDate(2028, 2, 28) << 1 << QDate(2028, 2, 29);
        QTest::newRow("28 Feb + 2, leap year") << QDate(2028, 2, 28) << 2 << QDate(2028, 3, 1);
        QTest::newRow("28 Feb + 1, common year") << QDate(2027, 2, 28) << 1 << QDate(2027, 3, 1);
        QTest::newRow("13 Dec + 30") << QDate(2026, 12, 13) << 30 << QDate(2027, 1, 12);
        QTest::newRow("4 Jan - 7") << QDate(2027, 1, 4) << -7 << QDate(2026, 12, 28);
        QTest::newRow("1 Mar - 1, leap year") << QDate(2028, 3, 1) << -1 << QDate(2028, 2, 29);
    }
    void calendarDays()
    {
        QFETCH(QDate, from);
        QFETCH(int, days);
        QFETCH(QDate, reached);
        const qint32 start = makeDayNumber(from.year(), from.month(), from.day());
        const qint32 end = makeDayNumber(reached.year(), reached.month(), reached.day());
        QCOMPARE(addCalendarDays(start, days), end);
        // Each row is checked in both directions, so counting back from the reached date must give
        // minus the same number of days.
        QCOMPARE(calendarDaysBetween(start, end), std::optional<int>(days));
        QCOMPARE(calendarDaysBetween(end, start), std::optional<int>(-days));
    }

    // A typed 31 February counts from the month's last day; no date stays no date.
    void calendarDaysOfImpossibleDates()
    {
        // Since 2012 is a leap year, 31 February counts as 29 February, one day before 1 March.
        QCOMPARE(addCalendarDays(makeDayNumber(2012, 2, 31), 1), makeDayNumber(2012, 3, 1));
        QCOMPARE(calendarDaysBetween(makeDayNumber(2012, 2, 31), makeDayNumber(2012, 3, 1)),
                 std::optional<int>(1));
        // Day 0 stays 0 when days are added, and any span involving it has no value.
        QCOMPARE(addCalendarDays(0, 7), 0);
        QCOMPARE(calendarDaysBetween(0, makeDayNumber(2012, 3, 1)), std::nullopt);
    }

    void weekdayAndLongDate()
    {
        const qint32 day = makeDayNumber(2008, 6, 2);
        // Weekdays count from Sunday = 0, so Monday is 1. An impossible date such as 31 February
        // gives -1.
        QCOMPARE(weekdayOf(day), 1);
        QCOMPARE(longDateText(day), QStringLiteral("Monday, Jun 02, 2008"));
        QCOMPARE(weekdayOf(makeDayNumber(2012, 7, 1)), 0);
        QCOMPARE(weekdayOf(makeDayNumber(2012, 2, 31)), -1);
    }

    void currentDay()
    {
        const TodayValue t = ::currentDay();
        QCOMPARE(t.dateText, QStringLiteral("07-12-12"));
        QCOMPARE(t.dayNumber, 845276);
    }

    void normaliseDateEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("beep");
        // Only an upper-case D means today. The lower-case d below is refused, blanking the field
        // to eight spaces with a beep.
        QTest::newRow("D") << "D"
                           << "07-12-12" << false;
        QTest::newRow("lower-case d is not today") << "d"
                                                   << "        " << true;
        // One or two digits give a day in the pinned month and year; four digits give mmdd and six
        // give mmddyy.
        QTest::newRow("one digit") << "5"
                                   << "07-05-12" << false;
        QTest::newRow("two digits") << "13"
                                    << "07-13-12" << false;
        QTest::newRow("blanks trimmed") << "  13 "
                                        << "07-13-12" << false;
        QTest::newRow("mmdd") << "0715"
                              << "07-15-12" << false;
        QTest::newRow("mmddyy") << "071512"
                                << "07-15-12" << false;
        QTest::newRow("other year") << "010113"
                                    << "01-01-13" << false;
        QTest::newRow("day 0") << "0"
                               << "        " << true;
        QTest::newRow("month 13") << "1315"
                                  << "        " << true;
        QTest::newRow("day 32") << "32"
                                << "        " << true;
        // The day is checked against 1..31 only, not against the month, so 31 February is
        // accepted.
        QTest::newRow("day not checked against month") << "0231"
                                                       << "02-31-12" << false;
        // Three characters and an eight-character date text are kept as typed but still expect the
        // beep flag. A bad month or day, slashes, or a sign in a digit's place blank the field
        // instead.
        QTest::newRow("three characters left as typed") << "715"
                                                        << "715" << true;
        QTest::newRow("full text left as typed") << "07-15-12"
                                                 << "07-15-12" << true;
        QTest::newRow("full text, day not checked against month") << "02-31-12"
                                                                  << "02-31-12" << true;
        QTest::newRow("full text, month 13") << "13-01-12"
                                             << "        " << true;
        QTest::newRow("full text, day 00") << "07-00-12"
                                           << "        " << true;
        QTest::newRow("full text with slashes") << "07/15/12"
                                                << "        " << true;
        QTest::newRow("full text with a sign for a digit") << "07--5-12"
                                                           << "        " << true;
        // Short forms are digits only: a sign or a letter must not make a date.
        QTest::newRow("month and signed day") << "07-5"
                                              << "        " << true;
        QTest::newRow("signed day") << "-5"
                                    << "        " << true;
        QTest::newRow("dash inside four") << "12-3"
                                          << "        " << true;
        QTest::newRow("digit and letter") << "1A"
                                          << "        " << true;
        QTest::newRow("letter alone") << "X"
                                      << "        " << true;
        QTest::newRow("six with a letter") << "0715A2"
                                           << "        " << true;
        // Lengths that name no form would be read as some other date.
        QTest::newRow("five characters") << "07151"
                                         << "        " << true;
        QTest::newRow("seven characters") << "7-15-12"
                                          << "        " << true;
        QTest::newRow("eight blanks of garbage") << "ABCDEFGH"
                                                 << "        " << true;
        QTest::newRow("nine characters") << "07-15-2012"
                                         << "        " << true;
    }
    void normaliseDateEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(bool, beep);
        const DateEntry entry = ::normaliseDateEntry(typed);
        QCOMPARE(entry.text, result);
        QCOMPARE(entry.beep, beep);
    }

    void timeTextToMinutes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        // One or two digits are whole hours (7 gives 420). Three or four digits read as hhmm (730
        // gives 7*60 + 30 = 450), and the colon form reads the same way.
        QTest::newRow("7") << "7" << 420;
        QTest::newRow("12") << "12" << 720;
        QTest::newRow("730") << "730" << 450;
        QTest::newRow("1530") << "1530" << 930;
        QTest::newRow("7:30") << "7:30" << 450;
        QTest::newRow("07:30") << "07:30" << 450;
        QTest::newRow("24") << "24" << 1440;
        // Twenty-five hours (1500 minutes) is held at 1440, which is 24:00.
        QTest::newRow("2500") << "2500" << 1440;
        // The minute digits are not limited to 59: 0799 gives 7*60 + 99 = 519.
        QTest::newRow("0799 not validated") << "0799" << 519;
        // A single digit after the colon adds no minutes, so 5:5 is the same as 5:00, that is 300.
        QTest::newRow("5:5") << "5:5" << 300;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("letters") << "ab" << 0;
        // Empty text, letters and a leading minus all give 0.
        QTest::newRow("negative") << "-7" << 0;
    }
    void timeTextToMinutes()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        QCOMPARE(int(::timeTextToMinutes(text)), minutes);
    }

    void minutesToTimeText_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("midnight") << 0 << "00:00";
        QTest::newRow("06:08") << 368 << "06:08";
        QTest::newRow("noon") << 720 << "12:00";
        QTest::newRow("24:00") << 1440 << "24:00";
        QTest::newRow("23:59") << 1439 << "23:59";
        // A damaged record's time still shows what it holds.
        QTest::newRow("100 hours") << 6001 << "100:01";
        // The hours and minutes come from whole-minute division, so -5 shows as zero hours and -5
        // minutes.
        QTest::newRow("before midnight") << -5 << "00:-5";
    }
    void minutesToTimeText()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(::minutesToTimeText(minutes), text);
    }

    void classOf()
    {
        QCOMPARE(::classOf(0)->letter, QStringLiteral("M"));
        QCOMPARE(::classOf(3)->listName, QStringLiteral("SENIORS"));
        QCOMPARE(::classOf(4)->screenName, QStringLiteral("A Class"));
        QCOMPARE(::classOf(5)->listName, QStringLiteral("CLASS B"));
        // Indexes -1 and 6 give no class; the test reads classes 0, 3, 4 and 5.
        QVERIFY(!::classOf(6));
        QVERIFY(!::classOf(-1));
    }

    void formatCount_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        // A zero count prints as blanks to the full width, not as a digit.
        QTest::newRow("zero is blank") << qint64(0) << 5 << "     ";
        QTest::newRow("right aligned") << qint64(42) << 5 << "   42";
        QTest::newRow("full width") << qint64(12345) << 5 << "12345";
        QTest::newRow("negative") << qint64(-3) << 4 << "  -3";
        // A number wider than the field is printed whole, not cut to fit.
        QTest::newRow("too wide is written whole") << qint64(123456) << 4 << "123456";
    }
    void formatCount()
    {
        QFETCH(qint64, number);
        QFETCH(int, width);
        QFETCH(QString, text);
        QCOMPARE(::formatCount(number, width), text);
    }

    void filterKey_data()
    {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("result"); // empty = swallowed
        QTest::addColumn<bool>("beep");
        // The mode column is cast to KeyMode below. Enter turns into Tab in modes 0, 1 and 2,
        // while mode 2 swallows a typed Tab with a beep.
        QTest::newRow("0 upper-cases") << QChar(u'a') << 0 << "A" << false;
        QTest::newRow("0 keeps digits") << QChar(u'7') << 0 << "7" << false;
        QTest::newRow("0 Enter becomes Tab") << QChar(u'\r') << 0 << "\t" << false;
        QTest::newRow("1 digit") << QChar(u'5') << 1 << "5" << false;
        QTest::newRow("1 swallows dot") << QChar(u'.') << 1 << "" << true;
        QTest::newRow("1 swallows dash") << QChar(u'-') << 1 << "" << true;
        QTest::newRow("1 swallows letters") << QChar(u'a') << 1 << "" << true;
        QTest::newRow("1 Backspace") << QChar(u'\b') << 1 << "\b" << false;
        QTest::newRow("1 Tab") << QChar(u'\t') << 1 << "\t" << false;
        QTest::newRow("1 Enter becomes Tab") << QChar(u'\r') << 1 << "\t" << false;
        QTest::newRow("2 dot") << QChar(u'.') << 2 << "." << false;
        QTest::newRow("2 dash") << QChar(u'-') << 2 << "-" << false;
        QTest::newRow("2 swallows Tab") << QChar(u'\t') << 2 << "" << true;
        QTest::newRow("2 Enter becomes Tab") << QChar(u'\r') << 2 << "\t" << false;
        // Mode 3 refuses digits but upper-cases letters; mode 1 takes only digits, Backspace and
        // Tab.
        QTest::newRow("3 swallows digits") << QChar(u'4') << 3 << "" << true;
        QTest::newRow("3 upper-cases") << QChar(u'q') << 3 << "Q" << false;
    }
    void filterKey()
    {
        QFETCH(QChar, key);
        QFETCH(int, mode);
        QFETCH(QString, result);
        QFETCH(bool, beep);
        const FilteredKey f = ::filterKey(key, static_cast<KeyMode>(mode));
        QCOMPARE(f.key ? QString(*f.key) : QString(), result);
        QCOMPARE(f.beep, beep);
    }

    void emptinessAndNumbers()
    {
        QVERIFY(isEmptyText(u"     "));
        // Blanks and NUL characters both count as empty text.
        QVERIFY(isEmptyText(QString(5, QChar(u'\0'))));
        QVERIFY(!isEmptyText(u" SMITH "));
        QVERIFY(!isCodeSet(u"        "));
        // A code field counts as set once it holds any non-blank character, even 0.
        QVERIFY(isCodeSet(u"0"));
        // Leading blanks are skipped and reading stops at the first non-digit, so " 12abc" gives
        // 12 and "abc" gives 0.
        QCOMPARE(numericValue(u" 12abc"), 12);
        QCOMPARE(numericValue(u"-5"), -5);
        QCOMPARE(numericValue(u"abc"), 0);
        // The 16-bit reader returns no value outside the qint16 range, while -32768 itself is
        // accepted.
        QVERIFY(!numericValue16(u"40000"));
        QCOMPARE(*numericValue16(u"-32768"), qint16(-32768));
        // A number beyond the int range is held at 2147483647.
        QCOMPARE(numericValue(u"99999999999999"), 2147483647);
    }
};

QTEST_GUILESS_MAIN(TestConventions)
#include "tst_conventions.moc"
