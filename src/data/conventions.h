#pragma once

#include <QChar>
#include <QDate>
#include <QString>

#include <optional>

// How dates, times, member classes and counts are written in the files and on
// the screens. Every other part of the program converts through these.

// Trim leading and trailing blanks. Zero bytes count as blanks too: they are
// what a field never written holds.
QString TrimBlanks(QStringView text);
QString TrimTrailingBlanks(QStringView text);

// A stored text counts as empty when its trimmed value sorts below "1"; blanks
// and zero bytes both qualify. The access code uses "0" as the bound.
bool IsEmptyText(QStringView text);
bool IsCodeSet(QStringView accessCode);

// The leading number of a text, as the screens read numeric boxes: optional
// blanks and sign, then digits; anything else ends the number. Saturates at the
// int32 range.
qint32 NumericValue(QStringView text);
// The same, but reports whether the value fits in an int16.
std::optional<qint16> NumericValue16(QStringView text);

// Day numbers: year * 420 + month * 32 + day.
qint32 MakeDayNumber(int year, int month, int day);
qint32 DateTextToDayNumber(QStringView text);
QString DayNumberToDateText(qint32 dayNumber);
int YearOf(qint32 dayNumber);
int MonthOf(qint32 dayNumber);
int DayOf(qint32 dayNumber);
// The calendar date of a day number, or an invalid date when it names none.
QDate DayNumberToDate(qint32 dayNumber);
// 0 = Sunday .. 6 = Saturday; -1 when the day number names no real date.
int WeekdayOf(qint32 dayNumber);
// "dddd, mmm dd, yyyy", e.g. "Monday, Jun 02, 2008".
QString LongDateText(qint32 dayNumber);

struct TodayValue
{
    QString dateText;
    qint32 dayNumber;
};
TodayValue Today();

struct DateEntry
{
    QString text; // the normalised date text, the trimmed input, or eight blanks
    bool beep = false;
};
DateEntry NormaliseDateEntry(QStringView typed);

qint16 TimeTextToMinutes(QStringView text);
QString MinutesToTimeText(int minutes);

struct MemberClassName
{
    QString letter;
    QString listName;   // "MEN", "LADIES", ...
    QString screenName; // "Men", "Ladies", ...
};
std::optional<MemberClassName> ClassOf(int code);

// Right-aligned decimal text of exactly `width` characters; zero is all blanks.
// A number too wide for the column is written in full (wider than asked).
QString FormatCount(qint64 number, int width);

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
FilteredKey FilterKey(QChar key, KeyMode mode);
