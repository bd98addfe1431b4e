/*
 * Tests StatusTips, which shows a numbered tip's text in a status label: selecting a tip starts a
 * 1000 ms timer, and the text is written only at the following tick. Tip 0 clears the label and
 * stops the timer at once. Tips run only while the help-prompts setting is exactly Y, read at each
 * selection. Texts come from a provider consulted first, whose empty answer falls back to a table
 * filled by setText; watched widgets select their tip when the mouse moves onto them, and a tick
 * with no text also hides the note on screens that use it.
 */
#include "data/records.h"
#include "support/scriptedtoolkit.h"
#include "ui/statustips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

const QString kSaveTip = QStringLiteral(" Click or press [F1]. Adds or replaces information in the listing ");
const QString kGridTip =
    QStringLiteral(" To Add or Edit a tee-time click on the row showing the desired time");
const QString kPlayersTip = QStringLiteral(" Enter number in group and (optionally,) carts");

// A small screen with a status line, a button, a grid and a box in a frame.
struct TipScreen
{
    // helpPrompts goes into the settings record the tips read; usesNote says whether an empty tick
    // also hides the note window.
    explicit TipScreen(const QString& helpPrompts, bool usesNote = false)
    {
        settings.helpPrompts.text = helpPrompts;
        screen.resize(400, 300);
        status = place<QLabel>(&screen, QStringLiteral("Panel3D5"), {0, 280, 400, 20});
        save = place<QPushButton>(&screen, QStringLiteral("cmd1"), {10, 10, 80, 30});
        grid = place<QTableWidget>(&screen, QStringLiteral("grid1"), {10, 50, 200, 150});
        grid->setRowCount(5);
        grid->setColumnCount(2);
        frame = place<QGroupBox>(&screen, QStringLiteral("Frame1"), {220, 50, 170, 150});
        players = place<QLineEdit>(frame, QStringLiteral("Text1_1"), {10, 30, 60, 20});
        tips = new StatusTips(&screen, status, settings, usesNote);
        tips->setText(1, kSaveTip);
        tips->setText(2, kGridTip);
        tips->setText(3, kPlayersTip);
    }

    template <class W> static W* place(QWidget* parent, const QString& name, const QRect& geometry)
    {
        auto* w = new W(parent);
        w->setObjectName(name);
        w->setGeometry(geometry);
        return w;
    }

    // Declared before screen so it is built first and destroyed last, outliving the StatusTips
    // that is a child of screen and reads it.
    SettingsRecord settings;
    QWidget screen;
    QLabel* status;
    QPushButton* save;
    QTableWidget* grid;
    QGroupBox* frame;
    QLineEdit* players;
    StatusTips* tips;
};

} // namespace

class TestStatusTips : public QObject
{
    Q_OBJECT

private slots:
    void timerOnlyWithHelpPrompts_data()
    {
        QTest::addColumn<QString>("helpPrompts");
        QTest::addColumn<bool>("on");
        QTest::newRow("Y") << QStringLiteral("Y") << true;
        QTest::newRow("N") << QStringLiteral("N") << false;
        // Only an exact capital Y turns tips on; lower case y and a blank both leave them off.
        QTest::newRow("lower case y") << QStringLiteral("y") << false;
        QTest::newRow("blank") << QStringLiteral(" ") << false;
    }
    void timerOnlyWithHelpPrompts()
    {
        QFETCH(QString, helpPrompts);
        QFETCH(bool, on);
        TipScreen t(helpPrompts);
        QCOMPARE(t.tips->timer()->interval(), 1000);
        QCOMPARE(t.tips->timer()->isActive(), on);

        t.status->setText(QStringLiteral("as it was"));
        t.tips->selectTip(1);
        t.tips->tick();
        QCOMPARE(t.tips->timer()->isActive(), on);
        // With tips off the selection is ignored: the label keeps its text and the current tip
        // stays 0.
        QCOMPARE(t.status->text(), on ? kSaveTip : QStringLiteral("as it was"));
        QCOMPARE(t.tips->current(), on ? 1 : 0);

        t.tips->selectTip(0);
        QVERIFY(!t.tips->timer()->isActive());
    }

    void tipShowsAtTheNextTick()
    {
        TipScreen t(QStringLiteral("Y"));
        t.tips->selectTip(0);
        t.tips->selectTip(1);
        QVERIFY(t.tips->timer()->isActive());
        // Selecting starts the timer but writes nothing; the text arrives at the next tick, within
        // the 1000 ms interval.
        QCOMPARE(t.status->text(), QString()); // not before the tick
        QTRY_COMPARE_WITH_TIMEOUT(t.status->text(), kSaveTip, 2000);
    }

