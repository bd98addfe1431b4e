/*
 * Builds a demonstration club folder from the options, with every random draw coming from a Dice
 * seeded with options.seed. writeClubData checks that the folder is empty and runs a Generator.
 * The Generator opens a FileSet once, so the files, the guest member and the settings exist, then
 * plans members, restricted times and bookings season by season, writes the settings through the
 * set and closes it. Members, bookings and restriction records are then appended to the created
 * files directly, bookings sorted by the minute they were made, and the summary is filled from
 * what was planned.
 */
#include "democlub/democlub.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "data/recordcodec.h"
#include "data/records.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <unistd.h>

namespace {

// Our own generator: the standard distributions may differ between library
// versions, and the folder must not.
class Dice
{
public:
    // The state advances by a fixed odd constant on each draw and the output mixes it (the
    // splitmix64 step), so one seed always gives one sequence.
    explicit Dice(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Inclusive at both ends and needs high >= low: between(1, 100) is 1 + next() % 100.
    int between(int low, int high) { return low + static_cast<int>(next() % quint64(high - low + 1)); }
    // True for `percent` of the hundred possible rolls, so chance(45) holds on rolls 1 to 45.
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <class T, std::size_t N> T pick(const T (&list)[N]) { return list[next() % N]; }

private:
    quint64 m_state;
};

// Surnames share their first letters the way a real membership does, so a
// search for "SMI" or "JOHNS" finds several families.
const char* const kLastNames[] = {
    "SMITH",      "SMITHERS",   "SMITHSON", "SMYTH",    "JOHNSON",   "JOHNSTON", "JOHNS",    "WILLIAMS",
    "WILLIAMSON", "BROWN",      "BROWNING", "JONES",    "MILLER",    "MILLS",    "DAVIS",    "DAVIDSON",
    "GARCIA",     "WILSON",     "ANDERSON", "ANDERSEN", "TAYLOR",    "THOMAS",   "THOMPSON", "MOORE",
    "MARTIN",     "MARTINEZ",   "JACKSON",  "WHITE",    "HARRIS",    "HARRISON", "CLARK",    "CLARKE",
    "LEWIS",      "ROBINSON",   "WALKER",   "WALLACE",  "YOUNG",     "ALLEN",    "KING",     "KINGSTON",
    "WRIGHT",     "SCOTT",      "HILL",     "HILLMAN",  "GREEN",     "GREENE",   "ADAMS",    "BAKER",
    "NELSON",     "CARTER",     "MITCHELL", "ROBERTS",  "ROBERTSON", "TURNER",   "PHILLIPS", "CAMPBELL",
    "PARKER",     "EVANS",      "EDWARDS",  "COLLINS",  "STEWART",   "MORRIS",   "MORRISON", "MURPHY",
    "COOK",       "COOPER",     "REED",     "BAILEY",   "BELL",      "KELLY",    "HOWARD",   "WARD",
    "COX",        "RICHARDSON", "WOOD",     "WATSON",   "BROOKS",    "BENNETT",  "GRAY",     "HUGHES",
    "PRICE",      "SANDERS",    "MYERS",    "LONG",     "ROSS",      "FOSTER",   "POWELL",   "JENKINS",
    "PERRY",      "RUSSELL",    "SULLIVAN", "FISHER",   "HENDERSON", "HAMILTON", "GRAHAM",   "MCDONALD",
    "MCDONNELL",  "O'BRIEN",    "O'NEILL",  "LEBLANC",  "MACKENZIE", "FERGUSON", "STEVENS",  "STEVENSON",
};
const char* const kFirstNames[] = {
    "JAMES",   "JOHN",   "ROBERT",   "MICHAEL", "WILLIAM",  "DAVID",  "RICHARD", "JOSEPH",    "THOMAS",
    "CHARLES", "DANIEL", "MATTHEW",  "PAUL",    "MARK",     "DONALD", "GEORGE",  "KENNETH",   "STEVEN",
    "EDWARD",  "BRIAN",  "RONALD",   "ANTHONY", "KEVIN",    "JASON",  "GARY",    "TIMOTHY",   "JEFFREY",
    "FRANK",   "SCOTT",  "ERIC",     "MARY",    "PATRICIA", "LINDA",  "BARBARA", "ELIZABETH", "JENNIFER",
    "MARIA",   "SUSAN",  "MARGARET", "DOROTHY", "LISA",     "NANCY",  "KAREN",   "BETTY",     "HELEN",
    "SANDRA",  "DONNA",  "CAROL",    "RUTH",    "SHARON",
};
const char* const kStreets[] = {"MAPLE AVE",  "OAK ST",      "FAIRWAY DR", "LAKESHORE RD", "PINE CREST LN",
                                "CEDAR BLVD", "ELM ST",      "LINKS WAY",  "BIRCH CT",     "HIGHLAND RD",
                                "MEADOW LN",  "WILLOW BEND", "RIDGE RD",   "PARK AVE",     "CHURCH ST"};
const char* const kCities[] = {"SPRINGFIELD, IL", "RIVERTON, WY", "LAKEVIEW, OR", "FAIRFIELD, CT",
                               "GREENVILLE, SC",  "KINGSTON, ON", "OAKVILLE, ON", "MADISON, WI"};

// The tables hold plain ASCII, so Latin-1 reads them as written.
QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

// One draw per digit, so digits(dice, 5) advances the dice five times.
QString digits(Dice& dice, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + dice.between(0, 9));
    return s;
}

QString phone(Dice& dice)
{
    // Drawn in a fixed order: the operands of one expression are not.
    const QString exchange = digits(dice, 3);
    const QString line = digits(dice, 4);
    // Every number gets the 555 prefix, e.g. 555-204-7731.
    return u"555-" + exchange + u'-' + line;
}

// reservations starts at zero and grows in Generator::count with each active booking of the
// member; memberRecord writes it out.
struct Member
{
    QString first;
    QString last;
    qint16 code = 0;
    qint16 memberClass = 0;
    qint16 reservations = 0;
};

// One booking as planned: enough to encode its record later, in file order.
struct Planned
{
    qint64 madeAt = 0; // minutes since the epoch of QDate's Julian days: the file order
    int sequence = 0;  // ties in madeAt keep the order of planning
    qint32 day = 0;
    qint16 teeTime = 0;
    qint8 players = 0;
    qint8 carts = 0;
    bool cancelled = false;
    int member = -1; // index into the members; -1 for a guest booking
    // Seeds the Dice that bookingRecord draws this booking's names and cards from, so they come
    // out the same whatever order the records are written in, and writing never advances the main
    // dice.
    quint64 nameSeed = 0;
};

// Times are minutes since midnight. A slot covers its start up to but not including its end, as
// freeRows reads it, so 960 to 1080 is 16:00 to 18:00.
struct EventSlot
{
    qint16 start;
    qint16 end;
    qint16 players;
    qint16 carts;
    const char* name;
};

// The restricted-time file of one course, built in the order the screens would
// have written it: a new date appended, a known date's record changed in place.
class EventFile
{
public:
    // Puts `slot` into the date's record (first free slot); false when all four are taken.
    bool add(qint32 day, const EventSlot& slot, qint16 series, bool seasonal)
    {
        auto found = m_byDay.find(day);
        if (found == m_byDay.end()) {
            RestrictionRecord record;
            record.day = day;
            // The map stores the record's position, not a pointer. The position is
            // m_records.size() taken before the push_back, and it stays valid when the vector
            // grows.
            found = m_byDay.emplace(day, m_records.size()).first;
            m_records.push_back(record);
        }
        RestrictionRecord& record = m_records[found->second];
        for (int j = 0; j < RestrictionRecord::kSlots; ++j) {
            // A slot is free when its start is not above zero; the first free one takes `slot`,
            // and a date with every slot used returns false.
            if (record.slotStart[j] > 0)
                continue;
            record.slotStart[j] = slot.start;
            record.slotEnd[j] = slot.end;
            record.slotPlayers[j] = slot.players;
            record.slotCarts[j] = slot.carts;
            record.slotName[j] = latin(slot.name);
            record.slotSeries[j] = series;
            if (seasonal)
                record.seasonMark = QStringLiteral("Y");
            return true;
        }
        return false;
    }
    const RestrictionRecord* of(qint32 day) const
    {
        const auto found = m_byDay.find(day);
        // The pointer is into m_records and holds only until the next add appends a date.
        return found == m_byDay.end() ? nullptr : &m_records[found->second];
    }
    const std::vector<RestrictionRecord>& records() const { return m_records; }

private:
    std::vector<RestrictionRecord> m_records;
    // Maps a date to its position in m_records. The vector keeps dates in the order they were
    // first added, which is the order appendRecords writes them.
    std::map<qint32, std::size_t> m_byDay;
};

qint32 dayOf(const QDate& date)
{
    return makeDayNumber(date.year(), date.month(), date.day());
}

// The first `weekday` (Qt: 1 = Monday .. 7 = Sunday) on or after `from`.
QDate firstWeekday(QDate from, int weekday)
{
    // At most six steps, since any seven days in a row hold each weekday once.
    while (from.dayOfWeek() != weekday)
        from = from.addDays(1);
    return from;
}

// Writes records after what a file holds, in chunks of whole records, and
// makes them durable once at the end so later timed writes do not pay for them.
QString appendRecords(const QString& path, qint64 count, int length,
                      const std::function<QByteArray(qint64)>& encode)
{
    // Records go to the file in groups of 4096, or fewer at the end, so a file of 100000 records
    // takes 25 writes.
    constexpr qint64 kChunk = 4096;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
    QByteArray chunk;
    chunk.reserve(static_cast<qsizetype>(kChunk * length));
    for (qint64 i = 0; i < count; ++i) {
        const QByteArray bytes = encode(i);
        // A record of the wrong length stops the run with a message; chunks written before it stay
        // in the file.
        if (bytes.size() != length)
            return QStringLiteral("record %1 of %2 encodes to %3 bytes").arg(i).arg(path).arg(bytes.size());
        chunk += bytes;
        if (chunk.size() >= kChunk * length || i + 1 == count) {
            if (file.write(chunk) != chunk.size())
                return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
            chunk.clear();
        }
    }
    // Also runs for zero records. Qt's buffer is flushed before fsync so that no bytes are still
    // in memory when the descriptor is synced.
    if (!file.flush() || ::fsync(file.handle()) != 0)
        return QStringLiteral("cannot flush %1").arg(path);
    return {};
}

class Generator
{
public:
    // Keeps references to the options and the summary, so both must outlive the generator. The one
    // Dice drives every planning draw in call order.
    Generator(const ClubDataOptions& options, ClubDataSummary& summary)
        : m_options(options), m_summary(summary), m_dice(options.seed)
    {
    }

