#include "data/conventions.h"
#include "data/fileset.h"
#include "reports/reportprinter.h"
#include "support/pdffile.h"
#include "support/testfiles.h"
#include "teesheet/daysheet.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// Monday, 2 June 2008.
const qint32 kDay = makeDayNumber(2008, 6, 2);
constexpr qint16 kGuest = ClubFixture::kGuest;
constexpr qint16 kPalmer = ClubFixture::kPalmer;

// The club with course 1 named and, unless a test wants the long standard
// day, a short one: 06:00 to 08:00 every ten minutes, twelve tee times.
class Club : public ClubFixture
{
public:
    explicit Club(bool shortDay = true)
    {
        settings.courseName1 = QStringLiteral("  NORTH  ");
        if (shortDay) {
            settings.course1.startTime = 360;
            settings.course1.endTime = 480;
            settings.course1.teeInterval = 10;
        }
    }

    void book(const TeeTimeRecord& booking) { folder.appendBooking(1, booking); }

    // The day sheet of course 1 printed through the printer path into a PDF
    // file; the lines of its pages read back.
    DaySheet print()
    {
        open();
        DaySheet daySheet = buildDaySheet(files, 1, kDay, {EntryMode::Operator, kGuest});
        if (daySheet.sheet.error)
            return daySheet;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf());
        printer.setPageSize(QPageSize(QPageSize::Letter));
        ReportPrinter::prepare(printer);
        ReportPrinter pages(printer);
        if (!pages.print(daySheet.report, defaultReportFont().family()))
            qFatal("the day sheet did not print");
        return daySheet;
    }
    QString pdf() const { return m_dir.filePath(QStringLiteral("daysheet.pdf")); }
    QStringList page(int number) const { return PdfFile::lines(pdf(), number); }

private:
    QTemporaryDir m_dir;
};

TeeTimeRecord booking(int time, int players, qint16 code, const QString& name1, int carts = 0)
{
    TeeTimeRecord b = TestClub::booking(kDay, time, players, code, name1);
    b.carts = static_cast<qint16>(carts);
    // A member's booking carries the member's first name, as saving writes it.
    if (code == kPalmer)
        b.firstName = QStringLiteral("ARNOLD");
    return b;
}

RestrictionRecord eventOfTheDay(int start, int end, int players, int carts, const QString& name)
{
    RestrictionRecord r;
    r.day = kDay;
    r.slotStart[0] = static_cast<qint16>(start);
    r.slotEnd[0] = static_cast<qint16>(end);
    r.slotPlayers[0] = static_cast<qint16>(players);
    r.slotCarts[0] = static_cast<qint16>(carts);
    r.slotName[0] = name;
    return r;
}

QStringList header()
{
    return {u"    NORTH"_qs, u"    TEE TIME RESERVATIONS FOR Monday, Jun 02, 2008"_qs, QString(), QString()};
}

} // namespace

// The printed day sheet: the sheet build's rows as the starter's paper, read
// back from the PDF file the real printer path wrote.
class TestDaySheet : public QObject
{
    Q_OBJECT

private slots:
    // Only the heading, a line with write-in boxes for every tee time, and
    // totals of nothing.
    void dayWithoutBookings()
    {
        Club club;
        const DaySheet daySheet = club.print();
        QStringList expected = header();
        for (const char* time : {"06:00", "06:10", "06:20", "06:30", "06:40", "06:50", "07:00", "07:10",
                                 "07:20", "07:30", "07:40", "07:50"})
            expected << QStringLiteral("    ") + QLatin1String(time);
        expected << QString() << u"    TOTAL PLAYERS: 0 TOTAL CARTS: 0"_qs << QString()
                 << u"    CANCELLATIONS  0"_qs;
        QCOMPARE(club.page(1), expected);
        QCOMPARE(PdfFile::pages(club.pdf()).size(), 1);

        // The heading is bold; every open time carries the six boxes.
        const std::vector<ReportLine>& lines = daySheet.report.lines();
        QCOMPARE(lines.front().kind, ReportLine::Kind::Bold);
        QVERIFY(lines.front().bold);
        QCOMPARE(lines.at(3).kind, ReportLine::Kind::Bold);
        QVERIFY(!lines.at(3).bold);
        const auto writeIns = std::count_if(lines.begin(), lines.end(), [](const ReportLine& line) {
            return line.kind == ReportLine::Kind::WriteIn && line.boxes.size() == 6;
        });
        QCOMPARE(writeIns, 12);
        const QStringList fonts = PdfFile::fonts(club.pdf(), 1);
        QCOMPARE(fonts.size(), 2);
        QCOMPARE(fonts.filter(u"Bold"_qs).size(), 1);
    }

