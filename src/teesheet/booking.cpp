#include "teesheet/booking.h"

#include "data/conventions.h"
#include "data/fileset.h"

#include <optional>

namespace {

using Shown = BookingAnswer::Shown;

constexpr int kNoon = 720;

BookingAnswer Refuse(Shown shown, const QString& message = QString(), bool beep = false)
{
    BookingAnswer a;
    a.shown = shown;
    a.message = message;
    a.beep = beep;
    return a;
}

BookingAnswer Note(const QString& message, bool beep = false)
{
    return Refuse(Shown::Note, message, beep);
}

// Members cannot book or cancel on a row held by an event or closed to their class.
std::optional<BookingAnswer> RestrictedRowRefusal(const BookingRequest& r)
{
    if (r.rowMark != u"T" && r.rowMark != u"R")
        return std::nullopt;
    BookingAnswer a = Note(QStringLiteral("Restricted Time"));
    a.rowToHeader = true;
    return a;
}

// The open-twosome limits of a course, morning (to 12:00) and afternoon. The
// comparisons are equalities: counts above a limit, possible through operator
// entries, do not block.
std::optional<QString> TwosomeRefusal(const CourseSettings& course, qint16 am, qint16 pm, int time)
{
    if (am == course.twosomesAm && pm == course.twosomesPm)
        return QStringLiteral("No available times for twosomes. Team up with existing twosome");
    if (time < kNoon + 1 && am == course.twosomesAm && pm < course.twosomesPm)
        return QStringLiteral("PM times available for twosomes or team up with existing twosome");
    if (time > kNoon && pm == course.twosomesPm && am < course.twosomesAm)
        return QStringLiteral("AM times available for twosomes or team up with existing twosome");
    return std::nullopt;
}

void TakeGuestNames(TeeTimeRecord& b, const BookingRequest& r)
{
    b.name1 = TrimBlanks(r.guest[0]);
    b.name2 = TrimBlanks(r.guest[1]);
    b.card1 = TrimBlanks(r.guest[2]);
    b.name3 = TrimBlanks(r.guest[3]);
    b.name4 = TrimBlanks(r.guest[4]);
    b.card2 = TrimBlanks(r.guest[5]);
}

void TakeMemberNames(TeeTimeRecord& b, const MemberRecord& member, const BookingRequest& r)
{
    b.name1 = TrimBlanks(member.lastName);
    b.firstName = TrimBlanks(member.firstName);
    b.name2 = TrimBlanks(r.lastNames[0]);
    b.name3 = TrimBlanks(r.lastNames[1]);
    b.name4 = TrimBlanks(r.lastNames[2]);
}

BookingAnswer MemberGone(qint16 code)
{
    return Refuse(Shown::Warning,
                  QStringLiteral("Member %1 is no longer in the member file. Choose the member again.").arg(code), true);
}

// Adds `delta` to a member's count of bookings made.
void CountReservation(FileSet& files, qint16 code, int delta)
{
    if (code == files.settings().guestNumber)
        return;
    if (const auto found = files.FindMemberByCode(code)) {
        MemberRecord member = files.readMember(found->recordNumber); // fresh: another screen may have saved it
        member.reservationsMade = static_cast<qint16>(member.reservationsMade + delta);
        files.writeMember(found->recordNumber, member);
    }
}

// The filling step of a change. Returns a refusal when the change must not be written.
std::optional<BookingAnswer> FillChange(TeeTimeRecord& b, const BookingRequest& r, const MemberRecord& current,
                                        const CourseSettings& course, bool guestEntry, bool memberEntry, int p)
{
    const int old = b.players;
    if (guestEntry && memberEntry && b.memberCode != r.memberCode) {
        // At the members' terminal the guest entry manages guest bookings only.
        return Refuse(Shown::Warning, QStringLiteral("Cannot replace other member's tee-time!"), true);
    }
    if (guestEntry) {
        // Fewer players keep the names and cards they had.
        if (p >= old)
            TakeGuestNames(b, r);
        return std::nullopt;
    }
    if (old == 2 && p == 4) {
        // A twosome joins a twosome.
        b.name3 = TrimBlanks(current.lastName);
        b.name4 = TrimBlanks(r.lastNames[2]);
        return std::nullopt;
    }
    if (old == 3 && p == 4) {
        // A single joins a threesome.
        if (memberEntry && course.allowSingleWithThree == u"N")
            return Note(QStringLiteral("Grouping single with 3-some not allowed!"), true);
        b.name4 = TrimBlanks(current.lastName);
        return std::nullopt;
    }
    if (memberEntry) {
        if (b.memberCode != r.memberCode)
            return Refuse(Shown::Warning, QStringLiteral("Cannot replace other member's tee-time!"), true);
        return std::nullopt; // the member's own reservation keeps its names
    }
    if (p < old)
        TakeMemberNames(b, current, r);
    return std::nullopt;
}

} // namespace

