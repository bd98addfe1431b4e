#include "admin/admincommands.h"
#include "data/fileset.h"
#include "reports/reportprinter.h"
#include "teesheet/daysheet.h"

#include <QPrinter>

namespace {

const char* const kUsage =
    "Usage: brindlee-admin daysheet --course 1|2 --date MM-DD-YY --pdf FILE [--dir PROGRAM_FOLDER]\n";

} // namespace

int runDaySheet(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList args = arguments;
    bool ok = true;
    const QString dir = takeDirOption(args, ok);
    const QString courseText = takeOption(args, QStringLiteral("--course"), QString(), ok);
    const QString dateText = takeOption(args, QStringLiteral("--date"), QString(), ok);
    const QString pdfPath = takeOption(args, QStringLiteral("--pdf"), QString(), ok);
    if (!ok || !args.isEmpty() || courseText.isEmpty() || dateText.isEmpty() || pdfPath.isEmpty()) {
        err << kUsage;
        return 2;
    }
    if (courseText != u"1" && courseText != u"2") {
        err << "brindlee-admin: the course is 1 or 2, not '" << courseText << "'\n" << kUsage;
        return 2;
    }
    const std::optional<qint32> day = parseDateOption(dateText, err);
    if (!day)
        return 2;

    FileSet files;
    if (const int failed = openProgramFolder(dir, files, err))
        return failed;
    // The sheet the operator prints from the reservation screen as it opens:
    // operator entry, the guest entry chosen.
    const SheetView view{EntryMode::Operator, files.settings().guestNumber};
    const DaySheet daySheet = buildDaySheet(files, courseText.toInt(), *day, view);
    if (daySheet.sheet.error) {
        err << "brindlee-admin: the sheet could not be read:"
            << FileError::errorNumberText(daySheet.sheet.error.code) << " (" << daySheet.sheet.error.path
            << ")\n";
        return 1;
    }

    const QFont font = defaultReportFont();
    if (!isFixedPitch(font)) {
        err << "brindlee-admin: no fixed-pitch font is installed (fonts-liberation2 or fonts-dejavu-core)\n";
        return 1;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    printer.setDocName(QStringLiteral("Day sheet ") + dateText);
    ReportPrinter::prepare(printer);
    ReportPrinter pages(printer);
    if (!pages.print(daySheet.report, font.family())) {
        err << "brindlee-admin: cannot write " << pdfPath << "\n";
        return 1;
    }
    out << pdfPath << ": " << pages.pageNumber() << (pages.pageNumber() == 1 ? " page" : " pages") << " in "
        << font.family() << " " << ReportPrinter::kFontSize << " pt\n";
    return 0;
}