    // An event's rows print its players, its carts in two columns and its
    // name, each followed by an empty line; its carts join the total.
    void eventRowsAndTotals()
    {
        Club club;
        club.folder.appendRestriction(1, eventOfTheDay(360, 390, 40, 8, u"CLUB CUP"_qs));
        club.book(booking(420, 4, kPalmer, u"SMITH"_qs, 2));
        club.book(booking(440, 3, kGuest, u"DAVIS"_qs, 1));
        club.print();
        const QStringList page = club.page(1);
        QCOMPARE(page.mid(4, 7),
                 QStringList({u"    06:00   40   8CLUB CUP"_qs, QString(), u"    06:10   40   8CLUB CUP"_qs,
                              QString(), u"    06:20   40   8CLUB CUP"_qs, QString(), u"    06:30"_qs}));
        QVERIFY2(page.contains(u"    07:00    4  2 SMITH ARNOLD"_qs), qPrintable(page.join(u'\n')));
        QVERIFY2(page.contains(u"    07:20    3  1 DAVIS"_qs), qPrintable(page.join(u'\n')));
        QVERIFY(page.contains(u"    TOTAL PLAYERS: 7 TOTAL CARTS: 11"_qs));
    }

    // A member's and a guest's group: the first name as stored after a
    // member's name, the name cut at 15 characters, then a blank and the
    // next name; a guest's short name is not padded to a column.
    void namesInColumns()
    {
        Club club;
        TeeTimeRecord member = booking(360, 4, kPalmer, u"SMITH"_qs, 2);
        member.firstName = QStringLiteral("JOHN");
        member.name2 = QStringLiteral("COX");
        member.name3 = QStringLiteral("DAVIS");
        member.name4 = QStringLiteral("WASHINGTONSMITH");
        club.book(member);
        TeeTimeRecord guests = booking(370, 2, kGuest, u"MACGREGOR-BLACKWOOD"_qs);
        guests.name2 = QStringLiteral("LEE");
        club.book(guests);
        TeeTimeRecord shortName = booking(380, 3, kGuest, u"WOODS"_qs);
        shortName.name2 = QStringLiteral("ELS");
        shortName.name3 = QStringLiteral("DAY");
        club.book(shortName);
        club.print();
        const QStringList page = club.page(1);
        QCOMPARE(page.at(4),
                 u"    06:00    4  2 SMITH JOHN      COX             DAVIS           WASHINGTONSMITH"_qs);
        QCOMPARE(page.at(5), u"    06:10    2    MACGREGOR-BLACK LEE"_qs);
        QCOMPARE(page.at(6), u"    06:20    3    WOODS ELS             DAY"_qs);
    }

    // The standard day has 96 tee times: the sheet ends its first page at
    // line 56 and goes on at line 3 of the next, in the same font.
    void sheetLongerThanAPage()
    {
        Club club(false);
        club.book(booking(1020, 4, kPalmer, u"SMITH"_qs));
        club.print();
        const QString pdf = club.pdf();
        QCOMPARE(PdfFile::pages(pdf).size(), 2);
        // The first page has the bold heading besides the rows' font; the
        // second only the rows' font, the same one.
        QStringList rowFonts = PdfFile::fonts(pdf, 1);
        QCOMPARE(rowFonts.size(), 2);
        rowFonts.removeIf([](const QString& name) { return name.contains(u"Bold"_qs); });
        QCOMPARE(PdfFile::fonts(pdf, 2), rowFonts);

        // The times in order, each once, on the lines the page rule gives.
        QStringList times;
        int lastLinePage1 = 0;
        int firstLinePage2 = 0;
        for (const PdfFile::Word& word : PdfFile::words(pdf)) {
            if (word.text.size() != 5 || word.text.at(2) != u':')
                continue;
            times << word.text;
            if (word.page == 1)
                lastLinePage1 = word.line;
            else if (firstLinePage2 == 0)
                firstLinePage2 = word.line;
        }
        QCOMPARE(times.size(), 96);
        QCOMPARE(times.first(), QStringLiteral("06:00"));
        QCOMPARE(times.last(), QStringLiteral("17:53"));
        QCOMPARE(times.indexOf(QStringLiteral("06:08")), 1);
        // A page ends once a line reaches line 56; the next goes on at line 3
        // with an empty line.
        QCOMPARE(lastLinePage1, 55);
        QCOMPARE(firstLinePage2, 4);
        QVERIFY(PdfFile::lines(pdf, 2).contains(u"    17:00    4    SMITH ARNOLD"_qs));
    }

