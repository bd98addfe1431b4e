#include "teesheet/carts.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "teesheet/sheet.h"

FileError cartsFigure(FileSet& files, int course, qint32 sheetDay, const SheetState& state, int& figure)
{
    int added = 0;
    const qint32 today = currentDay().dayNumber;
    if (sheetDay == today) {
        CartRecord carts;
        if (const FileError error = files.readCarts(carts))
            return error;
        if (carts.addedCartsDay(course) == today)
            added = carts.addedCarts(course);
    }
    figure = files.settings().course(course).cartsAvailable + added - state.cartsBooked - state.eventCarts;
    return {};
}

AddCartResult addCart(FileSet& files, int course, qint32 sheetDay)
{
    AddCartResult result;
    const qint32 today = currentDay().dayNumber;
    if (today < sheetDay)
        return result;
    // Read, count and write as one step, so two desks adding at once both count.
    RecordFile::Lock lock(files.cartFile());
    if ((result.error = lock.error()))
        return result;
    CartRecord carts;
    if ((result.error = files.readCarts(carts)))
        return result;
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
