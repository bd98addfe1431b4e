/*
 * Converts between the texts that screens and record files hold and the numbers the program
 * computes with. These cover blank-padded fields, the leading numbers of numeric boxes, packed day
 * numbers, MM-DD-YY date texts, times in minutes, member class names, right-aligned counts and
 * keys filtered by entry mode. Day numbers pack year*420+month*32+day; yearOf, monthOf and dayOf
 * take them apart, and calendar arithmetic goes through QDate and back because packed numbers skip
 * values at every month end. Today comes from Clock, so currentDay and normaliseDateEntry follow a
 * fixed test date.
 */
#include "data/conventions.h"

#include "data/clock.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <limits>

namespace {

// The one table of each: screens and reports shorten or capitalise these.
const std::array<const char*, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
// Indexed by month - 1, while kWeekdayNames is indexed 0 = Sunday.
const std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

// Digits only, from the start; the first other character ends the number.
int leadingDigits(QStringView text)
{
    int value = 0;
    for (QChar ch : text) {
        // QChar::isDigit is also true for non-ASCII digits, whose codes lie above '9', so they end
        // the number as well.
        if (!ch.isDigit() || ch.unicode() > '9')
            break;
        // Only two-character texts reach this here, so the value is at most 99.
        value = value * 10 + (ch.unicode() - '0');
    }
    return value;
}

// Writes 0-99 as two digits at `out`; false for any other value.
bool putTwoDigits(int value, QChar* out)
{
    if (value < 0 || value > 99)
        return false;
    out[0] = QChar(u'0' + value / 10);
    out[1] = QChar(u'0' + value % 10);
    return true;
}

QString twoDigits(int value)
{
    QString text(2, Qt::Uninitialized);
    if (putTwoDigits(value, text.data()))
        return text;
    // Values outside 0-99 are written in full with zero padding to two places, e.g. 123 as "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

bool isAsciiDigit(QChar ch)
{
    return ch.unicode() >= '0' && ch.unicode() <= '9';
}

} // namespace

namespace {
// Fields are padded with blanks; a field never written holds zero bytes.
bool isPadding(QChar ch)
{
    return ch == u' ' || ch == u'\0';
}
} // namespace

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isPadding(text[begin]))
        ++begin;
    while (end > begin && isPadding(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

QString trimTrailingBlanks(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && isPadding(text[end - 1]))
        --end;
    return text.first(end).toString();
}

bool isEmptyText(QStringView text)
{
    // Compares UTF-16 code units: "", "0", "-3" and "." sort below "1" and count as empty, while
    // "1" and "A" do not.
    return trimBlanks(text) < u"1";
}

bool isCodeSet(QStringView accessCode)
{
    // A code counts as set when its trimmed text sorts at or after "0": "0" and "A" are set, ""
    // and "-" are not.
    return !(trimBlanks(accessCode) < u"0");
}

qint32 numericValue(QStringView text)
{
    qsizetype i = 0;
    // Only blanks and tabs are skipped before the sign.
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // Capping at max + 1 keeps long digit runs from overflowing qint64 and lets the negation
        // below reach int32 min: "-99999999999" gives min, and "99999999999" gives max.
        if (value > std::numeric_limits<qint32>::max())
            value = qint64(std::numeric_limits<qint32>::max()) + 1;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(value);
}

std::optional<qint16> numericValue16(QStringView text)
{
    // A saturated value fails here as well: "40000" and "99999999999" both give none.
    const qint32 value = numericValue(text);
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(value);
}

qint32 makeDayNumber(int year, int month, int day)
{
    // Months need at most 12*32+31 = 415 < 420, so the three fields never overlap: 2008-06-02
    // gives 843360+192+2 = 843554.
    return year * 420 + month * 32 + day;
}

qint32 dateTextToDayNumber(QStringView text)
{
    // Reads fixed MM-DD-YY positions: "06-02-08" gives month 6, day 2 and yy 8, which becomes
    // 2008.
    const int month = numericValue(text.left(2));
    const int day = numericValue(text.mid(3, 2));
    const int yy = numericValue(text.right(2));
    // A text without a month names no date; 0 is the file's "no date".
    if (month <= 0)
        return 0;
    // Two-digit years 90..99 are the 1900s, the rest the 2000s.
    const int year = yy < 90 ? 2000 + yy : 1900 + yy;
    return makeDayNumber(year, month, day);
}

int yearOf(qint32 dayNumber)
{
    // Day number 0 splits into year, month and day 0.
    return dayNumber / 420;
}

int monthOf(qint32 dayNumber)
{
    return (dayNumber % 420) / 32;
}

int dayOf(qint32 dayNumber)
{
    return (dayNumber % 420) % 32;
}

QString dayNumberToDateText(qint32 dayNumber)
{
    // 843554 gives "06-02-08"; only the last two digits of the year are kept.
    return twoDigits(monthOf(dayNumber)) + u'-' + twoDigits(dayOf(dayNumber)) + u'-' +
           twoDigits(yearOf(dayNumber) % 100);
}

QDate dayNumberToDate(qint32 dayNumber)
{
    // QDate is invalid for a month of 0 or 13, or for 31 February, so those give an invalid date
    // too.
    if (dayNumber <= 0)
        return {};
    return QDate(yearOf(dayNumber), monthOf(dayNumber), dayOf(dayNumber));
}

namespace {

// The calendar day a day number stands for, a day past the month's end taken
// as its last day; invalid when the number names no month.
QDate calendarDayOf(qint32 dayNumber)
{
    const int year = yearOf(dayNumber);
    const int month = monthOf(dayNumber);
    if (dayNumber <= 0 || month < 1 || month > 12)
        return {};
    // Clamps into the month: 2008-02-31 becomes 29 February (a leap year), and day 0 becomes the
    // 1st.
    const int lastDay = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, std::clamp(dayOf(dayNumber), 1, lastDay));
}

qint32 dayNumberOf(QDate date)
{
    return makeDayNumber(date.year(), date.month(), date.day());
}

} // namespace

