/*
 * Provides the sheet command, which builds a course's tee sheet for a day with buildTeeSheet and
 * prints it as text. checkOwnValues validates the entry-mode letter and parses the member code.
 * run settles the entry mode and member into a SheetView, refuses an unknown member, builds the
 * sheet and hands it to printSheet. printSheet prints a heading, one rowLine per slot and the
 * sheet's counters. A build error is reported after the printout.
 */
#include "admin/admincommands.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "data/showntext.h"
#include "teesheet/sheet.h"

namespace {

QString rowLine(const SheetRow& row)
{
    // Negative widths left-align and positive ones right-align. The header row from printSheet
    // formats as "Time  X No. Crt.  Name", so each data row lines up under it.
    const QString line = QStringLiteral("%1 %2 %3 %4  %5")
                             .arg(row.time, -5)
                             .arg(row.mark, -1)
                             .arg(row.players, 3)
                             .arg(row.carts, 4)
                             .arg(escapedText(row.name));
    // Trailing blanks are dropped, so a row with an empty name ends at its carts column.
    return trimTrailingBlanks(line);
}

void printSheet(const TeeSheet& sheet, const FileSet& files, const SheetView& view, QTextStream& out)
{
    QString courseName = files.settings().courseName(sheet.course);
    // A club that never named its course has zero bytes there.
    courseName.replace(QChar(u'\0'), QChar(u' '));
    // A course name that is blank after trimming prints as just the number, such as "Course 1",
    // with no colon.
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
    // The printout notes this rather than failing; the exit code is still decided only by
    // sheet.error.
    if (sheet.retimedNotSaved)
        out << "the re-timed times were not saved: the data folder cannot be written\n";
    // Each step the build skipped is listed by the name it gave.
    for (const QString& step : sheet.skippedSteps)
        out << "skipped: " << step << "\n";
}

const QString kEntryMode = QStringLiteral("entry-mode");
const QString kMember = QStringLiteral("member");

class SheetCommand : public AdminCommand
{
public:
    SheetCommand()
        : AdminCommand(
              QStringLiteral("sheet"),
              QStringLiteral(
                  "print the tee sheet of a course and day as the reservation screen shows it (time, mark, "
                  "players, carts, name), then its counters; entry mode defaults to the club's setting, "
                  "member to the guest entry. It runs the screen's own build: on a weekday set for random "
                  "order the day's tee times are re-timed and written back to the booking file, just as "
                  "the screen does"))
    {
        takeCourse();
        takeDate();
        takeOption(kEntryMode, QStringLiteral("M|C"),
                   QStringLiteral("member entry (M) or operator entry (C); default: the club's setting"));
        takeOption(kMember, QStringLiteral("CODE"),
                   QStringLiteral("the member whose sheet it is; default: the guest entry"));
        takeClubFolder();
    }

protected:
    int checkOwnValues(QTextStream& err) override
    {
        const QString mode = value(kEntryMode);
        // An unset or empty option is accepted. The letters are case-sensitive, so "m" is refused.
        if (!mode.isEmpty() && mode != u"M" && mode != u"C")
            return wrongUse(err, QStringLiteral("the entry mode is M or C, not '%1'").arg(escapedText(mode)));
        return memberCodeOption(kMember, m_member, err);
    }

    int run(QTextStream& out, QTextStream& err) override
    {
        SheetView view;
        // Without an entry mode the club's own setting decides; a club that
        // never chose one is treated as operator entry.
        const QString mode = value(kEntryMode);
        const bool memberEntry = mode.isEmpty() ? files().settings().entryMode.isMember() : mode == u"M";
        view.entryMode = memberEntry ? EntryMode::Member : EntryMode::Operator;
        // As the reservation screen opens in operator entry: the guest entry.
        view.memberCode = m_member ? *m_member : files().settings().guestNumber;
        // The calendar lets no unknown member open a sheet; nor does the command.
        FileSet::FoundMember member;
        // The lookup only refuses an unknown code; the found record is not used afterwards.
        if (m_member) {
            if (const int failed = memberOfCode(*m_member, member, err))
                return failed;
        }

        const TeeSheet sheet = buildTeeSheet(files(), course(), day(), view);
        // The sheet is printed before its error is checked, so a sheet that stopped early still
        // appears on standard output while the run exits 1.
        printSheet(sheet, files(), view, out);
        if (sheet.error) {
            err << "brindlee-admin: the sheet stopped early:" << FileError::errorNumberText(sheet.error.code)
                << " (" << escapedText(sheet.error.path) << ")\n";
            return 1;
        }
        return 0;
    }

private:
    // The parsed --member code; when it is unset, the view uses the club's guest number.
    std::optional<qint16> m_member;
};

} // namespace

std::unique_ptr<AdminCommand> makeSheetCommand()
{
    return std::make_unique<SheetCommand>();
}