    // Returns an empty string on success, else the first error's message, after which the files
    // may hold part of the data.
    QString run(const QString& folder)
    {
        // The first open makes what a new club has: every file, the guest
        // member and its number in the settings.
        FileSet files;
        if (const FileError e = files.openFileSet(folder))
            return QStringLiteral("first open: %1 %2").arg(e.message(), e.path);
        // Members come before the seasons because planDay books them. The settings come after,
        // because the league counters and statistics written into them are filled by planning.
        makeMembers();
        for (int y = 0; y < m_options.years; ++y)
            planSeason(m_options.firstYear + y, y + 1 == m_options.years);
        if (const FileError e =
                files.updateSettings([this](SettingsRecord& settings) { setUpSettings(settings); }))
            return QStringLiteral("settings: %1 %2").arg(e.message(), e.path);
        const QString membersPath = files.dataFilePath(FileSet::kMembersFile);
        std::array<QString, 2> teePaths = {files.dataFilePath(FileSet::teeFileName(1)),
                                           files.dataFilePath(FileSet::teeFileName(2))};
        std::array<QString, 2> eventPaths = {files.dataFilePath(FileSet::restrictionFileName(1)),
                                             files.dataFilePath(FileSet::restrictionFileName(2))};
        // The paths are read before the set is closed; from here on, records are appended straight
        // to the files its first open created.
        files.closeAll();

        // Written only after every season, so each member's reservations count is final.
        if (QString e = writeMembers(membersPath); !e.isEmpty())
            return e;
        for (int c = 0; c < 2; ++c) {
            if (QString e = writeBookings(c, teePaths[c]); !e.isEmpty())
                return e;
            const auto& events = m_events[c].records();
            if (QString e = appendRecords(
                    eventPaths[c], static_cast<qint64>(events.size()), RestrictionRecord::kLength,
                    [&events](qint64 i) { return RecordCodec::encode(events[size_t(i)]); });
                !e.isEmpty())
                return e;
            m_summary.eventDays[c] = static_cast<qint64>(events.size());
        }

        // The guest member made by the first open counts as one, and its code leads memberCodes.
        m_summary.members = 1 + static_cast<qint64>(m_members.size());
        m_summary.memberCodes.assign(1, FileSet::kGuestCode);
        for (const Member& m : m_members)
            m_summary.memberCodes.push_back(m.code);
        m_summary.bytes = 0;
        // Sums the sizes of the plain files directly in the folder.
        for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files))
            m_summary.bytes += info.size();
        return {};
    }

