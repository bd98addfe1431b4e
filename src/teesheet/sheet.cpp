#include "teesheet/sheet.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "data/indexes.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace {

// A course whose times were never set plays 06:00 to 17:59.
constexpr qint16 kDefaultStart = 360;
constexpr qint16 kDefaultEnd = 1079;
constexpr double kDefaultInterval = 7.5;
// Twosomes at or before noon count against the morning limit.
constexpr int kNoon = 720;

// Nearest integer, a half going to the even neighbour (367.5 -> 368, 382.5 -> 382).
double roundHalfEven(double x)
{
    const double whole = std::floor(x);
    const double fraction = x - whole;
    if (fraction > 0.5)
        return whole + 1;
    if (fraction < 0.5)
        return whole;
    return std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1;
}

// The rounded value as the 16-bit number the sheet keeps; none when it does
// not fit, which makes the step that needed it fail.
std::optional<qint16> round16(double x)
{
    if (!std::isfinite(x))
        return std::nullopt;
    const double r = roundHalfEven(x);
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(r);
}

// Adds to a 16-bit counter; a sum that does not fit leaves the counter as it was.
bool add16(qint16& counter, int amount)
{
    const int sum = int(counter) + amount;
    if (sum < std::numeric_limits<qint16>::min() || sum > std::numeric_limits<qint16>::max())
        return false;
    counter = static_cast<qint16>(sum);
    return true;
}

