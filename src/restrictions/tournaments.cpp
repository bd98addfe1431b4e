/*
 * Converts a date's four event slots between file values and grid rows, and merges the accepted
 * rows into the record as it now stands. Each loaded row keeps its slot's event as its origin, so
 * a save can tell an event still in place from one changed elsewhere. saveTournaments finds,
 * merges and writes under the file's lock.
 */
#include "restrictions/tournaments.h"

#include "data/conventions.h"
#include "data/fileset.h"

#include <algorithm>

namespace {

size_t at(int slot)
{
    return static_cast<size_t>(slot);
}

// A number box as the file takes it: its leading number, 0 for letters and
// for anything below 0 or beyond what the field holds.
qint16 countOf(QStringView text)
{
    const std::optional<qint16> value = numericValue16(text);
    return value && *value > 0 ? *value : qint16(0);
}

// Returns the first slot whose start is 0 or less, or -1 when all slots hold events.
int firstFreeSlot(const RestrictionRecord& record)
{
    for (int slot = 0; slot < kEventSlots; ++slot) {
        if (record.slotStart[at(slot)] <= 0)
            return slot;
    }
    return -1;
}

} // namespace

bool EventSlot::sameAs(const EventSlot& other) const
{
    // Names are compared without their blanks, so blanks alone never make a loaded event look
    // changed.
    return start == other.start && end == other.end && players == other.players && carts == other.carts &&
           series == other.series && trimBlanks(name) == trimBlanks(other.name);
}

EventSlot slotOf(const RestrictionRecord& record, int slot)
{
    const size_t j = at(slot);
    return {record.slotStart[j],   record.slotEnd[j],   record.slotName[j],
            record.slotPlayers[j], record.slotCarts[j], record.slotSeries[j]};
}

void putSlot(RestrictionRecord& record, int slot, const EventSlot& values)
{
    const size_t j = at(slot);
    record.slotStart[j] = values.start;
    record.slotEnd[j] = values.end;
    // A longer name is cut to the 24 characters the file keeps.
    record.slotName[j] = values.name.left(kEventNameLength);
    record.slotPlayers[j] = values.players;
    record.slotCarts[j] = values.carts;
    record.slotSeries[j] = values.series;
}

bool EventRow::isFree() const
{
    return trimBlanks(start).isEmpty();
}

EventRow eventRowOf(const EventSlot& slot)
{
    if (slot.isEmpty())
        return {};
    return {minutesToTimeText(slot.start), minutesToTimeText(slot.end), trimTrailingBlanks(slot.name),
            QString::number(slot.players), QString::number(slot.carts)};
}

EventSlot eventSlotOf(const EventRow& row)
{
    EventSlot slot;
    slot.start = timeTextToMinutes(trimBlanks(row.start));
    slot.end = timeTextToMinutes(trimBlanks(row.end));
    slot.name = row.name.left(kEventNameLength);
    slot.players = countOf(row.players);
    slot.carts = countOf(row.carts);
    return slot;
}

EventGrid eventGridOf(const std::optional<RestrictionRecord>& record)
{
    EventGrid grid;
    if (!record)
        return grid;
    // Empty slots leave their row blank and without an origin, so row j always shows slot j.
    for (int slot = 0; slot < kEventSlots; ++slot) {
        const EventSlot event = slotOf(*record, slot);
        if (event.isEmpty())
            continue;
        grid[at(slot)].cells = eventRowOf(event);
        grid[at(slot)].origin = event;
    }
    return grid;
}

bool applyAcceptedRows(RestrictionRecord& record, const EventGrid& grid,
                       const std::array<qint16, kEventSlots>& newSeries)
{
    // The work is done on a copy, so a false return leaves `record` untouched.
    RestrictionRecord changed = record;
    std::array<bool, kEventSlots> added{};
    // Changes of loaded events first: an event emptied here frees its slot
    // for the events added here.
    for (int row = 0; row < kEventSlots; ++row) {
        const EventGridRow& line = grid[at(row)];
        if (!line.accepted || !line.origin)
            continue;
        EventSlot values = eventSlotOf(line.cells);
        // The slot still holds the row's origin. An emptied row writes start 0 here, which frees
        // the slot for the placing pass below.
        if (slotOf(changed, row).sameAs(*line.origin)) {
            // An edited event stays in its league series.
            values.series = line.origin->series;
            putSlot(changed, row, values);
        } else if (!values.isEmpty()) {
            // The event was changed elsewhere, so the typed values become a new event instead of
            // overwriting it.
            added[at(row)] = true;
        }
    }
    for (int row = 0; row < kEventSlots; ++row) {
        const EventGridRow& line = grid[at(row)];
        if (line.accepted && !line.origin && !line.cells.isFree())
            added[at(row)] = true;
    }
    for (int row = 0; row < kEventSlots; ++row) {
        if (!added[at(row)])
            continue;
        EventSlot values = eventSlotOf(grid[at(row)].cells);
        if (values.isEmpty())
            continue; // a start that reads as no time ("0") takes no slot
        values.series = newSeries[at(row)];
        // The event takes its own slot when that is free, else the first free one; slots filled
        // earlier in this pass count as taken. For example, if row 2 was loaded empty and slot 2
        // was taken meanwhile, with slots 0 and 1 full and slot 3 free, the event goes into slot
        // 3.
        const int slot = changed.slotStart[at(row)] <= 0 ? row : firstFreeSlot(changed);
        if (slot < 0)
            return false;
        putSlot(changed, slot, values);
    }
    record = changed;
    return true;
}

EventsSaveResult saveTournaments(FileSet& files, int course, qint32 day, const EventGrid& grid)
{
    EventsSaveResult result;
    // The lock is held while the record is read, merged and written, so no other workstation
    // writes the file in between.
    RecordFile::Lock lock(files.restrictionFile(course));
    if ((result.error = lock.error()))
        return result;
    std::optional<FileSet::RestrictionOfDay> found;
    if ((result.error = files.findRestrictionOfDay(course, day, found)))
        return result;
    RestrictionRecord record = found ? found->record : RestrictionRecord{};
    // No series numbers are passed, so every event added from this tab belongs to no series.
    if (!applyAcceptedRows(record, grid)) {
        result.full = true;
        return result;
    }
    // A date with no record yet gets a fresh record carrying this day number.
    record.day = day;
    result.error = files.writeRestrictionOfDay(course, found, record);
    return result;
}
