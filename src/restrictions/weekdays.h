#pragma once

#include "data/conventions.h"
#include "data/fileerror.h"
#include "data/records.h"

#include <QString>
#include <array>

class FileSet;

// The standard restrictions of one course: for every weekday and member
// class one period of the day in which that class may not book. The weekday
// grid shows them as texts, one row per weekday (Sunday first) and one
// start/end pair of cells per class.

inline constexpr int kWeekdays = 7;
inline constexpr int kWeekdayCells = 2 * kMemberClasses;

using WeekdayCells = std::array<std::array<QString, kWeekdayCells>, kWeekdays>;

// The cells of a course's table: HH:MM where a time is set (1 or more), empty otherwise.
WeekdayCells weekdayCellsOf(const SettingsRecord& settings, int course);
// The table the cells hold; empty or non-numeric cells give 0 (no time).
WeekdayRestrictions weekdayTableOf(const WeekdayCells& cells);
// Stores the cells as the table of `course` and nothing else: the settings
// are read afresh under their lock, so whatever another workstation changed
// meanwhile (the other course's table included) stays.
[[nodiscard]] FileError saveWeekdayTable(FileSet& files, int course, const WeekdayCells& cells);

// A time box as it reads once left: a text whose value is above 0 becomes
// HH:MM on the 24-hour clock (8 -> 08:00, 1530 -> 15:30, 2530 -> 24:00);
// anything else stays as typed.
QString normaliseTimeBox(QStringView text);

// The pair of cells (index in a weekday row, 0-11) a click on cell `cell` fills:
// the class's start and end, whichever of the two was clicked.
struct CellPair
{
    int start = 0;
    int end = 1;
};
CellPair cellPairOf(int cell);
