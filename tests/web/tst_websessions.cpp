// The web server's memory before and after sign-in: the sign-in limits as a
// script of attempts, answers and looks, and the sign-in form's token, which
// the server checks without keeping anything.
#include "web/signinlimits.h"
#include "web/websessions.h"

#include <QRegularExpression>
#include <QTest>

// Each data-driven test pairs a `_data` table with a body that replays its rows;
// aMemberHoldsFewSessions stands alone.
class TestWebSessions : public QObject
{
    Q_OBJECT

private slots:
    void limits_data();
    void limits();
    void signInFormToken_data();
    void signInFormToken();
    void aMemberHoldsFewSessions();
};

// Because a guess moves the clock on by kAttemptEveryMs before asking, runs of guesses never meet
// the rate limit, so rows built from guesses exercise only the failure counts.
void TestWebSessions::limits_data()
{
    // A step: "[Nx] what member address", the member "300+" counting up with
    // the repetitions, or "wait N(m|s|ms)" to turn the clock. Addresses a and
    // b are IPv4; x and y share one IPv6 network, z is the next network.
    //   check:   admitted, and its password handed to a worker
    //   fail / pass: the worker's answer, wrong or right
    //   guess:   six seconds later, admitted and answered wrong
    //   try:     admitted and answered right at once
    //   toofast / lockedout: refused at once, without a check
    //   locked / open: whether the failures refuse the member there now
    QTest::addColumn<QStringList>("steps");
    // Five failures for member 250 at a lock that pair alone: the same member at b and member 251
    // at a stay open, and after fifteen minutes a is open again.
    QTest::newRow("five failures refuse the member from that address only")
        << QStringList{"5x guess 250 a", "locked 250 a", "lockedout 250 a", "open 250 b", "check 250 b",
                       "pass 250 b",     "open 251 a",   "wait 15m",        "open 250 a"};
    // Two checks in flight use up the attempts, so a third is refused as too fast while the member
    // is still not locked; once both end, a check is admitted again.
    QTest::newRow("checks in flight are no failures")
        << QStringList{"2x check 250 a", "toofast 250 a", "open 250 a", "2x pass 250 a", "check 250 a"};
    // Ten right passwords from a for members 300 to 309 with no waiting are all admitted, and the
    // eleventh attempt from a is refused while b keeps its own allowance. Six seconds buy one more
    // try from a, and the next is refused again.
    QTest::newRow("attempts beyond the burst wait for the refill") << QStringList{
        "10x try 300+ a", "toofast 400 a", "try 400 b", "wait 6s", "try 400 a", "toofast 401 a"};
    // Twenty members fail once each from a, so no member reaches five, yet member 400, who never
    // failed, is locked at a while b stays open.
    QTest::newRow("twenty failures refuse the address for every member") << QStringList{
        "20x guess 300+ a", "locked 400 a", "lockedout 400 a", "open 400 b", "wait 15m", "open 400 a"};
    // Without the success, eight failures would pass the five that lock. The wait is needed
    // because a check, unlike a guess, does not move the clock.
    QTest::newRow("a right password forgives the member's failures there") << QStringList{
        "4x guess 250 a", "wait 6s", "check 250 a", "pass 250 a", "4x guess 250 a", "open 250 a"};
    QTest::newRow("failures of an earlier spell are forgiven")
        << QStringList{"4x guess 250 a", "wait 16m", "guess 250 a", "open 250 a"};
    // Three failures at x and two at y add up to five for member 250, locking x; z, the next
    // network, stays open. Two checks in flight from y then make x too fast for another member.
    QTest::newRow("an IPv6 network counts as one address") << QStringList{
        "3x guess 250 x", "2x guess 250 y", "locked 250 x", "open 250 z", "2x check 251 y", "toofast 251 x"};
}