void CountInStatistics(SettingsRecord& settings, int course, qint32 day, int memberClass, int players, int carts,
                       bool nineHole, int cancelledPlayers)
{
    const int month = MonthOf(day);
    if (month < 1 || month > 12)
        return;
    const auto m = static_cast<size_t>(month - 1);
    CourseStatistics& s = settings.statistics(course);
    if (memberClass >= 0 && memberClass <= 5)
        s.classRounds[static_cast<size_t>(memberClass)][m] += players;
    s.cartsBooked[m] += carts;
    if (nineHole) {
        s.nineHoleRounds[m] += players;
        s.nineHoleCarts[m] += carts;
    }
    s.cancelledRounds[m] += cancelledPlayers;
}

BookingAnswer saventry(FileSet& files, const BookingRequest& r)
{
    const SettingsRecord& settings = files.settings();
    const CourseSettings& course = settings.course(r.course);
    const bool memberEntry = r.entryMode == u"M";

    if (TrimBlanks(r.time).isEmpty())
        return Refuse(Shown::Beep);
    if (!memberEntry && NumericValue(r.memberBox) < 1)
        return Refuse(Shown::Beep);
    bool hideNote = false;
    if (memberEntry) {
        if (auto refusal = RestrictedRowRefusal(r))
            return *refusal;
        hideNote = true;
    }
    const int p = NumericValue(r.players);
    if (p > 4 || p <= 0) {
        BookingAnswer a = Refuse(Shown::Beep);
        a.clearPlayers = true;
        a.focus = BookingAnswer::Focus::Players;
        return a;
    }
    const bool guestEntry = r.memberCode == settings.guestNumber;
    if (guestEntry && TrimBlanks(r.guest[0]).isEmpty()) {
        BookingAnswer a = Refuse(Shown::Warning, QStringLiteral("Enter a Name"));
        a.focus = BookingAnswer::Focus::FirstGuestName;
        return a;
    }
    const bool memberRules = memberEntry && !guestEntry;
    const bool isNew = r.editRecord == 0;
    if (memberRules) {
        if (isNew && r.memberHasBooking)
            return Note(QStringLiteral("Sorry, one Tee-Time Per Day!"));
        if (course.allowTwosomes == u"N" && p == 2)
            return Note(QStringLiteral("Sorry, no twosomes allowed"));
        if (p == 1)
            return Note(QStringLiteral("Must team up with existing threesome"));
    }
    const int t = TimeTextToMinutes(r.time);
    if (memberRules && p == 2) {
        if (const auto refusal = TwosomeRefusal(course, r.amTwosomes, r.pmTwosomes, t))
            return Note(*refusal);
    }

    const auto current = files.FindMemberByCode(r.memberCode);
    if (!current)
        return MemberGone(r.memberCode);
    const int carts = NumericValue(r.carts);

    BookingAnswer written;
    written.written = true;
    written.rebuild = true;
    written.hideNote = hideNote;
    int countedPlayers = 0;
    int countedCarts = 0;
    int statisticsClass = current->record.memberClass;
    {
        // Check and write under the booking file's lock, so two workstations
        // can never both take one time or both fill one place of a group.
        RecordFile::Lock lock(files.teeFile(r.course));
        files.RefreshTeeIndex(r.course);
        if (isNew) {
            // The day as the file holds it now, with what other workstations booked.
            bool timeTaken = false;
            bool memberBooked = false;
            for (const qint32 n : files.bookingsOfDay(r.course, r.day)) {
                const TeeTimeRecord other = files.readBooking(r.course, n);
                if (other.isCancelled() || other.day != r.day)
                    continue;
                timeTaken = timeTaken || other.teeTime == t;
                memberBooked = memberBooked || other.memberCode == r.memberCode;
            }
            if (memberRules && memberBooked)
                return Note(QStringLiteral("Sorry, one Tee-Time Per Day!"));
            if (timeTaken) {
                BookingAnswer a = Refuse(Shown::Warning, QStringLiteral("Time Reserved!"));
                a.rebuild = true;
                return a;
            }
            TeeTimeRecord b;
            if (guestEntry)
                TakeGuestNames(b, r);
            else
                TakeMemberNames(b, current->record, r);
            b.players = static_cast<qint16>(p);
            b.carts = static_cast<qint16>(carts);
            b.memberClass = current->record.memberClass;
            b.memberCode = r.memberCode;
            b.day = r.day;
            b.teeTime = static_cast<qint16>(t);
            FileError error;
            written.recordNumber = files.AppendBookingLocked(r.course, b, &error);
            if (written.recordNumber == 0)
                return Refuse(Shown::Warning, error.message());
            countedPlayers = p;
            countedCarts = carts;
        } else {
            TeeTimeRecord b = files.readBooking(r.course, r.editRecord);
            if (b.isCancelled() || b.day != r.day) {
                BookingAnswer a = Refuse(Shown::Warning,
                                         QStringLiteral("This tee-time was changed at another workstation. "
                                                        "The sheet shows it as it is now."));
                a.rebuild = true;
                return a;
            }
            const int oldPlayers = b.players;
            const int oldCarts = b.carts;
            if (auto refusal = FillChange(b, r, current->record, course, guestEntry, memberEntry, p))
                return *refusal;
            b.players = static_cast<qint16>(p);
            b.carts = static_cast<qint16>(carts);
            b.day = r.day;
            b.teeTime = static_cast<qint16>(t);
            b.status = QString();
            if (const FileError e = files.RewriteBooking(r.course, r.editRecord, b))
                return Refuse(Shown::Warning, e.message());
            written.recordNumber = r.editRecord;
            countedPlayers = p - oldPlayers;
            countedCarts = carts - oldCarts;
            // The group's class is the one its booking carries.
            statisticsClass = b.memberClass;
        }
    }
    if (isNew && !guestEntry)
        CountReservation(files, r.memberCode, +1);
    files.updateSettings([&](SettingsRecord& s) {
        CountInStatistics(s, r.course, r.day, statisticsClass, countedPlayers, countedCarts, r.nineHole, 0);
    });
    return written;
}

