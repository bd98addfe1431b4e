/*
 * Works out how many carts a course has free on a day and records carts put into service today.
 * Both figures are the course's cartsAvailable plus today's added carts, minus booked and event
 * carts. cartsFigure takes the booked and event carts from a sheet's state, while cartsFreeOnFile
 * reads the day's event from file and takes the booked carts from its caller. addCart raises
 * today's added count under the cart file's lock.
 */
#include "teesheet/carts.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "teesheet/sheet.h"

namespace {

// Carts put into service for today; they count on today's sheet only.
FileError addedCartsOn(FileSet& files, int course, qint32 sheetDay, int& added)
{
    // Set before the early return, so any other day adds 0.
    added = 0;
    const qint32 today = currentDay().dayNumber;
    if (sheetDay != today)
        return {};
    CartRecord carts;
    if (const FileError error = files.readCarts(carts))
        return error;
    // A count stored for an earlier day is stale and adds nothing.
    if (carts.addedCartsDay(course) == today)
        added = carts.addedCarts(course);
    return {};
}

} // namespace

FileError cartsFigure(FileSet& files, int course, qint32 sheetDay, const SheetState& state, int& figure)
{
    int added = 0;
    if (const FileError error = addedCartsOn(files, course, sheetDay, added))
        return error;
    // For example, 20 available + 2 added − 15 booked − 3 for the event gives 4; the figure can go
    // below zero.
    figure = files.settings().course(course).cartsAvailable + added - state.cartsBooked - state.eventCarts;
    return {};
}

FileError cartsFreeOnFile(FileSet& files, int course, qint32 sheetDay, int bookedCarts, int& figure)
{
    int added = 0;
    if (const FileError error = addedCartsOn(files, course, sheetDay, added))
        return error;
    std::optional<FileSet::RestrictionOfDay> event;
    if (const FileError error = files.findRestrictionOfDay(course, sheetDay, event))
        return error;
    int eventCarts = 0;
    if (event) {
        // A slot without a start time is empty, whatever else it still holds.
        for (int slot = 0; slot < RestrictionRecord::kSlots; ++slot) {
            if (event->record.slotStart[slot] > 0)
                eventCarts += event->record.slotCarts[slot];
        }
    }
    figure = files.settings().course(course).cartsAvailable + added - bookedCarts - eventCarts;
    return {};
}

AddCartResult addCart(FileSet& files, int course, qint32 sheetDay)
{
    AddCartResult result;
    const qint32 today = currentDay().dayNumber;
    // A future sheet day returns added false with no error.
    if (today < sheetDay)
        return result;
    // Read, count and write as one step, so two desks adding at once both count.
    RecordFile::Lock lock(files.cartFile());
    if ((result.error = lock.error()))
        return result;
    CartRecord carts;
    if ((result.error = files.readCarts(carts)))
        return result;
    // The first add on a new day starts from zero: a stored 5 from yesterday becomes 1.
    if (carts.addedCartsDay(course) < today) {
        carts.addedCartsDay(course) = today;
        carts.addedCarts(course) = 0;
    }
    carts.addedCarts(course) = static_cast<qint16>(carts.addedCarts(course) + 1);
    if ((result.error = files.writeCarts(carts)))
        return result;
    result.added = true;
    result.addedToday = carts.addedCarts(course);
    return result;
}
