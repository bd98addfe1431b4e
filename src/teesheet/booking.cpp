#include "teesheet/booking.h"

#include "data/conventions.h"
#include "data/fileset.h"

#include <optional>

namespace {

using Shown = BookingAnswer::Shown;

constexpr int kNoon = 720;

BookingAnswer refuse(Shown shown, const QString& message = QString(), int beeps = 0)
{
    BookingAnswer a;
    a.shown = shown;
    a.message = message;
    a.beeps = beeps;
    return a;
}

BookingAnswer beep()
{
    return refuse(Shown::Nothing, QString(), 1);
}

BookingAnswer note(const QString& message, int beeps = 0)
{
    return refuse(Shown::Note, message, beeps);
}

// Members cannot book or cancel on a row held by an event or closed to their class.
std::optional<BookingAnswer> restrictedRowRefusal(const BookingRequest& r)
{
    if (r.rowMark == RowMark::None)
        return std::nullopt;
    BookingAnswer a = note(QStringLiteral("Restricted Time"));
    a.rowToHeader = true;
    return a;
}

bool isMorning(int time)
{
    return time <= kNoon;
}

// The open-twosome limits of a course, morning (to 12:00) and afternoon. The
// comparisons are equalities: counts above a limit, possible through operator
// entries, do not block.
std::optional<QString> twosomeRefusal(const CourseSettings& course, int am, int pm, int time)
{
    if (am == course.twosomesAm && pm == course.twosomesPm)
        return QStringLiteral("No available times for twosomes. Team up with existing twosome");
    if (isMorning(time) && am == course.twosomesAm && pm < course.twosomesPm)
        return QStringLiteral("PM times available for twosomes or team up with existing twosome");
    if (!isMorning(time) && pm == course.twosomesPm && am < course.twosomesAm)
        return QStringLiteral("AM times available for twosomes or team up with existing twosome");
    return std::nullopt;
}

void takeGuestNames(TeeTimeRecord& b, const BookingRequest& r)
{
    b.name1 = r.guest[0];
    b.name2 = r.guest[1];
    b.card1 = r.guest[2];
    b.name3 = r.guest[3];
    b.name4 = r.guest[4];
    b.card2 = r.guest[5];
}

void takeMemberNames(TeeTimeRecord& b, const MemberRecord& member, const BookingRequest& r)
{
    b.name1 = trimBlanks(member.lastName);
    b.firstName = trimBlanks(member.firstName);
    b.name2 = r.lastNames[0];
    b.name3 = r.lastNames[1];
    b.name4 = r.lastNames[2];
}

BookingAnswer memberGone(qint16 code)
{
    return refuse(Shown::Warning,
                  QStringLiteral("Member %1 is no longer in the member file. Choose the member again.").arg(code), 1);
}

// Adds `delta` to a member's count of bookings made, on a fresh read under the
// member file's lock: another desk may be counting for the same member.
FileError countReservation(FileSet& files, qint16 code, int delta)
{
    if (code == files.settings().guestNumber)
        return {};
    const auto found = files.findMemberByCode(code);
    if (!found)
        return {};
    MemberRecord member = files.readMember(found->recordNumber);
    member.reservationsMade = static_cast<qint16>(member.reservationsMade + delta);
    return files.writeMember(found->recordNumber, member);
}

// The active bookings of the sheet day as the file holds them now, with what
// other workstations booked since the sheet was built.
struct DayOnFile
{
    std::optional<TeeTimeRecord> selected; // the booking being changed, still active on this day
    bool timeTaken = false;                // another active booking holds the time asked for
    bool memberBooked = false;             // the member holds another booking this day
    int amTwosomes = 0;                    // twosomes other than the one being changed
    int pmTwosomes = 0;
};

FileError readDay(const FileSet& files, const BookingRequest& r, int time, DayOnFile& day)
{
    for (const qint32 n : files.bookingsOfDay(r.course, r.day)) {
        const TeeTimeRecord b = files.readBooking(r.course, n);
        if (b.isCancelled() || b.day != r.day)
            continue;
        if (n == r.editRecord) {
            day.selected = b;
            continue;
        }
        day.timeTaken = day.timeTaken || b.teeTime == time;
        day.memberBooked = day.memberBooked || b.memberCode == r.memberCode;
        if (b.players == 2)
            ++(isMorning(b.teeTime) ? day.amTwosomes : day.pmTwosomes);
    }
    return {};
}

struct Counted
{
    int players = 0;
    int carts = 0;
    int memberClass = 0;
};

// The filling step of a change. Returns a refusal when the change must not be written.
std::optional<BookingAnswer> fillChange(TeeTimeRecord& b, const BookingRequest& r, const MemberRecord& current,
                                        const CourseSettings& course, bool guestEntry)
{
    const int old = b.players;
    const int p = r.players;
    const bool ownBooking = b.memberCode == r.memberCode;
    const auto refuseReplace = [] {
        return refuse(Shown::Warning, QStringLiteral("Cannot replace other member's tee-time!"), 1);
    };
    if (r.memberEntry && !ownBooking) {
        // At the members' terminal the guest entry manages guest bookings only,
        // and a member joins another member's group only at its own time.
        if (guestEntry || b.teeTime != *r.time)
            return refuseReplace();
    }
    if (guestEntry) {
        // Fewer players keep the names and cards they had.
        if (p >= old)
            takeGuestNames(b, r);
        return std::nullopt;
    }
    if (old == 2 && p == 4) {
        // A twosome joins a twosome.
        b.name3 = trimBlanks(current.lastName);
        b.name4 = r.lastNames[2];
        return std::nullopt;
    }
    if (old == 3 && p == 4) {
        // A single joins a threesome.
        if (r.memberEntry && course.allowSingleWithThree.isNo())
            return note(QStringLiteral("Grouping single with 3-some not allowed!"), 1);
        b.name4 = trimBlanks(current.lastName);
        return std::nullopt;
    }
    if (r.memberEntry) {
        if (!ownBooking)
            return refuseReplace();
        return std::nullopt; // the member's own reservation keeps its names
    }
    if (p < old)
        takeMemberNames(b, current, r);
    return std::nullopt;
}

} // namespace

