#include "web/homebooking.h"

#include "data/clock.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "mainscreen/calendar.h"
#include "teesheet/booking.h"
#include "teesheet/carts.h"
#include "teesheet/sheet.h"

#include <QDate>
#include <algorithm>
#include <optional>

namespace HomeBooking {

namespace {

// Days are offered no further ahead than this, whatever the lead days say.
constexpr int kLongestLook = 400;

// The sheet a member sees at the kiosk. The web never prints a day sheet, so
// the day's cancelled bookings are only counted.
SheetView memberView(qint16 memberCode)
{
    return {.entryMode = EntryMode::Member, .memberCode = memberCode, .keepCancelledBookings = false};
}

bool isOpenDay(FileSet& files, qint16 memberCode, const QDate& date)
{
    return chooseDay(files, memberCode, date.year(), date.month(), date.day()).outcome ==
           DayChoice::Outcome::Open;
}

QStringList namesOf(const TeeTimeRecord& booking)
{
    QStringList names;
    for (const QString& name : {booking.name1, booking.name2, booking.name3, booking.name4}) {
        const QString trimmed = trimBlanks(name);
        if (!trimmed.isEmpty())
            names << trimmed;
    }
    return names;
}

Row rowOf(const SheetRow& sheetRow, qint16 memberCode)
{
    Row row;
    row.minutes = sheetRow.minutes;
    row.time = sheetRow.time;
    switch (sheetRow.kind) {
    case SheetRowKind::Reservation:
        if (sheetRow.booking.memberCode == memberCode) {
            row.state = Row::State::Yours;
            row.players = sheetRow.booking.players;
            row.carts = sheetRow.booking.carts;
            row.names = namesOf(sheetRow.booking);
        } else {
            row.state = Row::State::Taken;
        }
        break;
    case SheetRowKind::Event:
        row.state = Row::State::Event;
        row.eventName = sheetRow.name;
        break;
    case SheetRowKind::Restricted:
        row.state = Row::State::Restricted;
        break;
    case SheetRowKind::Open:
        row.state = Row::State::Free;
        break;
    }
    return row;
}

Answer refused(const QString& message)
{
    return {Answer::Outcome::Refused, message};
}

Answer notFound()
{
    return {Answer::Outcome::NotFound, QStringLiteral("No such tee time.")};
}

Answer answerOf(const BookingAnswer& answer)
{
    if (answer.written)
        return {Answer::Outcome::Done, answer.laterFailure};
    // A refusal the terminal only beeps at has no text; the page still says no.
    return refused(answer.message.isEmpty() ? QStringLiteral("Not saved.") : answer.message);
}

// The sheet the member would see at the terminal, and its row at `time`.
struct Visit
{
    TeeSheet sheet;
    const SheetRow* row = nullptr;
};

std::optional<Answer> visit(FileSet& files, qint16 memberCode, int course, qint32 day, qint16 time,
                            Visit& found)
{
    if (!isBookable(files, memberCode, day))
        return refused(QStringLiteral("Exceeds Allowed Lead Times"));
    found.sheet = buildTeeSheet(files, course, day, memberView(memberCode));
    if (found.sheet.error)
        return Answer{Answer::Outcome::Failed, found.sheet.error.message()};
    for (const SheetRow& row : found.sheet.rows) {
        if (row.minutes == time && !row.time.isEmpty())
            found.row = &row;
    }
    if (!found.row)
        return notFound();
    return std::nullopt;
}

// What the terminal's boxes hold for the row chosen, as its screen reads them.
BookingRequest requestOf(const Visit& visit, qint16 memberCode, const Form& form, int carts)
{
    BookingRequest request;
    request.course = form.course;
    request.day = form.day;
    request.memberEntry = true;
    request.rowSelected = true;
    request.rowMark = visit.row->kind == SheetRowKind::Event        ? RowMark::Event
                      : visit.row->kind == SheetRowKind::Restricted ? RowMark::Restricted
                                                                    : RowMark::None;
    request.rowPlayers = numericValue(visit.row->players);
    request.time = form.time;
    request.players = form.players;
    request.carts = carts;
    for (size_t i = 0; i < form.names.size(); ++i)
        request.lastNames[i] = trimBlanks(form.names[i]).toUpper();
    request.nineHole = form.nineHole;
    request.memberBoxCode = memberCode;
    request.memberCode = memberCode;
    request.memberHasBooking = visit.sheet.state.memberHasBooking;
    return request;
}

// The carts box of the terminal: a member takes at most kMemberCartLimit, and
// none where the course has no carts or none is free that day.
std::optional<Answer> cartsTaken(FileSet& files, const Visit& visit, const Form& form, int& carts)
{
    carts = 0;
    if (form.carts > kMemberCartLimit)
        return refused(QStringLiteral("At most %1 carts with a tee time.").arg(kMemberCartLimit));
    if (!files.settings().course(form.course).allowCarts.isYes() || form.carts <= 0)
        return std::nullopt;
    int figure = 0;
    if (const FileError error = cartsFigure(files, form.course, form.day, visit.sheet.state, figure))
        return Answer{Answer::Outcome::Failed, error.message()};
    if (figure > 0)
        carts = form.carts;
    return std::nullopt;
}

// Whatever another workstation changed is taken in before the member's step:
// the settings, and the member's own record (the step looks up no other).
FileError takeInOtherWorkstations(FileSet& files, qint16 memberCode)
{
    if (const FileError error = files.rereadSettings())
        return error;
    return files.refreshMemberOfCode(memberCode);
}

} // namespace

FileError bookableDays(FileSet& files, qint16 memberCode, std::vector<qint32>& days)
{
    days.clear();
    if (const FileError error = takeInOtherWorkstations(files, memberCode))
        return error;
    const QDate today = Clock::currentDate();
    // The calendar counts lead days on its own day numbers; asking it about
    // every date ahead keeps its answer the only rule.
    const int longest =
        std::min<int>(kLongestLook, std::max<int>(0, files.settings().course(1).maxLeadDays) + 31);
    for (int ahead = -1; ahead <= longest; ++ahead) {
        const QDate date = today.addDays(ahead);
        if (isOpenDay(files, memberCode, date))
            days.push_back(makeDayNumber(date.year(), date.month(), date.day()));
    }
    return {};
}

bool isBookable(FileSet& files, qint16 memberCode, qint32 day)
{
    const QDate date = dayNumberToDate(day);
    return date.isValid() && isOpenDay(files, memberCode, date);
}

Sheet daySheet(FileSet& files, qint16 memberCode, int course, qint32 day)
{
    Sheet sheet;
    sheet.course = course;
    sheet.day = day;
    if ((sheet.error = takeInOtherWorkstations(files, memberCode)))
        return sheet;
    const TeeSheet built = buildTeeSheet(files, course, day, memberView(memberCode));
    if ((sheet.error = built.error))
        return sheet;
    for (const SheetRow& row : built.rows)
        sheet.rows.push_back(rowOf(row, memberCode));
    sheet.cartsAllowed = files.settings().course(course).allowCarts.isYes();
    if (sheet.cartsAllowed)
        sheet.error = cartsFigure(files, course, day, built.state, sheet.cartsLeft);
    return sheet;
}

Answer book(FileSet& files, qint16 memberCode, const Form& form)
{
    if (const FileError error = takeInOtherWorkstations(files, memberCode))
        return {Answer::Outcome::Failed, error.message()};
    Visit found;
    if (auto stop = visit(files, memberCode, form.course, form.day, form.time, found))
        return *stop;
    int carts = 0;
    if (auto stop = cartsTaken(files, found, form, carts))
        return *stop;
    // A new booking: the terminal's save of a row not chosen for a change.
    return answerOf(saveReservation(files, requestOf(found, memberCode, form, carts)));
}

Answer change(FileSet& files, qint16 memberCode, const Form& form)
{
    if (const FileError error = takeInOtherWorkstations(files, memberCode))
        return {Answer::Outcome::Failed, error.message()};
    Visit found;
    if (auto stop = visit(files, memberCode, form.course, form.day, form.time, found))
        return *stop;
    if (found.row->kind != SheetRowKind::Reservation || found.row->booking.memberCode != memberCode)
        return notFound();
    int carts = 0;
    if (auto stop = cartsTaken(files, found, form, carts))
        return *stop;
    BookingRequest request = requestOf(found, memberCode, form, carts);
    request.editRecord = found.row->recordNumber;
    return answerOf(saveReservation(files, request));
}

Answer cancel(FileSet& files, qint16 memberCode, int course, qint32 day, qint16 time)
{
    if (const FileError error = takeInOtherWorkstations(files, memberCode))
        return {Answer::Outcome::Failed, error.message()};
    Visit found;
    if (auto stop = visit(files, memberCode, course, day, time, found))
        return *stop;
    if (found.row->kind != SheetRowKind::Reservation || found.row->booking.memberCode != memberCode)
        return notFound();
    Form form;
    form.course = course;
    form.day = day;
    form.time = time;
    BookingRequest request = requestOf(found, memberCode, form, 0);
    request.editRecord = found.row->recordNumber;
    const BookingAnswer answer = cancelReservation(files, request);
    // The desk cancelled or moved it between this look at the sheet and the
    // cancellation: the member's booking is gone, which is no failure.
    if (answer.goneMeanwhile)
        return notFound();
    return answerOf(answer);
}

FileError comingBookings(FileSet& files, qint16 memberCode, std::vector<Booking>& bookings)
{
    bookings.clear();
    for (int course : {1, 2}) {
        if (const FileError error = files.refreshTeeIndex(course))
            return error;
    }
    std::vector<qint32> days;
    if (const FileError error = bookableDays(files, memberCode, days))
        return error;
    const qint32 today = currentDay().dayNumber;
    std::vector<qint32> looked;
    if (days.empty() || days.front() > today)
        looked.push_back(today);
    for (const qint32 day : days) {
        if (day >= today)
            looked.push_back(day);
    }
    for (const qint32 day : looked) {
        for (int course : {1, 2}) {
            for (const qint32 n : files.bookingsOfDay(course, day)) {
                TeeTimeRecord booking;
                if (const FileError error = files.readBooking(course, n, booking))
                    return error;
                if (booking.isCancelled() || booking.day != day || booking.memberCode != memberCode)
                    continue;
                SheetRow sheetRow;
                sheetRow.kind = SheetRowKind::Reservation;
                sheetRow.minutes = booking.teeTime;
                sheetRow.time = minutesToTimeText(booking.teeTime);
                sheetRow.booking = booking;
                Booking coming;
                coming.course = course;
                coming.day = day;
                coming.row = rowOf(sheetRow, memberCode);
                coming.changeable = std::find(days.begin(), days.end(), day) != days.end();
                bookings.push_back(coming);
            }
        }
    }
    return {};
}

} // namespace HomeBooking
