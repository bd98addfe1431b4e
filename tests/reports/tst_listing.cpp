#include "data/clock.h"
#include "data/fileset.h"
#include "reports/listing.h"
#include "reports/reportprinter.h"
#include "support/pdffile.h"
#include "support/testfiles.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kHeading = u"   CODE  MEMBER NAME                PHONE         CREDIT CARD  TTIMES "_qs;

struct Member
{
    qint16 code;
    const char* lastName;
    const char* firstName;
    qint16 memberClass;
    const char* phone;
    const char* card;
    qint16 reservations;
    const char* email;
    const char* street;
};

// A member as the file holds it: fields never written keep their zero bytes.
MemberRecord recordOf(const Member& m)
{
    MemberRecord record = RecordCodec::decode<MemberRecord>(QByteArray(MemberRecord::kLength, '\0'));
    record.memberCode = m.code;
    record.lastName = QString::fromLatin1(m.lastName);
    record.firstName = QString::fromLatin1(m.firstName);
    record.memberClass = m.memberClass;
    record.phone1 = QString::fromLatin1(m.phone);
    record.cardNumber = QString::fromLatin1(m.card);
    record.reservationsMade = m.reservations;
    if (*m.email)
        record.email = QString::fromLatin1(m.email);
    if (*m.street)
        record.street = QString::fromLatin1(m.street);
    return record;
}

// In record order; the listing goes by the first five letters of the last name.
const Member kMembers[] = {
    {999, "GUESTS", "ALL", 5, "", "", 7, "", ""},
    {250, "SMITH", "JOHN", 0, "555-0101", "4111-1111-1111-1111", 12, "JSMITH@EXAMPLE.COM", "12 MAIN ST"},
    {300, "", "NOBODY", 0, "555-0199", "", 4, "NOBODY@EXAMPLE.COM", "1 NOWHERE RD"},
    {1234, "COX", "MARY", 1, "555-0102", "", 0, "", ""},
    {260, "DAVIS", "ANN", 1, "555-0103", "5500 0000 0000 0004", 3, "ADAVIS@EXAMPLE.COM", "7 ELM AVE"},
    {105, "SMALL", "TOM", 2, "555-0104", "", 1, "TSMALL@EXAMPLE.COM", "9 OAK CT"},
};

const QStringList kCox = {u"   1234  COX            MARY        555-0102                              "_qs,
                          QString(49, u' ')};
const QStringList kDavis = {u"    260  DAVIS          ANN         555-0103     5500 0000 0000 0004     3"_qs,
                            u"         ADAVIS@EXAMPLE.COM                      "_qs};
const QStringList kGuests = {u"    999  GUESTS         ALL                                              7"_qs,
                             QString(49, u' ')};
const QStringList kSmall = {u"    105  SMALL          TOM         555-0104                             1"_qs,
                            u"         TSMALL@EXAMPLE.COM                      "_qs};
const QStringList kSmith = {u"    250  SMITH          JOHN        555-0101     4111-1111-1111-1111    12"_qs,
                            u"         JSMITH@EXAMPLE.COM                      "_qs};

class Club
{
public:
    Club()
    {
        SettingsRecord settings;
        settings.clubName = u"  PINE VALLEY GC"_qs;
        folder.writeSettings(settings);
        for (const Member& member : kMembers)
            folder.appendMember(recordOf(member));
        folder.open(files);
    }

    TestClub folder;
    FileSet files;
};

MemberReportRequest request(ReportDestination destination, MemberSelection selection, int memberClass = 0)
{
    MemberReportRequest r;
    r.destination = destination;
    r.selection = selection;
    r.memberClass = memberClass;
    return r;
}

} // namespace

