/*
 * Tests the scaling that moves a screen's controls when the screen is resized: the
 * Scaling::percent and Scaling::scale arithmetic, and FormScaler attached to a form. At the form's
 * first show its controls' placements, in twips at 15 per pixel, are registered under the form's
 * object name; each later resize places every registered control at the horizontal and vertical
 * percent of the form's current size to its registered size. The tables outlive the form and are
 * keyed only by name, so init clears them before each test. Controls added later, resizes caused
 * during scaling and resizes of a minimised form move nothing.
 */
#include "ui/scaling.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using Scaling::Placement;

namespace {

// A screen drawn at 534 x 400 pixels (8010 x 6000 twips), its controls placed
// without a layout as the screens place theirs.
struct TestForm
{
    // FormScaler::attach runs after every control exists, but registration waits for the first
    // show, so controls may still be moved between construction and show.
    explicit TestForm(const QString& name = QStringLiteral("frmTest"), QSize size = {534, 400})
    {
        form = new QWidget;
        form->setObjectName(name);
        form->resize(size);
        cmd1 = make<QPushButton>(form, QStringLiteral("cmd1"), {20, 30, 100, 40});
        combo = make<QComboBox>(form, QStringLiteral("Combo1"), {20, 100, 150, 22});
        text0 = make<QLineEdit>(form, QStringLiteral("Text1_0"), {200, 100, 60, 20});
        text1 = make<QLineEdit>(form, QStringLiteral("Text1_1"), {200, 140, 60, 20});
        // A control of a hidden page sits 75000 twips (5000 pixels) left of its place.
        hidden = make<QLineEdit>(form, QStringLiteral("Text2"), {-4990, 60, 40, 20});
        frame = make<QGroupBox>(form, QStringLiteral("Frame1"), {300, 200, 200, 120});
        inFrame = make<QLineEdit>(frame, QStringLiteral("Text3"), {10, 20, 100, 20});
        grid = make<QTableWidget>(form, QStringLiteral("grid1"), {20, 200, 260, 160});
        grid->setRowCount(3);
        grid->setColumnCount(2);
        FormScaler::attach(form);
    }
    // The form has no parent, so deleting it here also deletes every control made as its child or
    // grandchild.
    ~TestForm() { delete form; }

    template <class W> static W* make(QWidget* parent, const QString& name, const QRect& geometry)
    {
        auto* w = new W(parent);
        w->setObjectName(name);
        w->setGeometry(geometry);
        return w;
    }

    QWidget* form;
    QPushButton* cmd1;
    QComboBox* combo;
    QLineEdit* text0;
    QLineEdit* text1;
    QLineEdit* hidden;
    QGroupBox* frame;
    QLineEdit* inFrame;
    QTableWidget* grid;
};

// A control whose own resize grows its parent form, to provoke a resize of the form while scaling
// is still placing controls.
class GrowingPanel : public QWidget
{
public:
    using QWidget::QWidget;
    // Size to give the parent on the next resize; the default invalid size means do nothing.
    QSize growFormTo;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // std::exchange clears the target before resizing, so the parent grows once and the resize
        // that growth causes cannot trigger it again.
        if (growFormTo.isValid())
            parentWidget()->resize(std::exchange(growFormTo, QSize()));
    }
};

// A shown top-level window may take its new size from the window system later, so this polls until
// the size has arrived before the test reads any controls.
void resizeShown(QWidget* form, QSize size)
{
    form->resize(size);
    QTRY_COMPARE(form->size(), size);
}

} // namespace

class TestScaling : public QObject
{
    Q_OBJECT

private slots:
    // Registrations persist beyond the form that made them and several tests reuse the name
    // frmTest, so each test starts with empty tables.
    void init() { Scaling::resetTables(); }

