#pragma once

#include "data/fileerror.h"

#include <QtGlobal>

class FileSet;
struct SheetState;

// Carts of a course: the figure still free on a day, and carts put into
// service for today.

// cartsAvailable + carts added today - carts booked - carts of the day's events.
// Carts added count only on today's sheet; the figure may go below zero.
[[nodiscard]] FileError cartsFigure(FileSet& files, int course, qint32 sheetDay, const SheetState& state,
                                    int& figure);

// The same figure as the files hold it now, for a check made under the booking
// file's lock: `bookedCarts` are the carts of the day's active bookings that
// count, the day's events are read from the course's event file.
[[nodiscard]] FileError cartsFreeOnFile(FileSet& files, int course, qint32 sheetDay, int bookedCarts,
                                        int& figure);

// Members may take at most this many carts with a tee time.
constexpr int kMemberCartLimit = 2;
// No group of four needs more carts than this; the data check calls more a fault.
constexpr int kMostCartsPerBooking = 4;

struct [[nodiscard]] AddCartResult
{
    bool added = false; // false: the sheet is not today's ("Not Current Date"), or the write failed
    qint16 addedToday = 0;
    FileError error;
};
// Puts one more cart of the course into service for today. A count kept for an
// earlier day starts again from zero.
AddCartResult addCart(FileSet& files, int course, qint32 sheetDay);
