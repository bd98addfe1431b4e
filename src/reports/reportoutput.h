#pragma once

#include "data/fileerror.h"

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
        // Printer only, no line of their own: the vertical position set to
        // `position`, or a new page begun with its first line at `position`.
        Position,
        NewPage,
    };

    Kind kind = Kind::Text;
    QString text;
    bool bold = false;
    std::vector<WriteInBox> boxes;
    int position = 0;
};

// A whole report as its lines, ready for either destination.
class Report
{
public:
    // A printed page is measured in lines of a sixtieth of its height.
    static constexpr int kUnitsPerPage = 60;
    // The printed page ends once a line reaches this position.
    static constexpr int kDefaultPageEnd = 58;
    // Where the first printed line of a report stands unless it says otherwise.
    static constexpr int kDefaultTopPosition = 3;

    explicit Report(QString caption = QString(), int pageEnd = kDefaultPageEnd)
        : m_caption(std::move(caption)), m_pageEnd(pageEnd)
    {
    }

    // The listing window's caption.
    const QString& caption() const { return m_caption; }
    int pageEnd() const { return m_pageEnd; }
    // The first page's first position; later pages begun at a page end go on
    // at the default position (label stock chooses its own).
    int topPosition() const { return m_topPosition; }
    void setTopPosition(int position) { m_topPosition = position; }

    void addLine(const QString& text);
    void addEmptyLine() { addLine(QString()); }
    void setBold(bool on);
    void addWriteInLine(const QString& text, std::vector<WriteInBox> boxes);
    void setPosition(int position);
    void startNewPage(int firstPosition);

    const std::vector<ReportLine>& lines() const { return m_lines; }
    // The texts of the lines as the listing window lists them (bold switches,
    // positions and page starts are not lines; a write-in line lists its text).
    QStringList textLines() const;

private:
    QString m_caption;
    int m_pageEnd = kDefaultPageEnd;
    int m_topPosition = kDefaultTopPosition;
    std::vector<ReportLine> m_lines;
};

// A report as far as it was built. A failure ends the run where it happened;
// the lines before it stay, as a listing window keeps what it was shown.
struct BuiltReport
{
    Report report;
    FileError error;
};

// A stored text as it prints: zero bytes are how some files leave a field
// empty, and they must print as the blanks they stand for.
QString printableText(const QString& stored);
// The same, blank-filled or cut to the field's width, as a column prints it.
QString printableField(const QString& stored, int width);
