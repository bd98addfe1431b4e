#include "ui/pictures.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

// The program's picture is one drawing: what the screens draw is what the
// desktop's icon files (rendered from the same SVG by the desktop's own SVG
// library when the project is built) show, at every size.
class TestProgramPicture : public QObject
{
    Q_OBJECT

private:
    static QImage drawn(const QSize& size)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawProgramPicture(painter, image.rect());
        painter.end();
        return image;
    }

    // The mean difference of two images of one size, per channel, 0 to 255.
    static double meanDifference(const QImage& a, const QImage& b)
    {
        const QImage left = a.convertToFormat(QImage::Format_ARGB32);
        const QImage right = b.convertToFormat(QImage::Format_ARGB32);
        double sum = 0;
        for (int y = 0; y < left.height(); ++y) {
            for (int x = 0; x < left.width(); ++x) {
                const QRgb p = left.pixel(x, y);
                const QRgb q = right.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                       std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
            }
        }
        return sum / (4.0 * left.width() * left.height());
    }

private slots:
    void iconFilesShowWhatTheProgramDraws_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<double>("tolerance");
        // Below 64 pixels the frame's stroke is less than a pixel wide, and
        // the two renderers shade such edges differently; the large sizes
        // hold the drawing itself to a close match.
        for (const int side : {16, 22, 24, 32, 48, 64})
            QTest::newRow(qPrintable(QString::number(side))) << side << 6.0;
        for (const int side : {128, 256})
            QTest::newRow(qPrintable(QString::number(side))) << side << 1.0;
    }
    void iconFilesShowWhatTheProgramDraws()
    {
        QFETCH(int, side);
        QFETCH(double, tolerance);
        const QString path = QDir(QStringLiteral(BRINDLEE_ICON_DIR))
                                 .filePath(QStringLiteral("%1x%1/apps/" BRINDLEE_APP_ID ".png").arg(side));
        const QImage icon(path);
        QVERIFY2(!icon.isNull(), qPrintable(path));
        QCOMPARE(icon.size(), QSize(side, side));
        const QImage program = drawn(icon.size());
        // Two renderers never agree to the last bit of an edge; a shape,
        // gradient or colour one of them leaves out moves the mean by more.
        const double difference = meanDifference(icon, program);
        QVERIFY2(difference < tolerance, qPrintable(QString::number(difference)));
    }

    // The flag is red, the grass green, the corners outside the frame clear:
    // the drawing is the program's picture, not any picture.
    void pictureShowsTheFlagOnTheGreen()
    {
        const QImage picture = drawn(QSize(256, 256));
        const QColor flag = picture.pixelColor(190, 60);
        QVERIFY2(flag.red() > 180 && flag.green() < 80 && flag.blue() < 80, qPrintable(flag.name()));
        const QColor grass = picture.pixelColor(120, 230);
        QVERIFY2(grass.green() > grass.red() + 40 && grass.green() > grass.blue() + 40,
                 qPrintable(grass.name()));
        QCOMPARE(picture.pixelColor(1, 1).alpha(), 0);
        QCOMPARE(picture.pixelColor(254, 254).alpha(), 0);
    }

    // In an area that is not square the picture keeps its shape, centred.
    void pictureKeepsItsShapeInAWideArea()
    {
        const QImage wide = drawn(QSize(300, 100));
        QCOMPARE(wide.pixelColor(20, 50).alpha(), 0);
        QCOMPARE(wide.pixelColor(280, 50).alpha(), 0);
        QVERIFY(wide.pixelColor(150, 50).alpha() == 255);
        QVERIFY(meanDifference(wide.copy(100, 0, 100, 100), drawn(QSize(100, 100))) < 1.0);
    }

    void windowIconHasEverySize()
    {
        const QIcon icon = Pictures::programIcon();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.availableSizes().size(), 7);
        QCOMPARE(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
        QVERIFY(meanDifference(icon.pixmap(QSize(64, 64)).toImage(), drawn(QSize(64, 64))) < 1.0);
    }
};

QTEST_MAIN(TestProgramPicture)
#include "tst_programpicture.moc"
