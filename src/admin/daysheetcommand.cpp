/*
 * Provides the daysheet admin command, which prints one course's sheet for one day to a PDF file,
 * as the reservation screen's Print does. The constructor declares the course, date, PDF,
 * club-folder and font arguments. run builds the sheet with the screen's own build, then either
 * reports a read error or hands the finished report to writePdf.
 */
#include "admin/admincommands.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "data/showntext.h"
#include "teesheet/daysheet.h"

namespace {

class DaySheetCommand : public AdminCommand
{
public:
    DaySheetCommand()
        : AdminCommand(
              QStringLiteral("daysheet"),
              QStringLiteral("print the day sheet of a course and day, as the reservation screen's "
                             "Print does, into a PDF file, in a fixed-pitch font at 12 points without "
                             "asking anything. Like sheet it runs the screen's own build, re-timing a "
                             "random-order day"))
    {
        takeCourse();
        takeDate();
        takePdf();
        takeClubFolder();
        takeFonts();
    }

protected:
    int run(QTextStream& out, QTextStream& err) override
    {
        // The sheet the operator prints from the reservation screen as it
        // opens: operator entry, the guest entry chosen.
        const SheetView view{EntryMode::Operator, files().settings().guestNumber};
        // The view is fixed to operator entry with the guest number from the club settings, so the
        // output matches what the screen shows when it opens, not any per-user choice.
        const DaySheet daySheet = buildDaySheet(files(), course(), day(), view);
        // A failed read stops before any PDF is written and exits with 1, naming the error code's
        // text and the path that failed.
        if (daySheet.sheet.error) {
            err << "brindlee-admin: the sheet could not be read:"
                << FileError::errorNumberText(daySheet.sheet.error.code) << " ("
                << escapedText(daySheet.sheet.error.path) << ")\n";
            return 1;
        }
        // The PDF title is "Day sheet " plus the chosen day's date text, and writePdf's result
        // becomes the command's exit status.
        return writePdf(daySheet.report, QStringLiteral("Day sheet ") + dayNumberToDateText(day()), out, err);
    }
};

} // namespace

std::unique_ptr<AdminCommand> makeDaySheetCommand()
{
    return std::make_unique<DaySheetCommand>();
}
