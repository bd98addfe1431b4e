// A member in a real browser: headless Chromium driven by Selenium books,
// changes and cancels on brindlee-web, a real process on the club's folder,
// and brindlee-admin reads the files the browser's steps wrote.
#include "data/conventions.h"
#include "support/testfiles.h"
#include "web/webclient.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both the Selenium probe in initTestCase and every browser run use this fixed interpreter path. A
// Python installed anywhere else is not looked for.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Runs the admin tool and waits up to 60 s for it to end. The input is written to stdin and the
// channel is then closed, so a tool that reads a line sees end of input after it. The reply is
// stdout followed by stderr in one text, so a failed check can print the whole of it.
QString runAdmin(const QStringList& arguments, int& exitCode, const QByteArray& input = QByteArray())
{
    QProcess admin;
    admin.start(QStringLiteral(BRINDLEE_ADMIN_PATH), arguments);
    admin.write(input);
    admin.closeWriteChannel();
    admin.waitForFinished(60000);
    // A crash gives -1 instead of whatever exit code Qt reports, so callers comparing with 0 fail.
    exitCode = admin.exitStatus() == QProcess::NormalExit ? admin.exitCode() : -1;
    return QString::fromUtf8(admin.readAllStandardOutput() + admin.readAllStandardError());
}

// The sheet line of a time, as brindlee-admin prints it.
QString sheetLine(const QString& sheet, const QString& time)
{
    // Returns the first line that begins with the time text, such as "10:00". It returns an empty
    // string when no line does, so a comparison shows the expected row against nothing.
    for (const QString& line : sheet.split(u'\n')) {
        if (line.startsWith(time))
            return line;
    }
    return QString();
}

} // namespace

// Runs a single browser test against one brindlee-web process. initTestCase starts that process
// and cleanupTestCase stops it, so the book and cancel phases both see the same server and folder.
class TestWebBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void bookChangeAndCancelInTheBrowser();

private:
    // Runs one phase of the browser script and returns the JSON object from the last line it
    // printed.
    QJsonObject runBrowser(const QString& phase);

    // The club's folder in member entry mode. The server process, the admin tool and this test all
    // work on this one folder.
    ClubFixture m_club{EntryMode::Member};
    // The server process, kept from initTestCase until cleanupTestCase.
    QProcess m_web;
    QString m_url;
    // Tomorrow's date in the club's date text, as the script, the admin tool and the server all
    // read it.
    QString m_date;
    // The folder the script writes screenshots to: BRINDLEE_WEB_SHOTS when it is set, otherwise
    // m_shotFolder.
    QString m_shots;
    // The fallback screenshot folder. It is removed when the test object is destroyed.
    QTemporaryDir m_shotFolder;
};

