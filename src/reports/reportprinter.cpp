/*
 * Draws a Report onto a QPrinter through a QPainter in a fixed-pitch font. print replays the
 * report's entries in order. Bold and position entries change state, new-page entries turn the
 * page, and text or write-in lines are drawn at the current position and then checked against the
 * report's page end. Steps the printer refuses go through retry, which asks the m_retry callback
 * whether to try again. A refused page turn aborts the job, while a refused finish restarts the
 * whole job.
 */
#include "reports/reportprinter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPrinter>
#include <algorithm>

namespace {

// Boxes stand this far inside their cells, in parts of a character or a line,
// so neighbouring boxes do not run into each other.
constexpr double kBoxInsetColumns = 0.15;
constexpr double kBoxInsetLines = 0.08;
// A box cut short by a narrow page keeps this much paper to its right.
constexpr double kPageEdgeColumns = 0.5;

} // namespace

ReportPrinter::ReportPrinter(QPrinter& printer) : m_printer(printer) {}

ReportPrinter::~ReportPrinter()
{
    if (m_painter.isActive())
        m_painter.end();
}

void ReportPrinter::prepare(QPrinter& printer)
{
    // A printer refuses margins below what it can reach; it then gets its own minimum.
    if (!printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter))
        printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
}

bool ReportPrinter::retry(const std::function<bool()>& step)
{
    // The step repeats as long as m_retry is set and returns true. Without a callback, the first
    // failure is final.
    while (!step()) {
        if (!m_retry || !m_retry())
            return false;
    }
    return true;
}

double ReportPrinter::unitHeight() const
{
    // The painter's device is the page's printable area in printer dots.
    return m_printer.height() / double(kUnitsPerPage);
}

void ReportPrinter::applyFont()
{
    QFont font(m_family);
    font.setPointSize(kFontSize);
    font.setBold(m_bold);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    m_painter.setFont(font);
}

bool ReportPrinter::begin(const QString& fontFamily, int topPosition)
{
    m_family = fontFamily;
    m_bold = false;
    if (!retry([this] { return m_painter.begin(&m_printer); }))
        return false;
    m_page = 1;
    applyFont();
    m_painter.setPen(Qt::black);
    m_position = topPosition;
    return true;
}

void ReportPrinter::writeLine(const QString& text)
{
    if (!m_painter.isActive())
        return;
    // Position 0 is the top of the printable area, and the baseline sits one ascent below the
    // line's top. With a 50-dot unit, position 3 puts its baseline at 150 dots plus the ascent.
    const double top = m_position * unitHeight();
    if (!text.isEmpty())
        m_painter.drawText(QPointF(0, top + QFontMetricsF(m_painter.font(), m_painter.device()).ascent()),
                           text);
    m_position += 1;
}

void ReportPrinter::writeInLine(const QString& text, const std::vector<WriteInBox>& boxes)
{
    if (!m_painter.isActive())
        return;
    const double top = m_position * unitHeight();
    const double line = unitHeight();
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    // Box columns are measured in widths of the digit 0, which in a fixed-pitch font is the width
    // of each character.
    const double column = metrics.horizontalAdvance(QLatin1Char('0'));
    const double pageRight = m_painter.device()->width();
    // writeLine advances the position, so top and metrics are taken first, and the boxes are drawn
    // on this line.
    writeLine(text);

    m_painter.save();
    QPen pen(Qt::black);
    // A hairline on paper: half a point at the printer's resolution.
    pen.setWidthF(std::max(1.0, m_printer.resolution() / 144.0));
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    for (const WriteInBox& box : boxes) {
        // Worked: a box at column 10 and width 5, with 20-dot characters, spans 203 to 297 dots
        // before the page-edge limit is applied.
        const double left = (box.column + kBoxInsetColumns) * column;
        // A narrow page keeps the boxes on the paper rather than cutting them.
        const double right = std::min((box.column + box.width - kBoxInsetColumns) * column,
                                      pageRight - kPageEdgeColumns * column);
        if (right <= left)
            continue;
        m_painter.drawRect(
            QRectF(left, top + kBoxInsetLines * line, right - left, line * (1 - 2 * kBoxInsetLines)));
    }
    m_painter.restore();
}

void ReportPrinter::setBold(bool on)
{
    m_bold = on;
    if (m_painter.isActive())
        applyFont();
}

bool ReportPrinter::checkPageEnd(int threshold)
{
    // Once a line reaches the threshold, the page turns to kTopPosition and a blank line is
    // written at the top of the new page.
    if (!m_painter.isActive() || m_position < threshold)
        return true;
    if (!startNewPage(kTopPosition))
        return false;
    writeLine(QString());
    return true;
}

void ReportPrinter::setPosition(int position)
{
    if (m_painter.isActive())
        m_position = position;
}

bool ReportPrinter::startNewPage(int firstPosition)
{
    if (!m_painter.isActive())
        return true;
    if (!retry([this] { return m_printer.newPage(); }))
        return false;
    ++m_page;
    m_position = firstPosition;
    applyFont();
    return true;
}

bool ReportPrinter::end()
{
    if (!m_painter.isActive())
        return false;
    const bool ended = m_painter.end();
    // A painter that ended cleanly still counts as a failure when the printer reports an error
    // state.
    return ended && m_printer.printerState() != QPrinter::Error;
}

void ReportPrinter::abort()
{
    if (!m_painter.isActive())
        return;
    m_printer.abort();
    m_painter.end();
}

bool ReportPrinter::print(const Report& report, const QString& fontFamily)
{
    for (;;) {
        if (!begin(fontFamily, report.topPosition()))
            return false;
        for (const ReportLine& line : report.lines()) {
            switch (line.kind) {
            // Bold, Position and NewPage entries continue past the page-end check, so only drawn
            // lines can turn a page there.
            case ReportLine::Kind::Bold:
                setBold(line.bold);
                continue;
            case ReportLine::Kind::Position:
                setPosition(line.position);
                continue;
            case ReportLine::Kind::NewPage:
                if (!startNewPage(line.position)) {
                    abort();
                    return false;
                }
                continue;
            case ReportLine::Kind::Text:
                writeLine(line.text);
                break;
            case ReportLine::Kind::WriteIn:
                writeInLine(line.text, line.boxes);
                break;
            }
            // After each drawn line, a position at or past pageEnd turns the page before the next
            // entry. A refused turn abandons the job.
            if (!checkPageEnd(report.pageEnd())) {
                abort();
                return false;
            }
        }
        if (end())
            return true;
        // The printer refused the finished job: once it is put right, the
        // whole job goes again, as nothing of it reached the paper.
        if (!m_retry || !m_retry())
            return false;
    }
}

QFont defaultReportFont()
{
    const QStringList installed = QFontDatabase::families();
    // The listed families are tried in order; each must be installed and also report fixed pitch.
    // Failing both, the system's fixed font is taken at the report size.
    for (const char* family : {"Liberation Mono", "DejaVu Sans Mono"}) {
        if (installed.contains(QLatin1String(family))) {
            QFont font(QLatin1String(family), ReportPrinter::kFontSize);
            if (isFixedPitch(font))
                return font;
        }
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(ReportPrinter::kFontSize);
    return font;
}

bool isFixedPitch(const QFont& font)
{
    if (font.family().trimmed().isEmpty())
        return false;
    return QFontInfo(font).fixedPitch();
}
