// The sign-in limits of the web server's memory, with passwords being checked
// while others arrive: each case a script of attempts, answers and looks.
#include "web/websessions.h"

#include <QRegularExpression>
#include <QTest>

class TestWebSessions : public QObject
{
    Q_OBJECT

private slots:
    void limitsHoldWithChecksUnderWay_data();
    void limitsHoldWithChecksUnderWay();
};

void TestWebSessions::limitsHoldWithChecksUnderWay_data()
{
    // A step: "[Nx] what member address", the member "300+" counting up with
    // the repetitions, or "wait 15m" / "wait 1ms" to turn the clock.
    //   start:   a password is handed to a worker
    //   fail:    its answer: wrong        pass: its answer: right
    //   refused: a sign-in refused without a check (no such member)
    //   locked / open: whether the next attempt is refused untried
    //   prune:   a new visitor arrives (the memory drops what is stale)
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("five checks at once fill the member's limit")
        << QStringList{"5x start 250 a", "locked 250 a", "locked 250 b", "open 251 a"};
    QTest::newRow("a right answer gives its place back") << QStringList{
        "5x start 250 a", "locked 250 a", "pass 250 a", "open 250 a", "start 250 a", "locked 250 a"};
    QTest::newRow("wrong answers lock the member for fifteen minutes")
        << QStringList{"5x start 250 a", "5x fail 250 a", "locked 250 a", "wait 14m",
                       "locked 250 b",   "wait 1m",       "open 250 a"};
    QTest::newRow("failures on file and checks under way add up")
        << QStringList{"3x refused 250 a", "open 250 a",   "2x start 250 a", "locked 250 a",
                       "fail 250 a",       "locked 250 a", "pass 250 a",     "open 250 a"};
    QTest::newRow("the fifth wrong answer locks even after a right one")
        << QStringList{"4x start 250 a", "pass 250 a",   "3x fail 250 a", "2x start 250 a",
                       "2x fail 250 a",  "locked 250 a", "wait 15m",      "open 250 a"};
    QTest::newRow("twenty checks at once fill the address's limit")
        << QStringList{"20x start 300+ a", "locked 400 a", "open 400 b", "pass 300 a", "open 400 a"};
    QTest::newRow("failures from an address and checks from it add up")
        << QStringList{"15x refused 300+ a", "5x start 400+ a", "locked 500 a", "5x fail 400+ a",
                       "locked 500 a",       "open 500 b",      "wait 15m",     "open 500 a"};
    QTest::newRow("failures of an earlier spell are forgiven")
        << QStringList{"4x refused 250 a", "wait 15m",    "wait 1ms",    "4x start 250 a",
                       "open 250 a",       "start 250 a", "locked 250 a"};
    QTest::newRow("a check under way outlives the pruning")
        << QStringList{"5x start 250 a", "wait 16m",      "prune",       "refused 999 z",
                       "locked 250 a",   "5x fail 250 a", "locked 250 a"};
}

void TestWebSessions::limitsHoldWithChecksUnderWay()
{
    QFETCH(QStringList, steps);
    qint64 now = 5'000'000;
    WebSessions sessions([&now] { return now; });
    static const QRegularExpression step(
        QStringLiteral("^(?:([0-9]+)x )?(start|fail|pass|refused|locked|open) ([0-9]+)(\\+?) ([a-z])$"));
    static const QRegularExpression wait(QStringLiteral("^wait ([0-9]+)(m|ms)$"));
    for (const QString& text : steps) {
        if (text == u"prune") {
            QVERIFY(sessions.open(0));
            continue;
        }
        if (const QRegularExpressionMatch match = wait.match(text); match.hasMatch()) {
            now += match.captured(1).toLongLong() * (match.captured(2) == u"m" ? 60'000 : 1);
            continue;
        }
        const QRegularExpressionMatch match = step.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        const int times = match.captured(1).isEmpty() ? 1 : match.captured(1).toInt();
        const QString what = match.captured(2);
        const QString address = QStringLiteral("192.0.2.") + match.captured(5);
        for (int i = 0; i < times; ++i) {
            const auto member =
                static_cast<qint16>(match.captured(3).toInt() + (match.captured(4).isEmpty() ? 0 : i));
            if (what == u"start") {
                // Only an attempt the limits let through is checked.
                QVERIFY2(!sessions.isLockedOut(member, address), qPrintable(text));
                sessions.checkStarted(member, address);
            } else if (what == u"fail" || what == u"pass") {
                sessions.checkEnded(member, address);
                if (what == u"fail")
                    sessions.signInFailed(member, address);
                else
                    sessions.signInSucceeded(member);
            } else if (what == u"refused") {
                QVERIFY2(!sessions.isLockedOut(member, address), qPrintable(text));
                sessions.signInFailed(member, address);
            } else {
                QVERIFY2(sessions.isLockedOut(member, address) == (what == u"locked"), qPrintable(text));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestWebSessions)
#include "tst_websessions.moc"
