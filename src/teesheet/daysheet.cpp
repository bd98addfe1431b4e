#include "teesheet/daysheet.h"

#include "data/conventions.h"
#include "data/fileset.h"

namespace {

const QString kIndent = QStringLiteral("    ");
// A name column of a reservation row: the width of a stored name.
constexpr int kNameWidth = 15;

QString reservationLine(const SheetRow& row, qint16 guestNumber)
{
    const TeeTimeRecord& booking = row.booking;
    QString name = trimBlanks(booking.name1);
    if (booking.memberCode != guestNumber)
        name += u' ' + printableText(booking.firstName);
    // Cut to the width of a stored name, not padded: a guest's first name
    // is followed by the next at once, as the starter's sheet always had it.
    name = name.left(kNameWidth);
    return kIndent + row.time + kIndent + row.players + QStringLiteral("  ") + row.carts + u' ' + name +
           u' ' + printableText(booking.name2) + u' ' + printableText(booking.name3) + u' ' +
           printableText(booking.name4);
}

QString eventLine(const SheetRow& row, const RestrictionRecord& event)
{
    const auto slot = static_cast<size_t>(row.slot);
    return kIndent + row.time + QStringLiteral("   ") + QString::number(event.slotPlayers[slot]) +
           QStringLiteral("  ") + QString::number(event.slotCarts[slot]).rightJustified(2) +
           printableText(event.slotName[slot]);
}

void addCancellation(Report& report, const TeeTimeRecord& booking)
{
    const QString cards =
        trimBlanks(QString(printableText(booking.card1) + u' ' + printableText(booking.card2)));
    // A cancelled booking prints its counts as numbers, 0 included.
    report.addLine(kIndent + minutesToTimeText(booking.teeTime) + u' ' + QString::number(booking.players) +
                   QStringLiteral("PLAYERS ") + QString::number(booking.carts) + QStringLiteral(" CARTS ") +
                   QStringLiteral(" CC: ") + cards);
    report.addLine(QString(13, u' ') + printableText(booking.name1) + u' ' + printableText(booking.name2) +
                   u' ' + printableText(booking.name3) + u' ' + printableText(booking.name4));
}

} // namespace

std::vector<WriteInBox> daySheetWriteInBoxes()
{
    // "    hh:mm  " takes 11 columns; a reservation row prints its players at
    // 13, its carts at 16 and its four names from 18, 15 columns each.
    return {{11, 3}, {15, 3}, {18, kNameWidth}, {34, kNameWidth}, {50, kNameWidth}, {66, kNameWidth}};
}

DaySheet buildDaySheet(FileSet& files, int course, qint32 day, const SheetView& view)
{
    DaySheet daySheet;
    daySheet.sheet = buildTeeSheet(files, course, day, view);
    const TeeSheet& sheet = daySheet.sheet;
    if (sheet.error)
        return daySheet;

    const SettingsRecord& settings = files.settings();
    Report& report = daySheet.report;
    // The caption names the print job (and a PDF file's default name).
    report = Report(QStringLiteral("Day Sheet ") + trimBlanks(settings.courseName(sheet.course)) + u' ' +
                        dayNumberToDateText(sheet.day),
                    kDaySheetPageEnd);
    report.setBold(true);
    report.addLine(kIndent + trimBlanks(settings.courseName(sheet.course)));
    report.addLine(QStringLiteral("    TEE TIME RESERVATIONS FOR ") + longDateText(sheet.day));
    report.setBold(false);
    report.addEmptyLine();
    report.addEmptyLine();

    const std::vector<WriteInBox> boxes = daySheetWriteInBoxes();
    for (const SheetRow& row : sheet.rows) {
        switch (row.kind) {
        case SheetRowKind::Reservation:
            report.addLine(reservationLine(row, settings.guestNumber));
            break;
        case SheetRowKind::Event:
            report.addLine(eventLine(row, *sheet.event));
            report.addEmptyLine();
            break;
        case SheetRowKind::Restricted:
        case SheetRowKind::Open:
            report.addWriteInLine(kIndent + row.time + QStringLiteral("  "), boxes);
            break;
        }
    }

    report.addEmptyLine();
    report.addLine(QStringLiteral("    TOTAL PLAYERS: ") + QString::number(sheet.playersTotal) +
                   QStringLiteral(" TOTAL CARTS: ") +
                   QString::number(sheet.cartsTotal + sheet.state.eventCarts));
    report.addEmptyLine();
    report.addLine(QStringLiteral("    CANCELLATIONS  ") + QString::number(sheet.state.cancellationCount));
    // As the build read them, with the rest of the day.
    for (const TeeTimeRecord& cancelled : sheet.cancelledBookings)
        addCancellation(report, cancelled);
    return daySheet;
}