void countInStatistics(SettingsRecord& settings, int course, qint32 day, int memberClass, int players, int carts,
                       bool nineHole, int cancelledPlayers)
{
    const int month = monthOf(day);
    if (month < 1 || month > 12)
        return;
    const auto m = static_cast<size_t>(month - 1);
    CourseStatistics& s = settings.statistics(course);
    if (isMemberClass(memberClass))
        s.classRounds[static_cast<size_t>(memberClass)][m] += players;
    s.cartsBooked[m] += carts;
    if (nineHole) {
        s.nineHoleRounds[m] += players;
        s.nineHoleCarts[m] += carts;
    }
    s.cancelledRounds[m] += cancelledPlayers;
}

namespace {

// Save steps 1 to 6: what the boxes and the sheet as built can refuse.
std::optional<BookingAnswer> entryRefusal(const FileSet& files, const BookingRequest& r)
{
    const SettingsRecord& settings = files.settings();
    if (!r.time)
        return beep();
    if (!r.memberEntry && r.memberBoxCode < 1)
        return beep();
    if (r.memberEntry) {
        if (auto refusal = restrictedRowRefusal(r))
            return refusal;
    }
    if (r.players > 4 || r.players <= 0) {
        BookingAnswer a = beep();
        a.clearPlayers = true;
        a.focus = BookingAnswer::Focus::Players;
        return a;
    }
    const bool guestEntry = r.memberCode == settings.guestNumber;
    if (guestEntry && r.guest[0].isEmpty()) {
        BookingAnswer a = refuse(Shown::Warning, QStringLiteral("Enter a Name"));
        a.focus = BookingAnswer::Focus::FirstGuestName;
        return a;
    }
    if (r.memberEntry && !guestEntry) {
        if (r.editRecord == 0 && r.memberHasBooking)
            return note(QStringLiteral("Sorry, one Tee-Time Per Day!"));
        if (settings.course(r.course).allowTwosomes.isNo() && r.players == 2)
            return note(QStringLiteral("Sorry, no twosomes allowed"));
        if (r.players == 1)
            return note(QStringLiteral("Must team up with existing threesome"));
    }
    return std::nullopt;
}

BookingAnswer timeReserved()
{
    BookingAnswer a = refuse(Shown::Warning, QStringLiteral("Time Reserved!"));
    a.rebuild = true;
    return a;
}

TeeTimeRecord newReservation(const BookingRequest& r, const MemberRecord& member, bool guestEntry)
{
    TeeTimeRecord b;
    if (guestEntry)
        takeGuestNames(b, r);
    else
        takeMemberNames(b, member, r);
    b.players = static_cast<qint16>(r.players);
    b.carts = static_cast<qint16>(r.carts);
    b.memberClass = member.memberClass;
    b.memberCode = r.memberCode;
    b.day = r.day;
    b.teeTime = *r.time;
    return b;
}

} // namespace

