#include "reports/reportrun.h"

#include "reports/listingwindow.h"
#include "reports/reportprinter.h"
#include "ui/toolkit.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPrinter>

namespace {

// The printer takes any font it has by name; an empty or unknown name is
// what it refuses.
bool isUsableFont(const QFont& font)
{
    const QString family = font.family().trimmed();
    return !family.isEmpty() && QFontDatabase::families().contains(family);
}

// The printer chosen last while the program runs, offered again by the next
// print dialog. A PDF file's folder is kept, not its name: each report
// offers a name of its own, so yesterday's sheet is not written over.
struct PrinterChoice
{
    bool toFile = false;
    QString printerName;
    QString folder;
};
std::optional<PrinterChoice> g_lastChoice;
// The font chosen in the last printed run, for the next preview.
QString g_lastFontFamily;

QString documentName(const Report& report)
{
    return report.caption().isEmpty() ? QStringLiteral("Brindlee") : report.caption();
}

void offerLastChoice(QPrinter& printer)
{
    if (!g_lastChoice)
        return;
    if (!g_lastChoice->toFile) {
        printer.setPrinterName(g_lastChoice->printerName);
        return;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(
        QDir(g_lastChoice->folder).filePath(printer.docName() + QStringLiteral(".pdf")));
}

void rememberChoice(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        g_lastChoice = PrinterChoice{true, QString(), QFileInfo(printer.outputFileName()).absolutePath()};
    else
        g_lastChoice = PrinterChoice{false, printer.printerName(), QString()};
}

} // namespace

ReportRun::ReportRun(QWidget* owner, ReportDestination destination)
    : m_owner(owner), m_destination(destination)
{
}

ReportRun::Outcome ReportRun::run(const Report& report)
{
    return runTo(m_destination, report);
}

ReportRun::Outcome ReportRun::preview(const Report& report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName(report));
    offerLastChoice(printer);
    ReportPrinter::prepare(printer);
    const QString family =
        isUsableFont(QFont(g_lastFontFamily)) ? g_lastFontFamily : defaultReportFont().family();
    const bool print = toolkit().previewPrint(m_owner, printer, [&report, &family](QPrinter* previewPrinter) {
        ReportPrinter(*previewPrinter).print(report, family);
    });
    if (!print)
        return Outcome::Cancelled;
    return runTo(ReportDestination::Printer, report);
}

ReportRun::Outcome ReportRun::runTo(ReportDestination destination, const Report& report)
{
    Outcome outcome = Outcome::Done;
    {
        BusyPointer busy;
        if (m_optionsScreen)
            m_optionsScreen->close();
        if (m_mainScreen)
            m_mainScreen->hide();
        switch (destination) {
        case ReportDestination::Display:
            outcome = display(report);
            break;
        case ReportDestination::Printer:
            outcome = print(report);
            break;
        case ReportDestination::Nowhere:
            // Lines for no destination are dropped; the run still ends as
            // every run does, or the main screen would stay hidden.
            break;
        }
    }
    const bool listingOpen = destination == ReportDestination::Display && outcome == Outcome::Done;
    if (m_mainScreen && !listingOpen)
        m_mainScreen->show();
    return outcome;
}

ReportRun::Outcome ReportRun::display(const Report& report)
{
    ListingWindow* window = ListingWindow::showListingWindow(report.caption());
    if (m_mainScreen)
        QObject::connect(window, &ListingWindow::closed, m_mainScreen.data(), &QWidget::show,
                         Qt::UniqueConnection);
    for (const QString& line : report.textLines())
        window->appendLine(line);
    return Outcome::Done;
}

bool ReportRun::askRetry() const
{
    return toolkit().askTitleOnly(m_owner, Toolkit::Icon::Warning, kCheckPrinter,
                                  Toolkit::Buttons::OkCancel) == Toolkit::Answer::Ok;
}

ReportRun::Outcome ReportRun::print(const Report& report)
{
    m_fontFamily.clear();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName(report));
    offerLastChoice(printer);
    if (!toolkit().choosePrinter(m_owner, printer))
        return Outcome::Cancelled;
    rememberChoice(printer);
    const std::optional<QFont> font = toolkit().chooseFixedPitchFont(m_owner, defaultReportFont());
    if (!font)
        return Outcome::Cancelled;
    if (!isUsableFont(*font)) {
        toolkit().warn(m_owner, kNoFontSelected);
        return Outcome::Failed;
    }
    m_fontFamily = font->family();
    g_lastFontFamily = m_fontFamily;

    ReportPrinter::prepare(printer);
    ReportPrinter out(printer);
    out.setRetry([this] { return askRetry(); });
    return out.print(report, m_fontFamily) ? Outcome::Done : Outcome::Failed;
}