private:
    static constexpr qint16 kStart = 360; // 06:00
    static constexpr qint16 kEnd = 1080;  // 18:00
    // From 06:00 to 18:00 this gives 720 / 8 = 90 tee times per course and day, the last at 17:52.
    static constexpr double kInterval = 8;
    static constexpr int kMaxLeadDays = 14;
    // Carts of each course; a day's bookings never hold more than these.
    static constexpr std::array<int, 2> kCarts{40, 30};

    void makeMembers()
    {
        // Seeded with the guest code so no member draws it. Each draw is retried until it is new,
        // which ends only while there are fewer members than four-digit codes.
        std::set<qint16> codes = {FileSet::kGuestCode};
        m_members.reserve(static_cast<size_t>(m_options.members));
        for (int i = 0; i < m_options.members; ++i) {
            Member m;
            m.last = latin(m_dice.pick(kLastNames));
            m.first = latin(m_dice.pick(kFirstNames));
            // Drawn four-digit codes, as the membership screen draws them.
            do
                m.code = static_cast<qint16>(m_dice.between(1000, 9999));
            while (!codes.insert(m.code).second);
            // Classes 0 to 5 come out at about 55, 20, 7, 13, 3 and 2 percent of members.
            const int roll = m_dice.between(1, 100);
            m.memberClass = roll <= 55   ? 0
                            : roll <= 75 ? 1
                            : roll <= 82 ? 2
                            : roll <= 95 ? 3
                            : roll <= 98 ? 4
                                         : 5;
            m_members.push_back(m);
        }
    }

    void planEvents(int year, const QDate& opening, const QDate& closing)
    {
        auto inSeason = [&](const QDate& d) {
            return d >= opening && d <= closing;
        };
        // A tournament on a date outside the season is dropped.
        auto tournament = [&](int course, const QDate& d, const EventSlot& slot) {
            if (inSeason(d))
                m_events[course - 1].add(dayOf(d), slot, 0, false);
        };
        auto series = [&](int course, int weekday, const QDate& from, int weeks, const EventSlot& slot) {
            // Each series bumps its course's counter once, even when none of its weeks falls in
            // season, and every week of it carries that number. The weeks stop at the first date
            // past closing.
            qint16& counter = course == 1 ? m_leagueCounter1 : m_leagueCounter2;
            ++counter;
            QDate d = firstWeekday(from, weekday);
            for (int w = 0; w < weeks && inSeason(d); ++w, d = d.addDays(7))
                m_events[course - 1].add(dayOf(d), slot, counter, true);
        };
        // League play, posted at the start of the season.
        series(1, 2, QDate(year, 5, 1), 16, {960, 1080, 48, 12, "TUESDAY MEN'S LEAGUE"});
        // Course 1, weekday 4: up to 12 Thursdays from the first one on or after June 1, 17:00 to
        // 18:00, for 24 players and 12 carts.
        series(1, 4, QDate(year, 6, 1), 12, {1020, 1080, 24, 12, "THURSDAY COUPLES"});
        series(2, 3, QDate(year, 5, 1), 18, {540, 660, 40, 15, "LADIES LEAGUE"});
        series(2, 4, QDate(year, 5, 1), 18, {480, 600, 36, 18, "SENIORS LEAGUE"});

        // Tournaments, entered date by date during the season.
        const char* const saturdays[] = {"MEMBER-GUEST", "CLUB CHAMPIONSHIP", "CHARITY SCRAMBLE",
                                         "FOURBALL CLASSIC", "PRESIDENT'S CUP"};
        int n = 0;
        // Every fourth Saturday from the first one on or after May 8, while the month is at most
        // September. The names are taken in turn and repeat from the sixth.
        for (QDate d = firstWeekday(QDate(year, 5, 8), 6); d.month() <= 9; d = d.addDays(28))
            tournament(1, d, {420, 660, 80, 30, saturdays[n++ % 5]});
        // A clinic beside every other league round: a second slot in a league date's record.
        for (QDate d = firstWeekday(QDate(year, 5, 1), 2); d.month() <= 8; d = d.addDays(14))
            tournament(1, d, {840, 900, 12, 0, "JUNIOR CLINIC"});
        // Weekday 7 is Sunday, so this is the first Sunday on or after July 10.
        tournament(2, firstWeekday(QDate(year, 7, 10), 7), {480, 720, 72, 30, "LADIES INVITATIONAL"});
        tournament(2, firstWeekday(QDate(year, 8, 14), 7), {450, 690, 64, 32, "SENIOR OPEN"});
    }

    void planSeason(int year, bool last)
    {
        // With an opening of April 1 and 200 playing days, closing is 199 days later, October 17.
        const QDate opening(year, m_options.openingMonth, m_options.openingDay);
        const QDate closing = opening.addDays(m_options.playingDays - 1);
        // The year's leagues and tournaments, and the next year's where a
        // season runs on into it.
        for (int y = year; y <= closing.year(); ++y)
            planEvents(y, opening, closing);
        for (QDate d = opening; d <= closing; d = d.addDays(1)) {
            PlayingDay planned;
            planned.day = dayOf(d);
            for (int c = 0; c < 2; ++c) {
                planDay(c, d, planned);
                planned.event[c] = m_events[c].of(planned.day) != nullptr;
            }
            // Only the last season's days go into the summary.
            if (last)
                m_summary.lastSeason.push_back(planned);
        }
    }

    // The times a course offers on a day, without those an event takes.
    std::vector<std::pair<int, qint16>> freeRows(int c, qint32 day) const
    {
        const RestrictionRecord* event = m_events[c].of(day);
        std::vector<std::pair<int, qint16>> rows;
        // Row r is at 360 + (r - 1) * 8 minutes: row 2 at 368, row 90 at 1072. The break matters
        // only for an interval that does not divide the twelve hours.
        const int rowCount = static_cast<int>(std::lround((kEnd - kStart) / kInterval));
        for (int r = 1; r <= rowCount; ++r) {
            const auto t = static_cast<qint16>(std::lround(kStart + (r - 1) * kInterval + 0.1));
            if (r >= 2 && t >= kEnd)
                break;
            bool taken = false;
            // A row is taken when any used slot starts at or before it and ends after it: a slot
            // from 960 to 1080 removes rows 76 to 90.
            for (int j = 0; event && j < RestrictionRecord::kSlots; ++j)
                taken =
                    taken || (event->slotStart[j] > 0 && event->slotStart[j] <= t && t < event->slotEnd[j]);
            if (!taken)
                rows.emplace_back(r, t);
        }
        return rows;
    }

    void planDay(int c, const QDate& date, PlayingDay& planned)
    {
        const qint32 day = dayOf(date);
        const bool weekend = date.dayOfWeek() >= 6;
        const int lo = m_options.minBookings;
        const int hi = m_options.maxBookings;
        // With minBookings 40 and maxBookings 90, a weekend draws 70 to 90 and a weekday 40 to 75.
        // The second course then keeps 85 percent, so 80 becomes 68.
        int target = weekend ? m_dice.between(lo + (hi - lo) * 3 / 5, hi)
                             : m_dice.between(lo, lo + (hi - lo) * 7 / 10);
        if (c == 1)
            target = target * 85 / 100;

        // Mornings fill first.
        std::vector<std::pair<int, qint16>> rows = freeRows(c, day);
        std::vector<std::pair<int, std::size_t>> order;
        for (std::size_t i = 0; i < rows.size(); ++i)
            order.emplace_back(m_dice.between(0, 400) + rows[i].first * 4, i);
        std::sort(order.begin(), order.end());
        // Never more bookings than free rows.
        target = std::min<int>(target, static_cast<int>(rows.size()));

        std::set<int> booked; // one tee time per member and day on a course
        // Midnight of the day in minutes since the epoch of Julian days, the scale madeAt uses.
        const qint64 dayStart = date.toJulianDay() * 1440;
        std::vector<std::size_t> activeAt;
        int cartsLeft = kCarts[static_cast<std::size_t>(c)];
        for (int k = 0; k < target; ++k) {
            const auto [r, t] = rows[order[static_cast<size_t>(k)].second];
            // The second course alternates members and guests, so guests hold the guest rows.
            const int guestPercent = c == 0 ? 15 : (r % 2 == 0 ? 50 : 3);
            Planned b = newBooking(day, t, m_dice.chance(guestPercent) ? -1 : freeMember(booked));
            // Once the day's carts are gone, later groups walk.
            if (b.carts > cartsLeft)
                b.carts = 0;
            cartsLeft -= b.carts;
            // Members book within their lead time, most of them a few days ahead.
            int lead = m_dice.between(0, b.member < 0 ? 7 : kMaxLeadDays);
            // A member's lead is the smaller of two draws of 0 to 14, so short leads come most
            // often; a guest's lead is one draw of 0 to 7.
            if (b.member >= 0)
                lead = std::min(lead, m_dice.between(0, kMaxLeadDays));
            // A booking is made either on the same day, between 05:00 and ten minutes before the
            // tee time, or on an earlier day, between 06:00 and 21:00.
            b.madeAt = dayStart - qint64(lead) * 1440 +
                       (lead == 0 ? m_dice.between(300, t - 10) : m_dice.between(360, 1260));
            // Positions, not pointers, since m_planned[c] keeps growing.
            activeAt.push_back(m_planned[c].size());
            m_planned[c].push_back(b);
            count(c, b);
            ++planned.active[static_cast<size_t>(c)];
        }

        // Cancellations: most of their times were taken again by a later booking.
        const int cancellations = target * m_dice.between(3, 10) / 100;
        for (int k = 0; k < cancellations; ++k) {
            const bool rebooked = !activeAt.empty() && m_dice.chance(60);
            qint16 t;
            qint64 before;
            if (rebooked) {
                // The time and madeAt are copied out before the push_back below, which may move
                // the vector.
                const Planned& later = m_planned[c][activeAt[m_dice.next() % activeAt.size()]];
                t = later.teeTime;
                before = later.madeAt;
            } else if (static_cast<int>(rows.size()) > target) {
                t = rows[order[static_cast<size_t>(m_dice.between(target, static_cast<int>(rows.size()) - 1))]
                             .second]
                        .second;
                before = dayStart + t - 10;
            } else {
                continue;
            }
            Planned b = newBooking(day, t, m_dice.chance(10) ? -1 : freeMember(booked));
            b.cancelled = true;
            // Made 30 minutes to six days before `before`, so a rebooked time's cancelled booking
            // comes earlier in the file than the booking that took the time again.
            b.madeAt = before - m_dice.between(30, 6 * 1440);
            m_planned[c].push_back(b);
            count(c, b);
            ++planned.cancelled[static_cast<size_t>(c)];
        }
    }

    // A member who has no time on the course that day yet; -1 (a guest
    // booking) once every member has one.
    int freeMember(std::set<int>& booked)
    {
        // With no members the set's size already equals the count, so every booking becomes a
        // guest's.
        if (booked.size() >= m_members.size())
            return -1;
        int m;
        do
            m = static_cast<int>(m_dice.next() % m_members.size());
        while (!booked.insert(m).second);
        return m;
    }

    Planned newBooking(qint32 day, qint16 t, int member)
    {
        Planned b;
        b.sequence = m_sequence++;
        b.day = day;
        b.teeTime = t;
        b.member = member;
        const int roll = m_dice.between(1, 100);
        // Four players on 55 of 100 rolls, three on 18, two on 22, one on 5.
        b.players = static_cast<qint8>(roll <= 55 ? 4 : roll <= 73 ? 3 : roll <= 95 ? 2 : 1);
        // A group that rides takes one cart for each two players, rounded up: four or three
        // players take 2, two or one take 1.
        b.carts = static_cast<qint8>(m_dice.chance(45) ? (b.players + 1) / 2 : 0);
        b.nameSeed = m_dice.next();
        return b;
    }

    // The member's count and the month's statistics move as saving and
    // cancelling move them.
    void count(int c, const Planned& b)
    {
        CourseStatistics& s = m_statistics[c];
        const auto month = static_cast<size_t>(monthOf(b.day) - 1);
        // Drawn for every booking, cancelled ones included, from the main dice, so the order of
        // count calls shapes every draw after it.
        const bool nineHole = m_dice.chance(8);
        if (nineHole) {
            s.nineHoleRounds[month] += b.players;
            s.nineHoleCarts[month] += b.carts;
        }
        // A cancelled booking adds to the cancelled rounds and the nine-hole figures only, never
        // to a class, the carts or a member's count.
        if (b.cancelled) {
            s.cancelledRounds[month] += b.players;
            return;
        }
        // Guest bookings count in class 5, the class bookingRecord gives them.
        const auto memberClass =
            static_cast<size_t>(b.member < 0 ? 5 : m_members[size_t(b.member)].memberClass);
        s.classRounds[memberClass][month] += b.players;
        s.cartsBooked[month] += b.carts;
        if (b.member >= 0)
            ++m_members[size_t(b.member)].reservations;
    }

    TeeTimeRecord bookingRecord(const Planned& b) const
    {
        Dice names(b.nameSeed);
        TeeTimeRecord r;
        r.day = b.day;
        r.teeTime = b.teeTime;
        r.players = b.players;
        r.carts = b.carts;
        r.status.setCancelled(b.cancelled);
        std::array<QString*, 4> nameFields = {&r.name1, &r.name2, &r.name3, &r.name4};
        if (b.member < 0) {
            r.memberCode = FileSet::kGuestCode;
            r.memberClass = 5;
            // A guest booking carries one surname per player and no first name.
            for (int p = 0; p < b.players; ++p)
                *nameFields[size_t(p)] = latin(names.pick(kLastNames));
            if (names.chance(40))
                r.card1 = digits(names, 10);
            if (b.players >= 2 && names.chance(20))
                r.card2 = digits(names, 10);
        } else {
            const Member& m = m_members[size_t(b.member)];
            r.memberCode = m.code;
            r.memberClass = m.memberClass;
            r.firstName = m.first;
            r.name1 = m.last;
            // The other players take the surnames of members drawn at random, any member, the
            // booker included.
            for (int p = 1; p < b.players; ++p)
                *nameFields[size_t(p)] = m_members[names.next() % m_members.size()].last;
        }
        return r;
    }

    MemberRecord memberRecord(std::size_t i) const
    {
        const Member& m = m_members[i];
        // A Dice of its own, seeded from the seed and the member's position, so a member's
        // address, phones and card do not depend on how far planning drew the main dice.
        Dice more(m_options.seed ^ (0xA5A5ull + i));
        MemberRecord r;
        r.firstName = m.first;
        r.lastName = m.last;
        const int houseNumber = more.between(10, 9999);
        r.street = QString::number(houseNumber) + u' ' + latin(more.pick(kStreets));
        r.cityState = latin(more.pick(kCities));
        r.postalCode = digits(more, 5);
        r.phone1 = phone(more);
        if (more.chance(30))
            r.phone2 = phone(more);
        r.memberClass = m.memberClass;
        r.cardNumber = u'C' + digits(more, 7);
        r.memberCode = m.code;
        r.reservationsMade = m.reservations;
        if (more.chance(70))
            r.email = m.first.left(1).toLower() + m.last.toLower().remove(u'\'') + QString::number(m.code) +
                      u"@example.net";
        return r;
    }

    QString writeMembers(const QString& path) const
    {
        return appendRecords(path, static_cast<qint64>(m_members.size()), MemberRecord::kLength,
                             [this](qint64 i) { return RecordCodec::encode(memberRecord(size_t(i))); });
    }

    QString writeBookings(int c, const QString& path)
    {
        std::vector<Planned>& planned = m_planned[c];
        // Sorted by the minute each booking was made, with ties kept in planning order through
        // sequence. The sort is in place, so m_planned[c] stays sorted afterwards.
        std::sort(planned.begin(), planned.end(), [](const Planned& a, const Planned& b) {
            return a.madeAt != b.madeAt ? a.madeAt < b.madeAt : a.sequence < b.sequence;
        });
        m_summary.bookings[c] = static_cast<qint64>(planned.size());
        m_summary.cancelled[c] =
            std::count_if(planned.begin(), planned.end(), [](const Planned& b) { return b.cancelled; });
        return appendRecords(
            path, static_cast<qint64>(planned.size()), TeeTimeRecord::kLength,
            [&](qint64 i) { return RecordCodec::encode(bookingRecord(planned[size_t(i)])); });
    }

    void setUpSettings(SettingsRecord& s) const
    {
        s.entryMode.set(EntryMode::Operator);
        s.codeSelection.set(CodeSelection::Drawn);
        s.codeDigits = 4;
        s.helpPrompts.set(true);
        s.hideDesktop.set(false);
        // Each counter is the number of series planned on its course over all seasons.
        s.leagueCounter1 = m_leagueCounter1;
        s.leagueCounter2 = m_leagueCounter2;
        s.clubName = QStringLiteral("WILLOW CREEK GOLF CLUB");
        s.courseName1 = QStringLiteral("NORTH COURSE");
        s.courseName2 = QStringLiteral("SOUTH COURSE");
        s.senderAddress = QStringLiteral("proshop@willowcreek.example");
        s.smtpServer = QStringLiteral("mail.willowcreek.example");
        for (int c = 1; c <= 2; ++c) {
            CourseSettings& course = s.course(c);
            course.alternateGuests.set(c == 2);
            course.showRandomSorted.set(false);
            course.startTime = kStart;
            course.endTime = kEnd;
            course.minLeadDays = 0;
            course.maxLeadDays = kMaxLeadDays;
            for (DayOrder& order : course.sortDays)
                order.set(false);
            course.cartsAvailable = static_cast<qint16>(kCarts[static_cast<std::size_t>(c - 1)]);
            course.teeInterval = static_cast<float>(kInterval);
            course.namesInFoursome.set(true);
            course.allowCarts.set(true);
            course.allowTwosomes.set(true);
            course.allowSingleWithThree.set(true);
            course.twosomesAm = 4;
            course.twosomesPm = 6;
            // The month-by-month figures gathered by count during planning.
            s.statistics(c) = m_statistics[c - 1];
        }
        // Weekend mornings belong to the men and seniors; juniors stay off
        // the first course on weekday evenings.
        auto window = [](WeekdayRestrictions& table, int weekday, int memberClass, qint16 from, qint16 to) {
            // Each class has a from and a to: class 5 uses entries 10 and 11 of the weekday's row.
            table[size_t(weekday)][size_t(2 * memberClass)] = from;
            table[size_t(weekday)][size_t(2 * memberClass + 1)] = to;
        };
        for (int weekday : {0, 6}) {
            window(s.classRestrictions1, weekday, 1, 360, 660);
            window(s.classRestrictions1, weekday, 2, 360, 780);
            window(s.classRestrictions1, weekday, 5, 360, 720);
            window(s.classRestrictions2, weekday, 2, 360, 600);
        }
        for (int weekday = 1; weekday <= 5; ++weekday)
            window(s.classRestrictions1, weekday, 2, 960, 1080);
    }

    const ClubDataOptions& m_options;
    ClubDataSummary& m_summary;
    Dice m_dice;
    std::vector<Member> m_members;
    std::array<std::vector<Planned>, 2> m_planned;
    std::array<EventFile, 2> m_events;
    std::array<CourseStatistics, 2> m_statistics{};
    qint16 m_leagueCounter1 = 0;
    qint16 m_leagueCounter2 = 0;
    int m_sequence = 0;
};

} // namespace

QString writeClubData(const QString& folder, const ClubDataOptions& options, ClubDataSummary& summary)
{
    // Refuses any folder that already holds entries.
    if (!QDir(folder).isEmpty())
        return QStringLiteral("%1 is not an empty folder").arg(folder);
    // Cleared first because planSeason appends to lastSeason rather than setting it.
    summary = {};
    return Generator(options, summary).run(folder);
}