namespace {

// What a save knows once the boxes passed: who books, under which rules.
struct SaveContext
{
    const BookingRequest& request;
    const CourseSettings& course;
    const MemberRecord& member; // the current member (or the guest entry)
    bool guestEntry = false;
    bool memberRules = false; // member entry, and not the guest entry
};

BookingAnswer writtenAnswer(const BookingRequest& r, qint32 recordNumber)
{
    BookingAnswer a;
    a.written = true;
    a.rebuild = true;
    a.hideNote = r.memberEntry;
    a.recordNumber = recordNumber;
    return a;
}

// Save step 8: a new reservation, checked against the day on file.
BookingAnswer appendNew(FileSet& files, const SaveContext& c, const DayOnFile& day, Counted& counted)
{
    const BookingRequest& r = c.request;
    if (c.memberRules && day.memberBooked)
        return note(QStringLiteral("Sorry, one Tee-Time Per Day!"));
    if (c.memberRules && r.players == 2) {
        if (const auto refusal = twosomeRefusal(c.course, day.amTwosomes, day.pmTwosomes, *r.time))
            return note(*refusal);
    }
    if (day.timeTaken)
        return timeReserved();
    FileError error;
    const qint32 number = files.appendBookingLocked(r.course, newReservation(r, c.member, c.guestEntry), &error);
    if (number == 0)
        return refuse(Shown::Warning, error.message());
    counted = {r.players, r.carts, c.member.memberClass};
    return writtenAnswer(r, number);
}

// Save step 9: a change of the selected reservation, which may move it to the
// time the Tee Time box shows.
BookingAnswer rewriteChanged(FileSet& files, const SaveContext& c, const DayOnFile& day, Counted& counted)
{
    const BookingRequest& r = c.request;
    if (!day.selected) {
        BookingAnswer a = refuse(Shown::Warning, QStringLiteral("This tee-time was changed at another workstation. "
                                                                "The sheet shows it as it is now."));
        a.rebuild = true;
        return a;
    }
    TeeTimeRecord b = *day.selected;
    const qint16 time = *r.time;
    // Only a change that makes a new open twosome, or moves one to the other
    // half of the day, meets the limits; a member may still change the carts
    // or names of the twosome he holds.
    const bool addsTwosome = r.players == 2 && (b.players != 2 || isMorning(b.teeTime) != isMorning(time));
    if (c.memberRules && addsTwosome) {
        if (const auto refusal = twosomeRefusal(c.course, day.amTwosomes, day.pmTwosomes, time))
            return note(*refusal);
    }
    if (b.teeTime != time && day.timeTaken)
        return timeReserved();
    // A member joining a group counts under his own class; otherwise the group
    // keeps the class its booking carries.
    const bool join = c.memberRules && b.memberCode != r.memberCode;
    counted = {r.players - b.players, r.carts - b.carts, join ? c.member.memberClass : b.memberClass};
    if (auto refusal = fillChange(b, r, c.member, c.course, c.guestEntry))
        return *refusal;
    b.players = static_cast<qint16>(r.players);
    b.carts = static_cast<qint16>(r.carts);
    b.day = r.day;
    b.teeTime = time;
    b.status.setCancelled(false);
    if (const FileError e = files.rewriteBooking(r.course, r.editRecord, b))
        return refuse(Shown::Warning, e.message());
    return writtenAnswer(r, r.editRecord);
}

} // namespace

