/*
 * Records each report step as a ReportLine appended to the Report, so one sequence can later be
 * listed or printed. Its Kind decides which fields matter: text, bold flag, boxes or position.
 * textLines filters that sequence down to what the listing window shows.
 */
#include "reports/reportoutput.h"

#include "data/conventions.h"

ReportDestination reportDestination(QStringView code)
{
    if (code == u"D")
        return ReportDestination::Display;
    if (code == u"P")
        return ReportDestination::Printer;
    return ReportDestination::Nowhere;
}

std::optional<QString> monthAbbreviation(int monthIndex)
{
    // monthName takes a 1-based month. When an index has no name, the result is an empty optional
    // rather than an empty abbreviation.
    const QString name = monthName(monthIndex + 1);
    if (name.isEmpty())
        return std::nullopt;
    return name.left(3).toUpper();
}

void Report::addLine(const QString& text)
{
    m_lines.push_back({ReportLine::Kind::Text, text, false, {}});
}

void Report::setBold(bool on)
{
    m_lines.push_back({ReportLine::Kind::Bold, QString(), on, {}});
}

void Report::addWriteInLine(const QString& text, std::vector<WriteInBox> boxes)
{
    m_lines.push_back({ReportLine::Kind::WriteIn, text, false, std::move(boxes)});
}

void Report::setPosition(int position)
{
    m_lines.push_back({ReportLine::Kind::Position, QString(), false, {}, position});
}

void Report::startNewPage(int firstPosition)
{
    m_lines.push_back({ReportLine::Kind::NewPage, QString(), false, {}, firstPosition});
}

QStringList Report::textLines() const
{
    QStringList texts;
    for (const ReportLine& line : m_lines) {
        if (line.kind == ReportLine::Kind::Text || line.kind == ReportLine::Kind::WriteIn)
            texts << line.text;
    }
    return texts;
}

QString printableText(const QString& stored)
{
    QString text = stored;
    text.replace(QChar(u'\0'), QChar(u' '));
    return text;
}

QString printableField(const QString& stored, int width)
{
    // The true argument cuts longer text: a 12-character value in a 10-wide field keeps its first
    // 10 characters.
    return printableText(stored).leftJustified(width, u' ', true);
}
