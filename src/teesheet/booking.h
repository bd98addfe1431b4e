#pragma once

#include <QString>

#include <array>

class FileSet;
struct SettingsRecord;

// Saving, changing and cancelling a reservation under the club's rules. The
// screen reads its boxes into a BookingRequest and shows what the answer says;
// every rule lives here.
struct BookingRequest
{
    int course = 1;
    qint32 day = 0;   // the sheet day
    QString entryMode; // "M" member entry, "C" operator entry

    // The selected row of the course's sheet.
    bool rowSelected = false;
    QString rowMark;    // its "X" cell: "T", "R" or empty
    QString rowPlayers; // its "No." cell

    // The entry boxes.
    QString time;                     // "Tee Time"
    QString players;                  // "# Players "
    QString carts;                    // carts wanted
    std::array<QString, 3> lastNames; // last names of players 2 to 4
    std::array<QString, 6> guest;     // guest names 1, 2, card 1, names 3, 4, card 2
    bool nineHole = false;
    QString memberBox; // operator entry: the member/guest box as typed

    qint32 editRecord = 0; // the reservation being changed; 0 = a new one
    qint16 memberCode = 0; // the current member (may be the guest entry)

    // From the course's sheet as last built.
    bool memberHasBooking = false;
    qint16 amTwosomes = 0;
    qint16 pmTwosomes = 0;
};

struct BookingAnswer
{
    enum class Shown { Nothing, Beep, Note, Warning };
    enum class Focus { None, Players, FirstGuestName };

    bool written = false;
    Shown shown = Shown::Nothing;
    QString message;
    bool beep = false;        // a beep goes with the message
    bool hideNote = false;    // the pop-up note is to be hidden
    bool rowToHeader = false; // the header row becomes current (a refused restricted row)
    Focus focus = Focus::None;
    bool clearPlayers = false;
    bool rebuild = false;     // the course's sheet is to be built again
    qint32 recordNumber = 0;  // the reservation written
};

// Save of one course ("saventry" for course 1 and 2 alike).
BookingAnswer saventry(FileSet& files, const BookingRequest& request);
// Delete: cancels the selected reservation.
BookingAnswer CancelReservation(FileSet& files, const BookingRequest& request);

// The month statistics of a course: `players` and `carts` are added (negative
// amounts subtract) for the month of `day`.
void CountInStatistics(SettingsRecord& settings, int course, qint32 day, int memberClass, int players, int carts,
                       bool nineHole, int cancelledPlayers);
