#include "reports/reportoutput.h"

#include <array>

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
    static const std::array<const char*, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (monthIndex < 0 || monthIndex >= static_cast<int>(kMonths.size()))
        return std::nullopt;
    return QString::fromLatin1(kMonths[static_cast<size_t>(monthIndex)]);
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
    return printableText(stored).leftJustified(width, u' ', true);
}
