#include "data/clock.h"
#include "mainscreen/mainscreen.h"
#include "support/screenfixture.h"
#include "ui/application.h"
#include "ui/modalfocus.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

// A box is open in front of its screen, and the screen is activated again, as
// a window manager does when the screen is clicked: the next keys still reach
// the box, so a member at a kiosk is never left typing into nothing.
class TestModalFocus : public QObject
{
    Q_OBJECT

    // Keys as the window system delivers them: to the window that has the
    // keyboard now, whichever that is.
    static void pressOnKeyboard(Qt::Key key) { QTest::keyClick(QGuiApplication::focusWindow(), key); }
    static void typeOnKeyboard(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
    }

private slots:
    void initTestCase() { applyApplicationSettings(); }
    void init() { Clock::setFixedDate(QDate(2012, 7, 12)); }
    void cleanup() { Clock::setFixedDate(QDate()); }

    void boxTakesTheKeysWhenItsScreenIsActivated_data()
    {
        QTest::addColumn<bool>("fromAccessDialog");
        // The member's number is not on file: the box belongs to the calendar.
        QTest::newRow("calendar's box") << false;
        // A wrong code: the box belongs to the access dialog, which belongs
        // to the calendar; either window activated gives the keys to the box.
        QTest::newRow("access dialog's box") << true;
    }
    void boxTakesTheKeysWhenItsScreenIsActivated()
    {
        QFETCH(bool, fromAccessDialog);
        ScreenClub club(EntryMode::Member);
        club.settings.accessCode = QStringLiteral("1234");
        club.settings.course(1).maxLeadDays = 7;
        club.members = {TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5),
                        TestClub::member(250, QStringLiteral("PALMER"), QStringLiteral("ARNOLD"))};
        // The program's own boxes, left for the keys to answer.
        club.scripted.reset();
        MainScreen& s = club.startMainScreen();
        QApplication::setActiveWindow(&s);
        QVERIFY(QTest::qWaitForWindowActive(&s));

        QPointer<QWidget> accessDialog;
        QString boxText;
        Qt::WindowModality modality = Qt::NonModal;
        QStringList activated;
        bool closedByKey = false;
        // Runs inside the box's own event loop, as the person at the screen.
        QTimer::singleShot(100, this, [&] {
            QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxText = box->text();
            modality = box->windowModality();
            QList<QWidget*> screens = {&s};
            if (accessDialog)
                screens << accessDialog.data();
            for (QWidget* screen : screens) {
                screen->windowHandle()->requestActivate();
                QTest::qWait(50);
                const QWindow* focus = QGuiApplication::focusWindow();
                activated << (focus ? focus->title() : QString());
            }
            pressOnKeyboard(Qt::Key_Return);
            QTest::qWait(50);
            closedByKey = !box || !box->isVisible();
            if (!closedByKey)
                box->reject(); // the keys went nowhere: end the box for the test to report it
        });
        if (fromAccessDialog) {
            QTest::mouseClick(namedControl<QPushButton>(s, QStringLiteral("cmd5")), Qt::LeftButton);
            accessDialog = s.findChild<QWidget*>(QStringLiteral("keyc"));
            QVERIFY(accessDialog);
            QApplication::setActiveWindow(accessDialog);
            QVERIFY(QTest::qWaitForWindowActive(accessDialog));
            typeOnKeyboard(QStringLiteral("99"));
            // "Wrong Password. Please Try Again"
            QTest::mouseClick(namedControl<QPushButton>(*accessDialog, QStringLiteral("cmd2")),
                              Qt::LeftButton);
        } else {
            typeOnKeyboard(QStringLiteral("4321"));
            s.clickDay(14); // "Membership Number Not Found"
        }
        QCOMPARE(boxText, fromAccessDialog ? QStringLiteral("Wrong Password. Please Try Again")
                                           : QStringLiteral("Membership Number Not Found"));
        QCOMPARE(modality, Qt::WindowModal);
        // Each activation of a screen behind the box gave the keyboard to the box.
        QCOMPARE(activated, QStringList(fromAccessDialog ? 2 : 1, QStringLiteral("Attention")));
        QVERIFY(closedByKey);

        if (!fromAccessDialog) {
            // With the box gone the screen takes the keys again, where it puts them.
            s.windowHandle()->requestActivate();
            QTRY_VERIFY(s.isActiveWindow());
            typeOnKeyboard(QStringLiteral("250"));
            QCOMPARE(s.memberNumberTag(), QStringLiteral("250"));
        }
    }

    // The calendar shown again after the tee sheet closes takes the keyboard,
    // also when the window manager gives it elsewhere while it deals with
    // the sheet that went (openbox leaves it to no window of the program):
    // the next member's number reaches the member box.
    void calendarTakesTheKeyboardAfterTheSheet()
    {
        ScreenClub club(EntryMode::Member);
        club.settings.course(1).maxLeadDays = 7;
        club.members = {TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5),
                        TestClub::member(250, QStringLiteral("PALMER"), QStringLiteral("ARNOLD"))};
        MainScreen& s = club.startMainScreen();
        QApplication::setActiveWindow(&s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        typeOnKeyboard(QStringLiteral("250"));
        s.clickDay(14);
        QPointer<QWidget> sheet = s.reservationScreen();
        QVERIFY(sheet);
        QTRY_VERIFY(!s.isVisible());
        // A window that is none of the program's, as the window manager's own.
        QWindow elsewhere;
        elsewhere.resize(20, 20);
        sheet->close();
        QVERIFY(s.isVisible());
        elsewhere.show();
        elsewhere.requestActivate();
        QTRY_VERIFY(s.isActiveWindow());
        typeOnKeyboard(QStringLiteral("250"));
        QCOMPARE(s.memberNumberTag(), QStringLiteral("250"));
    }

    // Only a screen a box blocks is given up: another screen keeps the keys.
    void aScreenNoBoxBlocksKeepsTheKeys()
    {
        QWidget screen;
        QWidget other;
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Attention"), QStringLiteral("Refused"),
                        QMessageBox::Ok, &screen);
        box.setWindowModality(Qt::WindowModal);
        box.show();
        QTRY_COMPARE(QGuiApplication::focusWindow(), box.windowHandle());
        QTest::qWait(50);
        QCOMPARE(ModalFocusKeeper::blockingBox(&screen), &box);
        QCOMPARE(ModalFocusKeeper::blockingBox(&other), nullptr);
        QCOMPARE(ModalFocusKeeper::blockingBox(&box), nullptr);
        other.windowHandle()->requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), other.windowHandle());
        QTest::qWait(50);
        QCOMPARE(QGuiApplication::focusWindow(), other.windowHandle());
    }
};

QTEST_MAIN(TestModalFocus)
#include "tst_modalfocus.moc"
