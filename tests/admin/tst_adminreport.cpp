#include "adminrun.h"
#include "data/fileset.h"
#include "support/pdffile.h"
#include "support/testfiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// brindlee-admin report: the membership listing, labels and statistics of a
// club folder, as the listing window shows them or as the printer gets them.
class TestAdminReport : public QObject
{
    Q_OBJECT

private:
    // The club of tests/fixtures/reportclub, whose files were written byte by
    // byte at the documented offsets (make-reportclub.py says what is in it).
    static const inline QString kClub = QStringLiteral("reportclub");

    // A club of these settings and members, with every data file there.
    static void writeClub(TestClub& club, SettingsRecord settings, const QList<MemberRecord>& members)
    {
        settings.guestNumber = FileSet::kGuestCode;
        club.writeSettings(settings);
        for (const MemberRecord& member : members)
            club.appendMember(member);
        FileSet files;
        club.open(files);
    }

    static QStringList reportArgs(const QStringList& args, const QString& club)
    {
        return QStringList{u"report"_qs} + args + QStringList{u"--dir"_qs, club};
    }

private slots:
    // A club folder in, the listing window's lines out, and the folder left
    // as it was: no file made, none changed.
    void linesAsGolden_data()
    {
        QTest::addColumn<QString>("club");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("listing: every member, a blank last name left out")
            << kClub << QStringList{"listing"} << "listing-total.txt";
        QTest::newRow("listing: the ladies")
            << kClub << QStringList{"listing", "--class", "1"} << "listing-ladies.txt";
        QTest::newRow("labels: seven side by side, no street no label")
            << kClub << QStringList{"labels"} << "labels-total.txt";
        QTest::newRow("labels: the three men")
            << kClub << QStringList{"labels", "--class", "0"} << "labels-men.txt";
        QTest::newRow("labels: continuous stock")
            << kClub << QStringList{"labels", "--size", "3"} << "labels-continuous.txt";
        QTest::newRow("labels: one member")
            << kClub << QStringList{"labels", "--member", "300", "--size", "4"} << "labels-member-300.txt";
        QTest::newRow("statistics: course 1")
            << kClub << QStringList{"statistics", "--course", "1"} << "statistics-course1.txt";
        QTest::newRow("statistics: course 2")
            << kClub << QStringList{"statistics", "--course", "2"} << "statistics-course2.txt";
        QTest::newRow("statistics: both courses")
            << kClub << QStringList{"statistics", "--course", "both"} << "statistics-both.txt";
        QTest::newRow("statistics: nothing counted yet")
            << "sheetclub" << QStringList{"statistics", "--course=both"} << "statistics-none.txt";
    }
    void linesAsGolden()
    {
        QFETCH(QString, club);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        copyFixtureClub(club, folder.path());
        const QMap<QString, QByteArray> before = folderContents(folder.path());
        const AdminRun r = runAdmin(reportArgs(args, folder.path()));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, fixtureText(u"reportclub-expected/"_qs + expected));
        QCOMPARE(folderContents(folder.path()), before);
    }

    // The printed pages in a PDF file, read back as a person reads the paper,
    // and where the first line stands: 3 units down for the listing and the
    // statistics, the size's own first position for labels.
    void pagesAsPdf_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("firstLine");
        QTest::newRow("listing, with its title") << QStringList{"listing"} << "listing-total-pdf.txt" << 3;
        QTest::newRow("labels on sheets that start at 0")
            << QStringList{"labels", "--class", "0"} << "labels-men-pdf.txt" << 1;
        QTest::newRow("labels on sheets that start at 2")
            << QStringList{"labels", "--class", "0", "--size", "1"} << "labels-men-size1-pdf.txt" << 3;
        QTest::newRow("statistics") << QStringList{"statistics", "--course", "both"}
                                    << "statistics-both-pdf.txt" << 3;
    }
    void pagesAsPdf()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QFETCH(int, firstLine);
        QTemporaryDir folder;
        copyFixtureClub(kClub, folder.path());
        const QMap<QString, QByteArray> before = folderContents(folder.path());
        QTemporaryDir out;
        const QString pdf = out.filePath(u"report.pdf"_qs);
        const QDate dayBefore = QDate::currentDate();
        const AdminRun r = runAdmin(reportArgs(args + QStringList{u"--pdf"_qs, pdf}, folder.path()));
        const QDate dayAfter = QDate::currentDate();
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(pdf + u": 1 page in "_qs), qPrintable(r.out));
        QCOMPARE(PdfFile::pages(pdf).size(), 1);
        // The listing's title carries the day it was printed.
        const QString page = PdfFile::lines(pdf, 1).join(u'\n') + u'\n';
        const QString golden = fixtureText(u"reportclub-expected/"_qs + expected);
        const auto on = [&golden](const QDate& day) {
            return QString(golden).replace(u"{TODAY}"_qs, day.toString(u"MM-dd-yyyy"));
        };
        QVERIFY2(page == on(dayBefore) || page == on(dayAfter), qPrintable(page));
        const std::vector<PdfFile::Word> words = PdfFile::words(pdf);
        QVERIFY(!words.empty());
        QCOMPARE(words.front().line, firstLine);
        QCOMPARE(folderContents(folder.path()), before);
    }

    // Wrong use is refused with the usage before anything is read or written.
    void wrongUse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no report") << QStringList{} << "";
        QTest::newRow("an unknown report")
            << QStringList{"members"} << "the report is listing, labels or statistics, not 'members'";
        QTest::newRow("two reports") << QStringList{"listing", "labels"} << "";
        QTest::newRow("a listing of one member")
            << QStringList{"listing", "--member", "250"} << "the listing takes no --member";
        QTest::newRow("a listing in a label size")
            << QStringList{"listing", "--size", "1"} << "the listing takes no --size";
        QTest::newRow("a class that is none")
            << QStringList{"listing", "--class", "6"} << "the member class is 0 to 5, not '6'";
        QTest::newRow("a class given twice")
            << QStringList{"listing", "--class", "1", "--class", "2"} << "--class is given more than once";
        QTest::newRow("a size that is none")
            << QStringList{"labels", "--size", "6"} << "the label size is 0 to 5, not '6'";
        QTest::newRow("a size in two digits")
            << QStringList{"labels", "--size", "01"} << "the label size is 0 to 5, not '01'";
        QTest::newRow("a class and a member") << QStringList{"labels", "--class", "1", "--member", "250"}
                                              << "--class and --member exclude one another";
        QTest::newRow("a member that is no code")
            << QStringList{"labels", "--member", "PALMER"} << "'PALMER' is not a member code";
        QTest::newRow("statistics of no course") << QStringList{"statistics"} << "--course is missing";
        QTest::newRow("statistics of course 3")
            << QStringList{"statistics", "--course", "3"} << "the course is 1, 2 or both, not '3'";
        QTest::newRow("statistics of a class") << QStringList{"statistics", "--course", "1", "--class", "1"}
                                               << "the statistics takes no --class";
    }
    void wrongUse()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        copyFixtureClub(kClub, folder.path());
        QTemporaryDir out;
        const QString pdf = out.filePath(u"report.pdf"_qs);
        for (const QStringList& run : {args, args + QStringList{u"--pdf"_qs, pdf}}) {
            const AdminRun r = runAdmin(reportArgs(run, folder.path()));
            QCOMPARE(r.exitCode, 2);
            QCOMPARE(r.out, QString());
            if (!reason.isEmpty())
                QVERIFY2(r.err.contains(u"brindlee-admin: "_qs + reason + u'\n'), qPrintable(r.err));
            QVERIFY2(r.err.contains(u"brindlee-admin report listing|labels|statistics"_qs) ||
                         r.err.contains(u"is not a member code"_qs),
                     qPrintable(r.err));
            QVERIFY(!QFile::exists(pdf));
        }
    }

    // The label of a member no one has: said so, exit 1, nothing written.
    void missingMember()
    {
        QTemporaryDir folder;
        copyFixtureClub(kClub, folder.path());
        QTemporaryDir out;
        const QString pdf = out.filePath(u"label.pdf"_qs);
        for (const QStringList& extra : {QStringList(), QStringList{u"--pdf"_qs, pdf}}) {
            const AdminRun r = runAdmin(
                reportArgs(QStringList{u"labels"_qs, u"--member"_qs, u"555"_qs} + extra, folder.path()));
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(r.out, QString());
            QVERIFY2(r.err.endsWith(u"brindlee-admin: no member has the code 555\n"_qs), qPrintable(r.err));
            QVERIFY(!QFile::exists(pdf));
        }
    }

    // A count beyond the 16 bits a month's total is kept in ends the summary
    // where it happened: the lines before it are shown, and no PDF is made of
    // a summary cut short.
    void overflowEndsTheStatistics()
    {
        TestClub club;
        SettingsRecord settings;
        settings.statistics(1).classRounds[0][2] = 20000;
        settings.statistics(1).classRounds[1][2] = 20000;
        writeClub(club, settings, {});
        const QStringList args = {u"statistics"_qs, u"--course"_qs, u"1"_qs};
        AdminRun r = runAdmin(reportArgs(args, club.path()));
        QCOMPARE(r.exitCode, 1);
        const QStringList lines = r.out.split(u'\n');
        // The heading, an empty line, January, February, and after the last line's end nothing.
        QCOMPARE(lines.size(), 5);
        QVERIFY2(lines.at(3).startsWith(u"    FEB"_qs), qPrintable(r.out));
        QVERIFY2(
            r.err.endsWith(u"brindlee-admin: the report stopped early: Error Number  6 (a total is beyond "
                           "the range it is kept in)\n"_qs),
            qPrintable(r.err));

        QTemporaryDir out;
        const QString pdf = out.filePath(u"statistics.pdf"_qs);
        r = runAdmin(reportArgs(args + QStringList{u"--pdf"_qs, pdf}, club.path()));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"Error Number  6"_qs), qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
    }

    // Names from the member file reach the terminal escaped: an escape
    // sequence in a name neither retitles nor clears it.
    void namesAreEscaped()
    {
        TestClub club;
        MemberRecord member = TestClub::member(250, u"BELL\u001b]0;x\u0007"_qs, u"\"AL\""_qs);
        member.street = u"1 MAIN ST"_qs;
        writeClub(club, SettingsRecord(), {member});
        for (const QString& report : {u"listing"_qs, u"labels"_qs}) {
            const AdminRun r = runAdmin(reportArgs({report}, club.path()));
            QCOMPARE(r.exitCode, 0);
            QVERIFY2(!r.out.contains(QChar(0x1b)) && !r.out.contains(QChar(0x07)), qPrintable(report));
            QVERIFY2(r.out.contains(u"BELL\\u001b]0;x\\u0007"_qs), qPrintable(r.out));
            QVERIFY2(r.out.contains(u"\\\"AL\\\""_qs), qPrintable(r.out));
        }
    }
};

QTEST_GUILESS_MAIN(TestAdminReport)
#include "tst_adminreport.moc"