// The membership listing: the exact lines of a small member file.
class TestListing : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::setFixedDate(QDate()); }

    // The listing window's lines: the heading, then two lines per member in
    // name order; the member without a last name is left out, the one without
    // a street is listed.
    void displayedListing_data()
    {
        QTest::addColumn<int>("selection");
        QTest::addColumn<int>("memberClass");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("members");
        QTest::newRow("Total") << int(MemberSelection::Total) << 0 << u"Membership Listing TOTAL"_qs
                               << kCox + kDavis + kGuests + kSmall + kSmith;
        QTest::newRow("By Class, men")
            << int(MemberSelection::ByClass) << 0 << u"Membership Listing MEN"_qs << kSmith;
        QTest::newRow("By Class, ladies")
            << int(MemberSelection::ByClass) << 1 << u"Membership Listing LADIES"_qs << kCox + kDavis;
        QTest::newRow("By Class, class B")
            << int(MemberSelection::ByClass) << 5 << u"Membership Listing CLASS B"_qs << kGuests;
        QTest::newRow("By Class, class A, nobody")
            << int(MemberSelection::ByClass) << 4 << u"Membership Listing CLASS A"_qs << QStringList();
    }
    void displayedListing()
    {
        QFETCH(int, selection);
        QFETCH(int, memberClass);
        QFETCH(QString, caption);
        QFETCH(QStringList, members);
        Club club;
        const BuiltReport built = buildMemberListing(
            club.files, request(ReportDestination::Display, MemberSelection(selection), memberClass));
        QVERIFY(!built.error);
        QCOMPARE(built.report.caption(), caption);
        QCOMPARE(built.report.textLines(), QStringList{kHeading} + members);
        // The listing window has no bold.
        for (const ReportLine& line : built.report.lines())
            QCOMPARE(line.kind, ReportLine::Kind::Text);
    }

    // On paper a bold title with the club and today's date stands over the
    // bold heading; the members' lines are plain.
    void printedListing()
    {
        Clock::setFixedDate(QDate(2012, 7, 12));
        Club club;
        const BuiltReport built =
            buildMemberListing(club.files, request(ReportDestination::Printer, MemberSelection::ByClass, 1));
        QVERIFY(!built.error);
        const std::vector<ReportLine>& lines = built.report.lines();
        QCOMPARE(lines.size(), std::size_t(5 + 4));
        QCOMPARE(lines[0].kind, ReportLine::Kind::Bold);
        QVERIFY(lines[0].bold);
        QCOMPARE(lines[1].text, u"   MEMBERSHIP LISTING:  LADIES PINE VALLEY GC   07-12-2012"_qs);
        QCOMPARE(lines[2].kind, ReportLine::Kind::Bold);
        QVERIFY(lines[2].bold);
        QCOMPARE(lines[3].text, kHeading);
        QCOMPARE(lines[4].kind, ReportLine::Kind::Bold);
        QVERIFY(!lines[4].bold);
        QCOMPARE(built.report.textLines().mid(2), kCox + kDavis);
        QCOMPARE(built.report.pageEnd(), 58);
    }

    // A member file holding only members without a last name still gives the
    // heading.
    void nobodyToList()
    {
        TestClub folder;
        folder.writeSettings(SettingsRecord());
        folder.appendMember(recordOf({100, "", "ANON", 0, "", "", 0, "", "1 A ST"}));
        FileSet files;
        folder.open(files);
        const BuiltReport built =
            buildMemberListing(files, request(ReportDestination::Display, MemberSelection::Total));
        QVERIFY(!built.error);
        QCOMPARE(built.report.textLines(), QStringList{kHeading});
    }

    // A member added by another workstation after this one opened its files
    // is listed too.
    void memberAddedElsewhereIsListed()
    {
        Club club;
        club.folder.appendMember(recordOf({400, "ALLEN", "RAY", 0, "", "", 0, "", ""}));
        const BuiltReport built =
            buildMemberListing(club.files, request(ReportDestination::Display, MemberSelection::ByClass, 0));
        QVERIFY(!built.error);
        QCOMPARE(built.report.textLines().size(), 5);
        QVERIFY(built.report.textLines().at(1).startsWith(u"    400  ALLEN"_qs));
    }

    // A member record that cannot be read ends the listing with the error.
    void unreadableMemberEndsTheListing()
    {
        Club club;
        RecordFile::faults().failReads = true;
        const BuiltReport built =
            buildMemberListing(club.files, request(ReportDestination::Display, MemberSelection::Total));
        RecordFile::faults().failReads = false;
        QVERIFY(built.error);
        QCOMPARE(built.report.textLines(), QStringList{kHeading});
    }

    // Printed through the printer half into a PDF file: the title and the
    // heading bold on the first page, the page ending at 58, the next page
    // going on at 3 after an empty line.
    void printedPages()
    {
        Clock::setFixedDate(QDate(2012, 7, 12));
        TestClub folder;
        SettingsRecord settings;
        settings.clubName = u"PINE VALLEY GC"_qs;
        folder.writeSettings(settings);
        // 30 members, 60 lines: 55 fit on the first page under the title.
        for (int n = 1; n <= 30; ++n) {
            const QByteArray last = QStringLiteral("M%1").arg(n, 2, 10, QLatin1Char('0')).toLatin1();
            folder.appendMember(
                recordOf({qint16(100 + n), last.constData(), "PAT", 0, "", "", 0, "PAT@EXAMPLE.COM", ""}));
        }
        FileSet files;
        folder.open(files);
        const BuiltReport built =
            buildMemberListing(files, request(ReportDestination::Printer, MemberSelection::Total));
        QVERIFY(!built.error);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"listing.pdf"_qs);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        ReportPrinter::prepare(printer);
        QVERIFY(ReportPrinter(printer).print(built.report, defaultReportFont().family()));

        QCOMPARE(PdfFile::pages(pdf).size(), 2);
        const QStringList first = PdfFile::lines(pdf, 1);
        QCOMPARE(first.at(0), u"   MEMBERSHIP LISTING:  TOTAL PINE VALLEY GC   07-12-2012"_qs);
        QCOMPARE(first.at(1), kHeading.chopped(1));
        QCOMPARE(first.at(2), u"    101  M01            PAT"_qs);
        // Positions 3 to 57: the title, the heading and 53 member lines.
        QCOMPARE(first.size(), 55);
        QCOMPARE(first.last(), u"    127  M27            PAT"_qs);
        QCOMPARE(PdfFile::lines(pdf, 2).first(), u"         PAT@EXAMPLE.COM"_qs);
        for (const PdfFile::Word& word : PdfFile::words(pdf)) {
            if (word.text == u"MEMBERSHIP")
                QCOMPARE(word.line, 3);
            if (word.page == 2) {
                QVERIFY(word.line >= 4);
                QVERIFY(word.line < 58);
            }
        }
        QCOMPARE(PdfFile::fonts(pdf, 1).filter(u"Bold"_qs).size(), 1);
        QCOMPARE(PdfFile::fonts(pdf, 2).filter(u"Bold"_qs).size(), 0);
    }
};

QTEST_MAIN(TestListing)
#include "tst_listing.moc"
