#pragma once

#include <QString>
#include <optional>

// Numbers and times as the settings screens read them from their boxes. The
// key filters keep letters out while typing, but a pasted text can hold
// anything; what is not a clean number or time is refused, never half read.

inline constexpr int kLargestEntry = 32767; // the int16 fields of the settings

// A whole number from 0 to 32767 written in digits; an empty box is 0.
std::optional<qint16> wholeNumberEntry(QStringView typed);

// A time typed on the 24-hour clock: "7", "12", "730", "0730", "1530" or
// "15:30"; an empty box is 00:00. Minutes after midnight, at most 24:00.
std::optional<qint16> timeEntryMinutes(QStringView typed);
// The same written back as HH:MM (730 becomes 07:30).
std::optional<QString> normaliseTimeEntry(QStringView typed);

// A decimal number with an optional sign ("7.5", "-1", ".5"); an empty box,
// a lone sign or a lone point is 0.
std::optional<double> decimalEntry(QStringView typed);
