#include "web/homebooking.h"

#include "data/clock.h"
#include "data/conventions.h"
#include "data/cp1252.h"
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

Row rowOf(const SheetRow& sheetRow, qint16 memberCode, qint32 day)
{
    Row row;
    row.minutes = sheetRow.minutes;
    row.time = sheetRow.time;
    row.past = isPast(day, sheetRow.minutes);
    switch (sheetRow.kind) {
    case SheetRowKind::Reservation:
        if (sheetRow.booking.memberCode == memberCode) {
            row.state = Row::State::Yours;
            row.players = sheetRow.booking.players;
            row.carts = sheetRow.booking.carts;
            row.names = namesOf(sheetRow.booking);
            row.partners = {trimBlanks(sheetRow.booking.name2), trimBlanks(sheetRow.booking.name3),
                            trimBlanks(sheetRow.booking.name4)};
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

// A name as the booking keeps it: trimmed, in capitals as the terminal types.
QString shownName(const QString& typed)
{
    return trimBlanks(typed).toUpper();
}

// The width of a name field of the booking record.
constexpr int kNameLength = 15;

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
    if (isPast(day, time))
        return refused(QStringLiteral("This tee time has passed."));
    return std::nullopt;
}

// What the terminal's boxes hold for the row chosen, as its screen reads them.
BookingRequest requestOf(const Visit& visit, qint16 memberCode, const Form& form)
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
    request.carts = form.carts;
    // The core counts the carts again under the booking file's lock.
    request.cartsInUse = true;
    for (size_t i = 0; i < form.names.size(); ++i)
        request.lastNames[i] = shownName(form.names[i]);
    request.nineHole = form.nineHole;
    request.memberBoxCode = memberCode;
    request.memberCode = memberCode;
    request.memberHasBooking = visit.sheet.state.memberHasBooking;
    return request;
}

// The carts asked for against the carts free that day: keeping or giving back
// what the booking holds (`held`) is always allowed, more only where the
// course rents carts, up to the members' limit and to the carts still free.
// Never fewer than asked: a request beyond that is refused with the reason.
std::optional<Answer> refusedCarts(FileSet& files, const Visit& visit, const Form& form, int held)
{
    int cartsLeft = 0;
    if (form.carts <= held)
        return std::nullopt;
    if (!files.settings().course(form.course).allowCarts.isYes())
        return refused(QStringLiteral("No carts can be booked on this course."));
    if (form.carts > kMemberCartLimit)
        return refused(QStringLiteral("Members may book at most %1 carts").arg(kMemberCartLimit));
    if (const FileError error = cartsFigure(files, form.course, form.day, visit.sheet.state, cartsLeft))
        return Answer{Answer::Outcome::Failed, error.message()};
    const int free = std::max(0, cartsLeft);
    if (form.carts - held <= free)
        return std::nullopt;
    if (free == 0) {
        return refused(held == 0
                           ? QStringLiteral("No carts available")
                           : QStringLiteral("No carts available: at most %1 for this tee-time").arg(held));
    }
    return refused(free == 1 ? QStringLiteral("Only 1 cart is free that day.")
                             : QStringLiteral("Only %1 carts are free that day.").arg(free));
}

std::optional<Answer> refusedEntry(const Form& form)
{
    if (form.players < 1 || form.players > 4)
        return refused(QStringLiteral("A tee time takes 1 to 4 players."));
    if (const QString refusal = namesRefusal(form); !refusal.isEmpty())
        return refused(refusal);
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

bool isPast(qint32 day, int minutes)
{
    if (day != currentDay().dayNumber)
        return false;
    const QTime now = Clock::currentTime();
    return minutes <= now.hour() * 60 + now.minute();
}

QString namesRefusal(const Form& form)
{
    for (size_t i = 0; i < form.names.size(); ++i) {
        const int player = int(i) + 2;
        const QString name = shownName(form.names[i]);
        if (name.isEmpty())
            continue;
        if (player > form.players) {
            return QStringLiteral("Player %1 has a name, but the group has %2 players. Empty that box or "
                                  "choose more players.")
                .arg(player)
                .arg(form.players);
        }
        if (name.size() > kNameLength)
            return QStringLiteral("The name of player %1 is longer than %2 letters.")
                .arg(player)
                .arg(kNameLength);
        const bool printable = std::all_of(name.begin(), name.end(), [](QChar c) { return c.isPrint(); });
        if (!printable || Cp1252::decode(Cp1252::encode(name)) != name)
            return QStringLiteral("The name of player %1 has a letter the club's files cannot hold.")
                .arg(player);
    }
    return QString();
}

Choices choicesFor(const Sheet& sheet, const Row& row)
{
    const bool yours = row.state == Row::State::Yours;
    Choices choices;
    // A single books only by joining a threesome, which the web does not offer.
    choices.fewestPlayers = sheet.twosomesAllowed ? 2 : 3;
    if (yours)
        choices.fewestPlayers = std::min(choices.fewestPlayers, row.players);
    if (sheet.cartsAllowed) {
        const int held = yours ? row.carts : 0;
        choices.mostCarts = std::max(held, std::min(kMemberCartLimit, held + std::max(0, sheet.cartsLeft)));
    }
    return choices;
}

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
        sheet.rows.push_back(rowOf(row, memberCode, day));
    const CourseSettings& settings = files.settings().course(course);
    sheet.cartsAllowed = settings.allowCarts.isYes();
    sheet.twosomesAllowed = !settings.allowTwosomes.isNo();
    if (const FileSet::MemberSearch found = files.findMemberByCode(memberCode)) {
        if (const auto memberClass = classOf(found->record.memberClass))
            sheet.memberClass = memberClass->screenName;
    }
    if (sheet.cartsAllowed)
        sheet.error = cartsFigure(files, course, day, built.state, sheet.cartsLeft);
    return sheet;
}

Answer book(FileSet& files, qint16 memberCode, const Form& form)
{
    if (auto stop = refusedEntry(form))
        return *stop;
    if (const FileError error = takeInOtherWorkstations(files, memberCode))
        return {Answer::Outcome::Failed, error.message()};
    Visit found;
    if (auto stop = visit(files, memberCode, form.course, form.day, form.time, found))
        return *stop;
    if (auto stop = refusedCarts(files, found, form, 0))
        return *stop;
    // A new booking: the terminal's save of a row not chosen for a change.
    return answerOf(saveReservation(files, requestOf(found, memberCode, form)));
}

Answer change(FileSet& files, qint16 memberCode, const Form& form)
{
    if (auto stop = refusedEntry(form))
        return *stop;
    if (const FileError error = takeInOtherWorkstations(files, memberCode))
        return {Answer::Outcome::Failed, error.message()};
    Visit found;
    if (auto stop = visit(files, memberCode, form.course, form.day, form.time, found))
        return *stop;
    if (found.row->kind != SheetRowKind::Reservation || found.row->booking.memberCode != memberCode)
        return notFound();
    if (auto stop = refusedCarts(files, found, form, found.row->booking.carts))
        return *stop;
    BookingRequest request = requestOf(found, memberCode, form);
    request.editRecord = found.row->recordNumber;
    // The change form shows the group's names and sends them back as the
    // member left them: those are what is saved.
    request.namesAsTyped = true;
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
    BookingRequest request = requestOf(found, memberCode, form);
    request.cartsInUse = false;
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
                coming.row = rowOf(sheetRow, memberCode, day);
                coming.changeable =
                    !coming.row.past && std::find(days.begin(), days.end(), day) != days.end();
                bookings.push_back(coming);
            }
        }
    }
    return {};
}

} // namespace HomeBooking
