/*
 * Tests the help system: where the help file is looked for, the warning when it is missing, and
 * that the topic numbers written in the file match those the program uses. It also checks the
 * single help window, which shows one topic at a time and follows links. init points help at the
 * source file before every test, and cleanup closes the window and waits until Help::window() is
 * null, so each test starts with no window.
 */
#include "support/realprompts.h"
#include "support/scriptedtoolkit.h"
#include "ui/application.h"
#include "ui/help.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

// Must equal, in this order, what Help::topics finds in the help source.
const QList<int> kTopicsInUse{10, 30, 50, 60, 80, 100, 110, 140, 150, 290, 300};

// Returns an empty string when the file cannot be opened.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns the first visible top-level widget with that object name, or null.
QWidget* topLevelNamed(const QString& name)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyApplicationSettings(); }
    void init() { Help::setFilePath(QStringLiteral(BRINDLEE_HELP_SOURCE)); }
    void cleanup()
    {
        closeHelp();
        QTRY_VERIFY(!Help::window());
    }

    void missingFileNamesItsFullPath()
    {
        ScriptedToolkit toolkit;
        // Nothing beside this test program: the default place is empty.
        Help::setFilePath(QString());
        // With the path cleared, filePath falls back to the file name in this test program's
        // directory, and the test relies on that file being absent.
        const QString expected =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brindlee-help.html"));
        QCOMPARE(Help::filePath(), expected);
        QVERIFY(!QFile::exists(expected));

        // Exactly one warning names the full path, and neither a help window nor a window named
        // Main is created.
        showHelpTopic(10);
        QCOMPARE(toolkit.prompts().size(), 1);
        const Toolkit::Prompt prompt = toolkit.lastPrompt();
        QCOMPARE(prompt.icon, Toolkit::Icon::Warning);
        QCOMPARE(prompt.title, QStringLiteral("HTML Help Class"));
        QCOMPARE(prompt.text,
                 QStringLiteral("The file ") + expected +
                     QStringLiteral(" does not exist.\nPlease make sure the correct path and file "
                                    "name have been specified."));
        QVERIFY(!Help::window());
        QVERIFY(!topLevelNamed(QStringLiteral("Main")));
    }

    // An installed program (bin/brindlee) finds its help in the data folder
    // of the installation; in the build tree it lies beside the program.
    void helpIsFoundWhereTheProgramIsInstalled_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("found");
        QTest::newRow("installed") << false << true << "share/brindlee/brindlee-help.html";
        QTest::newRow("build tree") << true << false << "bin/brindlee-help.html";
        // When both copies exist the one beside the program wins; when neither exists the path
        // beside it is still returned.
        QTest::newRow("both: the one beside") << true << true << "bin/brindlee-help.html";
        QTest::newRow("neither: named beside the program") << false << false << "bin/brindlee-help.html";
    }
    void helpIsFoundWhereTheProgramIsInstalled()
    {
        QFETCH(bool, beside);
        QFETCH(bool, installed);
        QFETCH(QString, found);
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        const QDir top(prefix.path());
        QVERIFY(top.mkpath(QStringLiteral("bin")));
        QVERIFY(top.mkpath(QStringLiteral("share/brindlee")));
        if (beside)
            QVERIFY(QFile::copy(QStringLiteral(BRINDLEE_HELP_SOURCE),
                                top.filePath(QStringLiteral("bin/brindlee-help.html"))));
        if (installed)
            QVERIFY(QFile::copy(QStringLiteral(BRINDLEE_HELP_SOURCE),
                                top.filePath(QStringLiteral("share/brindlee/brindlee-help.html"))));
        // fileOfProgramIn gets the bin folder of the temporary prefix and must return the expected
        // file under that prefix.
        QCOMPARE(Help::fileOfProgramIn(top.filePath(QStringLiteral("bin"))), top.filePath(found));
    }

    void missingFileAtTheRealDesktop()
    {
        // Help asked for on a screen while the main screen is hidden: the box
        // belongs to that screen, and closing it ends nothing.
        Help::setFilePath(QString());
        QWidget screen;
        screen.setWindowTitle(QStringLiteral("Tee Time Reservation"));
        screen.resize(400, 300);
        RealPrompts person;
        // The lambda runs inside a real event loop; kStillRunning as its result shows that closing
        // the warning box did not end that loop.
        const int exitCode = RealPrompts::runInEventLoop([&] {
            screen.show();
            screen.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&screen));
            showHelpTopic(140);
        });
        QCOMPARE(exitCode, RealPrompts::kStillRunning);
        QCOMPARE(person.seen().size(), 1);
        QCOMPARE(person.seen().at(0).title, QStringLiteral("HTML Help Class"));
        // The box's owner is the shown screen widget, and its titleRoom is not negative.
        QCOMPARE(person.seen().at(0).owner.data(), &screen);
        QVERIFY(person.seen().at(0).titleRoom >= 0);
        QVERIFY(screen.isVisible());
    }

    void everyTopicInUseIsWritten()
    {
        const QString text = readAll(QStringLiteral(BRINDLEE_HELP_SOURCE));
        QCOMPARE(Help::topics(text), kTopicsInUse);
    }

    void opensTheTopic_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("heading");
        QTest::newRow("10") << 10 << QStringLiteral("The month calendar");
        QTest::newRow("30") << 30 << QStringLiteral("Membership data");
        QTest::newRow("50") << 50 << QStringLiteral("Membership listing and labels");
        QTest::newRow("60") << 60 << QStringLiteral("Backup and restore");
        QTest::newRow("80") << 80 << QStringLiteral("Member purge");
        QTest::newRow("100") << 100 << QStringLiteral("Restricted times, tournaments and leagues");
        QTest::newRow("110") << 110 << QStringLiteral("Tee-time defaults");
        QTest::newRow("140") << 140 << QStringLiteral("The tee sheet");
        QTest::newRow("150") << 150 << QStringLiteral("Booking tee times");
        QTest::newRow("290") << 290 << QStringLiteral("Program defaults");
        QTest::newRow("300") << 300 << QStringLiteral("Membership mailing");
    }
    void opensTheTopic()
    {
        QFETCH(int, topic);
        QFETCH(QString, heading);
        ScriptedToolkit toolkit;
        // The window must be the visible top-level named Main, have no parent and be titled with
        // the heading. Its text must start with that heading, hold exactly one "See also:" and
        // exceed 700 characters.
        showHelpTopic(topic);
        QTextBrowser* window = Help::window();
        QVERIFY(window);
        QCOMPARE(window, topLevelNamed(QStringLiteral("Main")));
        QVERIFY(!window->parentWidget());
        QCOMPARE(window->windowTitle(), QStringLiteral("Brindlee Help - ") + heading);
        const QString shown = window->toPlainText();
        QVERIFY(shown.startsWith(heading));
        // One topic only, and a real one.
        QCOMPARE(shown.count(QStringLiteral("See also:")), 1);
        QVERIFY2(shown.size() > 700, qPrintable(QString::number(shown.size())));
        QVERIFY(toolkit.prompts().isEmpty());
    }

    void oneWindowFollowsTheLinks()
    {
        ScriptedToolkit toolkit;
        showHelpTopic(10);
        QTextBrowser* window = Help::window();
        // A second topic reuses the open window instead of making another.
        showHelpTopic(150);
        QCOMPARE(Help::window(), window);
        QVERIFY(window->toPlainText().startsWith(QStringLiteral("Booking tee times")));

        // An in-page anchor of the form #topic-N moves the window to that topic, while an outside
        // address goes to the toolkit and leaves the shown topic unchanged.
        emit window->anchorClicked(QUrl(QStringLiteral("#topic-140")));
        QVERIFY(window->toPlainText().startsWith(QStringLiteral("The tee sheet")));
        const QUrl outside(QStringLiteral("https://www.brindlee.example/"));
        emit window->anchorClicked(outside);
        QCOMPARE(toolkit.openedUrls(), QList<QUrl>{outside});
        QVERIFY(window->toPlainText().startsWith(QStringLiteral("The tee sheet")));
    }

    void unknownTopicIsIgnored()
    {
        ScriptedToolkit toolkit;
        // An unknown number opens nothing and shows no prompt.
        showHelpTopic(999);
        QVERIFY(!Help::window());
        QVERIFY(toolkit.prompts().isEmpty());
        showHelpTopic(30);
        showHelpTopic(999); // an open window keeps its topic
        QVERIFY(Help::window()->toPlainText().startsWith(QStringLiteral("Membership data")));
    }

    void closeHelpClosesTheWindow()
    {
        showHelpTopic(10);
        QVERIFY(topLevelNamed(QStringLiteral("Main")));
        // The window is hidden at once, but Help::window() clears only later, so it is polled.
        closeHelp();
        QVERIFY(!topLevelNamed(QStringLiteral("Main")));
        QTRY_VERIFY(!Help::window());
        closeHelp(); // nothing open: nothing happens
    }

    void helpShipsBesideTheProgram()
    {
        // The copy in the program's directory must match the help source as text.
        const QString shipped =
            QDir(QStringLiteral(BRINDLEE_PROGRAM_DIR)).filePath(QStringLiteral("brindlee-help.html"));
        QVERIFY2(QFile::exists(shipped), qPrintable(shipped));
        QCOMPARE(readAll(shipped), readAll(QStringLiteral(BRINDLEE_HELP_SOURCE)));
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