// The parts without their blanks, joined by single blanks. Empty parts are
// left out, so a group of two does not end in a run of blanks and a missing
// middle name does not leave a double blank.
QString joinNames(std::initializer_list<QString> parts)
{
    QStringList kept;
    for (QString part : parts) {
        // Zero bytes are how some files leave a name empty.
        part.replace(QChar(u'\0'), QChar(u' '));
        part = trimBlanks(part);
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(u' ');
}

// The rows stand a whole number of intervals from midnight: the first is the
// one nearest the start.
std::optional<qint16> firstTeeTimeFrom(double start, double interval)
{
    const auto rounded = round16(start / interval);
    return rounded ? round16(*rounded * interval) : std::nullopt;
}

struct Listed
{
    SheetEntry entry;
    TeeTimeRecord booking;
    std::size_t dayPosition = 0; // in the day's bookings as read
};

class SheetBuilder
{
public:
    SheetBuilder(FileSet& files, int course, qint32 day, const SheetView& view)
        : m_files(files), m_course(course == 2 ? 2 : 1), m_view(view), m_settings(files.settings()),
          m_courseSettings(m_settings.course(m_course))
    {
        m_sheet.course = m_course;
        m_sheet.day = day;
    }

    TeeSheet build()
    {
        m_sheet.weekday = weekdayOf(m_sheet.day);
        if (m_sheet.weekday >= 0)
            m_sheet.dayOrder = m_courseSettings.sortDays[static_cast<size_t>(m_sheet.weekday)];
        // A random-order day is read and re-timed as one step under the
        // booking file's lock: a booking another workstation adds meanwhile
        // could otherwise be given a time this build hands out.
        std::optional<RecordFile::Lock> lock;
        if (m_sheet.dayOrder.isRandom() && !m_files.isReadOnly()) {
            lock.emplace(m_files.teeFile(m_course));
            if ((m_sheet.error = lock->error()))
                return m_sheet;
        }
        // What other workstations booked since the index was built belongs on
        // the sheet too.
        if ((m_sheet.error = m_files.refreshTeeIndex(m_course)))
            return m_sheet;
        m_sheet.fileGeneration = m_files.teeFileGeneration(m_course);
        if (!findEventDay())
            return m_sheet;
        const FileSet::MemberSearch member = m_files.findMemberByCode(m_view.memberCode);
        if ((m_sheet.error = member.error))
            return m_sheet;
        if (member)
            m_sheet.memberClass = member->record.memberClass;
        setUpTimes();
        if (!collect())
            return m_sheet;
        sortEntries();
        if (m_sheet.dayOrder.isRandom() && !retime())
            return m_sheet;
        buildRows();
        return m_sheet;
    }

private:
    void skip(const QString& what) { m_sheet.skippedSteps << what; }

    bool findEventDay()
    {
        std::optional<FileSet::RestrictionOfDay> found;
        if ((m_sheet.error = m_files.findRestrictionOfDay(m_course, m_sheet.day, found)))
            return false;
        if (!found)
            return true;
        m_sheet.event = found->record;
        const RestrictionRecord& event = *m_sheet.event;
        for (int j = 0; j < RestrictionRecord::kSlots; ++j) {
            // A slot without a start time is empty, whatever else it still holds.
            if (event.slotStart[j] <= 0)
                continue;
            if (!add16(m_sheet.state.eventCarts, event.slotCarts[j]))
                skip(QStringLiteral("event carts of slot %1 (%2) overflow").arg(j).arg(event.slotCarts[j]));
        }
        return true;
    }

    void setUpTimes()
    {
        if (m_courseSettings.startTime == 0) {
            // Kept in the in-memory settings; the file gets them with its next write.
            m_courseSettings.startTime = kDefaultStart;
            m_courseSettings.endTime = kDefaultEnd;
        }
        // Times out of range (a damaged file, another program's writing)
        // count as never set, in this build only: the file keeps what it holds.
        const bool usable = hasUsableDay(m_courseSettings);
        m_start = usable ? m_courseSettings.startTime : kDefaultStart;
        m_end = usable ? m_courseSettings.endTime : kDefaultEnd;
        // A stored interval of 0 or less (or a garbage float) means "not set".
        m_interval = isUsableInterval(m_courseSettings.teeInterval) ? double(m_courseSettings.teeInterval)
                                                                    : kDefaultInterval;

        if (const auto count = round16((double(m_end) - m_start) / m_interval))
            m_sheet.state.slotCount = *count;
        else
            skip(QStringLiteral("slot count (%1 - %2) / %3 does not fit")
                     .arg(m_end)
                     .arg(m_start)
                     .arg(m_interval));

        m_firstTime = firstTeeTimeFrom(m_start, m_interval);
        if (!m_firstTime)
            skip(QStringLiteral("first tee time from %1 and interval %2 does not fit")
                     .arg(m_start)
                     .arg(m_interval));
    }

    bool collect()
    {
        SheetState& state = m_sheet.state;
        // The whole day in a few reads; a record the index names and the file
        // no longer holds (the file was rewritten elsewhere) ends the build:
        // nothing read from it could be trusted.
        const bool keepCancelled = m_view.keepCancelledBookings;
        if ((m_sheet.error = m_files.readBookingsOfDay(
                 m_course, m_sheet.day, m_day,
                 keepCancelled ? FileSet::CancelledBookings::Whole : FileSet::CancelledBookings::MarksOnly)))
            return false;
        const bool byTime = m_sheet.dayOrder.isByTime();
        const qint16 guest = m_settings.guestNumber;
        for (std::size_t position = 0; position < m_day.bookings.size(); ++position) {
            const auto& [number, booking] = m_day.bookings[position];
            if (booking.day != m_sheet.day) {
                // Another day's booking under this number: showing it, or
                // re-timing it, would damage someone else's reservation.
                skip(QStringLiteral("record %1 no longer belongs to this day").arg(number));
                continue;
            }
            if (booking.isCancelled()) {
                add16(state.cancellationCount, 1);
                m_sheet.cancelledRecords.push_back(number);
                if (keepCancelled)
                    m_sheet.cancelledBookings.push_back(booking);
                continue;
            }
            if (booking.memberCode == m_view.memberCode && booking.memberCode != guest)
                state.memberHasBooking = true;
            if (booking.players == 2)
                add16(booking.teeTime <= kNoon ? state.amTwosomes : state.pmTwosomes, 1);
            if (!add16(state.cartsBooked, booking.carts))
                skip(QStringLiteral("carts of record %1 (%2) overflow").arg(number).arg(booking.carts));
            // The sheet has room for one booking per slot; the rest of the day
            // still counts above but is neither listed nor shown.
            if (static_cast<qint64>(m_listed.size()) < state.slotCount)
                m_listed.push_back({{byTime ? booking.teeTime : booking.sortKey, number}, booking, position});
        }
        return true;
    }

    void sortEntries()
    {
        indexSort(m_listed, [](const Listed& listed) { return listed.entry.key; });
        SheetState& state = m_sheet.state;
        state.entries.reserve(m_listed.size());
        for (const Listed& listed : m_listed)
            state.entries.push_back(listed.entry);
        state.activeCount = static_cast<qint16>(m_listed.size());
    }

    // Random-order day: the bookings take the day's times in list order. The
    // build has held the file's lock since it read the day, so the records are
    // what the file holds; the changed ones go back in one write per group of
    // neighbouring records and one flush.
    bool retime()
    {
        if (!m_firstTime)
            return true;
        std::vector<std::size_t> changed;
        for (std::size_t k = 0; k < m_listed.size(); ++k) {
            const auto time = round16(*m_firstTime + double(k) * m_interval + 0.1);
            if (!time || *time >= m_end)
                break;
            Listed& listed = m_listed[k];
            // Writing an unchanged record again would only cost a disk write.
            if (listed.booking.teeTime == *time)
                continue;
            if (m_files.isReadOnly()) {
                m_sheet.retimedNotSaved = true;
            } else {
                m_day.bookings[listed.dayPosition].booking.teeTime = *time;
                changed.push_back(listed.dayPosition);
            }
            const qint16 before = listed.booking.teeTime;
            listed.booking.teeTime = *time;
            ++m_sheet.retimedRecords;
            // The twosome limits must see the time the booking now has, or the
            // first build of the day would count it on the wrong side of noon.
            if (listed.booking.players == 2 && (before <= kNoon) != (*time <= kNoon)) {
                SheetState& state = m_sheet.state;
                qint16& from = before <= kNoon ? state.amTwosomes : state.pmTwosomes;
                qint16& to = *time <= kNoon ? state.amTwosomes : state.pmTwosomes;
                if (add16(from, -1))
                    add16(to, 1);
            }
        }
        if (!changed.empty() && (m_sheet.error = m_files.rewriteBookingsOfDay(m_course, m_day, changed)))
            return false;
        return true;
    }

    void buildRows()
    {
        if (!m_firstTime)
            return;
        double first = *m_firstTime;
        double step = m_interval;
        if (m_courseSettings.alternateGuests.isYes() && m_view.entryMode == EntryMode::Member) {
            // Members and guests take turns: each sees every other time.
            if (m_view.memberCode == m_settings.guestNumber) {
                if (const auto shifted = round16(first + m_interval))
                    first = *shifted;
                else
                    skip(QStringLiteral("guest offset overflows"));
            }
            step = 2 * m_interval;
        }

        // The first booking of the list at each time is the one shown there.
        std::unordered_map<qint16, std::size_t> firstAt;
        for (std::size_t i = 0; i < m_listed.size(); ++i)
            firstAt.try_emplace(m_listed[i].booking.teeTime, i);

        const int limit = m_sheet.dayOrder.isRandom() ? m_sheet.state.activeCount : m_sheet.state.slotCount;
        for (int r = 1; r <= limit; ++r) {
            const auto time = round16(first + (r - 1) * step + 0.1);
            if (!time) {
                skip(QStringLiteral("row %1 falls outside the time range").arg(r));
                break;
            }
            if (r >= 2 && *time >= m_end)
                break;
            const auto found = firstAt.find(*time);
            if (found != firstAt.end())
                addReservationRow(m_listed[found->second]);
            else
                addOpenRow(*time);
        }
    }

    void addReservationRow(const Listed& listed)
    {
        const TeeTimeRecord& booking = listed.booking;
        SheetRow row;
        row.kind = SheetRowKind::Reservation;
        row.minutes = booking.teeTime;
        row.time = minutesToTimeText(booking.teeTime);
        row.players = booking.players == 0 ? QString() : QString::number(booking.players);
        row.carts = booking.carts == 0 ? QStringLiteral(" ") : QString::number(booking.carts);
        row.name =
            booking.memberCode == m_settings.guestNumber
                ? joinNames({booking.name1, booking.name2, booking.name3, booking.name4})
                : joinNames({booking.name1, booking.firstName, booking.name2, booking.name3, booking.name4});
        row.recordNumber = listed.entry.recordNumber;
        row.booking = booking;
        m_sheet.playersTotal += booking.players;
        m_sheet.cartsTotal += booking.carts;
        m_sheet.rows.push_back(std::move(row));
    }

    void addOpenRow(qint16 time)
    {
        SheetRow row;
        row.minutes = time;
        row.time = minutesToTimeText(time);
        if (m_sheet.event) {
            const RestrictionRecord& event = *m_sheet.event;
            for (int j = 0; j < RestrictionRecord::kSlots; ++j) {
                if (event.slotStart[j] <= 0 || time < event.slotStart[j] || time >= event.slotEnd[j])
                    continue;
                row.kind = SheetRowKind::Event;
                row.mark = QStringLiteral("T");
                row.players = QString::number(event.slotPlayers[j]);
                row.carts = QString::number(event.slotCarts[j]);
                row.name = trimTrailingBlanks(event.slotName[j]);
                row.slot = j;
                m_sheet.rows.push_back(std::move(row));
                return;
            }
        }
        qint16 from = 0;
        qint16 to = 0;
        classRestrictionAt(m_settings, m_course, m_sheet.weekday, m_sheet.memberClass, from, to);
        if (from <= time && time < to) {
            row.kind = SheetRowKind::Restricted;
            row.mark = QStringLiteral("R");
        }
        m_sheet.rows.push_back(std::move(row));
    }

    FileSet& m_files;
    const int m_course;
    const SheetView m_view;
    SettingsRecord& m_settings;
    CourseSettings& m_courseSettings;
    TeeSheet m_sheet;

    qint16 m_start = 0;
    qint16 m_end = 0;
    double m_interval = kDefaultInterval;
    std::optional<qint16> m_firstTime;
    FileSet::DayBookings m_day;
    std::vector<Listed> m_listed;
};

} // namespace

