#include "reports/listingwindow.h"
#include "reports/reportprinter.h"
#include "reports/reportrun.h"
#include "support/desktopprinting.h"
#include "support/pdffile.h"
#include "support/realprompts.h"
#include "support/scriptedtoolkit.h"
#include "ui/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The main screen and the options screen a report is run from.
struct Screens
{
    QWidget main;
    QWidget options;
    Screens()
    {
        main.setObjectName(QStringLiteral("skd"));
        options.setObjectName(QStringLiteral("sel"));
        main.show();
        options.show();
    }
};

Report sampleReport()
{
    Report report(QStringLiteral("Membership Listing ALL MEMBERS"));
    report.setBold(true);
    report.addLine(QStringLiteral("    MEMBERSHIP LISTING  JUL 14, 2012"));
    report.setBold(false);
    report.addEmptyLine();
    report.addLine(QStringLiteral("    250  PALMER          ARNOLD       MEN"));
    report.addLine(QStringLiteral("    260  SORENSTAM       ANNIKA       LADIES"));
    report.addWriteInLine(QStringLiteral("    06:00  "), {{11, 3}});
    report.addLine(QStringLiteral("    TOTAL: 2"));
    return report;
}

QListWidget* listOf(ListingWindow* window)
{
    return window->findChild<QListWidget*>(QStringLiteral("blist1"));
}

// What a person sees after a run that did not end in the listing window.
void checkRunEnded(const Screens& screens, const ScriptedToolkit& person)
{
    QVERIFY(!screens.options.isVisible());
    QVERIFY(screens.main.isVisible());
    QCOMPARE(person.busyDepth(), 0);
}

} // namespace

