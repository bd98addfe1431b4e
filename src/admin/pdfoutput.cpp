#include "admin/admincommand.h"
#include "admin/outputfile.h"
#include "data/showntext.h"
#include "reports/reportprinter.h"

#include <QPrinter>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// The PDF output of the printing commands; it needs QtGui and the printing
// support, so only brindlee-admin-full has it.

namespace {

// A PDF ends with its cross-reference table's position and the end mark; a
// file cut short by a failed write has neither where they belong.
bool isWholePdf(const QByteArray& pdf)
{
    if (!pdf.startsWith("%PDF-") || !pdf.trimmed().endsWith("%%EOF"))
        return false;
    const qsizetype mark = pdf.lastIndexOf("startxref");
    if (mark < 0)
        return false;
    bool ok = false;
    const qint64 table = pdf.mid(mark + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    return ok && table > 0 && table < mark && pdf.mid(table, 4) == "xref";
}

// Paints the report into a PDF held in memory, so nothing reaches the disk
// before the whole document is there; none when the painter failed.
std::optional<QByteArray> renderPdf(const Report& report, const QString& fontFamily,
                                    const QString& documentName, int& pages)
{
    const int fd = ::memfd_create("brindlee-pdf", MFD_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> pdf;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(fd));
        printer.setDocName(documentName);
        ReportPrinter::prepare(printer);
        ReportPrinter painter(printer);
        if (painter.print(report, fontFamily)) {
            pages = painter.pageNumber();
            pdf.emplace();
        }
    }
    struct stat st;
    if (pdf && ::fstat(fd, &st) == 0) {
        pdf->resize(static_cast<qsizetype>(st.st_size));
        if (::pread(fd, pdf->data(), static_cast<size_t>(pdf->size()), 0) != pdf->size() || !isWholePdf(*pdf))
            pdf.reset();
    } else {
        pdf.reset();
    }
    ::close(fd);
    return pdf;
}

} // namespace

int AdminCommand::writePdf(const Report& report, const QString& documentName, QTextStream& out,
                           QTextStream& err)
{
    const QFont font = defaultReportFont();
    if (!isFixedPitch(font)) {
        err << "brindlee-admin: no fixed-pitch font is installed (fonts-liberation2 or fonts-dejavu-core)\n";
        return 1;
    }
    const QString shown = escapedText(m_pdfPath);
    int pages = 0;
    const std::optional<QByteArray> pdf = renderPdf(report, font.family(), documentName, pages);
    if (!pdf) {
        err << "brindlee-admin: cannot write " << shown << ": the pages could not be made\n";
        return 1;
    }
    if (const std::optional<QString> failure = OutputFile(m_pdfPath, OutputFile::pdf()).write(*pdf)) {
        err << "brindlee-admin: cannot write " << shown << ": " << *failure << "\n";
        return 1;
    }
    out << shown << ": " << pages << (pages == 1 ? " page" : " pages") << " in " << font.family() << " "
        << ReportPrinter::kFontSize << " pt\n";
    return 0;
}
