#pragma once

#include "data/fileerror.h"
#include "data/records.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class FileSet;

// The tee sheet of one course and day, as the reservation screen shows it and
// the printed day sheet prints it. The build is the one place that decides
// which rows exist and what they hold; screens only draw the rows.

// Whose sheet it is: the entry mode and the member whose view is shown (in
// operator entry the member or guest entry chosen on the screen).
struct SheetView
{
    EntryMode entryMode = EntryMode::Operator;
    qint16 memberCode = 0;
    // Whether the sheet keeps the records of the day's cancelled bookings (the
    // printed day sheet lists them); without them it only counts them.
    bool keepCancelledBookings = true;
};

enum class SheetRowKind {
    Reservation, // an active booking sits at the row's time
    Event,       // open time inside a tournament or league slot: mark "T"
    Restricted,  // open time inside the member class's window: mark "R"
    Open,
};

struct SheetRow
{
    SheetRowKind kind = SheetRowKind::Open;
    qint16 minutes = 0;
    QString time;            // "HH:MM"
    QString mark;            // "T", "R" or empty
    QString players;         // the "No." cell
    QString carts;           // the "Crt." cell
    QString name;            // the "Name" cell
    qint32 recordNumber = 0; // reservation rows: the booking's record number
    TeeTimeRecord booking;   // reservation rows: the booking as read
    int slot = -1;           // event rows: the slot (0..3) of the day's event record
};

struct SheetEntry
{
    qint16 key = 0;
    qint32 recordNumber = 0;
};

// What the booking rules and the carts figure read between builds.
struct SheetState
{
    qint16 slotCount = 0;
    std::vector<SheetEntry> entries; // the day's active bookings, sorted by key
    qint16 activeCount = 0;          // entries listed (at most slotCount)
    qint16 cancellationCount = 0;
    bool memberHasBooking = false;
    qint16 amTwosomes = 0;  // twosomes at or before 12:00
    qint16 pmTwosomes = 0;  // twosomes after 12:00
    qint16 cartsBooked = 0; // over every active booking of the day
    qint16 eventCarts = 0;  // over the used slots of the day's event record
};

struct TeeSheet
{
    int course = 1;
    qint32 day = 0;
    int weekday = -1;       // 0 = Sunday; -1 when the day number names no date
    DayOrder dayOrder;      // the weekday's order: a random-order day is re-timed
    qint16 memberClass = 0; // class whose restriction windows are marked

    SheetState state;
    std::vector<SheetRow> rows;
    qint32 playersTotal = 0;                      // over the reservation rows
    qint32 cartsTotal = 0;                        // over the reservation rows (event carts not included)
    std::optional<RestrictionRecord> event;       // the day's event record, if any
    std::vector<qint32> cancelledRecords;         // the day's cancelled bookings, index order
    std::vector<TeeTimeRecord> cancelledBookings; // their records, in the same order (if the view keeps them)
    quint64 fileGeneration = 0;                   // which booking file the record numbers belong to
    int retimedRecords = 0;                       // bookings whose time a random-order day changed
    bool retimedNotSaved = false;                 // files opened read-only: the new times are not written

    // Steps left out because their arithmetic failed (the rest of the build went on).
    QStringList skippedSteps;
    // A file failure that ended the build; `rows` then holds the rows built before it.
    FileError error;
};

// The grid shows this many data rows before it has to grow.
inline constexpr int kSheetGridRows = 28;
// Error number of a record the index names but the file does not hold.
inline constexpr int kBadRecordNumber = FileError::BadRecordNumber;

// Whether a course's stored start and end make a day of tee times: both within
// the day and the start before the end. A course whose times do not is built
// as one whose times were never set (06:00-17:59), so no booking is ever
// re-timed to a time of no day.
bool hasUsableDay(const CourseSettings& course);
// Whether a stored tee interval is a number of minutes the sheet can step by;
// any other is built as 7.5.
bool isUsableInterval(float interval);

// The time of a course's first row as its sheet is built from its settings:
// the rows stand a whole number of intervals from midnight, so a start that is
// not (07:30 with 8 minutes) gives the row nearest it (07:28). None when the
// settings give no time of day.
std::optional<qint16> firstTeeTime(const CourseSettings& course);

// Builds the sheet of `course` (1 or 2) for day number `day` as seen by `view`.
// On a day whose weekday is flagged "R" the day's bookings are re-timed and
// written back to the course's booking file. A course without a start time
// gets 06:00-17:59 in the in-memory settings.
TeeSheet buildTeeSheet(FileSet& files, int course, qint32 day, const SheetView& view);

// The restriction window of member class `clas` on weekday `px` (0 = Sunday):
// `ow` = start, `ow1` = end (minutes). Outside 0-6 / 0-5 the outputs keep their values.
void classRestrictionAt(const SettingsRecord& settings, int course, int px, int clas, qint16& ow,
                        qint16& ow1);