BookingAnswer CancelReservation(FileSet& files, const BookingRequest& r)
{
    const SettingsRecord& settings = files.settings();
    if (!r.rowSelected || NumericValue(r.rowPlayers) == 0 || r.editRecord == 0)
        return Refuse(Shown::Beep);
    const bool memberEntry = r.entryMode == u"M";
    bool beep = false;
    bool hideNote = false;
    if (memberEntry) {
        if (auto refusal = RestrictedRowRefusal(r))
            return *refusal;
        hideNote = true;
        // Members cancel only their own bookings, and the guest entry at the
        // members' terminal only guest bookings.
        beep = r.memberCode != settings.guestNumber;
        if (files.readBooking(r.course, r.editRecord).memberCode != r.memberCode)
            return Note(QStringLiteral("Cannot cancel other member's tee-time!"), true);
    }

    TeeTimeRecord b;
    {
        RecordFile::Lock lock(files.teeFile(r.course));
        b = files.readBooking(r.course, r.editRecord);
        if (b.isCancelled() || b.day != r.day) {
            // Cancelled at another workstation meanwhile: nothing left to do.
            BookingAnswer a = Refuse(Shown::Nothing);
            a.rebuild = true;
            return a;
        }
        b.status = QStringLiteral("C");
        if (const FileError e = files.RewriteBooking(r.course, r.editRecord, b))
            return Refuse(Shown::Warning, e.message());
    }
    // The count of the member who made the booking goes down, whoever cancels it.
    CountReservation(files, b.memberCode, -1);
    files.updateSettings([&](SettingsRecord& s) {
        CountInStatistics(s, r.course, r.day, b.memberClass, -b.players, -b.carts, false, b.players);
    });
    BookingAnswer a;
    a.written = true;
    a.beep = beep;
    a.hideNote = hideNote;
    a.rebuild = true;
    a.recordNumber = r.editRecord;
    return a;
}