std::optional<qint16> firstTeeTime(const CourseSettings& course)
{
    const qint16 start = course.startTime != 0 && hasUsableDay(course) ? course.startTime : kDefaultStart;
    return firstTeeTimeFrom(start, isUsableInterval(course.teeInterval) ? double(course.teeInterval)
                                                                        : kDefaultInterval);
}

bool hasUsableDay(const CourseSettings& course)
{
    const auto withinDay = [](qint16 minutes) {
        return minutes >= 0 && minutes < kMinutesPerDay;
    };
    return withinDay(course.startTime) && withinDay(course.endTime) && course.startTime < course.endTime;
}

bool isUsableInterval(float interval)
{
    return std::isfinite(interval) && interval > 0 && interval <= float(kMinutesPerDay);
}

TeeSheet buildTeeSheet(FileSet& files, int course, qint32 day, const SheetView& view)
{
    return SheetBuilder(files, course, day, view).build();
}

void classRestrictionAt(const SettingsRecord& settings, int course, int px, int clas, qint16& ow, qint16& ow1)
{
    if (px < 0 || px > 6 || clas < 0 || clas > 5)
        return;
    const auto& weekday = settings.classRestrictions(course)[static_cast<size_t>(px)];
    ow = weekday[static_cast<size_t>(2 * clas)];
    ow1 = weekday[static_cast<size_t>(2 * clas + 1)];
}
