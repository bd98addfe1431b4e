#include "reports/reportprinter.h"
#include "support/dialogwatch.h"
#include "ui/application.h"
#include "ui/desktoptoolkit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QListView>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

// The desktop toolkit's printer, font and preview dialogs: Qt's own dialogs,
// set up as the reports need them, driven as a person would.
class TestPrintDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyApplicationSettings(); }

    // The print dialog has no page range (a report prints whole) but keeps
    // Qt's "Print to File (PDF)" printer, and collates copies.
    void printDialog()
    {
        DesktopToolkit desktop;
        QWidget owner;
        owner.show();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(path);

        bool checked = false;
        whenShown<QPrintDialog>([&](QPrintDialog* dialog) {
            checked = true;
            QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintPageRange));
            QVERIFY(dialog->testOption(QAbstractPrintDialog::PrintToFile));
            auto* range = dialog->findChild<QGroupBox*>(QStringLiteral("gbPrintRange"));
            QVERIFY(range);
            // Hidden for good, not only folded away with the dialog's options.
            QVERIFY(range->isHidden());
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            QVERIFY(printers);
            QVERIFY(printers->findText(QStringLiteral("Print to File (PDF)")) >= 0);
            dialog->accept();
        });
        QVERIFY(desktop.choosePrinter(&owner, printer));
        QVERIFY(checked);
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(printer.outputFileName(), path);
        QVERIFY(printer.collateCopies());

        whenShown<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
        QVERIFY(!desktop.choosePrinter(&owner, printer));
    }

    // The font dialog lists fixed-pitch fonts only; cancelling it gives none.
    void fontDialog()
    {
        DesktopToolkit desktop;
        QWidget owner;
        owner.show();
        QStringList listed;
        whenShown<QFontDialog>([&](QFontDialog* dialog) {
            QVERIFY(dialog->testOption(QFontDialog::MonospacedFonts));
            // The first list of the dialog is its families.
            auto* families = dialog->findChild<QListView*>();
            QVERIFY(families);
            for (int row = 0; row < families->model()->rowCount(); ++row)
                listed << families->model()->index(row, 0).data().toString();
            dialog->accept();
        });
        const std::optional<QFont> chosen = desktop.chooseFixedPitchFont(&owner, defaultReportFont());
        QVERIFY(chosen);
        QCOMPARE(chosen->family(), defaultReportFont().family());
        QVERIFY(listed.contains(defaultReportFont().family()));
        QVERIFY(!listed.contains(QStringLiteral("Liberation Sans")));
        for (const QString& family : std::as_const(listed))
            QVERIFY2(QFontDatabase::isFixedPitch(family), qPrintable(family));

        whenShown<QFontDialog>([](QFontDialog* dialog) { dialog->reject(); });
        QVERIFY(!desktop.chooseFixedPitchFont(&owner, defaultReportFont()));
    }

    // The preview shows the pages; its Print button says "print these" at
    // once, without a second print dialog, and closing it says no.
    void preview()
    {
        DesktopToolkit desktop;
        QWidget owner;
        owner.show();
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("preview.pdf")));
        Report report(QString(), 56);
        for (int n = 0; n < 70; ++n)
            report.addLine(QStringLiteral("    LINE %1").arg(n));
        int painted = 0;
        auto paint = [&](QPrinter* previewPrinter) {
            ++painted;
            ReportPrinter(*previewPrinter).print(report, defaultReportFont().family());
        };

        int pages = 0;
        bool secondDialog = false;
        whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
            auto* widget = dialog->findChild<QPrintPreviewWidget*>();
            QVERIFY(widget);
            pages = widget->pageCount();
            QAction* print = nullptr;
            for (QAction* action : dialog->findChildren<QAction*>())
                if (action->text() == u"Print")
                    print = action;
            QVERIFY(print);
            // Should the old print dialog come up, it is noted and cancelled.
            whenShown<QPrintDialog>([&](QPrintDialog* second) {
                secondDialog = true;
                second->reject();
            });
            print->trigger();
        });
        QVERIFY(desktop.previewPrint(&owner, printer, paint));
        QCOMPARE(pages, 2);
        QVERIFY(painted >= 1);
        QTest::qWait(100);
        QVERIFY(!secondDialog);
        // Nothing was printed by the preview itself.
        QVERIFY(!QFile::exists(printer.outputFileName()));

        whenShown<QPrintPreviewDialog>([](QPrintPreviewDialog* dialog) { dialog->close(); });
        QVERIFY(!desktop.previewPrint(&owner, printer, paint));
        // Leftover watchers end with the test.
        QApplication::processEvents();
    }
};

QTEST_MAIN(TestPrintDialogs)
#include "tst_printdialogs.moc"