qint32 addCalendarDays(qint32 dayNumber, int days)
{
    const QDate date = calendarDayOf(dayNumber);
    // 2008-01-31 plus 1 gives 2008-02-01, packed 843425, which is two above 843423 for 31 January.
    return date.isValid() ? dayNumberOf(date.addDays(days)) : dayNumber;
}

std::optional<int> calendarDaysBetween(qint32 from, qint32 to)
{
    const QDate start = calendarDayOf(from);
    const QDate end = calendarDayOf(to);
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    return static_cast<int>(start.daysTo(end));
}

int weekdayOf(qint32 dayNumber)
{
    const QDate date = dayNumberToDate(dayNumber);
    // QDate counts 1 = Monday through 7 = Sunday; % 7 moves Sunday to 0.
    return date.isValid() ? date.dayOfWeek() % 7 : -1;
}

QString longDateText(qint32 dayNumber)
{
    const QDate date = dayNumberToDate(dayNumber);
    if (!date.isValid())
        return dayNumberToDateText(dayNumber);
    return weekdayName(date.dayOfWeek() % 7) + u", " + monthName(date.month()).left(3) + u' ' +
           twoDigits(date.day()) + u", " + QString::number(date.year());
}

QString weekdayName(int weekday)
{
    if (weekday < 0 || weekday >= static_cast<int>(kWeekdayNames.size()))
        return {};
    return QLatin1String(kWeekdayNames[static_cast<size_t>(weekday)]);
}

QString monthName(int month)
{
    if (month < 1 || month > static_cast<int>(kMonthNames.size()))
        return {};
    return QLatin1String(kMonthNames[static_cast<size_t>(month - 1)]);
}

TodayValue currentDay()
{
    const QDate date = Clock::currentDate();
    const qint32 day = makeDayNumber(date.year(), date.month(), date.day());
    return {dayNumberToDateText(day), day};
}

namespace {

bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), isAsciiDigit);
}

// A date text typed in full: MM-DD-YY, digits and the two dashes.
bool isFullDateForm(QStringView text)
{
    return text.size() == 8 && text[2] == u'-' && text[5] == u'-' && allDigits(text.first(2)) &&
           allDigits(text.sliced(3, 2)) && allDigits(text.last(2));
}

bool isValidDateText(QStringView text)
{
    const int day = numericValue(text.sliced(3, 2));
    const int month = numericValue(text.first(2));
    // The day is not held against the length of its month (02-31 passes).
    return day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

} // namespace

DateEntry normaliseDateEntry(QStringView typed)
{
    const QString trimmed = trimBlanks(typed);
    const TodayValue today = currentDay();
    // Every rejection gives the same eight blanks with a beep.
    const DateEntry invalid{QString(8, u' '), true};
    // Only a capital D means today.
    if (trimmed == u"D")
        return {today.dateText, false};
    // Three characters name no date form; they stay for the user to finish,
    // and a save refuses a date that short.
    if (trimmed.size() == 3)
        return {trimmed, true};
    // A date typed in full is kept as typed, with a beep, when it names one.
    if (trimmed.size() == 8)
        return isFullDateForm(trimmed) && isValidDateText(trimmed) ? DateEntry{trimmed, true} : invalid;
    // The short forms are digits only: a sign or a letter read as part of a
    // day would make another date than the one typed ("07-5" is not July 5).
    if (!allDigits(trimmed))
        return invalid;
    // Today's text is MM-DD-YY, so its first two characters are the month and its last two the
    // year.
    const QString mm = today.dateText.left(2);
    const QString yy = today.dateText.right(2);
    QString built;
    switch (trimmed.size()) {
    case 1:
        // With today 06-02-08: "5" becomes "06-05-08", "15" "06-15-08", "0715" "07-15-08" and
        // "071509" "07-15-09"; lengths 5 and 7 are rejected, and "0" fails the day check.
        built = mm + u"-0" + trimmed + u'-' + yy;
        break;
    case 2:
        built = mm + u'-' + trimmed + u'-' + yy;
        break;
    case 4:
        built = trimmed.left(2) + u'-' + trimmed.mid(2, 2) + u'-' + yy;
        break;
    case 6:
        built = trimmed.left(2) + u'-' + trimmed.mid(2, 2) + u'-' + trimmed.mid(4, 2);
        break;
    default:
        return invalid;
    }
    return isValidDateText(built) ? DateEntry{built, false} : invalid;
}

