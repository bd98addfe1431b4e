#include "data/clock.h"
#include "data/recordfile.h"
#include "reports/listingwindow.h"
#include "reports/selectionscreen.h"
#include "support/desktopprinting.h"
#include "support/pdffile.h"
#include "support/screenfixture.h"
#include "ui/application.h"
#include "ui/help.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

const QString kHeading = u"   CODE  MEMBER NAME                PHONE         CREDIT CARD  TTIMES "_qs;
const QStringList kSmithLines = {
    u"    250  SMITH          JOHN        555-0101     4111-1111-1111-1111    12"_qs,
    u"         JSMITH@EXAMPLE.COM                      "_qs};
const QStringList kSmithLabel = {u"   JOHN SMITH"_qs, u"   12 MAIN ST"_qs, u"   SPRINGFIELD IL"_qs,
                                 u"   62701"_qs};
const QStringList kLabelSizes = {u"4\"x1\"x2 Page"_qs,  u"4\"x1.33\"x2 Page"_qs,  u"4\"x1.5\"x2 Page"_qs,
                                 u"3-4\"x1\" Cont."_qs, u"3-4\"x1.33\" Cont."_qs, u"3-4\"x1.5\" Cont."_qs};

MemberRecord member(qint16 code, const QString& last, const QString& first, qint16 memberClass,
                    const QString& street)
{
    MemberRecord record = TestClub::member(code, last, first, memberClass);
    record.street = street;
    if (!street.isEmpty()) {
        record.cityState = u"SPRINGFIELD IL"_qs;
        record.postalCode = u"62701"_qs;
    }
    return record;
}

// The club behind the options screen: SMITH among the men, COX (no street)
// and DAVIS among the ladies, SMALL a junior.
class SelectionClub : public ScreenFixture<SelectionScreen>
{
public:
    SelectionClub()
    {
        settings.clubName = u"PINE VALLEY GOLF CLUB"_qs;
        MemberRecord smith = member(250, u"SMITH"_qs, u"JOHN"_qs, 0, u"12 MAIN ST"_qs);
        smith.phone1 = u"555-0101"_qs;
        smith.cardNumber = u"4111-1111-1111-1111"_qs;
        smith.reservationsMade = 12;
        smith.email = u"JSMITH@EXAMPLE.COM"_qs;
        members = {members.first(), smith, member(1234, u"COX"_qs, u"MARY"_qs, 1, QString()),
                   member(260, u"DAVIS"_qs, u"ANN"_qs, 1, u"7 ELM AVE"_qs),
                   member(105, u"SMALL"_qs, u"TOM"_qs, 2, u"9 OAK CT"_qs)};
    }

    QComboBox* selectionList() const { return control<QComboBox>("Combo1"); }
    QComboBox* classList() const { return control<QComboBox>("Combo2"); }
    QComboBox* sizeList() const { return control<QComboBox>("Combo3"); }
    QComboBox* memberList() const { return control<QComboBox>("Combo4"); }
    QLineEdit* searchBox() const { return control("Text1"); }
    QRadioButton* displayOption() const { return control<QRadioButton>("Opt1"); }
    QRadioButton* printOption() const { return control<QRadioButton>("Opt2"); }
    QPushButton* continueButton() const { return control<QPushButton>("cmd1"); }

    // Chooses the entry `text` of a drop-down list from the keyboard.
    void choose(QComboBox* list, const QString& text) const
    {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int step = 0; step < list->count() && list->currentText() != text; ++step)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentText(), text);
    }

    // Types a name or code into the member search and leaves it, then takes
    // the first member the list offers, as a person picks it: Down, Enter.
    void searchAndTake(const QString& text)
    {
        enter(searchBox(), text);
        QAbstractItemView* offered = memberList()->view();
        QTRY_VERIFY(offered->isVisible());
        QTest::keyClick(offered, Qt::Key_Down);
        QTest::keyClick(offered, Qt::Key_Return);
        QTRY_VERIFY(!offered->isVisible());
    }

    QStringList listed() const
    {
        return ListingWindow::current() ? ListingWindow::current()->lines() : QStringList();
    }
};

} // namespace