    void percent_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("registered");
        QTest::addColumn<int>("percent");
        QTest::newRow("widened 8000 to 12000") << 12000 << 8000 << 150;
        // The percent is truncated, not rounded: 7999 of 8000 gives 99, not 100.
        QTest::newRow("7999 of 8000 is 99") << 7999 << 8000 << 99;
        QTest::newRow("unchanged") << 8000 << 8000 << 100;
        QTest::newRow("halved") << 4000 << 8000 << 50;
    }
    void percent()
    {
        QFETCH(int, current);
        QFETCH(int, registered);
        QFETCH(int, percent);
        QCOMPARE(Scaling::percent(current, registered), percent);
    }

    void scaleFigures_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("150 %") << 150 << false << 300 << 450 << 1500 << 600;
        QTest::newRow("99 %") << 99 << false << 198 << 297 << 990 << 396;
        // With hidden set, left is the control's own place: 200 scales to 300 and is then put
        // 75000 twips to the left, while top, width and height scale as usual.
        QTest::newRow("hidden page at 150 %") << 150 << true << 300 - 75000 << 450 << 1500 << 600;
    }
    void scaleFigures()
    {
        QFETCH(int, percent);
        QFETCH(bool, hidden);
        const Placement p = Scaling::scale({200, 300, 1000, 400}, percent, percent, hidden);
        QTEST(p.left, "left");
        QTEST(p.top, "top");
        QTEST(p.width, "width");
        QTEST(p.height, "height");
    }

    void registersAtFirstShow()
    {
        TestForm t;
        QVERIFY(!Scaling::isRegistered(QStringLiteral("frmTest")));
        t.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.form));
        QVERIFY(Scaling::isRegistered(QStringLiteral("frmTest")));
        // The toolkit's own parts of the grid, the combo and the frame are not controls.
        QCOMPARE(Scaling::registeredControls(QStringLiteral("frmTest")),
                 QStringList({QStringLiteral("Combo1"), QStringLiteral("Frame1"), QStringLiteral("Text1_0"),
                              QStringLiteral("Text1_1"), QStringLiteral("Text2"), QStringLiteral("Text3"),
                              QStringLiteral("cmd1"), QStringLiteral("grid1")}));
        // Registering moves nothing.
        QCOMPARE(t.cmd1->geometry(), QRect(20, 30, 100, 40));
        QCOMPARE(t.hidden->geometry(), QRect(-4990, 60, 40, 20));
    }

    void widenedByHalf()
    {
        TestForm t;
        t.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.form));
        const QFont font = t.cmd1->font();
        const int comboHeight = t.combo->height();

        resizeShown(t.form, {801, 600}); // 8010 -> 12015 twips: 150 %

        // Each figure is multiplied by 1.5 from the registered twips: cmd1's 20, 30, 100, 40
        // pixels become 30, 45, 150, 60.
        QCOMPARE(t.cmd1->geometry(), QRect(30, 45, 150, 60));
        QCOMPARE(t.text0->geometry(), QRect(300, 150, 90, 30));
        QCOMPARE(t.text1->geometry(), QRect(300, 210, 90, 30));
        QCOMPARE(t.frame->geometry(), QRect(450, 300, 300, 180));
        QCOMPARE(t.inFrame->geometry(), QRect(15, 30, 150, 30)); // against its own frame
        QCOMPARE(t.grid->geometry(), QRect(30, 300, 390, 240));
        // The drop-down list takes left, top and width but keeps its height.
        QCOMPARE(t.combo->geometry(), QRect(30, 150, 225, comboHeight));
        // Still hidden: 150 twips real left -> 225, minus 75000.
        QCOMPARE(t.hidden->geometry(), QRect(-4985, 90, 60, 30));
        // Fonts and the screen itself are left alone.
        QCOMPARE(t.cmd1->font(), font);
        QCOMPARE(t.form->size(), QSize(801, 600));

        // Back to the first size gives the first placement again.
        resizeShown(t.form, {534, 400});
        // Placement starts from the registration, not from the current geometry, so returning to
        // the first size undoes the scaling without rounding drift.
        QCOMPARE(t.cmd1->geometry(), QRect(20, 30, 100, 40));
        QCOMPARE(t.hidden->geometry(), QRect(-4990, 60, 40, 20));
    }

    void shrunkByOnePercent()
    {
        TestForm t(QStringLiteral("frmShrink"), {600, 400});
        t.text0->setGeometry(100, 100, 200, 20);
        t.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.form));
        // Only the width changed, so the horizontal percent is 99 and the vertical 100: 100, 100,
        // 200, 20 become 99, 100, 198, 20.
        resizeShown(t.form, {599, 400}); // 8985 of 9000 twips: 99 %
        QCOMPARE(t.text0->geometry(), QRect(99, 100, 198, 20));
    }

    void lateControlsStayPut()
    {
        TestForm t;
        t.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.form));
        auto* late = TestForm::make<QPushButton>(t.form, QStringLiteral("cmdLate"), {5, 5, 50, 20});
        late->show();
        resizeShown(t.form, {801, 600});
        // cmdLate was made after the first show registered the form, so it has no registration and
        // keeps its geometry while cmd1 scales.
        QCOMPARE(late->geometry(), QRect(5, 5, 50, 20));
        QCOMPARE(t.cmd1->geometry(), QRect(30, 45, 150, 60));
    }

    void resizeCausedByScalingIsIgnored()
    {
        // The screen's form inside its window, like the central widget of a main window.
        QWidget window;
        window.resize(534, 400);
        auto* form = TestForm::make<QWidget>(&window, QStringLiteral("frmHosted"), {0, 0, 534, 400});
        auto* cmd = TestForm::make<QPushButton>(form, QStringLiteral("cmd1"), {20, 30, 100, 40});
        // A control that grows its form when it is made larger.
        auto* panel = TestForm::make<GrowingPanel>(form, QStringLiteral("Picture1"), {20, 300, 100, 40});
        FormScaler::attach(form);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Arms the panel so that being scaled larger resizes the form to 801 by 700 from inside
        // the form's own resize handling.
        panel->growFormTo = QSize(801, 700);
        form->resize(801, 600); // 150 %
        // The panel's growing of the form happened inside the scaling: it moved nothing.
        QCOMPARE(form->size(), QSize(801, 700));
        // cmd stays at 150 % in both directions; had the nested resize to 801 by 700 been scaled,
        // its top and height would use 175 % instead.
        QCOMPARE(cmd->geometry(), QRect(30, 45, 150, 60));

        // The next resize scales from the registration as usual.
        form->resize(1068, 800); // 200 %
        // 1068 by 800 is 200 % of the registered 534 by 400 both ways: 20, 30, 100, 40 become 40,
        // 60, 200, 80.
        QCOMPARE(cmd->geometry(), QRect(40, 60, 200, 80));
    }

    void registrationOutlivesTheScreen()
    {
        {
            TestForm first;
            first.form->show();
            QVERIFY(QTest::qWaitForWindowExposed(first.form));
        }
        // The screen opens again, already at 150 % of its first size, with a
        // control drawn elsewhere: the first registration still rules.
        TestForm second(QStringLiteral("frmTest"), {801, 600});
        // This geometry is ignored: the registration kept from the first form, not this control's
        // own place, decides where cmd1 goes.
        second.cmd1->setGeometry(0, 0, 10, 10);
        second.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(second.form));
        QCOMPARE(second.cmd1->geometry(), QRect(30, 45, 150, 60));
    }

    void minimisedScreenIsNotScaled()
    {
        TestForm t;
        t.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.form));
        // A top at 2000 pixels, 30000 twips, is taken as a minimised form, so the resize that
        // follows must leave the controls where they are.
        t.form->move(0, 2000); // 30000 twips
        QTRY_COMPARE(t.form->y(), 2000);
        resizeShown(t.form, {801, 600});
        QCOMPARE(t.cmd1->geometry(), QRect(20, 30, 100, 40));
    }

    void tabPagesAreEnteredNotScaled()
    {
        auto form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("frmTabs"));
        form->resize(400, 300);
        auto* tabs = TestForm::make<QTabWidget>(form.get(), QStringLiteral("SSTab1"), {10, 10, 380, 280});
        auto* page1 = new QWidget;
        page1->setObjectName(QStringLiteral("tabWeekdays"));
        auto* page2 = new QWidget;
        page2->setObjectName(QStringLiteral("tabTournaments"));
        tabs->addTab(page1, QStringLiteral("Weekdays"));
        tabs->addTab(page2, QStringLiteral("Tournaments"));
        auto* onPage1 = TestForm::make<QLineEdit>(page1, QStringLiteral("Text1_0"), {20, 20, 100, 20});
        auto* onPage2 = TestForm::make<QLineEdit>(page2, QStringLiteral("Text2_4"), {40, 20, 100, 20});
        FormScaler::attach(form.get());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The tab widget is registered but its pages are not; controls on both pages are,
        // including the page not shown.
        QCOMPARE(
            Scaling::registeredControls(QStringLiteral("frmTabs")),
            QStringList({QStringLiteral("SSTab1"), QStringLiteral("Text1_0"), QStringLiteral("Text2_4")}));

        resizeShown(form.get(), {800, 600});
        // 400 by 300 to 800 by 600 is 200 %, and controls on the pages double against their page,
        // shown or not.
        QCOMPARE(tabs->geometry(), QRect(20, 20, 760, 560));
        QCOMPARE(onPage1->geometry(), QRect(40, 40, 200, 40));
        QCOMPARE(onPage2->geometry(), QRect(80, 40, 200, 40)); // on the page not shown
    }
};

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
