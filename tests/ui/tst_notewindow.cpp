/*
 * Tests the shared note window: a frameless, untitled window that shows one line of text in a
 * label just below and right of a point, sizes itself to that text, and hides again when given
 * empty text. Every test reuses the single instance, so cleanup hides it after each one. The
 * pointer and focus tests reach it through showNote, which places it beside the mouse pointer and
 * must leave keyboard focus in the window underneath.
 */
#include "ui/notewindow.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

class TestNoteWindow : public QObject
{
    Q_OBJECT

private slots:
    // The note is one instance for the whole run, so it is hidden after each test by giving it
    // empty text; otherwise a visible note would carry into the next test.
    void cleanup() { NoteWindow::instance().showTextAt(QString(), {}); }

    void placedBesideThePointerAndSizedToItsText()
    {
        NoteWindow& note = NoteWindow::instance();
        note.showTextAt(QStringLiteral("Sorry, one Tee-Time Per Day!"), {300, 200});
        QVERIFY(note.isVisible());
        QCOMPARE(note.objectName(), QStringLiteral("hlp"));
        QCOMPARE(note.text(), QStringLiteral("Sorry, one Tee-Time Per Day!"));
        // The note sits 2 pixels right of and 20 pixels below the given point: (300, 200) gives
        // (302, 220).
        QCOMPARE(note.pos(), QPoint(302, 220));

        const QLabel* label = note.label();
        QCOMPARE(label->objectName(), QStringLiteral("Label1"));
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
        QVERIFY(label->height() >= label->fontMetrics().height());
        // The window is its label plus 4 pixels of width and 2 of height, which leaves room for
        // the border and window colour checked in colours().
        QCOMPARE(note.size(), label->size() + QSize(4, 2));
        QVERIFY(note.windowTitle().isEmpty());
        QVERIFY(note.windowFlags() & Qt::FramelessWindowHint);

        // A longer text makes a wider note.
        const int shortWidth = note.width();
        note.showTextAt(QStringLiteral("No available times for twosomes. Team up with existing twosome"),
                        {300, 200});
        QVERIFY(note.width() > shortWidth);
    }

    void colours()
    {
        NoteWindow& note = NoteWindow::instance();
        note.showTextAt(QStringLiteral("Restricted Time"), {10, 10});
        const QImage image = note.grab().toImage();
        const QRect labelArea = note.label()->geometry();
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));                                    // border
        QCOMPARE(image.pixelColor(labelArea.left(), labelArea.top()), QColor(255, 255, 224));   // label
        // Columns width-2 and width-3 at mid-height lie outside the label, so they show the
        // window's own colour rather than the label's.
        QCOMPARE(image.pixelColor(note.width() - 2, note.height() / 2), QColor(255, 255, 128)); // window
        QCOMPARE(image.pixelColor(note.width() - 3, note.height() / 2), QColor(255, 255, 128));
    }

    void emptyTextHides()
    {
        NoteWindow& note = NoteWindow::instance();
        note.showTextAt(QStringLiteral("Restricted Time"), {10, 10});
        QVERIFY(note.isVisible());
        note.showTextAt(QString(), {50, 50});
        QVERIFY(!note.isVisible());
        QCOMPARE(note.text(), QString());
    }

    void followsTheMousePointer()
    {
        QCursor::setPos(400, 300);
        if (QCursor::pos() != QPoint(400, 300))
            QSKIP("this platform cannot place the pointer");
        showNote(QStringLiteral("Wrong Member Selected"));
        QCOMPARE(NoteWindow::instance().pos(), QPoint(402, 320));
        QCOMPARE(NoteWindow::instance().text(), QStringLiteral("Wrong Member Selected"));
        showNote(QString());
        QVERIFY(!NoteWindow::instance().isVisible());
    }

    void typingGoesOnInTheScreenUnderneath()
    {
        QWidget screen;
        screen.setObjectName(QStringLiteral("rsv"));
        screen.resize(300, 120);
        auto* box = new QLineEdit(&screen);
        box->setObjectName(QStringLiteral("Text1_1"));
        box->setGeometry(10, 10, 120, 22);
        screen.show();
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());

        // Keys go to whichever window holds focus, not to the box, so if showing the note took
        // focus the second pair of keys would miss the box.
        const auto typeIntoFocusWindow = [](const QString& keys) {
            for (const QChar c : keys)
                QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
        };
        typeIntoFocusWindow(QStringLiteral("12"));
        showNote(QStringLiteral("Restricted Time"));
        QVERIFY(NoteWindow::instance().isVisible());
        // Lets any activation change caused by showing the note take effect before focus is
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(QGuiApplication::focusWindow(), screen.windowHandle());
        QCOMPARE(QApplication::focusWidget(), box);
        QVERIFY(!NoteWindow::instance().isActiveWindow());
        typeIntoFocusWindow(QStringLiteral("34"));
        QCOMPARE(box->text(), QStringLiteral("1234"));
    }
};

QTEST_MAIN(TestNoteWindow)
#include "tst_notewindow.moc"
