#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <optional>

// How dates, times, member classes and counts are written in the files and on
// the screens. Every other part of the program converts through these.

// Trim leading and trailing blanks. Zero bytes count as blanks too: they are
// what a field never written holds.
QString trimBlanks(QStringView text);
QString trimTrailingBlanks(QStringView text);

// A stored text counts as empty when its trimmed value sorts below "1"; blanks
// and zero bytes both qualify. The access code uses "0" as the bound.
bool isEmptyText(QStringView text);
bool isCodeSet(QStringView accessCode);

// The leading number of a text, as the screens read numeric boxes: optional
// blanks and sign, then digits; anything else ends the number. Saturates at the
// int32 range.
qint32 numericValue(QStringView text);
// The same, but reports whether the value fits in an int16.
std::optional<qint16> numericValue16(QStringView text);

// Day numbers: year * 420 + month * 32 + day.
qint32 makeDayNumber(int year, int month, int day);
qint32 dateTextToDayNumber(QStringView text);
QString dayNumberToDateText(qint32 dayNumber);
int yearOf(qint32 dayNumber);
int monthOf(qint32 dayNumber);
int dayOf(qint32 dayNumber);
// The calendar date of a day number, or an invalid date when it names none.
QDate dayNumberToDate(qint32 dayNumber);
// 0 = Sunday .. 6 = Saturday; -1 when the day number names no real date.
int weekdayOf(qint32 dayNumber);
// Counting days. Day numbers are for storing and ordering only: they jump at
// every month end (31 January and 1 February are 2 apart, 31 December and
// 1 January 38), so "N days later" and "how many days apart" are counted on
// the calendar. A day past its month's end (31 February, which a typed date
// may hold) counts as the month's last day, a day 0 as its first.
// The day number `days` calendar days after `dayNumber` (before it when
// negative); a day number of no month (0 = no date) is given back as it is.
qint32 addCalendarDays(qint32 dayNumber, int days);
// Calendar days from `from` to `to`, negative when `to` is earlier; none when
// either names no month.
std::optional<int> calendarDaysBetween(qint32 from, qint32 to);
// "dddd, mmm dd, yyyy", e.g. "Monday, Jun 02, 2008".
QString longDateText(qint32 dayNumber);
// "Sunday" .. "Saturday" for 0 to 6, "January" .. "December" for 1 to 12;
// empty for any other number.
QString weekdayName(int weekday);
QString monthName(int month);

struct TodayValue
{
    QString dateText;
    qint32 dayNumber;
};
TodayValue currentDay();

struct DateEntry
{
    QString text; // the normalised date text, the trimmed input, or eight blanks
    bool beep = false;
};
// A typed date as the date boxes take it: "D" today; digits d, dd, mmdd or
// mmddyy filled up from today; a full MM-DD-YY kept as typed (with a beep);
// three characters left as typed (with a beep). Anything else, or a month or
// day out of range, gives eight blanks and a beep.
DateEntry normaliseDateEntry(QStringView typed);

inline constexpr int kMinutesPerDay = 24 * 60;
qint16 timeTextToMinutes(QStringView text);
QString minutesToTimeText(int minutes);

struct MemberClassName
{
    QString letter;
    QString listName;   // "MEN", "LADIES", ...
    QString screenName; // "Men", "Ladies", ...
};
std::optional<MemberClassName> classOf(int code);
// Member classes are numbered 0 to kMemberClasses - 1.
inline constexpr int kMemberClasses = 6;
inline bool isMemberClass(int code)
{
    return code >= 0 && code < kMemberClasses;
}

// Right-aligned decimal text of exactly `width` characters; zero is all blanks.
// A number too wide for the column is written in full (wider than asked).
QString formatCount(qint64 number, int width);

// Key filter of the entry boxes. Keys are given as the character typed; Enter
// is '\r', Tab '\t', Backspace '\b'.
struct FilteredKey
{
    std::optional<QChar> key; // the key to insert; none = swallowed
    bool beep = false;
};
// The modes: capitals for names (letters become capitals), digits only,
// numbers with a point or a sign, and anything but digits.
enum class KeyMode { Capitals = 0, Digits = 1, Decimal = 2, NoDigits = 3 };
FilteredKey filterKey(QChar key, KeyMode mode);
