#include "data/fileset.h"
#include "reports/labels.h"
#include "reports/reportprinter.h"
#include "support/pdffile.h"
#include "support/testfiles.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

using Label = QStringList; // name, street, city, postal code as stored

MemberRecord memberOf(qint16 code, const QString& last, const QString& first, qint16 memberClass,
                      const Label& address = {})
{
    MemberRecord record = TestClub::member(code, last, first, memberClass);
    if (address.size() == 3) {
        record.street = address[0];
        record.cityState = address[1];
        record.postalCode = address[2];
    }
    return record;
}

// Name order: ADAMS, BAKER, COX, DAVIS, EVANS, FOX, GUESTS; one member
// without a last name; COX and the guests have no street.
class Club
{
public:
    Club()
    {
        folder.writeSettings(SettingsRecord());
        folder.appendMember(memberOf(999, u"GUESTS"_qs, u"ALL"_qs, 5));
        folder.appendMember(
            memberOf(310, u"FOX"_qs, u"FAY"_qs, 1, {u"5 BIRCH WAY"_qs, u"ELGIN IL"_qs, u"60120"_qs}));
        folder.appendMember(
            memberOf(300, u""_qs, u"GHOST"_qs, 1, {u"9 NOWHERE"_qs, u"NOWHERE IL"_qs, u"60000"_qs}));
        folder.appendMember(
            memberOf(250, u"BAKER"_qs, u"BOB"_qs, 0, {u"22 PINE RD"_qs, u"NAPERVILLE IL"_qs, u"60540"_qs}));
        folder.appendMember(
            memberOf(260, u"DAVIS"_qs, u"DAN"_qs, 0, {u"3 ELM CT"_qs, QString(), u"60431"_qs}));
        folder.appendMember(memberOf(270, u"COX"_qs, u"CARL"_qs, 0));
        folder.appendMember(
            memberOf(280, u"EVANS"_qs, u"EVE"_qs, 1, {u"44 ASH LN"_qs, u"JOLIET IL"_qs, u"60435"_qs}));
        folder.appendMember(
            memberOf(290, u"ADAMS"_qs, u"ANN"_qs, 1, {u"1 OAK ST"_qs, u"AURORA IL"_qs, u"60505"_qs}));
        folder.open(files);
    }

    TestClub folder;
    FileSet files;
};

const Label kAdams = {u"ANN ADAMS"_qs, u"1 OAK ST"_qs, u"AURORA IL"_qs, u"60505"_qs};
const Label kBaker = {u"BOB BAKER"_qs, u"22 PINE RD"_qs, u"NAPERVILLE IL"_qs, u"60540"_qs};
const Label kDavis = {u"DAN DAVIS"_qs, u"3 ELM CT"_qs, QString(), u"60431"_qs};
const Label kEvans = {u"EVE EVANS"_qs, u"44 ASH LN"_qs, u"JOLIET IL"_qs, u"60435"_qs};
const Label kFox = {u"FAY FOX"_qs, u"5 BIRCH WAY"_qs, u"ELGIN IL"_qs, u"60120"_qs};

// A row of two labels: each text in a column of 32 after two blanks, the
// right one after the gap; an absent right label leaves only the gap.
QStringList row(const Label& left, const Label& right, int gap)
{
    QStringList lines;
    for (int i = 0; i < 4; ++i)
        lines << u"  "_qs + left.value(i).leftJustified(32) + QString(gap, u' ') +
                     (right.isEmpty() ? QString() : right.value(i).leftJustified(32));
    return lines;
}

// A stored field as a continuous label prints it: blank-filled to its width,
// and nothing at all when it is blank.
QString stored(const QString& text, int width)
{
    return text.isEmpty() ? QString() : text.leftJustified(width);
}

// One label after another: an empty line, then the four lines after three
// blanks.
QStringList continuous(const Label& label)
{
    return {QString(), u"   "_qs + label[0], u"   "_qs + stored(label[1], 32),
            u"   "_qs + stored(label[2], 32), u"   "_qs + stored(label[3], 10)};
}

MemberReportRequest request(ReportDestination destination, MemberSelection selection, int size,
                            int memberClass = 0)
{
    MemberReportRequest r;
    r.destination = destination;
    r.selection = selection;
    r.labelSize = size;
    r.memberClass = memberClass;
    return r;
}

const QString kOne = u" "_qs;

} // namespace

// Mailing labels: the lines of each layout, and where they stand on paper.
class TestLabels : public QObject
{
    Q_OBJECT

private slots:
    void sizes()
    {
        QStringList captions;
        for (const LabelSize& size : labelSizes())
            captions << size.caption;
        QCOMPARE(captions,
                 QStringList({u"4\"x1\"x2 Page"_qs, u"4\"x1.33\"x2 Page"_qs, u"4\"x1.5\"x2 Page"_qs,
                              u"3-4\"x1\" Cont."_qs, u"3-4\"x1.33\" Cont."_qs, u"3-4\"x1.5\" Cont."_qs}));
    }