    void movingOnChangesTheTipWithoutClearing()
    {
        TipScreen t(QStringLiteral("Y"));
        t.tips->selectTip(1);
        t.tips->tick();
        QCOMPARE(t.status->text(), kSaveTip);
        t.tips->selectTip(2);
        // Moving to another tip keeps the old text until the next tick, so the line does not flash
        // empty between tips.
        QCOMPARE(t.status->text(), kSaveTip);
        t.tips->tick();
        QCOMPARE(t.status->text(), kGridTip);
    }

    void tipZeroClearsAndStops()
    {
        TipScreen t(QStringLiteral("Y"));
        t.tips->selectTip(1);
        t.tips->tick();
        t.tips->selectTip(0);
        // Unlike other tips, tip 0 acts at once, without waiting for a tick.
        QCOMPARE(t.status->text(), QString());
        QVERIFY(!t.tips->timer()->isActive());
        QCOMPARE(t.tips->current(), 0);
    }

    void tickWithoutTextHidesTheNote_data()
    {
        QTest::addColumn<bool>("usesNote");
        QTest::addColumn<int>("tip");
        QTest::newRow("tip 0, screen with the note") << true << 0;
        // Tip 9 was never given text, so at the tick it behaves as tip 0.
        QTest::newRow("tip without text, screen with the note") << true << 9;
        QTest::newRow("tip 0, screen without the note") << false << 0;
    }
    void tickWithoutTextHidesTheNote()
    {
        QFETCH(bool, usesNote);
        QFETCH(int, tip);
        ScriptedToolkit toolkit;
        TipScreen t(QStringLiteral("Y"), usesNote);
        t.tips->selectTip(tip);
        t.status->setText(QStringLiteral("old"));
        showNote(QStringLiteral("Restricted Time"));
        t.tips->tick();
        QCOMPARE(t.status->text(), QString());
        // Both kinds of screen clear the line, but only one that uses the note hides it; otherwise
        // the scripted toolkit reports the note still showing.
        QCOMPARE(toolkit.currentNote(), usesNote ? QString() : QStringLiteral("Restricted Time"));
    }

    void textDependingOnState()
    {
        TipScreen t(QStringLiteral("Y"));
        auto* time = TipScreen::place<QLineEdit>(&t.screen, QStringLiteral("Text1_0"), {100, 10, 60, 20});
        t.tips->setTextProvider([time](int tip) {
            if (tip != 4)
                return QString();
            return time->text().isEmpty() ? QStringLiteral(" Click on list for tee-time!")
                                          : QStringLiteral(" Press [DEL] to remove time!");
        });
        t.tips->selectTip(4);
        t.tips->tick();
        QCOMPARE(t.status->text(), QStringLiteral(" Click on list for tee-time!"));
        time->setText(QStringLiteral("08:00"));
        // The provider is asked again at every tick, so the text follows the box's current
        // contents.
        t.tips->tick();
        QCOMPARE(t.status->text(), QStringLiteral(" Press [DEL] to remove time!"));
        t.tips->selectTip(1); // the table still answers for the others
        t.tips->tick();
        QCOMPARE(t.status->text(), kSaveTip);
    }

    void helpPromptsReadLive()
    {
        TipScreen t(QStringLiteral("Y"));
        t.tips->selectTip(1);
        t.tips->tick();
        // Switching prompts off after a tip is up freezes things: the next selection is ignored
        // and the old tip and text stay.
        t.settings.helpPrompts.set(false);
        t.tips->selectTip(2);
        t.tips->tick();
        QCOMPARE(t.tips->current(), 1);
        QCOMPARE(t.status->text(), kSaveTip);
    }

    void mouseOverControls()
    {
        TipScreen t(QStringLiteral("Y"));
        // The screen and the frame map to tip 0, so moving onto their bare areas clears the line.
        t.tips->watch(&t.screen, 0);
        t.tips->watch(t.frame, 0);
        t.tips->watch(t.save, 1);
        t.tips->watch(t.grid, 2);
        t.tips->watch(t.players, 3);
        t.screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.screen));

        QTest::mouseMove(t.save, {20, 10});
        QTRY_COMPARE(t.tips->current(), 1);
        // The grid's cells lie in a part of the grid that is not the grid itself.
        QTest::mouseMove(t.grid->viewport(), {30, 30});
        QTRY_COMPARE(t.tips->current(), 2);
        QTest::mouseMove(t.players, {10, 5});
        QTRY_COMPARE(t.tips->current(), 3);
        t.tips->tick();
        QCOMPARE(t.status->text(), kPlayersTip);
        // The frame around the box clears the line and stops the timer.
        QTest::mouseMove(t.frame, {120, 120});
        QTRY_COMPARE(t.tips->current(), 0);
        QCOMPARE(t.status->text(), QString());
        QVERIFY(!t.tips->timer()->isActive());
        QTest::mouseMove(t.save, {30, 12});
        QTRY_COMPARE(t.tips->current(), 1);
        QTest::mouseMove(&t.screen, {300, 250});
        QTRY_COMPARE(t.tips->current(), 0);
    }
};

QTEST_MAIN(TestStatusTips)
#include "tst_statustips.moc"