void TestWebBrowser::initTestCase()
{
    // A machine without Chromium or chromedriver skips the whole test instead of failing it.
    for (const char* needed : {"/usr/bin/chromium", "/usr/bin/chromedriver"}) {
        if (!QFile::exists(QLatin1String(needed)))
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(needed))));
    }
    QProcess probe;
    // Checks that Selenium can be imported. A failure or a probe running past 30 s skips the test.
    probe.start(kPython, {QStringLiteral("-c"), QStringLiteral("import selenium")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        QSKIP("python3-selenium is not installed");

    WebClub::prepare(m_club);
    m_club.open();
    // Closes the files this process opened, before the admin tool and the server, which are
    // separate processes, work on the folder.
    m_club.files.closeAll();
    int exitCode = -1;
    // Gives Sorenstam a web password. The password goes in on stdin, ended by a newline, rather
    // than as an argument.
    const QString given = runAdmin({QStringLiteral("web-password"), QString::number(ClubFixture::kSorenstam),
                                    QStringLiteral("--dir"), m_club.folder.path()},
                                   exitCode, WebClub::kPassword.toUtf8() + '\n');
    QVERIFY2(exitCode == 0, qPrintable(given));

    // Keeps the server's standard error apart from its standard output.
    m_web.setProcessChannelMode(QProcess::SeparateChannels);
    // Returns 0 when the server could not be started.
    const quint16 port = startWebServer(m_web, QStringLiteral(BRINDLEE_WEB_PATH), m_club.folder.path());
    QVERIFY(port != 0);
    m_url = QStringLiteral("http://127.0.0.1:%1").arg(port);

    const QDate tomorrow = QDate::currentDate().addDays(1);
    // Tomorrow is used, so every time on that day's sheet is still ahead whatever the hour the
    // test runs at.
    m_date = dayNumberToDateText(makeDayNumber(tomorrow.year(), tomorrow.month(), tomorrow.day()));
    // Screenshots stay where a person can look at them when asked for.
    m_shots = qEnvironmentVariable("BRINDLEE_WEB_SHOTS", m_shotFolder.path());
    // The folder named in the environment may not exist yet.
    QDir().mkpath(m_shots);
}

void TestWebBrowser::cleanupTestCase()
{
    // The server may already have ended. It is only stopped while it still runs, with up to 10 s
    // to finish.
    if (m_web.state() != QProcess::NotRunning) {
        m_web.terminate();
        m_web.waitForFinished(10000);
    }
}

QJsonObject TestWebBrowser::runBrowser(const QString& phase)
{
    QProcess browser;
    // The script's arguments are: the server address, the member code, the password, the date, the
    // phase and the screenshot folder.
    browser.start(kPython,
                  {QStringLiteral(BRINDLEE_BROWSER_SCRIPT), m_url, QString::number(ClubFixture::kSorenstam),
                   WebClub::kPassword, m_date, phase, m_shots});
    // The script gets 3 minutes. Running past that only warns; an empty or failed result then
    // fails the caller's checks.
    if (!browser.waitForFinished(180000))
        qWarning("the browser did not finish");
    const QByteArray output = browser.readAllStandardOutput();
    // A non-zero exit prints the script's output and the last 3000 characters of its error stream,
    // to show where it stopped.
    if (browser.exitCode() != 0)
        qWarning() << "browser:" << output << browser.readAllStandardError().right(3000);
    // Only the last printed line is parsed, so earlier progress lines are ignored. A last line
    // that is not JSON gives an empty object.
    return QJsonDocument::fromJson(output.trimmed().split('\n').constLast()).object();
}

void TestWebBrowser::bookChangeAndCancelInTheBrowser()
{
    // The admin sheet for course 1 on the test day, in member entry mode, as Sorenstam sees it.
    const QStringList sheetCommand = {QStringLiteral("sheet"),
                                      QStringLiteral("--dir"),
                                      m_club.folder.path(),
                                      QStringLiteral("--course"),
                                      QStringLiteral("1"),
                                      QStringLiteral("--date"),
                                      m_date,
                                      QStringLiteral("--entry-mode"),
                                      QStringLiteral("M"),
                                      QStringLiteral("--member"),
                                      QString::number(ClubFixture::kSorenstam)};
    int exitCode = -1;

    // The book phase books a foursome, tries a refused change, changes to three, tries a
    // mismatched password change, and reads the sheet at phone width, all in one browser run.
    const QJsonObject booked = runBrowser(QStringLiteral("book"));
    // An empty object means the script printed no result. A "failed" key is the script's own
    // report of a step that went wrong.
    QVERIFY2(!booked.isEmpty() && !booked.contains(u"failed"), qPrintable(QJsonDocument(booked).toJson()));
    QVERIFY(booked[u"days"].toVariant().toStringList().contains(m_date));
    // The free-only view lists nothing but free rows.
    QCOMPARE(booked[u"freeOnly"].toVariant().toStringList(), QStringList{QStringLiteral("free")});
    QVERIFY2(
        booked[u"booked"].toString().contains(u"Yours: 4 players, 1 cart - SORENSTAM, SMITH, COX, DAVIS"),
        qPrintable(booked[u"booked"].toString()));
    // Four to three with the fourth still named: refused, the form as sent.
    QVERIFY(booked[u"refusal"].toString().startsWith(u"Player 4 has a name, but the group has 3 players."));
    // After the refusal the form still holds 3 players and DAVIS as player 4, as sent.
    QCOMPARE(booked[u"keptPlayers"].toString(), QStringLiteral("3"));
    QCOMPARE(booked[u"keptName4"].toString(), QStringLiteral("DAVIS"));
    QVERIFY2(
        booked[u"changed"].toString().contains(u"Yours: 3 players, 1 cart - SORENSTAM, SMITH, COX Change"),
        qPrintable(booked[u"changed"].toString()));
    QCOMPARE(booked[u"passwordRefusal"].toString(),
             QStringLiteral("The two new passwords are not the same."));
    // Read at 360 pixels, the page fits the phone's width.
    QCOMPARE(booked[u"phoneWidth"].toInt(), 360);
    // The page must not need sideways scrolling: its scroll width is no more than its visible
    // width.
    QVERIFY(booked[u"phoneScrollWidth"].toInt() <= booked[u"phoneClientWidth"].toInt());
    const QJsonObject rows = booked[u"rows"].toObject();
    QCOMPARE(rows[u"08:15"].toString(), QStringLiteral("08:15 Not open to Ladies"));
    QVERIFY(rows[u"10:00"].toString().startsWith(u"10:00 Yours: 3 players"));
    QCOMPARE(rows[u"10:15"].toString(), QStringLiteral("10:15 Free"));
    QVERIFY(QFile::exists(m_shots + QStringLiteral("/sheet-360.png")));

    // What the browser saw is what the files hold.
    QString sheet = runAdmin(sheetCommand, exitCode);
    QCOMPARE(exitCode, 0);
    // The admin tool shows the changed booking: 3 players, 1 cart and the three names.
    QCOMPARE(sheetLine(sheet, QStringLiteral("10:00")),
             QStringLiteral("10:00     3    1  SORENSTAM ANNIKA SMITH COX"));
    // The admin tool marks the ladies' restricted time with R, where the browser showed "Not open
    // to Ladies".
    QCOMPARE(sheetLine(sheet, QStringLiteral("08:15")), QStringLiteral("08:15 R"));
    QVERIFY(sheet.contains(u"member has booking: yes"));
    // The admin check must pass on the files as the browser left them.
    const QString checked =
        runAdmin({QStringLiteral("check"), QStringLiteral("--dir"), m_club.folder.path()}, exitCode);
    QVERIFY2(exitCode == 0, qPrintable(checked));

    // The cancel phase runs in a new browser, which signs in again.
    const QJsonObject cancelled = runBrowser(QStringLiteral("cancel"));
    QVERIFY2(!cancelled.isEmpty() && !cancelled.contains(u"failed"),
             qPrintable(QJsonDocument(cancelled).toJson()));
    QVERIFY2(cancelled[u"question"].toString().contains(u"at 10:00: Yours: 3 players"),
             qPrintable(cancelled[u"question"].toString()));
    QVERIFY(cancelled[u"afterCancel"].toString().contains(u"You have no coming bookings."));
    QCOMPARE(cancelled[u"restrictedRow"].toString(), QStringLiteral("08:15 Not open to Ladies"));
    // The restricted row offers no links, and sending the form for it anyway is refused.
    QCOMPARE(cancelled[u"restrictedLinks"].toInt(), 0);
    QCOMPARE(cancelled[u"refusal"].toString(), QStringLiteral("Restricted Time"));
    // After signing out the browser is at the site's root.
    QVERIFY(cancelled[u"signedOut"].toString().endsWith(u'/'));

    sheet = runAdmin(sheetCommand, exitCode);
    QCOMPARE(exitCode, 0);
    // After the cancellation the 10:00 row holds only its time.
    QCOMPARE(sheetLine(sheet, QStringLiteral("10:00")), QStringLiteral("10:00"));
    QCOMPARE(sheetLine(sheet, QStringLiteral("08:15")), QStringLiteral("08:15 R"));
    // The counts show the one booking moved from active to cancelled.
    QVERIFY(sheet.contains(u"active: 0") && sheet.contains(u"cancelled: 1"));
    // The files must still pass the admin check after the cancellation.
    runAdmin({QStringLiteral("check"), QStringLiteral("--dir"), m_club.folder.path()}, exitCode);
    QCOMPARE(exitCode, 0);
}

QTEST_GUILESS_MAIN(TestWebBrowser)
#include "tst_webbrowser.moc"
