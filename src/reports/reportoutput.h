#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The common channel of every report: the core builds a report as a sequence
// of lines, and the output side writes them either into the listing window or
// onto the printer. Nothing here knows which of the two it will be.

// Where the lines of a report run go, decided once from its destination code.
enum class ReportDestination {
    Display, // "D": the listing window
    Printer, // "P"
    Nowhere, // any other code: lines are dropped
};

ReportDestination reportDestination(QStringView code);

// "JAN" .. "DEC" for month indexes 0 to 11; none for any other index, where
// the caller keeps the text it had.
std::optional<QString> monthAbbreviation(int monthIndex);

// An empty box drawn on a printed line for the starter to write in, measured
// in characters of the report's fixed-pitch font.
struct WriteInBox
{
    int column = 0;
    int width = 0;
};

struct ReportLine
{
    enum class Kind {
        Text,    // one line; the position moves to the next line
        Bold,    // printer bold on or off from here on; no line of its own
        WriteIn, // a line of text with empty boxes drawn along it after the text
    };

    Kind kind = Kind::Text;
    QString text;
    bool bold = false;
    std::vector<WriteInBox> boxes;
};

// A whole report as its lines, ready for either destination.
class Report
{
public:
    // The printed page ends once a line reaches this position (units of 60 per page).
    static constexpr int kDefaultPageEnd = 58;

    explicit Report(QString caption = QString(), int pageEnd = kDefaultPageEnd)
        : m_caption(std::move(caption)), m_pageEnd(pageEnd)
    {
    }

    // The listing window's caption.
    const QString& caption() const { return m_caption; }
    int pageEnd() const { return m_pageEnd; }

    void addLine(const QString& text);
    void addEmptyLine() { addLine(QString()); }
    void setBold(bool on);
    void addWriteInLine(const QString& text, std::vector<WriteInBox> boxes);

    const std::vector<ReportLine>& lines() const { return m_lines; }
    // The texts of the lines as the listing window lists them (bold switches
    // are not lines; a write-in line lists its text).
    QStringList textLines() const;

private:
    QString m_caption;
    int m_pageEnd = kDefaultPageEnd;
    std::vector<ReportLine> m_lines;
};