void TestWebSessions::limits()
{
    QFETCH(QStringList, steps);
    // The clock lambda captures `now` by reference, so every later change to `now` is what
    // SignInLimits reads.
    qint64 now = 5'000'000;
    SignInLimits limits([&now] { return now; });
    // Captures: 1 is the repeat count, 2 the action, 3 the member, 4 the "+" that counts members
    // up, 5 the address letter.
    static const QRegularExpression step(QStringLiteral(
        "^(?:([0-9]+)x )?(check|fail|pass|guess|try|toofast|lockedout|locked|open) ([0-9]+)(\\+?) ([a-z])$"));
    static const QRegularExpression wait(QStringLiteral("^wait ([0-9]+)(m|s|ms)$"));
    const QHash<QChar, QString> addresses = {{u'a', QStringLiteral("192.0.2.1")},
                                             {u'b', QStringLiteral("192.0.2.2")},
                                             {u'x', QStringLiteral("2001:db8::1")},
                                             {u'y', QStringLiteral("2001:db8::2")},
                                             {u'z', QStringLiteral("2001:db8:0:1::1")}};
    const auto verdict = [&](qint16 member, const QString& address) {
        return limits.admit(member, address).verdict;
    };
    for (const QString& text : steps) {
        if (const QRegularExpressionMatch match = wait.match(text); match.hasMatch()) {
            const QString unit = match.captured(2);
            // For example "wait 15m" adds 15 × 60,000 = 900,000 ms and "wait 6s" adds 6,000 ms.
            now += match.captured(1).toLongLong() * (unit == u"m" ? 60'000 : unit == u"s" ? 1000 : 1);
            continue;
        }
        const QRegularExpressionMatch match = step.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        const int times = match.captured(1).isEmpty() ? 1 : match.captured(1).toInt();
        const QString what = match.captured(2);
        const QString address = addresses.value(match.captured(5).at(0));
        for (int i = 0; i < times; ++i) {
            // "10x try 300+ a" gives members 300 to 309; without "+" all ten repetitions use
            // member 300.
            const auto member =
                static_cast<qint16>(match.captured(3).toInt() + (match.captured(4).isEmpty() ? 0 : i));
            if (what == u"try") {
                QVERIFY2(verdict(member, address) == SignInLimits::Verdict::Check, qPrintable(text));
                // A try starts and ends its check before reporting success, so it leaves nothing
                // in flight for later steps.
                limits.checkStarted(address);
                limits.checkEnded(address);
                limits.succeeded(member, address);
            } else if (what == u"check" || what == u"guess") {
                if (what == u"guess")
                    now += SignInLimits::kAttemptEveryMs;
                QVERIFY2(verdict(member, address) == SignInLimits::Verdict::Check, qPrintable(text));
                // A bare check leaves its check in flight; a later "fail" or "pass" step ends it.
                limits.checkStarted(address);
                if (what == u"guess") {
                    limits.checkEnded(address);
                    limits.failed(member, address);
                }
            } else if (what == u"fail" || what == u"pass") {
                // The check ends before its outcome is reported, in the same order a guess uses.
                limits.checkEnded(address);
                if (what == u"fail")
                    limits.failed(member, address);
                else
                    limits.succeeded(member, address);
            } else if (what == u"toofast") {
                const SignInLimits::Admission refused = limits.admit(member, address);
                QVERIFY2(refused.verdict == SignInLimits::Verdict::TooFast, qPrintable(text));
                QVERIFY(refused.retryAfterSeconds >= 1);
            } else if (what == u"lockedout") {
                const SignInLimits::Admission refused = limits.admit(member, address);
                QVERIFY2(refused.verdict == SignInLimits::Verdict::LockedOut, qPrintable(text));
                QVERIFY(refused.retryAfterSeconds > 60);
            } else {
                // isLockedOut is asked directly rather than through admit, so looking uses up no
                // attempt.
                QVERIFY2(limits.isLockedOut(member, address) == (what == u"locked"), qPrintable(text));
            }
        }
    }
}

// `forged` names how the cookie or token is spoiled before the check, empty for untouched;
// `laterMs` is how far the clock moves before the check.
void TestWebSessions::signInFormToken_data()
{
    QTest::addColumn<QString>("forged");
    QTest::addColumn<qint64>("laterMs");
    QTest::addColumn<bool>("matches");
    QTest::newRow("its own cookie, soon after") << QString() << qint64(60'000) << true;
    // Together with the next row this puts the edge exactly at kSignInFormLifeMs: that age still
    // matches, one millisecond more does not.
    QTest::newRow("its own cookie, at the end of its life")
        << QString() << WebSessions::kSignInFormLifeMs << true;
    QTest::newRow("its own cookie, too late") << QString() << WebSessions::kSignInFormLifeMs + 1 << false;
    QTest::newRow("another visitor's cookie") << QStringLiteral("cookie") << qint64(0) << false;
    QTest::newRow("its time moved on") << QStringLiteral("time") << qint64(0) << false;
    QTest::newRow("made by another server") << QStringLiteral("server") << qint64(0) << false;
    QTest::newRow("a cookie of the wrong form") << QStringLiteral("short") << qint64(0) << false;
}

void TestWebSessions::signInFormToken()
{
    QFETCH(QString, forged);
    QFETCH(qint64, laterMs);
    QFETCH(bool, matches);
    qint64 now = 7'000'000;
    WebSessions sessions([&now] { return now; });
    QByteArray cookie = WebSessions::newVisitorCookie();
    QByteArray token = sessions.signInToken(cookie);
    if (forged == u"cookie")
        cookie = WebSessions::newVisitorCookie();
    // The token's text before its first '.' is replaced by a time one second later, keeping
    // everything from the dot onward; the rest no longer fits that time.
    if (forged == u"time")
        token = QByteArray::number(now + 1000) + token.mid(token.indexOf('.'));
    if (forged == u"server")
        token = WebSessions([&now] { return now; }).signInToken(cookie);
    if (forged == u"short") {
        // The cookie and token agree with each other here, but "abc" is not of newVisitorCookie's
        // form, and the token is refused.
        token = sessions.signInToken("abc");
        cookie = "abc";
    }
    now += laterMs;
    QCOMPARE(sessions.signInTokenMatches(cookie, token), matches);
    // Nothing was kept for the visitor.
    QCOMPARE(sessions.count(), 0);
}

// Opens two more sessions than kSessionsPerMember allows for member 250, then one for member 260.
void TestWebSessions::aMemberHoldsFewSessions()
{
    qint64 now = 1000;
    WebSessions sessions([&now] { return now; });
    QList<QByteArray> ids;
    for (int i = 0; i < WebSessions::kSessionsPerMember + 2; ++i) {
        // Each session opens a millisecond after the last, so there is a definite oldest.
        ++now;
        ids << sessions.open(250).id;
    }
    const WebSessions::Session other = sessions.open(260);
    // Member 250 keeps kSessionsPerMember sessions and member 260 keeps one; the two oldest of
    // 250's are gone.
    QCOMPARE(sessions.count(), WebSessions::kSessionsPerMember + 1);
    // The oldest gave way; the newest and another member's stay.
    QVERIFY(!sessions.find(ids.first()));
    QVERIFY(!sessions.find(ids.at(1)));
    QVERIFY(sessions.find(ids.last()));
    QVERIFY(sessions.find(other.id));
}

QTEST_GUILESS_MAIN(TestWebSessions)
#include "tst_websessions.moc"
