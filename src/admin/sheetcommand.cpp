#include "admin/admincommands.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "teesheet/sheet.h"

#include <QRegularExpression>

namespace {

const char* const kUsage =
    "Usage: brindlee-admin sheet --course 1|2 --date MM-DD-YY [--entry-mode M|C] [--member CODE] "
    "[--dir PROGRAM_FOLDER]\n";

QString rowLine(const SheetRow& row)
{
    const QString line = QStringLiteral("%1 %2 %3 %4  %5")
                             .arg(row.time, -5)
                             .arg(row.mark, -1)
                             .arg(row.players, 3)
                             .arg(row.carts, 4)
                             .arg(escapedText(row.name));
    return trimTrailingBlanks(line);
}

void printSheet(const TeeSheet& sheet, const FileSet& files, const SheetView& view, QTextStream& out)
{
    QString courseName = files.settings().courseName(sheet.course);
    // A club that never named its course has zero bytes there.
    courseName.replace(QChar(u'\0'), QChar(u' '));
    courseName = escapedText(trimBlanks(courseName));
    out << "Course " << sheet.course << (courseName.isEmpty() ? QString() : QStringLiteral(": ") + courseName)
        << "\n"
        << longDateText(sheet.day) << " - "
        << (view.entryMode == EntryMode::Member ? "member entry" : "operator entry") << ", member "
        << view.memberCode << "\n\n"
        << rowLine({SheetRowKind::Open, 0, QStringLiteral("Time"), QStringLiteral("X"), QStringLiteral("No."),
                    QStringLiteral("Crt."), QStringLiteral("Name")})
        << "\n";
    for (const SheetRow& row : sheet.rows)
        out << rowLine(row) << "\n";

    const SheetState& state = sheet.state;
    out << "\nslots: " << state.slotCount << "\n"
        << "active: " << state.activeCount << "\n"
        << "cancelled: " << state.cancellationCount << "\n"
        << "member has booking: " << (state.memberHasBooking ? "yes" : "no") << "\n"
        << "AM twosomes: " << state.amTwosomes << "\n"
        << "PM twosomes: " << state.pmTwosomes << "\n"
        << "carts booked: " << state.cartsBooked << "\n"
        << "event carts: " << state.eventCarts << "\n"
        << "total players: " << sheet.playersTotal << "\n"
        << "total carts: " << sheet.cartsTotal << "\n"
        << "re-timed: " << sheet.retimedRecords << "\n";
    if (sheet.retimedNotSaved)
        out << "the re-timed times were not saved: the data folder cannot be written\n";
    for (const QString& step : sheet.skippedSteps)
        out << "skipped: " << step << "\n";
}

} // namespace

int runSheet(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList args = arguments;
    bool ok = true;
    const QString dir = takeDirOption(args, ok);
    const QString courseText = takeOption(args, QStringLiteral("--course"), QString(), ok);
    const QString dateText = takeOption(args, QStringLiteral("--date"), QString(), ok);
    const QString modeText = takeOption(args, QStringLiteral("--entry-mode"), QString(), ok);
    const QString memberText = takeOption(args, QStringLiteral("--member"), QString(), ok);
    if (!ok || !args.isEmpty() || courseText.isEmpty() || dateText.isEmpty()) {
        err << kUsage;
        return 2;
    }
    if (courseText != u"1" && courseText != u"2") {
        err << "brindlee-admin: the course is 1 or 2, not '" << courseText << "'\n" << kUsage;
        return 2;
    }
    const std::optional<qint32> date = parseDateOption(dateText, err);
    if (!date)
        return 2;
    const qint32 day = *date;
    if (!modeText.isEmpty() && modeText != u"M" && modeText != u"C") {
        err << "brindlee-admin: the entry mode is M or C, not '" << modeText << "'\n" << kUsage;
        return 2;
    }
    static const QRegularExpression codePattern(QStringLiteral("^\\d{1,5}$"));
    const std::optional<qint16> member =
        codePattern.match(memberText).hasMatch() ? numericValue16(memberText) : std::nullopt;
    if (!memberText.isEmpty() && !member) {
        err << "brindlee-admin: '" << memberText << "' is not a member code\n";
        return 2;
    }

    FileSet files;
    if (const int failed = openProgramFolder(dir, files, err))
        return failed;

    SheetView view;
    // Without an entry mode the club's own setting decides; a club that never
    // chose one is treated as operator entry.
    const bool memberEntry = modeText.isEmpty() ? files.settings().entryMode.isMember() : modeText == u"M";
    view.entryMode = memberEntry ? EntryMode::Member : EntryMode::Operator;
    // As the reservation screen opens in operator entry: the guest entry.
    view.memberCode = member ? *member : files.settings().guestNumber;

    const TeeSheet sheet = buildTeeSheet(files, courseText.toInt(), day, view);
    printSheet(sheet, files, view, out);
    if (sheet.error) {
        err << "brindlee-admin: the sheet stopped early:" << FileError::errorNumberText(sheet.error.code)
            << " (" << sheet.error.path << ")\n";
        return 1;
    }
    return 0;
}
