#include "reports/reportoutput.h"
#include "reports/reportprinter.h"
#include "support/pdffile.h"

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// A printer that refuses to start its next pages a number of times, as one
// that runs out of paper in the middle of a report.
class FailingPrinter : public QPrinter
{
public:
    explicit FailingPrinter(int failures) : QPrinter(QPrinter::HighResolution), m_failures(failures) {}
    bool newPage() override
    {
        if (m_failures > 0) {
            --m_failures;
            return false;
        }
        return QPrinter::newPage();
    }

private:
    int m_failures;
};

void toPdf(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    ReportPrinter::prepare(printer);
}

Report numberedLines(int count, int pageEnd)
{
    Report report(QString(), pageEnd);
    for (int n = 1; n <= count; ++n)
        report.addLine(QStringLiteral("    LINE%1").arg(n, 3, 10, QLatin1Char('0')));
    return report;
}

QString family()
{
    return defaultReportFont().family();
}

} // namespace

// The printer half of the report channel, writing real PDF files read back
// with poppler's tools.
class TestReportPrinter : public QObject
{
    Q_OBJECT

private slots:
    void monthAbbreviations_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first") << 0 << "JAN";
        QTest::newRow("june") << 5 << "JUN";
        QTest::newRow("last") << 11 << "DEC";
        QTest::newRow("past the end") << 12 << "kept";
        QTest::newRow("negative") << -1 << "kept";
    }
    void monthAbbreviations()
    {
        QFETCH(int, index);
        QFETCH(QString, expected);
        QCOMPARE(monthAbbreviation(index).value_or(QStringLiteral("kept")), expected);
    }

    void destinationCodes()
    {
        QCOMPARE(reportDestination(u"D"), ReportDestination::Display);
        QCOMPARE(reportDestination(u"P"), ReportDestination::Printer);
        for (const char* other : {"", "d", "p", "X", "DP"})
            QCOMPARE(reportDestination(QString::fromLatin1(other)), ReportDestination::Nowhere);
    }

    // A report longer than a page: the page ends once a line reaches the
    // threshold, the next page goes on at line 3 with an empty line, in the
    // same font and size, every line printed once and in order.
    void pagesEndAtTheThreshold_data()
    {
        QTest::addColumn<int>("threshold");
        QTest::newRow("day sheet") << 56;
        QTest::newRow("listing") << 58;
    }
    void pagesEndAtTheThreshold()
    {
        QFETCH(int, threshold);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, path);
        ReportPrinter out(printer);
        const int count = 130;
        QVERIFY(out.print(numberedLines(count, threshold), family()));

        const int firstPage = threshold - ReportPrinter::kTopPosition;
        const int laterPage = firstPage - 1; // the empty line at the top
        const int expectedPages = 1 + (count - firstPage + laterPage - 1) / laterPage;
        QCOMPARE(out.pageNumber(), expectedPages);
        QCOMPARE(PdfFile::pages(path).size(), expectedPages);

        int expectedNumber = 1;
        for (const PdfFile::Word& word : PdfFile::words(path)) {
            QCOMPARE(word.text, QStringLiteral("LINE%1").arg(expectedNumber, 3, 10, QLatin1Char('0')));
            const int expectedLine = word.page == 1 ? ReportPrinter::kTopPosition + expectedNumber - 1
                                                    : ReportPrinter::kTopPosition + 1 +
                                                          (expectedNumber - firstPage - 1) % laterPage;
            QCOMPARE(word.line, expectedLine);
            QVERIFY(word.line < threshold);
            // Four blanks of 12-point fixed-pitch text: 28.8 points on every page.
            QVERIFY(qAbs(word.left - 28.8) < 0.5);
            ++expectedNumber;
        }
        QCOMPARE(expectedNumber, count + 1);
        for (int page = 2; page <= expectedPages; ++page)
            QCOMPARE(PdfFile::fonts(path, page), PdfFile::fonts(path, 1));
        QCOMPARE(PdfFile::fonts(path, 1).size(), 1);
    }

    // Bold is the report's to switch: a page end leaves it as it was.
    void boldCarriesOverAPageEnd()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bold.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, path);
        Report report(QString(), 56);
        report.addLine(QStringLiteral("PLAIN"));
        for (int n = 0; n < 50; ++n)
            report.addLine(QString());
        report.setBold(true);
        for (int n = 0; n < 6; ++n)
            report.addLine(QStringLiteral("HEAVY"));
        report.setBold(false);
        report.addLine(QStringLiteral("LIGHT"));
        QVERIFY(ReportPrinter(printer).print(report, family()));

        const QStringList first = PdfFile::fonts(path, 1);
        const QStringList second = PdfFile::fonts(path, 2);
        QCOMPARE(first.size(), 2);
        QVERIFY(first.at(0).contains(u"Bold"_qs) != first.at(1).contains(u"Bold"_qs));
        QCOMPARE(second, first); // bold rows, then a plain one, on the new page
        const std::vector<PdfFile::Word> words = PdfFile::words(path);
        const auto firstOfPage2 =
            std::find_if(words.begin(), words.end(), [](const auto& w) { return w.page == 2; });
        QVERIFY(firstOfPage2 != words.end());
        QCOMPARE(firstOfPage2->text, QStringLiteral("HEAVY"));
        QCOMPARE(firstOfPage2->line, ReportPrinter::kTopPosition + 1);
    }

    // A printer that fails at a page end is asked about; trying again goes on
    // with the page, giving up ends the job.
    void failingPageIsTriedAgain_data()
    {
        QTest::addColumn<bool>("tryAgain");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void failingPageIsTriedAgain()
    {
        QFETCH(bool, tryAgain);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("retry.pdf"));
        FailingPrinter printer(2);
        toPdf(printer, path);
        ReportPrinter out(printer);
        int asked = 0;
        out.setRetry([&] {
            ++asked;
            return tryAgain;
        });
        QCOMPARE(out.print(numberedLines(80, 56), family()), tryAgain);
        QCOMPARE(asked, tryAgain ? 2 : 1);
        QVERIFY(!out.isActive());
        if (tryAgain) {
            QCOMPARE(PdfFile::pages(path).size(), 2);
            // Lines 3 to 55 of the first page hold 53 lines.
            const QStringList second = PdfFile::lines(path, 2);
            QCOMPARE(second.first(), QStringLiteral("    LINE054"));
            QCOMPARE(second.last(), QStringLiteral("    LINE080"));
        }
    }

    // A report that places its own lines: the first page starts where it
    // says, a position set moves the next line, and a page it begins itself
    // is asked about like any other when the printer refuses it.
    void placedLinesAndOwnPageStarts_data()
    {
        QTest::addColumn<bool>("tryAgain");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void placedLinesAndOwnPageStarts()
    {
        QFETCH(bool, tryAgain);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("placed.pdf"));
        FailingPrinter printer(1);
        toPdf(printer, path);
        Report report(QString(), 64);
        report.setTopPosition(0);
        report.addLine(QStringLiteral("TOP"));
        report.setPosition(30);
        report.addLine(QStringLiteral("MIDDLE"));
        report.startNewPage(2);
        report.addLine(QStringLiteral("NEXT"));
        ReportPrinter out(printer);
        int asked = 0;
        out.setRetry([&] {
            ++asked;
            return tryAgain;
        });
        QCOMPARE(out.print(report, family()), tryAgain);
        QCOMPARE(asked, 1);
        if (!tryAgain)
            return;
        std::vector<std::pair<int, int>> placed;
        for (const PdfFile::Word& word : PdfFile::words(path))
            placed.emplace_back(word.page, word.line);
        QCOMPARE(placed, (std::vector<std::pair<int, int>>{{1, 0}, {1, 30}, {2, 2}}));
    }

    // A printer that cannot start (here: a PDF file that cannot be written)
    // is asked about before anything is printed.
    void printerThatCannotStart()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("later"));
        const QString path = folder + QStringLiteral("/start.pdf");
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, path);
        {
            ReportPrinter out(printer);
            int asked = 0;
            out.setRetry([&] { return ++asked < 3; });
            QVERIFY(!out.print(numberedLines(3, 56), family()));
            QCOMPARE(asked, 3);
            QVERIFY(!QFile::exists(path));
        }
        ReportPrinter out(printer);
        out.setRetry([&] { return QDir().mkpath(folder); });
        QVERIFY(out.print(numberedLines(3, 56), family()));
        QCOMPARE(PdfFile::lines(path, 1),
                 QStringList({u"    LINE001"_qs, u"    LINE002"_qs, u"    LINE003"_qs}));
    }

    // Write-in boxes are drawn where they belong, and on a page too narrow for
    // all of them they stop at the paper's edge rather than running off it.
    void writeInBoxesStayOnThePaper_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::newRow("letter") << int(QPageSize::Letter);
        QTest::newRow("A6") << int(QPageSize::A6);
    }
    void writeInBoxesStayOnThePaper()
    {
        QFETCH(int, pageSize);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("boxes.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, path);
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(pageSize)));
        Report report(QString(), 56);
        report.addWriteInLine(QStringLiteral("    06:00  "),
                              {{11, 3}, {15, 3}, {18, 15}, {34, 15}, {50, 15}, {66, 15}});
        QVERIFY(ReportPrinter(printer).print(report, family()));

        const QString image = dir.filePath(QStringLiteral("page"));
        QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                                   {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                                    QStringLiteral("-png"), QStringLiteral("-singlefile"), path, image}),
                 0);
        const QImage page(image + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        // At 72 dots an inch a dot is a point; line 3 of 60 is where the row stands.
        const int row = static_cast<int>(page.height() * 3.5 / 60);
        auto dark = [&](int x) {
            return qGray(page.pixel(x, row)) < 128;
        };
        auto darkBetween = [&](double from, double to) {
            for (int x = static_cast<int>(from); x <= static_cast<int>(to) && x < page.width(); ++x)
                if (dark(x))
                    return true;
            return false;
        };
        const double column = 7.2;
        // The players box's sides, just inside its columns 11 to 14.
        QVERIFY(darkBetween(11 * column, 11.5 * column));
        QVERIFY(darkBetween(13.5 * column, 14 * column));
        // The time's text lies left of the boxes, nothing between it and the first box.
        QVERIFY(!darkBetween(9.5 * column, 10.8 * column));
        // The last box ends inside the paper: a side near the right, nothing on the edge.
        QVERIFY(!dark(page.width() - 1));
        QVERIFY(!dark(page.width() - 2));
        const double lastSide = std::min(81 * column, page.width() - 0.5 * column);
        QVERIFY(darkBetween(lastSide - column, lastSide));
    }
};

QTEST_MAIN(TestReportPrinter)
#include "tst_reportprinter.moc"
