/*
 * Tests the about window. Asking for it must show exactly one unparented, fixed-size, centred
 * window, and asking again must bring that same window forward. The tests also check how the
 * picture area and its shadow are drawn, that the printed text follows the application version,
 * and that the link opens a page through the toolkit.
 */
#include "support/scriptedtoolkit.h"
#include "ui/aboutwindow.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {

// Returns the single visible AboutWindow after showAbout, or null when there are none or more than
// one, so a second call also proves no duplicate was made.
AboutWindow* openAbout()
{
    AboutWindow::showAbout();
    const auto windows = QApplication::topLevelWidgets();
    AboutWindow* found = nullptr;
    int count = 0;
    for (QWidget* w : windows) {
        if (auto* about = qobject_cast<AboutWindow*>(w); about && about->isVisible()) {
            found = about;
            ++count;
        }
    }
    return count == 1 ? found : nullptr;
}

} // namespace

class TestAboutWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A fixed font and version give the pixel and text checks below known starting values.
        QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    }

    void window()
    {
        AboutWindow* about = openAbout();
        QVERIFY(about);
        QCOMPARE(about->objectName(), QStringLiteral("idn"));
        QCOMPARE(about->windowTitle(), QStringLiteral("About"));
        QVERIFY(!about->parentWidget());
        QVERIFY(!about->isModal());
        QVERIFY(about->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(about->minimumSize(), about->maximumSize());
        QVERIFY(!(about->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(about->windowFlags() & Qt::WindowMaximizeButtonHint));
        // The frame's centre must lie within 1 pixel of the primary screen's centre on each axis.
        const QPoint offCentre =
            about->frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
        QVERIFY2(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));

        // Asked again, the open window comes forward; no second one.
        QCOMPARE(openAbout(), about);
        // WA_DeleteOnClose deletes the window later in the event loop, so the guard is polled
        // until it turns null.
        const QPointer<AboutWindow> guard(about);
        about->close();
        QTRY_VERIFY(guard.isNull());
    }

    void shadowAndCornerMark()
    {
        AboutWindow* about = openAbout();
        QVERIFY(about);
        const QImage image = about->grab().toImage();
        const QRect area = about->pictureArea()->geometry();
        const QColor grey(128, 128, 128);
        // The outline two pixels to the right of and below the area shows as its shadow.
        QCOMPARE(image.pixelColor(area.right() + 2, area.top() + 20), grey);
        QCOMPARE(image.pixelColor(area.left() + 20, area.bottom() + 2), grey);
        // One pixel further out is no longer grey, and near the area's top the shadow column has
        // not yet begun.
        QVERIFY(image.pixelColor(area.right() + 3, area.top() + 20) != grey);
        QVERIFY(image.pixelColor(area.right() + 2, area.top() + 1) != grey);

        const QImage picture = about->pictureArea()->grab().toImage();
        // Pixels (6,18) and (18,6) carry the mark's colour, while (18,18) between them stays
        // white.
        QCOMPARE(picture.pixelColor(6, 18), QColor(30, 90, 30));
        QCOMPARE(picture.pixelColor(18, 6), QColor(30, 90, 30));
        QCOMPARE(picture.pixelColor(18, 18), QColor(Qt::white));
        about->close();
    }

    void nameAndVersionArePrinted()
    {
        const QStringList lines = AboutWindow::textLines();
        QCOMPARE(lines.value(0), QStringLiteral("Brindlee"));
        QCOMPARE(lines.value(1), QStringLiteral("Version 1.0.0"));

        AboutWindow about;
        about.show();
        const QImage before = about.pictureArea()->grab().toImage();
        // The picture changes without a new window, so it is drawn from the current version each
        // time. The version is set back before the check so a failure still leaves 1.0.0 for later
        // tests.
        QCoreApplication::setApplicationVersion(QStringLiteral("7.4.1"));
        const QImage after = about.pictureArea()->grab().toImage();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        QVERIFY(before != after);
        // Nothing runs into the right or bottom edge of the area: no line is cut off.
        const int margin = 6;
        // Strips 6 pixels wide along the right and bottom edges, leaving out the outermost row and
        // column, must be all white.
        for (int x = after.width() - 1 - margin; x < after.width() - 1; ++x) {
            for (int y = 1; y < after.height() - 1; ++y)
                QCOMPARE(after.pixelColor(x, y), QColor(Qt::white));
        }
        for (int y = after.height() - 1 - margin; y < after.height() - 1; ++y) {
            for (int x = 1; x < after.width() - 1; ++x)
                QCOMPARE(after.pixelColor(x, y), QColor(Qt::white));
        }
    }

    void linkOpensThePublishersPage()
    {
        // The toolkit records opened addresses; after the click exactly one must be recorded and
        // its busy depth must be back at 0.
        ScriptedToolkit toolkit;
        AboutWindow about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QLabel* link = about.link();
        QVERIFY(link->font().underline());
        // The link lies wholly inside the window and below the picture area.
        QVERIFY(about.rect().contains(link->geometry()));
        QVERIFY(link->geometry().top() > about.pictureArea()->geometry().bottom());
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(toolkit.openedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://www.brindlee.example/"))});
        QCOMPARE(toolkit.busyDepth(), 0);
    }
};

QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
