/*
 * Converts a course's weekday restriction table between stored minute counts and the grid's texts,
 * and writes it back. weekdayCellsOf turns minutes into HH:MM texts and weekdayTableOf parses
 * texts back into minutes. saveWeekdayTable goes through weekdayTableOf and
 * FileSet::updateSettings.
 */
#include "restrictions/weekdays.h"

#include "data/conventions.h"
#include "data/fileset.h"

WeekdayCells weekdayCellsOf(const SettingsRecord& settings, int course)
{
    WeekdayCells cells;
    const WeekdayRestrictions& table = settings.classRestrictions(course);
    for (size_t day = 0; day < cells.size(); ++day) {
        for (size_t cell = 0; cell < cells[day].size(); ++cell) {
            const qint16 minutes = table[day][cell];
            // A value of 0 or below shows as an empty cell.
            cells[day][cell] = minutes >= 1 ? minutesToTimeText(minutes) : QString();
        }
    }
    return cells;
}

WeekdayRestrictions weekdayTableOf(const WeekdayCells& cells)
{
    WeekdayRestrictions table{};
    for (size_t day = 0; day < cells.size(); ++day) {
        for (size_t cell = 0; cell < cells[day].size(); ++cell)
            table[day][cell] = timeTextToMinutes(trimBlanks(cells[day][cell]));
    }
    return table;
}

FileError saveWeekdayTable(FileSet& files, int course, const WeekdayCells& cells)
{
    const WeekdayRestrictions table = weekdayTableOf(cells);
    return files.updateSettings(
        [&](SettingsRecord& settings) { settings.classRestrictions(course == 2 ? 2 : 1) = table; });
}

QString normaliseTimeBox(QStringView text)
{
    // A value of 0 or below leaves the text exactly as typed.
    if (numericValue(text) <= 0)
        return text.toString();
    return minutesToTimeText(timeTextToMinutes(text));
}

CellPair cellPairOf(int cell)
{
    // Rounds down to the even index: cell 7 gives 6 and 7, and cell 6 gives the same pair.
    const int start = cell - cell % 2;
    return {start, start + 1};
}