BookingAnswer saveReservation(FileSet& files, const BookingRequest& r)
{
    if (auto refusal = entryRefusal(files, r))
        return *refusal;
    const auto current = files.findMemberByCode(r.memberCode);
    if (!current)
        return memberGone(r.memberCode);
    const SettingsRecord& settings = files.settings();
    SaveContext context{r, settings.course(r.course), current->record};
    context.guestEntry = r.memberCode == settings.guestNumber;
    context.memberRules = r.memberEntry && !context.guestEntry;

    Counted counted;
    BookingAnswer answer;
    {
        // Check and write under the booking file's lock, on the day as the file
        // holds it now, so two workstations can never both take one time or
        // both fill one place of a group.
        RecordFile::Lock lock(files.teeFile(r.course));
        files.refreshTeeIndex(r.course);
        DayOnFile day;
        if (const FileError e = readDay(files, r, *r.time, day))
            return refuse(Shown::Warning, e.message());
        answer = r.editRecord == 0 ? appendNew(files, context, day, counted)
                                   : rewriteChanged(files, context, day, counted);
    }
    if (!answer.written)
        return answer;
    if (r.editRecord == 0 && !context.guestEntry)
        countReservation(files, r.memberCode, +1);
    files.updateSettings([&](SettingsRecord& s) {
        countInStatistics(s, r.course, r.day, counted.memberClass, counted.players, counted.carts, r.nineHole, 0);
    });
    return answer;
}

BookingAnswer cancelReservation(FileSet& files, const BookingRequest& r)
{
    const SettingsRecord& settings = files.settings();
    if (!r.rowSelected || r.rowPlayers == 0 || r.editRecord == 0)
        return beep();
    int beeps = 0;
    if (r.memberEntry) {
        if (auto refusal = restrictedRowRefusal(r))
            return *refusal;
        // Members cancel only their own bookings, and the guest entry at the
        // members' terminal only guest bookings. A member hears one beep here
        // and a second one with a refusal.
        const bool guestEntry = r.memberCode == settings.guestNumber;
        beeps = guestEntry ? 0 : 1;
        if (files.readBooking(r.course, r.editRecord).memberCode != r.memberCode) {
            BookingAnswer a = note(QStringLiteral("Cannot cancel other member's tee-time!"), beeps + 1);
            return a;
        }
    }

    TeeTimeRecord b;
    {
        RecordFile::Lock lock(files.teeFile(r.course));
        b = files.readBooking(r.course, r.editRecord);
        if (b.isCancelled() || b.day != r.day) {
            // Cancelled at another workstation meanwhile: nothing left to do.
            BookingAnswer a;
            a.rebuild = true;
            return a;
        }
        b.status.setCancelled(true);
        if (const FileError e = files.rewriteBooking(r.course, r.editRecord, b))
            return refuse(Shown::Warning, e.message());
    }
    // The count of the member who made the booking goes down, whoever cancels it.
    countReservation(files, b.memberCode, -1);
    files.updateSettings([&](SettingsRecord& s) {
        countInStatistics(s, r.course, r.day, b.memberClass, -b.players, -b.carts, false, b.players);
    });
    BookingAnswer a;
    a.written = true;
    a.beeps = beeps;
    a.hideNote = r.memberEntry;
    a.rebuild = true;
    a.recordNumber = r.editRecord;
    return a;
}