    // Five labelled members (the one without a street and the one without a
    // last name get none): two full rows and a last row with one label on the
    // left. Ladies: three, the last alone, no man among them.
    void labelLines_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<int>("selection");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("expected");
        const int display = int(ReportDestination::Display);
        const int printer = int(ReportDestination::Printer);
        const int total = int(MemberSelection::Total);
        const int ladies = int(MemberSelection::ByClass);
        const QString totalCaption = u"Membership Listing TOTAL"_qs;
        const QString ladiesCaption = u"Membership Listing LADIES"_qs;

        QTest::newRow("window, 2 across")
            << display << total << 0 << totalCaption
            << QStringList{kOne} + row(kAdams, kBaker, 5) + QStringList{kOne} + row(kDavis, kEvans, 5) +
                   QStringList{kOne} + row(kFox, {}, 5) + QStringList{kOne};
        QTest::newRow("printer, 4x1")
            << printer << total << 0 << totalCaption
            << QStringList{kOne} + row(kAdams, kBaker, 10) + QStringList{kOne, kOne} +
                   row(kDavis, kEvans, 10) + QStringList{kOne, kOne} + row(kFox, {}, 10) +
                   QStringList{kOne, kOne};
        QTest::newRow("printer, 4x1.33")
            << printer << total << 1 << totalCaption
            << QStringList{kOne} + row(kAdams, kBaker, 10) + QStringList{kOne, kOne, kOne} +
                   row(kDavis, kEvans, 10) + QStringList{kOne, kOne, kOne} + row(kFox, {}, 10) +
                   QStringList{kOne, kOne, kOne};
        QTest::newRow("printer, 4x1.5")
            << printer << total << 2 << totalCaption
            << QStringList{kOne} + row(kAdams, kBaker, 10) +
                   QStringList{QString(), kOne, QString(), QString()} + row(kDavis, kEvans, 10) +
                   QStringList{QString(), kOne, QString(), QString()} + row(kFox, {}, 10) +
                   QStringList{QString(), kOne, QString(), QString()};
        QTest::newRow("window, ladies") << display << ladies << 0 << ladiesCaption
                                        << QStringList{kOne} + row(kAdams, kEvans, 5) + QStringList{kOne} +
                                               row(kFox, {}, 5) + QStringList{kOne};
        QTest::newRow("printer, ladies, 4x1.5")
            << printer << ladies << 2 << ladiesCaption
            << QStringList{kOne} + row(kAdams, kEvans, 10) +
                   QStringList{QString(), kOne, QString(), QString()} + row(kFox, {}, 10) +
                   QStringList{QString(), kOne, QString(), QString()};
        for (const int destination : {display, printer}) {
            const char* where = destination == display ? "window" : "printer";
            QTest::addRow("%s, continuous 1", where)
                << destination << total << 3 << totalCaption
                << continuous(kAdams) + QStringList{QString()} + continuous(kBaker) + QStringList{QString()} +
                       continuous(kDavis) + QStringList{QString()} + continuous(kEvans) +
                       QStringList{QString()} + continuous(kFox) + QStringList{QString()};
            QTest::addRow("%s, ladies, continuous 1.5", where)
                << destination << ladies << 5 << ladiesCaption
                << continuous(kAdams) + QStringList(4, QString()) + continuous(kEvans) +
                       QStringList(4, QString()) + continuous(kFox) + QStringList(4, QString());
        }
    }
    void labelLines()
    {
        QFETCH(int, destination);
        QFETCH(int, selection);
        QFETCH(int, size);
        QFETCH(QString, caption);
        QFETCH(QStringList, expected);
        Club club;
        const BuiltReport built = buildMemberLabels(
            club.files, request(ReportDestination(destination), MemberSelection(selection), size, 1));
        QVERIFY(!built.error);
        QCOMPARE(built.report.caption(), caption);
        QCOMPARE(built.report.textLines(), expected);
        QCOMPARE(built.report.pageEnd(), 64);
    }

    // The right label starts in column 40 of the window and 45 on paper,
    // whatever the left one holds (a blank city line included).
    void rightLabelColumn_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<int>("column");
        QTest::newRow("window") << int(ReportDestination::Display) << 40;
        QTest::newRow("printer") << int(ReportDestination::Printer) << 45;
    }
    void rightLabelColumn()
    {
        QFETCH(int, destination);
        QFETCH(int, column);
        Club club;
        const QStringList lines =
            buildMemberLabels(club.files, request(ReportDestination(destination), MemberSelection::Total, 0))
                .report.textLines();
        const qsizetype davis = lines.indexOf(QRegularExpression(u"^  DAN DAVIS.*"_qs));
        QVERIFY(davis > 0);
        QCOMPARE(lines.at(davis).indexOf(u"EVE EVANS"_qs), column - 1);
        QCOMPARE(lines.at(davis + 2).indexOf(u"JOLIET IL"_qs), column - 1);
        QCOMPARE(lines.at(davis + 2).left(column - 1).trimmed(), QString());
        QCOMPARE(lines.at(davis),
                 u"  DAN DAVIS"_qs.leftJustified(column - 1) + u"EVE EVANS"_qs.leftJustified(32));
    }

    // "Single": one label of the chosen member, one after another; the blank
    // feed of the size follows only on continuous stock. No other member is
    // read, and a member without a street still gets a label.
    void singleLabel_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("feed");
        QTest::newRow("4x1") << 0 << 0;
        QTest::newRow("4x1.5") << 2 << 0;
        QTest::newRow("continuous 1") << 3 << 1;
        QTest::newRow("continuous 1.33") << 4 << 3;
        QTest::newRow("continuous 1.5") << 5 << 4;
    }
    void singleLabel()
    {
        QFETCH(int, size);
        QFETCH(int, feed);
        Club club;
        MemberReportRequest single = request(ReportDestination::Printer, MemberSelection::Single, size);
        single.member = memberOf(260, u"DAVIS"_qs, u"DAN"_qs, 0, {u"3 ELM CT"_qs, QString(), u"60431"_qs});
        const BuiltReport built = buildMemberLabels(club.files, single);
        QVERIFY(!built.error);
        QCOMPARE(built.report.caption(), u"Membership Listing DAN DAVIS"_qs);
        QCOMPARE(built.report.textLines(), continuous(kDavis) + QStringList(feed, QString()));

        single.member = memberOf(270, u"COX"_qs, u"CARL"_qs, 0);
        QCOMPARE(buildMemberLabels(club.files, single).report.textLines().at(1), u"   CARL COX"_qs);
        single.member.reset();
        QCOMPARE(buildMemberLabels(club.files, single).report.textLines(), QStringList());
    }

    // Printed through the printer half into a PDF file: each page starts at
    // the size's first position and holds its rows, and no empty page follows
    // the last label. Continuous stock runs on as one strip, each size at its
    // own pitch: the four lines, one unit and the size's lines after (6, 8
    // and 9 units of the page's 60).
    void pagesInPdf_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        QTest::newRow("4x1, 30") << 0 << 30 << 2;
        QTest::newRow("4x1, a full sheet") << 0 << 20 << 1;
        QTest::newRow("4x1, 41") << 0 << 41 << 3;
        QTest::newRow("4x1.33, 30") << 1 << 30 << 3;
        QTest::newRow("4x1.5, 29") << 2 << 29 << 3;
        QTest::newRow("continuous 1, 30") << 3 << 30 << 3;
        QTest::newRow("continuous 1.33, 25") << 4 << 25 << 4;
        QTest::newRow("continuous 1.5, 7") << 5 << 7 << 1;
        QTest::newRow("continuous 1.5, 8") << 5 << 8 << 2;
    }
    void pagesInPdf()
    {
        QFETCH(int, size);
        QFETCH(int, count);
        QFETCH(int, pages);
        TestClub folder;
        folder.writeSettings(SettingsRecord());
        for (int n = 1; n <= count; ++n) {
            const QString number = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            folder.appendMember(
                memberOf(qint16(100 + n), u"L"_qs + number, u"F"_qs + number, 0,
                         {QString::number(n) + u" MAIN ST"_qs, u"CITY "_qs + number, u"600"_qs + number}));
        }
        FileSet files;
        folder.open(files);
        const BuiltReport built =
            buildMemberLabels(files, request(ReportDestination::Printer, MemberSelection::Total, size));
        QVERIFY(!built.error);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"labels.pdf"_qs);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        ReportPrinter::prepare(printer);
        ReportPrinter out(printer);
        QVERIFY(out.print(built.report, defaultReportFont().family()));
        QCOMPARE(out.pageNumber(), pages);
        QCOMPARE(PdfFile::pages(pdf).size(), pages);

        const LabelSize& layout = labelSizes()[std::size_t(size)];
        const double pitch = 7.2; // 12-point fixed-pitch characters
        int found = 0;
        for (const PdfFile::Word& word : PdfFile::words(pdf)) {
            if (!word.text.startsWith(u'F'))
                continue;
            const int n = word.text.mid(1).toInt() - 1;
            int page = 0;
            int line = 0;
            int column = 0;
            if (layout.sideBySide) {
                const int perPage = 2 * layout.rowsPerPage;
                const int rowHeight = 4 + int(layout.linesAfter.size());
                page = n / perPage + 1;
                line = layout.firstPosition + 1 + (n % perPage) / 2 * rowHeight;
                column = n % 2 == 0 ? 2 : 44;
            } else {
                const int labelPitch = 5 + int(layout.linesAfter.size());
                page = (labelPitch * n + 1) / 60 + 1;
                line = (labelPitch * n + 1) % 60;
                column = 3;
            }
            QCOMPARE(word.page, page);
            QCOMPARE(word.line, line);
            QVERIFY2(std::abs(word.left - column * pitch) < 0.5, qPrintable(word.text));
            ++found;
        }
        QCOMPARE(found, count);
    }
};

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
