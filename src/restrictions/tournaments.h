#pragma once

#include "data/fileerror.h"
#include "data/records.h"

#include <QString>
#include <array>
#include <optional>

class FileSet;

// The event slots of a date's record as the Tournaments and Seasonal tabs show
// them: a grid of four rows, row j showing slot j, edited through Accept.
//
// Several workstations may book events on one date at the same time. A save
// therefore never writes the grid back as a whole: it takes the date's record
// afresh under the file's lock and applies to it only the rows the user
// accepted, each against the event the row was loaded with. An event another
// workstation added meanwhile stays, and an event added here goes into a free
// slot when the one it was typed into has been taken.

inline constexpr int kEventSlots = RestrictionRecord::kSlots;
inline constexpr int kEventNameLength = 24;

// One slot's values.
struct EventSlot
{
    qint16 start = 0; // minutes after midnight; 0 or less: the slot is empty
    qint16 end = 0;
    QString name;
    qint16 players = 0;
    qint16 carts = 0;
    qint16 series = 0; // league series number; 0 = none

    bool isEmpty() const { return start <= 0; }
    // The same event: times, numbers, series and the name without its blanks.
    bool sameAs(const EventSlot& other) const;
};

EventSlot slotOf(const RestrictionRecord& record, int slot);
void putSlot(RestrictionRecord& record, int slot, const EventSlot& values);

// A grid row's cells as shown: start, end, name, players, carts.
struct EventRow
{
    QString start;
    QString end;
    QString name;
    QString players;
    QString carts;

    // A row counts as free while its start cell holds nothing but blanks.
    bool isFree() const;
    bool operator==(const EventRow&) const = default;
};

// What a slot shows: times as HH:MM, the name as stored (without trailing
// blanks), players and carts as plain numbers. An empty slot shows an empty row.
EventRow eventRowOf(const EventSlot& slot);
// A row's values for the file: times through timeTextToMinutes, the name cut
// to 24 characters, players and carts by their leading number (letters give 0,
// and so does a number below 0). The series is left 0.
EventSlot eventSlotOf(const EventRow& row);

struct EventGridRow
{
    EventRow cells;
    std::optional<EventSlot> origin; // the event the row showed when the date was entered
    bool accepted = false;           // changed by Accept since then
};
using EventGrid = std::array<EventGridRow, kEventSlots>;

// The grid of a date: the record's events in their rows, nothing accepted.
EventGrid eventGridOf(const std::optional<RestrictionRecord>& record);

// Applies the accepted rows of `grid` to `record`, which holds the date's
// events as they stand now:
// - a row loaded with an event replaces that event, or empties its slot,
//   as long as the slot still holds it; if another workstation changed or
//   removed the event meanwhile, a filled row is added as a new event and an
//   emptied row changes nothing;
// - a filled row loaded empty is a new event: into its own slot when that is
//   free, else into the first free slot. `newSeries` of a row (when given) is
//   the series number it starts; other new events belong to no series.
// Rows not accepted leave their slots as they stand. Returns false, with the
// record unchanged, when a new event finds no free slot.
bool applyAcceptedRows(RestrictionRecord& record, const EventGrid& grid,
                       const std::array<qint16, kEventSlots>& newSeries = {});

struct EventsSaveResult
{
    bool full = false; // a new event found no free slot; nothing was written
    FileError error;
};

// Saves the Tournaments grid for day number `day` of `course`: under the
// restricted-time file's lock the date's record is found afresh, the accepted
// rows are applied and the record is written in place, or appended when the
// date has none yet. The season mark and the series of the kept slots stay.
EventsSaveResult saveTournaments(FileSet& files, int course, qint32 day, const EventGrid& grid);
