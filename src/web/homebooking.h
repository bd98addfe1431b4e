#pragma once

#include "data/fileerror.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class FileSet;

// Member entry from home: what a member may see of a day and what he may
// book, change and cancel, answered by the same build of the sheet and the
// same booking operations the members' terminal uses. Only the member's own
// bookings carry names here; of every other booking the member learns only
// that its time is taken.
namespace HomeBooking {

// The days the member may book now, in order (the calendar's own check of
// each day: lead days, days gone by).
[[nodiscard]] FileError bookableDays(FileSet& files, qint16 memberCode, std::vector<qint32>& days);
bool isBookable(FileSet& files, qint16 memberCode, qint32 day);

struct Row
{
    enum class State { Free, Taken, Yours, Restricted, Event };
    State state = State::Free;
    qint16 minutes = 0;
    QString time;      // "HH:MM"
    QString eventName; // Event rows
    // Today, at or before the current minute: nothing is booked, changed or
    // cancelled there any more.
    bool past = false;
    // The member's own booking only.
    int players = 0;
    int carts = 0;
    QStringList names;               // the whole group, as the sheet shows it
    std::array<QString, 3> partners; // players 2 to 4, in their places
};

struct Sheet
{
    int course = 1;
    qint32 day = 0;
    std::vector<Row> rows;
    bool cartsAllowed = false;
    int cartsLeft = 0; // may be below 0 where the desk booked more than the fleet
    bool twosomesAllowed = true;
    QString memberClass; // the class a restricted row is closed to ("Ladies")
    FileError error;
};
Sheet daySheet(FileSet& files, qint16 memberCode, int course, qint32 day);

// What the booking form of `row` offers: never a choice the rules refuse for
// want of players or carts, and always what the booking holds now.
struct Choices
{
    int fewestPlayers = 2;
    int mostCarts = 0; // 0 also where the course rents none
};
Choices choicesFor(const Sheet& sheet, const Row& row);

// A form as the member filled it in.
struct Form
{
    int course = 1;
    qint32 day = 0;
    qint16 time = 0; // minutes
    int players = 0;
    int carts = 0;
    std::array<QString, 3> names; // players 2 to 4, as typed
    bool nineHole = false;
};

// Why the names of a form cannot be saved as typed: a name the club's files
// cannot hold whole, or a name for a player the group does not have. Empty
// when they can.
QString namesRefusal(const Form& form);
// Whether `minutes` of `day` is gone by now (the clock's today and time).
bool isPast(qint32 day, int minutes);

struct Answer
{
    enum class Outcome {
        Done,
        Refused,  // `message` is the terminal's own text
        NotFound, // no booking of this member at that time, or no such time
        Failed,   // the files failed; `message` says how
    };
    Outcome outcome = Outcome::Done;
    QString message; // also set when done, if what follows a booking failed
};

// Nothing is saved other than the form says: a request the rules would cut
// down (fewer carts, names dropped) is refused with the reason.
Answer book(FileSet& files, qint16 memberCode, const Form& form);
// Changes the member's own booking at the form's course, day and time; the
// group's names become those of the form.
Answer change(FileSet& files, qint16 memberCode, const Form& form);
Answer cancel(FileSet& files, qint16 memberCode, int course, qint32 day, qint16 time);

struct Booking
{
    int course = 1;
    qint32 day = 0;
    Row row;
    bool changeable = false; // on a day the member may still book, at a time not gone by
};
// The member's bookings from today on, over the days he may book.
[[nodiscard]] FileError comingBookings(FileSet& files, qint16 memberCode, std::vector<Booking>& bookings);

} // namespace HomeBooking