    // A cancelled twosome without carts prints its counts as numbers, its
    // card numbers and then its names.
    void cancelledTwosome()
    {
        Club club;
        TeeTimeRecord gone = booking(615, 2, kGuest, u"SMITH"_qs);
        gone.name2 = QStringLiteral("COX");
        gone.card1 = QStringLiteral("4111");
        gone.card2 = QStringLiteral("555-1234");
        gone.status.setCancelled(true);
        club.book(gone);
        club.book(booking(380, 2, kGuest, u"JONES"_qs));
        club.print();
        const QStringList page = club.page(1);
        // The first card number keeps the blanks of its 20 stored characters.
        const QString cards = u"4111"_qs + QString(17, u' ') + u"555-1234"_qs;
        QCOMPARE(page.mid(page.size() - 3),
                 QStringList({u"    CANCELLATIONS  1"_qs, u"    10:15 2PLAYERS 0 CARTS  CC: "_qs + cards,
                              u"             SMITH           COX"_qs}));
        QVERIFY(page.contains(u"    TOTAL PLAYERS: 2 TOTAL CARTS: 0"_qs));
    }

    // Several cancelled bookings print in the order of the course's index
    // (records of one day, other days' records among them), which is neither
    // the order of their times nor the order they were written in.
    void cancelledBookingsInIndexOrder()
    {
        Club club;
        const qint32 dayBefore = makeDayNumber(2008, 6, 1);
        const qint32 dayAfter = makeDayNumber(2008, 6, 3);
        const auto gone = [](qint32 day, int time, const QString& name) {
            TeeTimeRecord b = TestClub::booking(day, time, 2, kGuest, name);
            b.status.setCancelled(true);
            return b;
        };
        club.book(gone(dayAfter, 400, u"LATER"_qs));
        club.book(gone(kDay, 420, u"FIRST"_qs));
        club.book(gone(kDay, 615, u"SECOND"_qs));
        club.book(gone(dayBefore, 400, u"EARLIER"_qs));
        club.book(gone(kDay, 510, u"THIRD"_qs));
        club.print();
        const QStringList page = club.page(1);
        const qsizetype at = page.indexOf(u"    CANCELLATIONS  3"_qs);
        QVERIFY(at > 0);
        QCOMPARE(page.mid(at + 1),
                 QStringList({u"    10:15 2PLAYERS 0 CARTS  CC:"_qs, u"             SECOND"_qs,
                              u"    08:30 2PLAYERS 0 CARTS  CC:"_qs, u"             THIRD"_qs,
                              u"    07:00 2PLAYERS 0 CARTS  CC:"_qs, u"             FIRST"_qs}));
    }

    // A sheet that cannot be read to the end prints nothing at all.
    void unreadableSheetPrintsNothing()
    {
        Club club;
        club.book(booking(360, 4, kGuest, u"SMITH"_qs));
        club.book(booking(370, 4, kGuest, u"COX"_qs));
        FileSet& files = club.open();
        // The disk stops answering reads.
        RecordFile::faults().failReads = true;
        const DaySheet daySheet = buildDaySheet(files, 1, kDay, {EntryMode::Operator, kGuest});
        RecordFile::faults() = {};
        QCOMPARE(daySheet.sheet.error.code, int(FileError::DeviceIo));
        QVERIFY(daySheet.report.lines().empty());
    }

    // Zero bytes in a name field mean an empty field and print as blanks.
    void zeroBytesPrintAsBlanks()
    {
        Club club;
        TeeTimeRecord b = booking(360, 1, kPalmer, u"SMITH"_qs);
        b.firstName = QString(12, QChar(u'\0'));
        club.book(b);
        const DaySheet daySheet = club.print();
        for (const QString& line : daySheet.report.textLines())
            QVERIFY(!line.contains(QChar(u'\0')));
        QCOMPARE(club.page(1).at(4), u"    06:00    1    SMITH"_qs);
    }
};

QTEST_MAIN(TestDaySheet)
#include "tst_daysheet.moc"
