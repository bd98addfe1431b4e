#include "teesheet/booking.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "teesheet/carts.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace {

using Shown = BookingAnswer::Shown;

constexpr int kNoon = 720;

BookingAnswer refuse(Shown shown, const QString& message = QString(), int beeps = 0)
{
    BookingAnswer answer;
    answer.shown = shown;
    answer.message = message;
    answer.beeps = beeps;
    return answer;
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
std::optional<BookingAnswer> restrictedRowRefusal(const BookingRequest& request)
{
    if (request.rowMark == RowMark::None)
        return std::nullopt;
    BookingAnswer answer = note(QStringLiteral("Restricted Time"));
    answer.rowToHeader = true;
    return answer;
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

void takeGuestNames(TeeTimeRecord& booking, const BookingRequest& request)
{
    booking.name1 = request.guest[0];
    booking.name2 = request.guest[1];
    booking.card1 = request.guest[2];
    booking.name3 = request.guest[3];
    booking.name4 = request.guest[4];
    booking.card2 = request.guest[5];
}

void takeMemberNames(TeeTimeRecord& booking, const MemberRecord& member, const BookingRequest& request)
{
    booking.name1 = trimBlanks(member.lastName);
    booking.firstName = trimBlanks(member.firstName);
    booking.name2 = request.lastNames[0];
    booking.name3 = request.lastNames[1];
    booking.name4 = request.lastNames[2];
}

BookingAnswer memberGone(qint16 code)
{
    return refuse(
        Shown::Warning,
        QStringLiteral("Member %1 is no longer in the member file. Choose the member again.").arg(code), 1);
}

BookingAnswer fileFailure(const FileError& error)
{
    return refuse(Shown::Warning, error.message());
}

// The member's count and the month's statistics follow a booking written. A
// failure there cannot take the booking back; the answer says what was not
// counted, so the operator knows.
void countAfterWrite(FileSet& files, BookingAnswer& answer, qint16 memberCode, int reservationDelta,
                     const std::function<void(SettingsRecord&)>& countStatistics)
{
    QStringList failures;
    if (reservationDelta != 0) {
        if (const FileError error = files.countReservation(memberCode, reservationDelta))
            failures << QStringLiteral("the member's reservation count: ") + error.message();
    }
    if (const FileError error = files.updateSettings(countStatistics))
        failures << QStringLiteral("the statistics: ") + error.message();
    if (!failures.isEmpty())
        answer.laterFailure = QStringLiteral("The tee time was saved, but these could not be updated:\n") +
                              failures.join(u'\n');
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
    int otherCarts = 0; // carts of the active bookings other than the one being changed
};

FileError readDay(const FileSet& files, const BookingRequest& request, int time, DayOnFile& day)
{
    FileSet::DayBookings bookings;
    if (const FileError error = files.readBookingsOfDay(request.course, request.day, bookings,
                                                        FileSet::CancelledBookings::MarksOnly))
        return error;
    for (const auto& [n, booking] : bookings.bookings) {
        if (booking.isCancelled() || booking.day != request.day)
            continue;
        if (n == request.editRecord) {
            day.selected = booking;
            continue;
        }
        day.timeTaken = day.timeTaken || booking.teeTime == time;
        day.memberBooked = day.memberBooked || booking.memberCode == request.memberCode;
        day.otherCarts += booking.carts;
        if (booking.players == 2)
            ++(isMorning(booking.teeTime) ? day.amTwosomes : day.pmTwosomes);
    }
    return {};
}

struct Counted
{
    int players = 0;
    int carts = 0;
    int memberClass = 0;
};

// A change at the desk writes the names the boxes show. The joining rules
// of the members' terminal (the joiner's own name goes into the group) would
// put the booker's name over a player the operator typed. The booking stays
// the booker's whoever is chosen under Member/Guest.
void fillDeskChange(TeeTimeRecord& booking, const BookingRequest& request, const MemberRecord& current,
                    bool guestEntry, bool guestBooking)
{
    const bool sameMember = booking.memberCode == request.memberCode;
    if (guestBooking) {
        // The guest frame shows a guest booking's names and cards only while
        // the guest entry is chosen.
        if (guestEntry)
            takeGuestNames(booking, request);
        return;
    }
    if (request.lastNamesShown) {
        booking.name2 = request.lastNames[0];
        booking.name3 = request.lastNames[1];
        booking.name4 = request.lastNames[2];
        return;
    }
    // A club that keeps no names of a group: another member chosen to join
    // a group is named in it; nothing else changes a name no box shows.
    if (sameMember || guestEntry)
        return;
    if (booking.players == 2 && request.players == 4)
        booking.name3 = trimBlanks(current.lastName);
    else if (booking.players == 3 && request.players == 4)
        booking.name4 = trimBlanks(current.lastName);
}

// The filling step of a change. Returns a refusal when the change must not be written.
std::optional<BookingAnswer> fillChange(TeeTimeRecord& booking, const BookingRequest& request,
                                        const MemberRecord& current, const CourseSettings& course,
                                        bool guestEntry, bool guestBooking)
{
    const int old = booking.players;
    const int players = request.players;
    const bool ownBooking = booking.memberCode == request.memberCode;
    if (!request.memberEntry) {
        fillDeskChange(booking, request, current, guestEntry, guestBooking);
        return std::nullopt;
    }
    const auto refuseReplace = [] {
        return refuse(Shown::Warning, QStringLiteral("Cannot replace other member's tee-time!"), 1);
    };
    if (!ownBooking) {
        // At the members' terminal the guest entry manages guest bookings only,
        // and a member joins another member's group only at its own time.
        if (guestEntry || booking.teeTime != *request.time)
            return refuseReplace();
    }
    if (guestEntry) {
        // Fewer players keep the names and cards they had.
        if (players >= old)
            takeGuestNames(booking, request);
        return std::nullopt;
    }
    if (old == 2 && players == 4) {
        // A twosome joins a twosome.
        booking.name3 = trimBlanks(current.lastName);
        booking.name4 = request.lastNames[2];
        return std::nullopt;
    }
    if (old == 3 && players == 4) {
        // A single joins a threesome.
        if (course.allowSingleWithThree.isNo())
            return note(QStringLiteral("Grouping single with 3-some not allowed!"), 1);
        booking.name4 = trimBlanks(current.lastName);
        return std::nullopt;
    }
    if (!ownBooking)
        return refuseReplace();
    return std::nullopt; // the member's own reservation keeps its names
}

} // namespace

std::optional<QString> cartsRefusal(int carts, int held, bool memberLimit, int cartsLeft)
{
    if (carts <= held)
        return std::nullopt;
    if (memberLimit && carts > kMemberCartLimit)
        return QStringLiteral("Members may book at most %1 carts").arg(kMemberCartLimit);
    if (carts > kMostCartsPerBooking)
        return QStringLiteral("At most %1 carts for one tee-time").arg(kMostCartsPerBooking);
    // The carts the booking holds are counted in the figure already.
    if (carts - held <= cartsLeft)
        return std::nullopt;
    const int most = held + std::max(0, cartsLeft);
    return most == 0 ? QStringLiteral("No carts available")
                     : QStringLiteral("No carts available: at most %1 for this tee-time").arg(most);
}

void countInStatistics(SettingsRecord& settings, int course, qint32 day, int memberClass, int players,
                       int carts, bool nineHole, int cancelledPlayers)
{
    const int month = monthOf(day);
    if (month < 1 || month > 12)
        return;
    const auto element = static_cast<size_t>(month - 1);
    CourseStatistics& statistics = settings.statistics(course);
    if (isMemberClass(memberClass))
        statistics.classRounds[static_cast<size_t>(memberClass)][element] += players;
    statistics.cartsBooked[element] += carts;
    if (nineHole) {
        statistics.nineHoleRounds[element] += players;
        statistics.nineHoleCarts[element] += carts;
    }
    statistics.cancelledRounds[element] += cancelledPlayers;
}

namespace {

// Save steps 1 to 6: what the boxes and the sheet as built can refuse.
std::optional<BookingAnswer> entryRefusal(const FileSet& files, const BookingRequest& request)
{
    const SettingsRecord& settings = files.settings();
    // Each refusal names the box to put right.
    if (!request.time)
        return note(QStringLiteral("Select a Time and Enter Players"), 1);
    if (!request.memberEntry && request.memberBoxCode < 1)
        return note(QStringLiteral("Choose a member or the guest entry under Member/Guest"), 1);
    if (request.memberEntry) {
        if (auto refusal = restrictedRowRefusal(request))
            return refusal;
    }
    if (request.players > 4 || request.players <= 0) {
        BookingAnswer answer = note(QStringLiteral("Enter 1 to 4 under # Players"), 1);
        answer.clearPlayers = true;
        answer.focus = BookingAnswer::Focus::Players;
        return answer;
    }
    const bool guestEntry = request.memberCode == settings.guestNumber;
    if (guestEntry && request.guest[0].isEmpty()) {
        BookingAnswer answer = refuse(Shown::Warning, QStringLiteral("Enter a Name"));
        answer.focus = BookingAnswer::Focus::FirstGuestName;
        return answer;
    }
    if (request.memberEntry && !guestEntry) {
        if (request.editRecord == 0 && request.memberHasBooking)
            return note(QStringLiteral("Sorry, one Tee-Time Per Day!"));
        if (settings.course(request.course).allowTwosomes.isNo() && request.players == 2)
            return note(QStringLiteral("Sorry, no twosomes allowed"));
        if (request.players == 1)
            return note(QStringLiteral("Must team up with existing threesome"));
    }
    return std::nullopt;
}

// The record number of the booking chosen on the sheet belongs to the file the
// sheet was read from. Another workstation's purge or restore renumbers the
// bookings, and the number may then name someone else's.
bool sheetFileReplaced(const FileSet& files, const BookingRequest& request)
{
    return request.editRecord != 0 && request.sheetFileGeneration != 0 &&
           request.sheetFileGeneration != files.teeFileGeneration(request.course);
}

BookingAnswer changedElsewhere()
{
    BookingAnswer answer =
        refuse(Shown::Warning, QStringLiteral("This tee-time was changed at another workstation. "
                                              "The sheet shows it as it is now."));
    answer.rebuild = true;
    return answer;
}

// The carts asked for, against what the booking holds on file now and what
// the course has left on the day as the files hold it now: the figure on the
// screen may be another course's or out of date.
std::optional<BookingAnswer> refusedCarts(FileSet& files, const BookingRequest& request, const DayOnFile& day,
                                          int held)
{
    if (!request.cartsInUse || !files.settings().course(request.course).allowCarts.isYes())
        return std::nullopt;
    if (request.carts <= held)
        return std::nullopt;
    int freeForBooking = 0;
    if (const FileError error =
            cartsFreeOnFile(files, request.course, request.day, day.otherCarts, freeForBooking))
        return fileFailure(error);
    const bool memberLimit = request.memberCode != files.settings().guestNumber;
    const auto refusal = cartsRefusal(request.carts, held, memberLimit, freeForBooking - held);
    if (!refusal)
        return std::nullopt;
    BookingAnswer answer = note(*refusal, 1);
    answer.focus = BookingAnswer::Focus::Carts;
    return answer;
}

BookingAnswer timeReserved()
{
    BookingAnswer answer = refuse(Shown::Warning, QStringLiteral("Time Reserved!"));
    answer.rebuild = true;
    return answer;
}

TeeTimeRecord newReservation(const BookingRequest& request, const MemberRecord& member, bool guestEntry)
{
    TeeTimeRecord booking;
    if (guestEntry)
        takeGuestNames(booking, request);
    else
        takeMemberNames(booking, member, request);
    booking.players = static_cast<qint16>(request.players);
    booking.carts = static_cast<qint16>(request.carts);
    booking.memberClass = member.memberClass;
    booking.memberCode = request.memberCode;
    booking.day = request.day;
    booking.teeTime = *request.time;
    return booking;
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

BookingAnswer writtenAnswer(qint32 recordNumber)
{
    BookingAnswer answer;
    answer.written = true;
    answer.rebuild = true;
    // A note the entry met on the way (carts refused, a restricted row) is
    // answered by the save.
    answer.hideNote = true;
    answer.recordNumber = recordNumber;
    return answer;
}

// Save step 8: a new reservation, checked against the day on file.
BookingAnswer appendNew(FileSet& files, const SaveContext& context, const DayOnFile& day, Counted& counted)
{
    const BookingRequest& request = context.request;
    if (context.memberRules && day.memberBooked)
        return note(QStringLiteral("Sorry, one Tee-Time Per Day!"));
    if (context.memberRules && request.players == 2) {
        if (const auto refusal =
                twosomeRefusal(context.course, day.amTwosomes, day.pmTwosomes, *request.time))
            return note(*refusal);
    }
    if (day.timeTaken)
        return timeReserved();
    if (auto refusal = refusedCarts(files, request, day, 0))
        return *refusal;
    qint32 number = 0;
    if (const FileError error = files.appendBooking(
            request.course, newReservation(request, context.member, context.guestEntry), number))
        return fileFailure(error);
    counted = {request.players, request.carts, context.member.memberClass};
    return writtenAnswer(number);
}

// Save step 9: a change of the selected reservation, which may move it to the
// time the Tee Time box shows.
BookingAnswer rewriteChanged(FileSet& files, const SaveContext& context, const DayOnFile& day,
                             Counted& counted)
{
    const BookingRequest& request = context.request;
    if (!day.selected)
        return changedElsewhere();
    TeeTimeRecord booking = *day.selected;
    const qint16 time = *request.time;
    // Only a change that makes a new open twosome, or moves one to the other
    // half of the day, meets the limits; a member may still change the carts
    // or names of the twosome he holds.
    const bool addsTwosome =
        request.players == 2 && (booking.players != 2 || isMorning(booking.teeTime) != isMorning(time));
    if (context.memberRules && addsTwosome) {
        if (const auto refusal = twosomeRefusal(context.course, day.amTwosomes, day.pmTwosomes, time))
            return note(*refusal);
    }
    if (booking.teeTime != time && day.timeTaken)
        return timeReserved();
    if (auto refusal = refusedCarts(files, request, day, booking.carts))
        return *refusal;
    // A member joining a group counts under his own class; otherwise the group
    // keeps the class its booking carries.
    const bool join = context.memberRules && booking.memberCode != request.memberCode;
    counted = {request.players - booking.players, request.carts - booking.carts,
               join ? context.member.memberClass : booking.memberClass};
    const bool guestBooking = booking.memberCode == files.settings().guestNumber;
    if (auto refusal =
            fillChange(booking, request, context.member, context.course, context.guestEntry, guestBooking))
        return *refusal;
    if (request.namesAsTyped && context.memberRules && booking.memberCode == request.memberCode) {
        booking.name2 = request.lastNames[0];
        booking.name3 = request.lastNames[1];
        booking.name4 = request.lastNames[2];
    }
    booking.players = static_cast<qint16>(request.players);
    booking.carts = static_cast<qint16>(request.carts);
    booking.day = request.day;
    booking.teeTime = time;
    booking.status.setCancelled(false);
    if (const FileError error = files.rewriteBooking(request.course, request.editRecord, booking))
        return fileFailure(error);
    return writtenAnswer(request.editRecord);
}

} // namespace

BookingAnswer saveReservation(FileSet& files, const BookingRequest& request)
{
    if (auto refusal = entryRefusal(files, request))
        return *refusal;
    const FileSet::MemberSearch current = files.findMemberByCode(request.memberCode);
    if (current.error)
        return fileFailure(current.error);
    if (!current)
        return memberGone(request.memberCode);
    const SettingsRecord& settings = files.settings();
    SaveContext context{request, settings.course(request.course), current->record};
    context.guestEntry = request.memberCode == settings.guestNumber;
    context.memberRules = request.memberEntry && !context.guestEntry;

    Counted counted;
    BookingAnswer answer;
    {
        // Check and write under the booking file's lock, on the day as the file
        // holds it now, so two workstations can never both take one time or
        // both fill one place of a group.
        RecordFile::Lock lock(files.teeFile(request.course));
        if (lock.error())
            return fileFailure(lock.error());
        if (const FileError error = files.refreshTeeIndex(request.course))
            return fileFailure(error);
        if (sheetFileReplaced(files, request))
            return changedElsewhere();
        DayOnFile day;
        if (const FileError error = readDay(files, request, *request.time, day))
            return fileFailure(error);
        answer = request.editRecord == 0 ? appendNew(files, context, day, counted)
                                         : rewriteChanged(files, context, day, counted);
    }
    if (!answer.written)
        return answer;
    const bool newMemberBooking = request.editRecord == 0 && !context.guestEntry;
    countAfterWrite(files, answer, request.memberCode, newMemberBooking ? 1 : 0, [&](SettingsRecord& record) {
        countInStatistics(record, request.course, request.day, counted.memberClass, counted.players,
                          counted.carts, request.nineHole, 0);
    });
    return answer;
}

BookingAnswer cancelReservation(FileSet& files, const BookingRequest& request)
{
    const SettingsRecord& settings = files.settings();
    if (!request.rowSelected || request.rowPlayers == 0 || request.editRecord == 0)
        return beep();
    int beeps = 0;
    if (request.memberEntry) {
        if (auto refusal = restrictedRowRefusal(request))
            return *refusal;
        // Members cancel only their own bookings, and the guest entry at the
        // members' terminal only guest bookings. A member hears one beep here
        // and a second one with a refusal.
        const bool guestEntry = request.memberCode == settings.guestNumber;
        beeps = guestEntry ? 0 : 1;
        TeeTimeRecord selected;
        if (const FileError error = files.readBooking(request.course, request.editRecord, selected))
            return fileFailure(error);
        if (selected.memberCode != request.memberCode)
            return note(QStringLiteral("Cannot cancel other member's tee-time!"), beeps + 1);
    }

    TeeTimeRecord booking;
    {
        RecordFile::Lock lock(files.teeFile(request.course));
        if (lock.error())
            return fileFailure(lock.error());
        if (const FileError error = files.refreshTeeIndex(request.course))
            return fileFailure(error);
        if (sheetFileReplaced(files, request))
            return changedElsewhere();
        if (const FileError error = files.readBooking(request.course, request.editRecord, booking))
            return fileFailure(error);
        if (booking.isCancelled() || booking.day != request.day) {
            // Cancelled at another workstation meanwhile: nothing left to do.
            BookingAnswer answer;
            answer.rebuild = true;
            answer.goneMeanwhile = true;
            return answer;
        }
        booking.status.setCancelled(true);
        if (const FileError error = files.rewriteBooking(request.course, request.editRecord, booking))
            return fileFailure(error);
    }
    BookingAnswer answer;
    answer.written = true;
    answer.beeps = beeps;
    answer.hideNote = true;
    answer.rebuild = true;
    answer.recordNumber = request.editRecord;
    // The count of the member who made the booking goes down, whoever cancels it.
    countAfterWrite(files, answer, booking.memberCode, -1, [&](SettingsRecord& record) {
        countInStatistics(record, request.course, request.day, booking.memberClass, -booking.players,
                          -booking.carts, false, booking.players);
    });
    return answer;
}
