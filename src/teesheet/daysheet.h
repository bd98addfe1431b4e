#pragma once

#include "reports/reportoutput.h"
#include "teesheet/sheet.h"

class FileSet;

// The printed day sheet of one course: the tee sheet build of the grid, its
// rows written as report lines for the starter, with the day's totals and
// cancelled bookings.

// A printed page of the day sheet ends once a line reaches this position.
inline constexpr int kDaySheetPageEnd = 56;

struct DaySheet
{
    TeeSheet sheet;
    Report report;
};

// Builds the sheet of `course` for `day` as `view` sees it and the lines that
// print it. When the build stopped on a file error (`sheet.error`), the report
// is empty: nothing of a sheet that could not be read is printed.
DaySheet buildDaySheet(FileSet& files, int course, qint32 day, const SheetView& view);

// The write-in boxes of an open row: players, carts and four names, under the
// columns where a reservation row prints them.
std::vector<WriteInBox> daySheetWriteInBoxes();
