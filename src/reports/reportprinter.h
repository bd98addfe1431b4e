#pragma once

#include "reports/reportoutput.h"

#include <QFont>
#include <QPainter>
#include <functional>

class QPrinter;

// The printer half of the report channel: report lines painted on a QPrinter
// (a real printer, a PDF file or the print preview) in a fixed-pitch font at
// 12 points, on a page divided into 60 units of height, one unit per line.
class ReportPrinter
{
public:
    static constexpr int kUnitsPerPage = Report::kUnitsPerPage;
    // Where the first line of every page goes, unless the report says otherwise.
    static constexpr int kTopPosition = Report::kDefaultTopPosition;
    static constexpr int kFontSize = 12;

    explicit ReportPrinter(QPrinter& printer);
    ~ReportPrinter();
    ReportPrinter(const ReportPrinter&) = delete;
    ReportPrinter& operator=(const ReportPrinter&) = delete;

    // Asked when a step of the printer fails (the document cannot start, a
    // page cannot be begun, or the finished job is refused, which print()
    // then sends again whole): true tries the step again, false gives the
    // job up. Without it a failure gives up at once.
    void setRetry(std::function<bool()> retry) { m_retry = std::move(retry); }

    // Lets the page reach as close to the paper's edges as the printer allows:
    // the lines carry their own left indent and the 60 units their own top.
    static void prepare(QPrinter& printer);

    // Starts the document in `fontFamily` at 12 points, at `topPosition`.
    bool begin(const QString& fontFamily, int topPosition = kTopPosition);
    void writeLine(const QString& text);
    // The text, then the boxes drawn along the same line; then the next line.
    void writeInLine(const QString& text, const std::vector<WriteInBox>& boxes);
    void setBold(bool on);
    // After a line: a new page once the position reached `threshold`, going on
    // at position 3 after an empty line, in the same font and size; bold is
    // left as it was.
    bool checkPageEnd(int threshold);
    // Moves the position to `position` on the same page (label stock places
    // its lines itself).
    void setPosition(int position);
    // Begins the next page now, its first line at `firstPosition`, in the
    // same font and size; bold is left as it was.
    bool startNewPage(int firstPosition);
    // Ends the document: the printer starts printing (or the file is written).
    // False when the printer refused the job.
    bool end();
    // Gives a started job up.
    void abort();

    bool isActive() const { return m_painter.isActive(); }
    double position() const { return m_position; }
    int pageNumber() const { return m_page; }

    // The whole report, from begin to end, with the page check after every line.
    bool print(const Report& report, const QString& fontFamily);

private:
    bool retry(const std::function<bool()>& step);
    void applyFont();
    double unitHeight() const;

    QPrinter& m_printer;
    QPainter m_painter;
    std::function<bool()> m_retry;
    QString m_family;
    bool m_bold = false;
    double m_position = 0;
    int m_page = 0;
};

// The fixed-pitch font a report uses when nobody chooses one: the first of the
// usual fixed-pitch families that is installed.
QFont defaultReportFont();
// Whether text in `font` keeps the columns of a report.
bool isFixedPitch(const QFont& font);
