#include "teesheet/carts.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "teesheet/sheet.h"

int cartsFigure(const FileSet& files, int course, qint32 sheetDay, const SheetState& state)
{
    int added = 0;
    const qint32 today = currentDay().dayNumber;
    if (sheetDay == today) {
        const CartRecord carts = files.readCarts();
        if (carts.addedCartsDay(course) == today)
            added = carts.addedCarts(course);
    }
    return files.settings().course(course).cartsAvailable + added - state.cartsBooked - state.eventCarts;
}

AddCartResult addCart(FileSet& files, int course, qint32 sheetDay)
{
    const qint32 today = currentDay().dayNumber;
    if (today < sheetDay)
        return {};
    // Read, count and write as one step, so two desks adding at once both count.
    RecordFile::Lock lock(files.cartFile());
    CartRecord carts = files.readCarts();
    if (carts.addedCartsDay(course) < today) {
        carts.addedCartsDay(course) = today;
        carts.addedCarts(course) = 0;
        files.writeCarts(carts);
    }
    carts.addedCarts(course) = static_cast<qint16>(carts.addedCarts(course) + 1);
    files.writeCarts(carts);
    return {true, carts.addedCarts(course)};
}
