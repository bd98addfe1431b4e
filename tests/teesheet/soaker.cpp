// Helper process for the soak test: one workstation of a busy club. Opens the
// club in FOLDER, waits until the file GO appears, then for SECONDS books,
// changes and cancels tee times at random on both courses of a few days (one
// of them in random order, so its sheet re-times bookings), adds members with
// drawn codes and builds sheets, as the desk would, all through the program's
// own rules. At the end it prints what it appended: "appended C1 C2 M".
#include "data/clock.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "members/membercodes.h"
#include "teesheet/booking.h"
#include "teesheet/sheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

namespace {

// Days of July and August 2012; Monday the 16th is in random order. A fifth
// argument (MM-DD-YY) names another today; the days keep their distance from
// it (4, 5, 9 and 21 days ahead).
QDate g_today(2012, 7, 12);
std::array<qint32, 4> g_days{};

qint32 dayAhead(int days)
{
    const QDate date = g_today.addDays(days);
    return makeDayNumber(date.year(), date.month(), date.day());
}

class Workstation
{
public:
    Workstation(FileSet& files, quint32 seed) : m_files(files), m_random(seed) {}

    // One step of the desk's work; false when the files failed.
    bool step()
    {
        const int course = m_random.bounded(1, 3);
        const qint32 day = g_days[static_cast<size_t>(m_random.bounded(int(g_days.size())))];
        const int what = m_random.bounded(100);
        if (what < 10)
            return addMember();
        const TeeSheet sheet =
            buildTeeSheet(m_files, course, day, {EntryMode::Operator, m_files.settings().guestNumber});
        if (sheet.error)
            return false;
        if (what < 20)
            return true; // a look at the sheet (a random-order day re-times here)
        std::vector<const SheetRow*> open;
        std::vector<const SheetRow*> booked;
        for (const SheetRow& row : sheet.rows)
            (row.kind == SheetRowKind::Reservation ? booked : open).push_back(&row);
        if (what < 60 || booked.empty()) {
            // A random-order day lists only its bookings; a new one takes any
            // time of the course and is re-timed into the day's order.
            if (open.empty())
                return book(course, day, anyTime(course));
            return book(course, day, *open[static_cast<size_t>(m_random.bounded(int(open.size())))]);
        }
        const SheetRow& row = *booked[static_cast<size_t>(m_random.bounded(int(booked.size())))];
        return what < 80 ? change(course, day, row) : cancel(course, day, row);
    }

    SheetRow anyTime(int course)
    {
        const TeeSheet ordinary = buildTeeSheet(m_files, course, g_days[1], {EntryMode::Operator, 0});
        SheetRow row;
        if (!ordinary.rows.empty())
            row.minutes =
                ordinary.rows[static_cast<size_t>(m_random.bounded(int(ordinary.rows.size())))].minutes;
        return row;
    }

    qint64 appended(int course) const { return m_appended[course == 2 ? 1 : 0]; }
    qint64 membersAdded() const { return m_members; }

private:
    BookingRequest request(int course, qint32 day, const SheetRow& row, qint16 memberCode) const
    {
        BookingRequest r;
        r.course = course;
        r.day = day;
        r.rowSelected = true;
        r.time = row.minutes;
        r.memberCode = memberCode;
        r.memberBoxCode = memberCode;
        r.guest[0] = QStringLiteral("VISITOR");
        return r;
    }

    bool book(int course, qint32 day, const SheetRow& row)
    {
        qint16 code = m_files.settings().guestNumber;
        const CodeIndex& codes = m_files.codeIndex();
        if (!codes.empty() && m_random.bounded(3) > 0)
            code = codes[static_cast<size_t>(m_random.bounded(int(codes.size())))].code;
        BookingRequest r = request(course, day, row, code);
        r.players = m_random.bounded(1, 5);
        r.carts = m_random.bounded(3);
        const BookingAnswer answer = saveReservation(m_files, r);
        if (answer.written)
            ++m_appended[course == 2 ? 1 : 0];
        return answer.written || answer.message == u"Time Reserved!" || answer.message.startsWith(u"Member ");
    }

    bool change(int course, qint32 day, const SheetRow& row)
    {
        // The operator works on a chosen booking as its member.
        BookingRequest r = request(course, day, row, row.booking.memberCode);
        r.editRecord = row.recordNumber;
        r.rowPlayers = row.booking.players;
        r.players = m_random.bounded(1, 5);
        r.carts = m_random.bounded(3);
        r.guest = {row.booking.name1.trimmed(), QString(), QString(), QString(), QString(), QString()};
        if (r.guest[0].isEmpty())
            r.guest[0] = QStringLiteral("VISITOR");
        const BookingAnswer answer = saveReservation(m_files, r);
        return answer.written || answer.rebuild || answer.message.startsWith(u"Member ");
    }

    bool cancel(int course, qint32 day, const SheetRow& row)
    {
        BookingRequest r = request(course, day, row, row.booking.memberCode);
        r.editRecord = row.recordNumber;
        r.rowPlayers = row.booking.players;
        const BookingAnswer answer = cancelReservation(m_files, r);
        return answer.written || answer.rebuild;
    }

    bool addMember()
    {
        if (m_files.refreshMembers())
            return false;
        MemberRecord member;
        member.lastName = QStringLiteral("SOAK%1").arg(m_random.bounded(100000));
        member.memberClass = static_cast<qint16>(m_random.bounded(kMemberClasses));
        for (int attempt = 0; attempt < 20; ++attempt) {
            const CodeProposal proposal = proposeMemberCode(m_files, m_random);
            if (proposal.outcome != CodeProposal::Outcome::Proposed)
                return true;
            member.memberCode = proposal.code;
            const FileSet::AddedMember added = m_files.addMember(member);
            if (added.error)
                return false;
            if (!added.codeInUse) {
                ++m_members;
                return true;
            }
        }
        return true;
    }

    FileSet& m_files;
    QRandomGenerator m_random;
    std::array<qint64, 2> m_appended{};
    qint64 m_members = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5 && args.size() != 6)
        return 2;
    if (args.size() == 6)
        g_today = dayNumberToDate(dateTextToDayNumber(args.at(5)));
    Clock::setFixedDate(g_today);
    g_days = {dayAhead(4), dayAhead(5), dayAhead(9), dayAhead(21)};
    FileSet files;
    if (files.openFileSet(args.at(1)))
        return 1;
    const qint64 limit = args.at(2).toLongLong() * 1000;
    Workstation desk(files, args.at(3).toUInt());
    while (!QFile::exists(args.at(4)))
        QThread::usleep(200);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limit) {
        if (!desk.step())
            return 1;
    }
    std::printf("appended %lld %lld %lld\n", desk.appended(1), desk.appended(2), desk.membersAdded());
    return 0;
}
