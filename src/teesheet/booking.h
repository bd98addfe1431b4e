#pragma once

#include <QString>
#include <array>
#include <optional>

class FileSet;
struct SettingsRecord;

// Saving, changing and cancelling a reservation under the club's rules. The
// screen reads its boxes once into a BookingRequest and shows what the answer
// says; every rule lives here.

// The "X" cell of a sheet row.
enum class RowMark { None, Event, Restricted };

struct BookingRequest
{
    int course = 1;
    qint32 day = 0;           // the sheet day
    bool memberEntry = false; // member entry ("M"); otherwise operator entry

    // The row the command acts on: the selected row for Delete; for Save the
    // row whose time the Tee Time box holds (the grid may have moved it).
    bool rowSelected = false;
    RowMark rowMark = RowMark::None;
    int rowPlayers = 0; // the selected row's "No." cell

    // The entry boxes, as typed.
    std::optional<qint16> time; // minutes; empty when the Tee Time box is
    int players = 0;            // 0 when the box is empty
    // The carts asked for: as typed, also where the box's own check refused
    // and emptied it (so the save refuses them again, never stores the 0).
    int carts = 0;
    bool cartsInUse = false;          // the carts box is on the screen for the course
    std::array<QString, 3> lastNames; // players 2 to 4, trimmed
    bool lastNamesShown = false;      // the boxes of players 2 to 4 are on the screen
    std::array<QString, 6> guest;     // guest names 1, 2, card 1, names 3, 4, card 2, trimmed
    bool nineHole = false;
    qint16 memberBoxCode = 0; // operator entry: the code in the member/guest box, 0 = none

    qint32 editRecord = 0; // the reservation selected for a change; 0 = a new one
    // A member changing his own group on a form that showed its names (from
    // home): players 2 to 4 are saved as `lastNames` holds them, never filled
    // in by the joining rules.
    bool namesAsTyped = false;
    qint16 memberCode = 0; // the current member (may be the guest entry)

    // From the course's sheet as last built.
    bool memberHasBooking = false;
    quint64 sheetFileGeneration = 0; // TeeSheet::fileGeneration; 0 = not known
};

struct BookingAnswer
{
    enum class Shown { Nothing, Note, Warning };
    enum class Focus { None, Players, Carts, FirstGuestName };

    bool written = false;
    Shown shown = Shown::Nothing;
    QString message;
    int beeps = 0;            // beeps that go with the answer
    bool hideNote = false;    // the pop-up note is to be hidden
    bool rowToHeader = false; // the header row becomes current (a refused restricted row)
    Focus focus = Focus::None;
    bool clearPlayers = false;
    bool rebuild = false;       // the course's sheet is to be built again
    bool goneMeanwhile = false; // a cancellation found the booking cancelled or moved elsewhere
    qint32 recordNumber = 0;    // the reservation written
    QString laterFailure;       // written, but what follows a write (counts, statistics) failed
};

// The carts a booking may be given, where the course rents carts: keeping or
// giving back what it holds (`held`, 0 for a new booking) is always allowed;
// more is refused beyond kMemberCartLimit for a member (`memberLimit`: not the
// guest entry), and beyond what the day has left (`cartsLeft`, the figure with
// the held carts counted as booked). None when allowed; otherwise the note
// that says what is.
std::optional<QString> cartsRefusal(int carts, int held, bool memberLimit, int cartsLeft);

// Save of the request's course.
BookingAnswer saveReservation(FileSet& files, const BookingRequest& request);
// Delete: cancels the selected reservation.
BookingAnswer cancelReservation(FileSet& files, const BookingRequest& request);

// The month statistics of a course: `players` and `carts` are added (negative
// amounts subtract) for the month of `day`.
void countInStatistics(SettingsRecord& settings, int course, qint32 day, int memberClass, int players,
                       int carts, bool nineHole, int cancelledPlayers);
