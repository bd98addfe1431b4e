#pragma once

#include "data/fileerror.h"
#include "data/saveanswer.h"
#include "restrictions/tournaments.h"

#include <QString>
#include <optional>
#include <vector>

class FileSet;

// League play: one event booked on a start date and repeated on the same
// weekday of the following weeks. The rounds of one league share a series
// number, so that all later rounds can be changed at once from the start date.

// Series numbers run from 1 to 31001 and then start again at 1.
inline constexpr qint16 kLastSeriesNumber = 31001;

// The series numbers the slots of a course's restricted-time file hold.
struct SeriesInUse
{
    std::vector<bool> taken = std::vector<bool>(kLastSeriesNumber + 1, false); // by number
    int highest = 0;
    void add(qint16 number);
};

// The series number a new league takes, and the counter to store. The
// counter is each workstation's own, so the number is one more than the
// larger of the counter and the highest number the course's file holds;
// past the last number it is the lowest number no slot holds. Number 0 when
// every number is in use.
struct SeriesDraw
{
    qint16 number = 0;
    qint16 counter = 0;
};
SeriesDraw nextSeriesNumber(qint16 counter, const SeriesInUse& inUse);
// Draws a new series number for `course` from what its restricted-time file
// holds, under that file's lock, which the caller holds until the new
// series' first round is written (so no other workstation draws the same
// number meanwhile). The course's counter in the settings moves on at once.
[[nodiscard]] FileError drawSeriesNumber(FileSet& files, int course, qint16& number);

// Whether an entry running from `start` to `end` collides with an event slot:
// when either end of the entry lies within the slot, both ends of the slot
// included. An entry that encloses the slot does not collide; an entry that
// starts where the slot ends does.
bool timesConflict(qint16 start, qint16 end, qint16 slotStart, qint16 slotEnd);

// The day number of the calendar date 7 days after `day` (across month and
// year ends). A day the calendar does not have (02-31) counts on from the
// end of its month, as 03-02 or 03-03. 0 when `day` names no month.
qint32 weekAfter(qint32 day);

// The number of weeks after the start date that a rounds box asks for: its
// value minus 1, rounded to the nearest whole number; none when the value is
// below 2 ("Number of Rounds Missing").
std::optional<int> laterWeeksOf(QStringView roundsText);

// Puts a league round into a later week's record. `fresh` is whether the
// week had no record yet.
enum class WeekPosting { Written, Conflict, Full };
struct LeagueEntry
{
    EventSlot event;        // start, end, name, players, carts and its series number
    bool newSeries = false; // a series started by this save; otherwise an edit of `event.series`
};
WeekPosting postRound(RestrictionRecord& week, const std::optional<LeagueEntry>& entry);

// The posting of a league: the start date, the grid as accepted, and how many
// later weeks take the entry.
struct LeagueSave
{
    qint32 startDay = 0;
    EventGrid grid;
    int newEntryRow = 0; // 1-4: the row of the entry added by Accept since the grid was loaded; 0 none
    int selectedRow = 0; // 1-4: the row last clicked; 0 none
    int laterWeeks = 0;
};

// The Seasonal tab's form as the user left it: the date and rounds boxes as
// typed, with the grid and its rows.
struct LeagueForm
{
    QString dateText;
    QString roundsText;
    EventGrid grid;
    int newEntryRow = 0;
    int selectedRow = 0;
};

// The boxes a refusal sends the user back to.
enum class LeagueBox { Rounds, Date };

struct LeagueEffects
{
    enum class Stop {
        None,
        StartDateFull, // the start date has no free slot left for the new entry: nothing written
        Conflict,      // a later week's times collide with the entry
        Full,          // a later week has four events already
    };
    Stop stop = Stop::None;
    qint32 stopDay = 0;            // the date the save stopped at
    qint16 series = 0;             // the number of the series this save started; 0 none
    bool startDateWritten = false; // the start date's record took the grid's rows
    int weeksWritten = 0;          // later weeks written

    // A stop is said as an error box whose title is the date it stopped at.
    QString stopMessage() const;
    QString stopTitle() const;
};
using LeagueSaveAnswer = SaveAnswer<LeagueBox, LeagueEffects>;

// The Seasonal save, all of it under the restricted-time file's lock: the
// start date's record takes the accepted rows (and the season mark), then
// each later week is posted. A new entry with a start time starts a new
// series and is posted as "new"; otherwise the selected row's event is posted
// as an edit of its series. The save stops at the first week that refuses
// the entry, and at the first file failure; what was written before stays.
LeagueSaveAnswer postLeague(FileSet& files, int course, const LeagueSave& save);

// Reads the form (rounds first, then the date) and posts the league; a box
// that cannot be read refuses the save and nothing is written.
LeagueSaveAnswer saveLeague(FileSet& files, int course, const LeagueForm& form);
