#include "reports/labels.h"

#include "data/conventions.h"

#include <algorithm>

namespace {

const QString kOneSpace = QStringLiteral(" ");
// Between the two labels of a row: the printer's labels stand wider apart
// than the listing window's columns.
constexpr int kPrinterGap = 10;
constexpr int kWindowGap = 5;

QString withoutLeadingBlanks(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == u' ')
        ++start;
    return text.mid(start);
}

// Writes labels into a report as the chosen stock takes them.
class LabelWriter
{
public:
    LabelWriter(Report& report, const LabelSize& size, bool printing)
        : m_report(report), m_size(size), m_printing(printing)
    {
    }

    void addToRow(const std::array<QString, kLabelLines>& lines)
    {
        ++m_column;
        std::array<QString, kLabelLines>& side = m_column % 2 == 1 ? m_left : m_right;
        for (std::size_t i = 0; i < side.size(); ++i)
            side[i] = lines[i].leftJustified(kLabelWidth, u' ', true);
        if (m_column % 2 == 1)
            return;
        writeRow();
        ++m_row;
        // The window is one long page: only paper turns over after a full sheet.
        if (m_row == m_size.rowsPerPage && m_printing) {
            m_sheetFull = true;
            m_row = 0;
        }
    }

    // A label still waiting for its right-hand neighbour gets its row alone.
    void finishRows()
    {
        if (m_column % 2 == 1)
            writeRow();
    }

    void addContinuous(const std::array<QString, kLabelLines>& lines, const QStringList& linesAfter)
    {
        // The label begins where the one before it ended on the strip, never
        // below a page's last line, where it would turn the page itself.
        placeOnStrip(m_labelPosition, false);
        m_report.addEmptyLine();
        for (const QString& text : lines) {
            placeOnStrip(++m_labelPosition, true);
            m_report.addLine(QStringLiteral("   ") + withoutLeadingBlanks(text));
        }
        placeOnStrip(++m_labelPosition, false);
        for (const QString& line : linesAfter)
            m_report.addLine(line);
        // The lines after a label are the gap between it and the next: the
        // strip moves on by them, so each size prints at its own pitch (5
        // units and its lines after: 6, 8 and 9 units, the 1", 1.33" and 1.5"
        // of its stock at six lines to the inch).
        m_labelPosition += int(linesAfter.size());
    }

private:
    void writeRow()
    {
        // The next sheet is begun for a row that goes on it, so a run that
        // fills its last sheet exactly feeds no empty sheet after it.
        if (m_sheetFull) {
            m_report.startNewPage(m_size.firstPosition);
            m_sheetFull = false;
        }
        if (m_row == 0)
            m_report.addLine(kOneSpace);
        const QString gap(m_printing ? kPrinterGap : kWindowGap, u' ');
        for (std::size_t i = 0; i < m_left.size(); ++i)
            m_report.addLine(QStringLiteral("  ") +
                             withoutLeadingBlanks(m_left[i]).leftJustified(kLabelWidth) + gap +
                             withoutLeadingBlanks(m_right[i]));
        if (m_printing) {
            for (const QString& line : m_size.linesAfter)
                m_report.addLine(line);
        } else {
            m_report.addLine(kOneSpace);
        }
        m_left = {};
        m_right = {};
    }

    // Continuous stock is one strip of pages of 60 units; the label position
    // counts along the whole strip. A page is begun when a label's text falls
    // on it, never for the blank feed after the last label.
    void placeOnStrip(int position, bool forText)
    {
        if (!m_printing)
            return;
        const int page = position / Report::kUnitsPerPage;
        const int onPage = position % Report::kUnitsPerPage;
        if (page > m_stripPage && forText) {
            m_report.startNewPage(onPage);
            m_stripPage = page;
        } else {
            m_report.setPosition(onPage);
        }
    }

    Report& m_report;
    const LabelSize& m_size;
    bool m_printing;
    int m_column = 0;
    int m_row = 0;
    bool m_sheetFull = false;
    std::array<QString, kLabelLines> m_left;
    std::array<QString, kLabelLines> m_right;
    int m_labelPosition = 0;
    int m_stripPage = 0;
};

} // namespace

const std::array<LabelSize, kLabelSizes>& labelSizes()
{
    static const std::array<LabelSize, kLabelSizes> kSizes = {{
        {QStringLiteral("4\"x1\"x2 Page"), true, 10, {kOneSpace, kOneSpace}, 0},
        {QStringLiteral("4\"x1.33\"x2 Page"), true, 7, {kOneSpace, kOneSpace, kOneSpace}, 2},
        {QStringLiteral("4\"x1.5\"x2 Page"), true, 7, {QString(), kOneSpace, QString(), QString()}, 0},
        {QStringLiteral("3-4\"x1\" Cont."), false, 0, {QString()}, 0},
        {QStringLiteral("3-4\"x1.33\" Cont."), false, 0, {QString(), QString(), QString()}, 0},
        {QStringLiteral("3-4\"x1.5\" Cont."), false, 0, {QString(), QString(), QString(), QString()}, 0},
    }};
    return kSizes;
}

std::array<QString, kLabelLines> labelLinesOf(const MemberRecord& member)
{
    return {trimTrailingBlanks(printableText(member.firstName)) + u' ' +
                trimTrailingBlanks(printableText(member.lastName)),
            printableField(member.street, 32), printableField(member.cityState, 32),
            printableField(member.postalCode, 10)};
}

BuiltReport buildMemberLabels(FileSet& files, const MemberReportRequest& request)
{
    const LabelSize& size =
        labelSizes()[static_cast<std::size_t>(std::clamp(request.labelSize, 0, kLabelSizes - 1))];
    const bool printing = request.destination == ReportDestination::Printer;
    BuiltReport built{Report(kMembershipCaption + selectionName(request), kLabelPageEnd), {}};
    built.report.setTopPosition(size.firstPosition);
    LabelWriter writer(built.report, size, printing);

    if (request.selection == MemberSelection::Single) {
        if (request.member)
            writer.addContinuous(labelLinesOf(*request.member),
                                 size.sideBySide ? QStringList() : size.linesAfter);
        return built;
    }
    built.error = forEachSelectedMember(files, request, [&](const MemberRecord& member) {
        if (isEmptyText(member.street))
            return;
        if (size.sideBySide)
            writer.addToRow(labelLinesOf(member));
        else
            writer.addContinuous(labelLinesOf(member), size.linesAfter);
    });
    // A run that failed ends where it failed: a waiting label is not written.
    if (size.sideBySide && !built.error)
        writer.finishRows();
    return built;
}