// The options of the membership listing and the labels, as the main screen
// opens them and a person fills them in.
class TestSelectionScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyApplicationSettings(); }
    void init() { Clock::setFixedDate(QDate(2012, 7, 12)); }
    void cleanup()
    {
        delete ListingWindow::current();
        Clock::setFixedDate(QDate());
    }

    // Each menu item opens the screen as its report needs it.
    void opensAsTheMenuItemSays_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("selections");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Membership Listing") << "mnuListing" << QStringList{u"Total"_qs, u"By Class"_qs}
                                            << false << u"Selection - Membership Listing"_qs;
        QTest::newRow("Labels") << "mnuLabels" << QStringList{u"Total"_qs, u"By Class"_qs, u"Single"_qs}
                                << true << u"Selection - Mailing Labels"_qs;
    }
    void opensAsTheMenuItemSays()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, selections);
        QFETCH(bool, printed);
        QFETCH(QString, caption);
        SelectionClub club;
        SelectionScreen* screen = club.openFromMainScreen(command.toLatin1().constData());
        QVERIFY(screen);
        QVERIFY(screen->isVisible());
        QCOMPARE(screen->objectName(), u"sel"_qs);
        QCOMPARE(screen->windowTitle(), caption);
        QStringList offered;
        for (int i = 0; i < club.selectionList()->count(); ++i)
            offered << club.selectionList()->itemText(i);
        QCOMPARE(offered, selections);
        QCOMPARE(club.selectionList()->currentText(), u"Total"_qs);
        QVERIFY(!club.classList()->isVisible());
        QCOMPARE(club.classList()->currentText(), u"Men"_qs);
        QCOMPARE(club.classList()->count(), 6);
        QCOMPARE(club.classList()->itemText(5), u"B Class"_qs);
        QCOMPARE(club.sizeList()->isVisible(), printed);
        QCOMPARE(club.control<QLabel>("Label1")->isVisible(), printed);
        QCOMPARE(club.control<QLabel>("Label1")->text(), u"Label Sizes"_qs);
        QStringList sizes;
        for (int i = 0; i < club.sizeList()->count(); ++i)
            sizes << club.sizeList()->itemText(i);
        QCOMPARE(sizes, kLabelSizes);
        QCOMPARE(club.sizeList()->currentIndex(), 0);
        QVERIFY(!club.searchBox()->isVisible());
        QVERIFY(!club.memberList()->isVisible());
        QVERIFY(!club.control<QLabel>("Label2")->isVisible());
        QCOMPARE(club.printOption()->isChecked(), printed);
        QCOMPARE(club.displayOption()->isChecked(), !printed);
        QCOMPARE(club.displayOption()->text(), u"&Display"_qs);
        QCOMPARE(club.printOption()->text(), u"&Print"_qs);
        QCOMPARE(club.continueButton()->text(), u"&Continue"_qs);
        QCOMPARE(club.control<QPushButton>("cmd2")->text(), u"E&xit"_qs);
        QCOMPARE(club.control<QLabel>("Panel3D9")->text(), u" Use monospaced 12 point fonts"_qs);
        QTRY_COMPARE(QApplication::focusWidget(), club.selectionList());

        // The other item brings the same screen forward, set up for its report.
        const char* other = command == u"mnuListing" ? "mnuLabels" : "mnuListing";
        club.main->findChild<QAction*>(QLatin1String(other))->trigger();
        QCOMPARE(club.main->findChildren<SelectionScreen*>().size(), 1);
        QCOMPARE(club.selectionList()->count(), printed ? 2 : 3);
        QCOMPARE(club.printOption()->isChecked(), !printed);
        QCOMPARE(screen->mode(), printed ? SelectionScreen::Mode::Listing : SelectionScreen::Mode::Labels);
    }

    // A right click on the screen's background opens its help topic; Esc,
    // pressed on a closed list, and Exit close the screen and bring no report.
    void helpAndEscape()
    {
        Help::setFilePath(QStringLiteral(BRINDLEE_HELP_SOURCE));
        SelectionClub club;
        QVERIFY(club.openFromMainScreen("mnuListing"));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3),
                                club.screen->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(club.screen, &event);
        QVERIFY(Help::window());
        QTRY_VERIFY(Help::window()->toPlainText().startsWith(u"Membership listing and labels"_qs));
        closeHelp();
        Help::setFilePath(QString());

        QTRY_COMPARE(QApplication::focusWidget(), club.selectionList());
        QTest::keyClick(club.selectionList(), Qt::Key_Escape);
        QTRY_VERIFY(!club.screen);
        QVERIFY(!ListingWindow::current());
        QCOMPARE(club.person.printerDialogs(), 0);
        QVERIFY(club.person.prompts().isEmpty());
        QVERIFY(club.main->isVisible());

        // Exit closes it the same way; the next menu item opens a new one.
        club.main->findChild<QAction*>(u"mnuLabels"_qs)->trigger();
        club.screen = club.main->findChild<SelectionScreen*>();
        QVERIFY(club.screen);
        club.click(club.control<QPushButton>("cmd2"));
        QTRY_VERIFY(!club.screen);
        QVERIFY(!club.main->findChild<SelectionScreen*>());
        QVERIFY(!ListingWindow::current());
        QCOMPARE(club.person.printerDialogs(), 0);
    }

    // The listing of one class from the keyboard, Tab from control to
    // control as a person goes: the names typed on the way (at the options
    // and at Continue) choose and run nothing, though C, D, X and P are
    // letters of the screen's own captions.
    void keyboardFillsTheListingForm()
    {
        SelectionClub club;
        QVERIFY(club.openFromMainScreen("mnuListing"));
        QTRY_COMPARE(QApplication::focusWidget(), club.selectionList());
        QTest::keyClick(club.selectionList(), Qt::Key_Down);
        QCOMPARE(club.selectionList()->currentText(), u"By Class"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), club.classList());
        QTest::keyClick(club.classList(), Qt::Key_Down);
        QCOMPARE(club.classList()->currentText(), u"Ladies"_qs);
        for (QWidget* next : QList<QWidget*>{club.displayOption(), club.continueButton()}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), next);
            for (const QString& name : {u"SMITH"_qs, u"COX"_qs, u"DAVIS"_qs})
                QTest::keyClicks(next, name);
            QVERIFY(club.screen && club.screen->isVisible());
            QVERIFY(club.displayOption()->isChecked());
            QCOMPARE(club.classList()->currentText(), u"Ladies"_qs);
            QVERIFY(!ListingWindow::current());
        }
        QPointer<SelectionScreen> screen = club.screen;
        QTest::keyClick(club.continueButton(), Qt::Key_Space);
        QTRY_VERIFY(!screen);
        QVERIFY(ListingWindow::current());
        QCOMPARE(ListingWindow::current()->windowTitle(), u"Membership Listing LADIES"_qs);
        QCOMPARE(club.listed().size(), 5);
        QVERIFY(club.listed().at(1).startsWith(u"   1234  COX "_qs));
        QVERIFY(club.listed().at(3).startsWith(u"    260  DAVIS "_qs));
        QVERIFY(club.person.prompts().isEmpty());
    }

    // Each choice shows the controls it needs and hides the others; a single
    // label always goes to the printer.
    void choicesShowWhatTheyNeed()
    {
        SelectionClub club;
        QVERIFY(club.openFromMainScreen("mnuLabels"));
        club.choose(club.selectionList(), u"By Class"_qs);
        QVERIFY(club.classList()->isVisible());
        QVERIFY(!club.control<QLabel>("Label2")->isVisible());

        club.choose(club.sizeList(), kLabelSizes.at(3));
        club.click(club.displayOption());
        QVERIFY(!club.sizeList()->isVisible());
        club.choose(club.selectionList(), u"Single"_qs);
        QVERIFY(!club.classList()->isVisible());
        QVERIFY(club.control<QLabel>("Label2")->isVisible());
        QVERIFY(club.searchBox()->isVisible());
        QVERIFY(club.control<QGroupBox>("Frame1")->isVisible());
        QVERIFY(club.memberList()->isVisible());
        QVERIFY(club.printOption()->isChecked());
        QVERIFY(club.sizeList()->isVisible());
        QCOMPARE(club.sizeList()->currentIndex(), 0);
        QTRY_VERIFY(club.searchBox()->hasFocus());

        club.choose(club.sizeList(), kLabelSizes.at(4));
        club.click(club.displayOption());
        QVERIFY(club.printOption()->isChecked());
        QVERIFY(club.sizeList()->isVisible());
        QCOMPARE(club.sizeList()->currentIndex(), 0);

        club.choose(club.selectionList(), u"Total"_qs);
        QVERIFY(!club.searchBox()->isVisible());
        QVERIFY(!club.memberList()->isVisible());
        QVERIFY(!club.control<QLabel>("Label2")->isVisible());
        club.click(club.displayOption());
        QVERIFY(club.displayOption()->isChecked());
        QVERIFY(!club.sizeList()->isVisible());
        club.choose(club.selectionList(), u"By Class"_qs);
        club.click(club.printOption());
        QVERIFY(club.sizeList()->isVisible());
        QCOMPARE(club.sizeList()->currentIndex(), 0);
        QVERIFY(club.screen->isVisible());
        QVERIFY(club.person.prompts().isEmpty());
    }

    // The whole form from the keyboard, Tab from control to control, with
    // real names typed into the member search: no letter of a name acts as a
    // command (C, X, D and P are the screen's own), and the single label of
    // the member taken prints.
    void keyboardFillsTheForm()
    {
        SelectionClub club;
        QVERIFY(club.openFromMainScreen("mnuLabels"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"label.pdf"_qs);
        club.person.printToPdf(pdf);

        QTRY_COMPARE(QApplication::focusWidget(), club.selectionList());
        QTest::keyClick(club.selectionList(), Qt::Key_Down);
        QTest::keyClick(club.selectionList(), Qt::Key_Down);
        QCOMPARE(club.selectionList()->currentText(), u"Single"_qs);
        QTRY_COMPARE(QApplication::focusWidget(), club.searchBox());

        for (const QString& name : {u"COX"_qs, u"DAVIS"_qs}) {
            QTest::keyClicks(QApplication::focusWidget(), name);
            QCOMPARE(club.searchBox()->text(), name);
            QVERIFY(club.screen && club.screen->isVisible());
            QCOMPARE(club.person.printerDialogs(), 0);
            QVERIFY(club.printOption()->isChecked());
            QCOMPARE(club.selectionList()->currentText(), u"Single"_qs);
            club.searchBox()->clear();
        }
        // Esc in an open list of members closes the list, not the screen.
        club.enter(club.searchBox(), u"COX"_qs);
        QTRY_VERIFY(club.memberList()->view()->isVisible());
        QTest::keyClick(club.memberList()->view(), Qt::Key_Escape);
        QTRY_VERIFY(!club.memberList()->view()->isVisible());
        QVERIFY(club.screen && club.screen->isVisible());
        club.type(club.searchBox(), QString());
        QTest::keyClicks(club.searchBox(), u"smith"_qs);
        QCOMPARE(club.searchBox()->text(), u"SMITH"_qs);
        club.searchAndTake(u"SMITH"_qs);
        QCOMPARE(club.memberList()->count(), 1);
        QVERIFY(club.memberList()->itemText(0).startsWith(u"SMITH"_qs));
        QCOMPARE(club.searchBox()->text(), u"250"_qs);

        const QList<QWidget*> order = {club.sizeList(), club.printOption(), club.continueButton()};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), next);
        }
        QPointer<SelectionScreen> screen = club.screen;
        QTest::keyClick(club.continueButton(), Qt::Key_Space);
        QTRY_VERIFY(!screen);
        QCOMPARE(club.person.printerDialogs(), 1);
        QVERIFY(club.person.prompts().isEmpty());
        QCOMPARE(PdfFile::lines(pdf, 1), kSmithLabel);
        // After the label's empty first line, one line a unit down the page.
        QStringList placed;
        for (const PdfFile::Word& word : PdfFile::words(pdf))
            placed << QStringLiteral("%1:%2").arg(word.line).arg(word.text);
        QCOMPARE(placed, QStringList({u"1:JOHN"_qs, u"1:SMITH"_qs, u"2:12"_qs, u"2:MAIN"_qs, u"2:ST"_qs,
                                      u"3:SPRINGFIELD"_qs, u"3:IL"_qs, u"4:62701"_qs}));
        QVERIFY(club.main->isVisible());
    }

    // A code typed into the search takes its member at once; a code no
    // member has beeps, and without a member Continue only beeps.
    void codeSearch()
    {
        SelectionClub club;
        QVERIFY(club.openFromMainScreen("mnuLabels"));
        club.choose(club.selectionList(), u"Single"_qs);
        club.enter(club.searchBox(), u"777"_qs);
        QCOMPARE(club.person.beeps(), 1);
        QCOMPARE(club.memberList()->count(), 0);
        club.click(club.continueButton());
        QCOMPARE(club.person.beeps(), 2);
        QVERIFY(club.screen && club.screen->isVisible());
        QTRY_VERIFY(club.searchBox()->hasFocus());
        QCOMPARE(club.person.printerDialogs(), 0);

        club.enter(club.searchBox(), u"260"_qs);
        QCOMPARE(club.memberList()->currentIndex(), 0);
        QVERIFY(club.memberList()->currentText().startsWith(u"DAVIS"_qs));
        const MemberReportRequest request = club.screen->request();
        QCOMPARE(request.selection, MemberSelection::Single);
        QVERIFY(request.member);
        QCOMPARE(request.member->memberCode, qint16(260));
        QCOMPARE(request.destination, ReportDestination::Printer);
    }

    // Displayed in the listing window under the selection's caption: the
    // heading and two lines per member of the selection, in name order. The
    // main screen hides while the window is open and comes back after it.
    void displayedListing_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("memberClass");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("names"); // the members' first lines begin with these
        QTest::newRow("Total") << "Total"
                               << ""
                               << "Membership Listing TOTAL"
                               << QStringList{u"1234  COX"_qs, u"260  DAVIS"_qs, u"999  GUESTS"_qs,
                                              u"105  SMALL"_qs, u"250  SMITH"_qs};
        QTest::newRow("Ladies") << "By Class"
                                << "Ladies"
                                << "Membership Listing LADIES"
                                << QStringList{u"1234  COX"_qs, u"260  DAVIS"_qs};
        QTest::newRow("Juniors") << "By Class"
                                 << "Juniors"
                                 << "Membership Listing JUNIORS" << QStringList{u"105  SMALL"_qs};
    }
    void displayedListing()
    {
        QFETCH(QString, selection);
        QFETCH(QString, memberClass);
        QFETCH(QString, caption);
        QFETCH(QStringList, names);
        SelectionClub club;
        QVERIFY(club.openFromMainScreen("mnuListing"));
        club.choose(club.selectionList(), selection);
        if (!memberClass.isEmpty())
            club.choose(club.classList(), memberClass);
        QPointer<SelectionScreen> screen = club.screen;
        club.click(club.continueButton());
        QTRY_VERIFY(!screen);
        ListingWindow* window = ListingWindow::current();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), caption);
        QVERIFY(!window->sidePanel());
        const QStringList lines = window->lines();
        QCOMPARE(lines.size(), 1 + 2 * names.size());
        QCOMPARE(lines.first(), kHeading);
        for (int n = 0; n < names.size(); ++n)
            QCOMPARE(lines.at(1 + 2 * n).trimmed().left(names.at(n).size()), names.at(n));
        if (selection == u"Total")
            QCOMPARE(lines.mid(9, 2), kSmithLines);
        QVERIFY(!club.main->isVisible());
        QVERIFY(club.person.prompts().isEmpty());
        window->close();
        QTRY_VERIFY(club.main->isVisible());
    }

    // Printed: the title line with the club and the date, the heading, the
    // members, read back from the PDF file.
    void printedListing()
    {
        SelectionClub club;
        QVERIFY(club.openFromMainScreen("mnuListing"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"listing.pdf"_qs);
        club.person.printToPdf(pdf);
        club.choose(club.selectionList(), u"By Class"_qs);
        club.choose(club.classList(), u"Men"_qs);
        club.click(club.printOption());
        club.click(club.continueButton());
        QTRY_VERIFY(!club.screen);
        QVERIFY(!ListingWindow::current());
        QCOMPARE(PdfFile::lines(pdf, 1),
                 QStringList({u"   MEMBERSHIP LISTING:  MEN PINE VALLEY GOLF CLUB   07-12-2012"_qs,
                              kHeading.chopped(1), kSmithLines.at(0), u"         JSMITH@EXAMPLE.COM"_qs}));
        QVERIFY(club.main->isVisible());
    }

    // Labels of one class in the listing window: the one lady with a street
    // alone on the left of her row; the lady without a street gets none.
    void displayedLabelsOfAClass()
    {
        SelectionClub club;
        QVERIFY(club.openFromMainScreen("mnuLabels"));
        club.choose(club.selectionList(), u"By Class"_qs);
        club.choose(club.classList(), u"Ladies"_qs);
        club.click(club.displayOption());
        club.click(club.continueButton());
        QTRY_VERIFY(!club.screen);
        QVERIFY(ListingWindow::current());
        QCOMPARE(ListingWindow::current()->windowTitle(), u"Membership Listing LADIES"_qs);
        const auto label = [](const QString& text) -> QString {
            return u"  "_qs + text.leftJustified(32) + QString(5, u' ');
        };
        QCOMPARE(club.listed(), QStringList({u" "_qs, label(u"ANN DAVIS"_qs), label(u"7 ELM AVE"_qs),
                                             label(u"SPRINGFIELD IL"_qs), label(u"62701"_qs), u" "_qs}));
    }

    // A member file that cannot be read to the end: the listing window keeps
    // the lines it got and the failure is told by its number; printed, the
    // half listing is not printed at all.
    void unreadableMembers_data()
    {
        QTest::addColumn<bool>("printed");
        QTest::newRow("Display") << false;
        QTest::newRow("Print") << true;
    }
    void unreadableMembers()
    {
        QFETCH(bool, printed);
        SelectionClub club;
        QVERIFY(club.openFromMainScreen("mnuListing"));
        QTemporaryDir dir;
        club.person.printToPdf(dir.filePath(u"listing.pdf"_qs));
        if (printed)
            club.click(club.printOption());
        RecordFile::faults().failReads = true;
        club.click(club.continueButton());
        RecordFile::faults().failReads = false;
        QTRY_VERIFY(!club.screen);
        QCOMPARE(club.person.prompts().size(), 1);
        const Toolkit::Prompt box = club.person.lastPrompt();
        QVERIFY(box.title.startsWith(u" Error Number "_qs));
        QVERIFY(box.text.isEmpty());
        QCOMPARE(box.icon, Toolkit::Icon::Warning);
        QCOMPARE(club.person.printerDialogs(), 0);
        QVERIFY(!QFile::exists(dir.filePath(u"listing.pdf"_qs)));
        QCOMPARE(club.listed(), printed ? QStringList() : QStringList{kHeading});
        QVERIFY(club.main->isVisible());
    }

    // The real desktop: the program's own boxes under the application's
    // settings. A printer that fails asks " Check Printer! "; Cancel ends
    // the run and the program runs on with its calendar; the next run from
    // the menu prints.
    void realBoxes()
    {
        SelectionClub club;
        club.useRealBoxes();
        QTemporaryDir dir;
        DesktopPrinting desktop(dir.filePath(u"missing/labels.pdf"_qs));
        club.answerNext(Toolkit::Answer::Cancel);
        const QString pdf = dir.filePath(u"labels.pdf"_qs);
        const int exitCode = RealPrompts::runInEventLoop([&] {
            QVERIFY(club.openFromMainScreen("mnuLabels"));
            club.choose(club.selectionList(), u"Single"_qs);
            club.searchAndTake(u"SMI"_qs);
            club.click(club.continueButton());
            QTRY_VERIFY(!club.screen);
            QVERIFY(club.main->isVisible());

            desktop.setPdfPath(pdf);
            club.main->findChild<QAction*>(u"mnuLabels"_qs)->trigger();
            club.screen = club.main->findChild<SelectionScreen*>();
            QVERIFY(club.screen);
            club.click(club.continueButton());
            QTRY_VERIFY(!club.screen);
            QTest::qWait(20);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(club.real().seen().size(), 1);
        QCOMPARE(club.real().seen().first().title, u" Check Printer! "_qs);
        QVERIFY(club.real().seen().first().titleRoom >= 0);
        QVERIFY(club.main->isVisible());
        // Every member with a street, two to a row, in name order.
        const QStringList first = PdfFile::lines(pdf, 1);
        QVERIFY(first.size() > 4);
        QVERIFY(first.join(u'\n').contains(u"ANN DAVIS"_qs));
        QVERIFY(first.join(u'\n').contains(u"JOHN SMITH"_qs));
        QVERIFY(!first.join(u'\n').contains(u"MARY COX"_qs));
    }
};

QTEST_MAIN(TestSelectionScreen)
#include "tst_selectionscreen.moc"