// Report runs from start to end, to the listing window and to the printer,
// and how they end when something goes wrong.
class TestReportRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyApplicationSettings(); }
    void cleanup() { delete ListingWindow::current(); }

    // The listing window lists exactly the lines written, in a fixed-pitch
    // font, unwrapped; Esc closes it and the main screen shows again. The
    // next report starts with an empty list.
    void displayedReport()
    {
        ScriptedToolkit person;
        Screens screens;
        ReportRun run(&screens.options, ReportDestination::Display);
        run.setOptionsScreen(&screens.options);
        run.setMainScreen(&screens.main);
        const Report report = sampleReport();
        QCOMPARE(run.run(report), ReportRun::Outcome::Done);

        QPointer<ListingWindow> window = ListingWindow::current();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->objectName(), QStringLiteral("shw"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Membership Listing ALL MEMBERS"));
        QCOMPARE(window->lines(), QStringList({u"    MEMBERSHIP LISTING  JUL 14, 2012"_qs, QString(),
                                               u"    250  PALMER          ARNOLD       MEN"_qs,
                                               u"    260  SORENSTAM       ANNIKA       LADIES"_qs,
                                               u"    06:00  "_qs, u"    TOTAL: 2"_qs}));
        QVERIFY(!screens.options.isVisible());
        QVERIFY(!screens.main.isVisible());
        QCOMPARE(person.busyDepth(), 0);
        QCOMPARE(person.printerDialogs(), 0);
        QVERIFY(person.prompts().isEmpty());

        QListWidget* list = listOf(window);
        QVERIFY(list);
        QVERIFY(QFontInfo(list->font()).fixedPitch());
        QVERIFY(!list->wordWrap());
        QCOMPARE(list->textElideMode(), Qt::ElideNone);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        // A line wider than the window scrolls instead of wrapping.
        window->appendLine(QString(300, u'X'));
        QTRY_VERIFY(list->horizontalScrollBar()->maximum() > 0);

        // A second report while the window is open replaces the list.
        Report second(QStringLiteral("Statistics"));
        second.addLine(QStringLiteral("ROUNDS"));
        QCOMPARE(ReportRun(&screens.main, ReportDestination::Display).run(second), ReportRun::Outcome::Done);
        QCOMPARE(ListingWindow::current(), window.data());
        QCOMPARE(window->lines(), QStringList{u"ROUNDS"_qs});
        QCOMPARE(window->windowTitle(), QStringLiteral("Statistics"));

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!window);
        QVERIFY(screens.main.isVisible());

        // Closed windows are gone: the next report starts from nothing.
        screens.options.show();
        QCOMPARE(run.run(second), ReportRun::Outcome::Done);
        QVERIFY(ListingWindow::current() != nullptr);
        QCOMPARE(ListingWindow::current()->lines(), QStringList{u"ROUNDS"_qs});
        ListingWindow::current()->close();
        QTRY_VERIFY(screens.main.isVisible());
    }

    // A destination other than "D" and "P" writes nothing anywhere, and the
    // run still ends with the main screen shown.
    void unknownDestinationWritesNothing()
    {
        ScriptedToolkit person;
        Screens screens;
        person.printToPdf(QDir::temp().filePath(QStringLiteral("never.pdf")));
        ReportRun run(&screens.options, reportDestination(u"X"));
        run.setOptionsScreen(&screens.options);
        run.setMainScreen(&screens.main);
        QCOMPARE(run.run(sampleReport()), ReportRun::Outcome::Done);
        QVERIFY(!ListingWindow::current());
        QCOMPARE(person.printerDialogs(), 0);
        QCOMPARE(person.previews(), 0);
        QVERIFY(person.prompts().isEmpty());
        QVERIFY(!QFile::exists(QDir::temp().filePath(QStringLiteral("never.pdf"))));
        checkRunEnded(screens, person);
    }

    // Printed: print dialog, font dialog, then the pages; nothing stands
    // between the dialogs' OK and the printing.
    void printedReport()
    {
        ScriptedToolkit person;
        Screens screens;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("listing.pdf"));
        person.printToPdf(path);
        ReportRun run(&screens.options, ReportDestination::Printer);
        run.setOptionsScreen(&screens.options);
        run.setMainScreen(&screens.main);
        QCOMPARE(run.run(sampleReport()), ReportRun::Outcome::Done);
        checkRunEnded(screens, person);
        QVERIFY(person.prompts().isEmpty());
        QCOMPARE(person.printerDialogs(), 1);
        QCOMPARE(person.fontDialogs(), 1);
        QCOMPARE(person.previews(), 0);
        QCOMPARE(run.fontFamily(), defaultReportFont().family());
        QVERIFY(!ListingWindow::current());

        const QStringList printed = PdfFile::lines(path, 1);
        QCOMPARE(printed, QStringList({u"    MEMBERSHIP LISTING  JUL 14, 2012"_qs, QString(),
                                       u"    250  PALMER          ARNOLD       MEN"_qs,
                                       u"    260  SORENSTAM       ANNIKA       LADIES"_qs, u"    06:00"_qs,
                                       u"    TOTAL: 2"_qs}));
    }

    // The preview is a command of its own: it shows the pages as they print,
    // asks for no printer or font and prints nothing; closed, it leaves the
    // screens as they were. Its Print runs the printing as Print does.
    void previewIsACommandOfItsOwn()
    {
        ScriptedToolkit person;
        Screens screens;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("listing.pdf"));
        person.printToPdf(path);
        person.printFromPreview(false);
        ReportRun run(&screens.options, ReportDestination::Printer);
        run.setOptionsScreen(&screens.options);
        run.setMainScreen(&screens.main);
        QCOMPARE(run.preview(sampleReport()), ReportRun::Outcome::Cancelled);
        QCOMPARE(person.previews(), 1);
        QCOMPARE(person.printerDialogs(), 0);
        QCOMPARE(person.fontDialogs(), 0);
        QVERIFY(!QFile::exists(path));
        QVERIFY(screens.options.isVisible());
        QVERIFY(screens.main.isVisible());
        const QString previewPath = dir.filePath(QStringLiteral("preview.pdf"));
        {
            QFile preview(previewPath);
            QVERIFY(preview.open(QIODevice::WriteOnly));
            preview.write(person.lastPreview());
        }
        QCOMPARE(PdfFile::lines(previewPath, 1).last(), QStringLiteral("    TOTAL: 2"));

        person.printFromPreview(true);
        QCOMPARE(run.preview(sampleReport()), ReportRun::Outcome::Done);
        QCOMPARE(person.previews(), 2);
        QCOMPARE(person.printerDialogs(), 1);
        QCOMPARE(person.fontDialogs(), 1);
        QCOMPARE(PdfFile::pages(path), PdfFile::pages(previewPath));
        checkRunEnded(screens, person);
    }

    // The next print dialog offers the printer chosen last; for a PDF file
    // its folder, with the new report's own name.
    void printDialogOffersTheLastChoice()
    {
        ScriptedToolkit person;
        QWidget main;
        QTemporaryDir dir;
        person.printToPdf(dir.filePath(QStringLiteral("monday.pdf")));
        QCOMPARE(ReportRun(&main, ReportDestination::Printer).run(sampleReport()), ReportRun::Outcome::Done);
        Report statistics(QStringLiteral("Statistics"));
        statistics.addLine(QStringLiteral("ROUNDS"));
        QCOMPARE(ReportRun(&main, ReportDestination::Printer).run(statistics), ReportRun::Outcome::Done);
        QCOMPARE(person.offeredPdf(), dir.filePath(QStringLiteral("Statistics.pdf")));
    }

    // Cancelling a dialog ends the run without a word, nothing printed.
    void cancelledDialogEndsQuietly_data()
    {
        QTest::addColumn<QString>("cancelled");
        QTest::newRow("print dialog") << "printer";
        QTest::newRow("font dialog") << "font";
    }
    void cancelledDialogEndsQuietly()
    {
        QFETCH(QString, cancelled);
        ScriptedToolkit person;
        Screens screens;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("listing.pdf"));
        if (cancelled != u"printer")
            person.printToPdf(path);
        if (cancelled == u"font")
            person.chooseFont(std::nullopt);
        ReportRun run(&screens.options, ReportDestination::Printer);
        run.setOptionsScreen(&screens.options);
        run.setMainScreen(&screens.main);
        QCOMPARE(run.run(sampleReport()), ReportRun::Outcome::Cancelled);
        QVERIFY(person.prompts().isEmpty());
        QVERIFY(!QFile::exists(path));
        checkRunEnded(screens, person);
    }

    // A font the printer does not have is no font: "No Font Selected".
    void fontThatCannotPrint_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("no name") << "";
        QTest::newRow("not installed") << "Brindlee No Such Mono";
    }
    void fontThatCannotPrint()
    {
        QFETCH(QString, family);
        ScriptedToolkit person;
        Screens screens;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("listing.pdf"));
        person.printToPdf(path);
        QFont font;
        font.setFamilies({family});
        person.chooseFont(font);
        ReportRun run(&screens.options, ReportDestination::Printer);
        run.setMainScreen(&screens.main);
        QCOMPARE(run.run(sampleReport()), ReportRun::Outcome::Failed);
        QCOMPARE(person.promptTexts(), QStringList{u"No Font Selected"_qs});
        QCOMPARE(person.lastPrompt().icon, Toolkit::Icon::Warning);
        QCOMPARE(person.lastPrompt().title, QStringLiteral("Attention"));
        QCOMPARE(person.previews(), 0);
        QVERIFY(!QFile::exists(path));
        QVERIFY(screens.main.isVisible());
        QCOMPARE(person.busyDepth(), 0);
    }

    // A printer that cannot print (a PDF file in a folder not there yet):
    // " Check Printer! ". OK after the folder is made prints; Cancel ends the
    // run. A listing window already open keeps its lines either way.
    void printerFailure_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::newRow("put right, OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void printerFailure()
    {
        QFETCH(bool, fixed);
        ScriptedToolkit person;
        Screens screens;
        QCOMPARE(ReportRun(&screens.main, ReportDestination::Display).run(sampleReport()),
                 ReportRun::Outcome::Done);
        QPointer<ListingWindow> listing = ListingWindow::current();
        QVERIFY(listing);
        const QStringList listed = listing->lines();

        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("spool"));
        const QString path = folder + QStringLiteral("/listing.pdf");
        person.printToPdf(path);
        if (fixed) {
            person.onPrompt([&](const Toolkit::Prompt&) { QDir().mkpath(folder); });
            person.answerNext(Toolkit::Answer::Ok);
        } else {
            person.answerNext(Toolkit::Answer::Cancel);
        }
        ReportRun run(&screens.options, ReportDestination::Printer);
        run.setMainScreen(&screens.main);
        QCOMPARE(run.run(sampleReport()), fixed ? ReportRun::Outcome::Done : ReportRun::Outcome::Failed);
        QCOMPARE(person.prompts().size(), 1);
        const Toolkit::Prompt box = person.lastPrompt();
        QCOMPARE(box.title, QStringLiteral(" Check Printer! "));
        QVERIFY(box.text.isEmpty());
        QCOMPARE(box.buttons, Toolkit::Buttons::OkCancel);
        QCOMPARE(box.owner.data(), &screens.options);
        QCOMPARE(QFile::exists(path), fixed);
        if (fixed)
            QCOMPARE(PdfFile::lines(path, 1).last(), QStringLiteral("    TOTAL: 2"));
        QVERIFY(screens.main.isVisible());
        QCOMPARE(person.busyDepth(), 0);
        QVERIFY(listing);
        QVERIFY(listing->isVisible());
        QCOMPARE(listing->lines(), listed);
    }

    // The real desktop: the application's own settings and the real boxes.
    // A failing printer's box is answered, the listing window closes with
    // its close box, and the program is still running with its main screen.
    void realBoxesLeaveTheProgramRunning()
    {
        QTemporaryDir dir;
        DesktopPrinting desktop(dir.filePath(QStringLiteral("missing/listing.pdf")));
        RealPrompts person;
        Screens screens;
        person.answerNext(QMessageBox::Cancel);
        ReportRun::Outcome printed = ReportRun::Outcome::Done;
        QPointer<ListingWindow> listing;
        const int exitCode = RealPrompts::runInEventLoop([&] {
            ReportRun printing(&screens.options, ReportDestination::Printer);
            printing.setOptionsScreen(&screens.options);
            printing.setMainScreen(&screens.main);
            printed = printing.run(sampleReport());
            ReportRun display(&screens.main, ReportDestination::Display);
            display.setMainScreen(&screens.main);
            display.run(sampleReport());
            listing = ListingWindow::current();
            QVERIFY(listing);
            QVERIFY(!screens.main.isVisible());
            listing->close();
            QTest::qWait(50);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(printed, ReportRun::Outcome::Failed);
        QCOMPARE(person.seen().size(), 1);
        const RealPrompts::Seen& box = person.seen().first();
        QCOMPARE(box.title, QStringLiteral(" Check Printer! "));
        QVERIFY(box.text.trimmed().isEmpty());
        QVERIFY2(box.titleRoom >= 0, qPrintable(box.title));
        QVERIFY(!listing);
        QVERIFY(screens.main.isVisible());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

QTEST_MAIN(TestReportRun)
#include "tst_reportrun.moc"