qint16 timeTextToMinutes(QStringView text)
{
    // An empty text, "0000" or a text without a leading number gives 0 minutes.
    if (numericValue(text) <= 0)
        return 0;
    QString padded;
    // Pads to HHMM: "9" becomes "0900" (540), "14" "1400" (840), and "930" "0930" (570).
    switch (text.size()) {
    case 1:
        padded = u'0' + text.toString() + u"00";
        break;
    case 2:
        padded = text.toString() + u"00";
        break;
    case 3:
        padded = u'0' + text.toString();
        break;
    default:
        padded = text.toString();
    }
    // leadingDigits stops at a colon, so "9:30" reads as 9 and 30 (570) and "12:30" as 12 and 30
    // (750).
    const int hours = leadingDigits(QStringView(padded).left(2));
    const int minutes = leadingDigits(QStringView(padded).right(2));
    // Hours of 25 or more give a full day of 1440 minutes; "2400" also gives 1440.
    if (hours < 25)
        return static_cast<qint16>(hours * 60 + minutes);
    return 1440;
}

QString minutesToTimeText(int minutes)
{
    // Every row of every sheet shows one: made in one piece.
    const int hours = minutes / 60;
    QString text(5, Qt::Uninitialized);
    text[2] = u':';
    // The fast path needs both fields within 0-99, e.g. 570 becomes "09:30"; anything else goes
    // through twoDigits.
    if (putTwoDigits(hours, text.data()) && putTwoDigits(minutes - hours * 60, text.data() + 3))
        return text;
    return twoDigits(hours) + u':' + twoDigits(minutes - hours * 60);
}

std::optional<MemberClassName> classOf(int code)
{
    static const std::array<MemberClassName, 6> kClasses = {{
        {QStringLiteral("M"), QStringLiteral("MEN"), QStringLiteral("Men")},
        {QStringLiteral("L"), QStringLiteral("LADIES"), QStringLiteral("Ladies")},
        {QStringLiteral("J"), QStringLiteral("JUNIORS"), QStringLiteral("Juniors")},
        {QStringLiteral("S"), QStringLiteral("SENIORS"), QStringLiteral("Seniors")},
        {QStringLiteral("A"), QStringLiteral("CLASS A"), QStringLiteral("A Class")},
        {QStringLiteral("B"), QStringLiteral("CLASS B"), QStringLiteral("B Class")},
    }};
    if (!isMemberClass(code))
        return std::nullopt;
    // Codes 0-5 index the table in order: 0 is Men and 5 is B Class.
    return kClasses[static_cast<size_t>(code)];
}

QString formatCount(qint64 number, int width)
{
    // Zero is blanks only; any other number, negative included, is padded on the left with blanks.
    if (number == 0)
        return QString(width, u' ');
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char(' '));
}

FilteredKey filterKey(QChar key, KeyMode mode)
{
    const bool digit = isAsciiDigit(key);
    const char16_t k = key.unicode();
    bool accepted = true;
    switch (mode) {
    case KeyMode::Digits:
        // Digits mode accepts Tab but not '.' or '-', and Decimal mode the reverse; Capitals mode
        // lets every key through.
        accepted = digit || k == '\b' || k == '\t' || k == '\r';
        break;
    case KeyMode::Decimal:
        accepted = digit || k == '\b' || k == '.' || k == '-' || k == '\r';
        break;
    case KeyMode::NoDigits:
        accepted = !digit;
        break;
    case KeyMode::Capitals:
        break;
    }
    if (!accepted)
        return {std::nullopt, true};
    if (k == '\r')
        return {QChar(u'\t'), false};
    // NoDigits mode also turns letters into capitals.
    if ((mode == KeyMode::Capitals || mode == KeyMode::NoDigits) && key.isLetter())
        return {key.toUpper(), false};
    return {key, false};
}
