// The web server at the HTTP level, in this process on a loopback port: the
// security rules one case each, and member entry as the terminal answers it.
#include "data/clock.h"
#include "data/conventions.h"
#include "support/testfiles.h"
#include "web/webclient.h"
#include "web/webpasswords.h"
#include "web/webserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <functional>

namespace {

const QDate kToday(2030, 7, 15); // a Monday

// The date text of a day that many days after kToday.
QString dateIn(int days)
{
    const QDate date = kToday.addDays(days);
    return dayNumberToDateText(makeDayNumber(date.year(), date.month(), date.day()));
}

} // namespace

// Each test gets a new club and an in-process server from init(), and loses both in cleanup().
// Fixed dates and time make the sheet's rules repeat from run to run.
class TestWebServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void securityRule_data();
    void securityRule();
    void attackCase_data();
    void attackCase();
    void myBookingsAreMineAlone();
    void theClubsLog();
    void refusalsSayWhatTheTerminalSays_data();
    void refusalsSayWhatTheTerminalSays();
    void bookChangeCancelCountAsTheTerminal();
    void requestCutDownIsRefused_data();
    void requestCutDownIsRefused();
    void formsOfferOnlyWhatCanBeHad();
    void changeSavesTheNamesShown();
    void timesGoneByToday();
    void cancelAsksFirst();
    void daysAreTheLeadDays();
    void passwordChangedOnTheWeb();
    void connectionRule_data();
    void connectionRule();
    void clientsLeavingDuringChecksUnderTheRealServer();
    void refusesNonLoopbackWithoutCertificate();

private:
    // The server's clock reads this value. A test moves time on by adding to m_now instead of
    // waiting.
    qint64 now() const { return m_now; }
    void startServer();
    WebVisitor signedIn(qint16 member);
    // The one active booking at that time. Otherwise it is a default record, which tests compare
    // with member code 0.
    TeeTimeRecord onlyBookingAt(int course, const QString& date, const QString& time);
    void setCarts(int available);
    // Through the server's own entry for requests without a socket.
    WebReply answered(const WebRequest& request);
    WebRequest signInRequest(qint16 member, const QString& password, const QString& forwardedFor);

    // Destroyed after m_server in cleanup(), because the server is built on this club's files.
    std::unique_ptr<ClubFixture> m_club;
    std::unique_ptr<WebServer> m_server;
    qint64 m_now = 1000000;
    // The port the system chose for the in-process server.
    quint16 m_port = 0;
    // Every log line the server wrote since startServer().
    QStringList m_log;
    QByteArray m_visitorCookie; // for sign-ins through the server's own entry
    // The sign-in form's token, fetched once per server by signInRequest and cleared when a server
    // starts.
    QByteArray m_signInToken;
};

// The date and time are fixed before any files are written, so lead days and times gone by come
// out the same in every run.
void TestWebServer::init()
{
    Clock::setFixedDate(kToday);
    // Early, so today's times are all ahead unless a test says otherwise.
    Clock::setFixedTime(QTime(5, 0));
    m_now = 1000000;
    m_club = std::make_unique<ClubFixture>(EntryMode::Member);
    WebClub::prepare(*m_club);
    // An event on the second day, with a name that is markup.
    RestrictionRecord event;
    event.day = dateTextToDayNumber(dateIn(2));
    // The refusal row "held for an event" at 10:00, on dateIn(2), falls in this first slot.
    event.slotStart[0] = 600;
    event.slotEnd[0] = 660;
    event.slotPlayers[0] = 24;
    event.slotName[0] = QStringLiteral("<B>LADIES' \"OPEN\"</B>");
    // The club is written before the restriction is appended to it and before the files are
    // opened.
    m_club->write();
    m_club->folder.appendRestriction(1, event);
    FileSet& files = m_club->open();
    WebClub::givePasswords(files);
    startServer();
}

void TestWebServer::startServer()
{
    // A restarted server starts with an empty log and fetches a new sign-in token.
    m_log.clear();
    m_signInToken.clear();
    // The server reads time through now(), so moving m_now moves its clock. Its log goes into
    // m_log.
    m_server = std::make_unique<WebServer>(
        m_club->files, [this] { return now(); }, [this](const QString& line) { m_log << line; });
    // The tests stand for the club's proxy on this machine.
    m_server->setTrustedProxies({QHostAddress(QHostAddress::LocalHost)});
    // Port 0 lets the system choose the port. No TLS is used, and an empty string means the server
    // started.
    QCOMPARE(m_server->start(QHostAddress::LocalHost, 0, std::nullopt), QString());
    m_port = m_server->port();
}

void TestWebServer::cleanup()
{
    // The server is destroyed first, while the files it was built on still exist.
    m_server.reset();
    m_club.reset();
    // Empty values clear the fixed clock for whatever runs next.
    Clock::setFixedDate(QDate());
    Clock::setFixedTime(QTime());
}

WebVisitor TestWebServer::signedIn(qint16 member)
{
    // A failed sign-in only warns. The caller's next request then fails its check.
    WebVisitor visitor(m_port);
    const HttpReply reply = visitor.signIn(member, WebClub::kPassword);
    if (reply.status != 303)
        qWarning() << "sign-in answered" << reply.status;
    return visitor;
}

TeeTimeRecord TestWebServer::onlyBookingAt(int course, const QString& date, const QString& time)
{
    FileSet& files = m_club->files;
    // A non-empty result from the refresh counts as a failure and gives the default record.
    if (files.refreshTeeIndex(course))
        return {};
    TeeTimeRecord found;
    int active = 0;
    for (qint32 n : files.bookingsOfDay(course, dateTextToDayNumber(date))) {
        const TeeTimeRecord booking = readBookingOf(files, course, n);
        if (!booking.isCancelled() && booking.teeTime == timeTextToMinutes(time)) {
            found = booking;
            ++active;
        }
    }
    // Zero matches, or two active bookings at one time, both give the default record, so a double
    // booking cannot pass as a single one.
    return active == 1 ? found : TeeTimeRecord{};
}

// Sends a request without a socket and turns the event loop for up to 30 s until the callback
// fires. With no answer, it returns a reply with status 0.
WebReply TestWebServer::answered(const WebRequest& request)
{
    std::optional<WebReply> reply;
    m_server->answer(request, [&reply](const WebReply& answer) { reply = answer; });
    if (!QTest::qWaitFor([&reply] { return reply.has_value(); }, 30000))
        qWarning("no answer in 30 s");
    return reply.value_or(WebReply{0, {}, {}, {}, {}, 0});
}

// Builds a POST /signin carrying the visitor cookie, the form's token, and X-Forwarded-For when an
// address is given. The first call fetches "/" once to learn the token and cookie. Later calls
// reuse them until startServer() clears the token.
WebRequest TestWebServer::signInRequest(qint16 member, const QString& password, const QString& forwardedFor)
{
    if (m_signInToken.isEmpty()) {
        WebRequest page;
        page.url = QUrl(QStringLiteral("/"));
        page.peer = QHostAddress(QHostAddress::LocalHost);
        const WebReply form = answered(page);
        static const QRegularExpression token(QStringLiteral("name=\"csrf\" value=\"([0-9a-f.]+)\""));
        m_signInToken = token.match(QString::fromUtf8(form.body)).captured(1).toLatin1();
        for (const QByteArray& cookie : form.cookies) {
            if (cookie.startsWith("brindlee_visitor="))
                m_visitorCookie = cookie.mid(17, cookie.indexOf(';') - 17);
        }
    }
    WebRequest request;
    request.method = WebRequest::Method::Post;
    request.url = QUrl(QStringLiteral("/signin"));
    request.peer = QHostAddress(QHostAddress::LocalHost);
    request.headers = {{"Cookie", "brindlee_visitor=" + m_visitorCookie}};
    if (!forwardedFor.isEmpty())
        request.headers.append({"X-Forwarded-For", forwardedFor.toLatin1()});
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("csrf"), QString::fromLatin1(m_signInToken));
    form.addQueryItem(QStringLiteral("member"), QString::number(member));
    form.addQueryItem(QStringLiteral("password"), password);
    // The body is the form URL-encoded, as a browser sends it.
    request.body = form.toString(QUrl::FullyEncoded).toLatin1();
    return request;
}

// Sets the carts available on course 1. An empty result from updateSettings means it was saved.
void TestWebServer::setCarts(int available)
{
    QVERIFY(!m_club->files.updateSettings(
        [available](SettingsRecord& settings) { settings.course(1).cartsAvailable = available; }));
}

namespace {

// The value a form's select shows chosen; -1 when none.
int chosenIn(const QString& page, const QString& select)
{
    const QRegularExpression chosen(QStringLiteral("<select name=\"%1\" id=\"%1\">(?:<option>[0-9]</option>)*"
                                                   "<option selected>([0-9])</option>")
                                        .arg(select));
    const QRegularExpressionMatch match = chosen.match(page);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The numbers a form's select offers.
QList<int> offeredIn(const QString& page, const QString& select)
{
    // The lazy match stops at the select's first closing tag, so only its own options are read. A
    // missing select gives an empty list.
    const QRegularExpression whole(
        QStringLiteral("<select name=\"%1\" id=\"%1\">(.*?)</select>").arg(select));
    QList<int> offered;
    static const QRegularExpression option(QStringLiteral("<option(?: selected)?>([0-9])</option>"));
    for (const QRegularExpressionMatch& match : option.globalMatch(whole.match(page).captured(1)))
        offered << match.captured(1).toInt();
    return offered;
}

QString nameIn(const QString& page, int player)
{
    // The captured value is the raw attribute text, still escaped as the page sends it.
    const QRegularExpression input(QStringLiteral("id=\"name%1\"[^>]* value=\"([^\"]*)\"").arg(player));
    return input.match(page).captured(1);
}

} // namespace

// securityRule() picks its branch by this text, whole or by its start. A row renamed here must be
// renamed there too.
void TestWebServer::securityRule_data()
{
    QTest::addColumn<QString>("rule");
    for (const char* rule : {"no session before sign-in; its token random, HttpOnly, SameSite=Strict",
                             "session ends after 30 idle minutes",
                             "changing form without its token refused",
                             "token of another session refused",
                             "sign-in form without its token refused",
                             "5 failed sign-ins refuse the member from that address for 15 minutes",
                             "20 failed sign-ins lock the address",
                             "sign-ins whose clients left are still counted",
                             "texts from the files and the request escaped",
                             "Content-Security-Policy on every answer",
                             "another member's booking answered 404",
                             "other members' names never shown",
                             "request over the size limit refused",
                             "request streamed past the limit cut off",
                             "malformed request line answered",
                             "malformed form values answered 400",
                             "unknown page 404, wrong method 405",
                             "signed out: pages lead to sign-in, forms refused",
                             "signing out ends the session",
                             "Secure cookie under HTTPS"})
        QTest::newRow(rule) << QString::fromLatin1(rule);
}

void TestWebServer::securityRule()
{
    QFETCH(QString, rule);
    const QString day = dateIn(1);
    // Palmer books 07:00 on the test day for four with one cart, naming DAVIS and COX.
    const auto bookPalmer = [&] {
        WebVisitor palmer = signedIn(ClubFixture::kPalmer);
        QCOMPARE(palmer
                     .post(QStringLiteral("/book"),
                           bookingFields(1, day, QStringLiteral("07:00"), 4, 1,
                                         {QStringLiteral("DAVIS"), QStringLiteral("COX")}))
                     .status,
                 303);
    };

    // Before sign-in the only cookie is the visitor cookie. Signing in replaces it with a session
    // token of 64 hex digits, a new one for each sign-in.
    if (rule.startsWith(u"no session before sign-in")) {
        WebVisitor first(m_port);
        const HttpReply page = first.get(QStringLiteral("/"));
        QVERIFY(first.cookie().isEmpty());
        QCOMPARE(m_server->sessionsHeld(), 0);
        const QByteArray setCookie = page.header("Set-Cookie");
        QVERIFY2(setCookie.startsWith("brindlee_visitor="), setCookie.constData());
        QVERIFY(setCookie.contains("; HttpOnly"));
        QVERIFY(setCookie.contains("; SameSite=Strict"));
        QVERIFY(!setCookie.contains("Secure")); // plain HTTP on loopback
        const QByteArray anonymous = first.cookies().value("brindlee_visitor");
        QCOMPARE(first
                     .post(QStringLiteral("/signin"), {{QStringLiteral("member"), QStringLiteral("250")},
                                                       {QStringLiteral("password"), WebClub::kPassword}})
                     .status,
                 303);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                    .match(QString::fromLatin1(first.cookie()))
                    .hasMatch());
        QVERIFY(!first.cookies().contains("brindlee_visitor"));
        WebVisitor second = signedIn(ClubFixture::kPalmer);
        QVERIFY(second.cookie() != first.cookie());
        // The cookie planted before signing in is worth nothing as a session.
        WebVisitor planted(m_port);
        planted.setCookie(anonymous);
        // The visitor cookie set before sign-in, sent as a session, leads back to sign-in.
        QCOMPARE(planted.get(QStringLiteral("/days")).status, 303);
    } else if (rule == u"session ends after 30 idle minutes") {
        WebVisitor palmer = signedIn(ClubFixture::kPalmer);
        // Two steps of 29 minutes make 58 minutes since sign-in. Each step is within 30 minutes of
        // the one before, so the session holds. The last gap of 30 minutes and 1 ms ends it.
        m_now += 29 * 60 * 1000;
        QCOMPARE(palmer.get(QStringLiteral("/days")).status, 200);
        m_now += 29 * 60 * 1000; // idle time counts from the last step
        QCOMPARE(palmer.get(QStringLiteral("/mine")).status, 200);
        m_now += 30 * 60 * 1000 + 1;
        const HttpReply expired = palmer.get(QStringLiteral("/days"));
        QCOMPARE(expired.status, 303);
        QCOMPARE(expired.header("Location"), QByteArray("/"));
    } else if (rule == u"changing form without its token refused") {
        WebVisitor palmer = signedIn(ClubFixture::kPalmer);
        // An empty token is sent with an otherwise valid booking. It is refused with 403, and
        // nothing is booked at 07:00.
        const HttpReply reply = palmer.post(
            QStringLiteral("/book"), bookingFields(1, day, QStringLiteral("07:00"), 4, 0), QByteArray());
        QCOMPARE(reply.status, 403);
        QCOMPARE(onlyBookingAt(1, day, QStringLiteral("07:00")).memberCode, qint16(0));
    } else if (rule == u"token of another session refused") {
        WebVisitor palmer = signedIn(ClubFixture::kPalmer);
        WebVisitor nicklaus = signedIn(ClubFixture::kNicklaus);
        QVERIFY(!nicklaus.csrf().isEmpty());
        // Nicklaus's token is sent on Palmer's session. A token from another session counts as
        // none.
        QCOMPARE(palmer
                     .post(QStringLiteral("/book"), bookingFields(1, day, QStringLiteral("07:00"), 4, 0),
                           nicklaus.csrf())
                     .status,
                 403);
        QCOMPARE(onlyBookingAt(1, day, QStringLiteral("07:00")).memberCode, qint16(0));
    } else if (rule == u"sign-in form without its token refused") {
        WebVisitor visitor(m_port);
        // The page is fetched first, so the visitor has its cookie before the sign-in is posted
        // with a made-up token.
        visitor.get(QStringLiteral("/"));
        const HttpReply reply = visitor.post(QStringLiteral("/signin"),
                                             {{QStringLiteral("member"), QStringLiteral("250")},
                                              {QStringLiteral("password"), WebClub::kPassword}},
                                             QByteArray("0000"));
        QCOMPARE(reply.status, 403);
        QCOMPARE(visitor.get(QStringLiteral("/days")).status, 303);
    } else if (rule.startsWith(u"5 failed sign-ins")) {
        WebVisitor visitor(m_port);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(visitor.signIn(ClubFixture::kPalmer, QStringLiteral("wrong-password")).status, 401);
        const HttpReply locked = visitor.signIn(ClubFixture::kPalmer, WebClub::kPassword);
        QCOMPARE(locked.status, 429);
        QVERIFY(locked.header("Retry-After").toInt() > 60);
        QVERIFY(locked.text().contains(u"Too many failed sign-ins"));
        // Another member from the same address is not locked out, nor the
        // member from another.
        QCOMPARE(WebVisitor(m_port).signIn(ClubFixture::kNicklaus, WebClub::kPassword).status, 303);
        WebVisitor home(m_port);
        home.extraHeaders = "X-Forwarded-For: 203.0.113.9\r\n";
        QCOMPARE(home.signIn(ClubFixture::kPalmer, WebClub::kPassword).status, 303);
        m_now += 14 * 60 * 1000;
        QCOMPARE(WebVisitor(m_port).signIn(ClubFixture::kPalmer, WebClub::kPassword).status, 429);
        m_now += 60 * 1000 + 1;
        QCOMPARE(WebVisitor(m_port).signIn(ClubFixture::kPalmer, WebClub::kPassword).status, 303);
    } else if (rule == u"20 failed sign-ins lock the address") {
        WebVisitor visitor(m_port);
        // Twenty wrong guesses, each at a different member code from 300 on. Each is spaced by
        // kAttemptEveryMs, so none is refused for speed. After them, the address itself is refused
        // even for another member's right password.
        for (int i = 0; i < 20; ++i) {
            m_now += SignInLimits::kAttemptEveryMs; // within the attempts an address may make
            QCOMPARE(visitor.signIn(static_cast<qint16>(300 + i), QStringLiteral("guess")).status, 401);
        }
        QCOMPARE(WebVisitor(m_port).signIn(ClubFixture::kNicklaus, WebClub::kPassword).status, 429);
        // Through the proxy another member's address is its own.
        WebVisitor elsewhere(m_port);
        elsewhere.extraHeaders = "X-Forwarded-For: 203.0.113.9\r\n";
        QCOMPARE(elsewhere.signIn(ClubFixture::kNicklaus, WebClub::kPassword).status, 303);
    } else if (rule == u"sign-ins whose clients left are still counted") {
        // The page is fetched once, so each raw request carries the visitor cookie and the form
        // token.
        WebVisitor visitor(m_port);
        visitor.get(QStringLiteral("/"));
        // Each client sends its sign-in and hangs up before this server,
        // in this thread, has read a byte: it learns of the hang-up while
        // the password is being checked, or before.
        for (int i = 0; i < 5; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            QVERIFY(socket.waitForConnected(5000));
            socket.write(
                visitor.postRequest(QStringLiteral("/signin"),
                                    {{QStringLiteral("member"), QString::number(ClubFixture::kPalmer)},
                                     {QStringLiteral("password"), QStringLiteral("guess-%1").arg(i)}}));
            QVERIFY(socket.waitForBytesWritten(5000));
            socket.disconnectFromHost();
            // Waits for each check to finish before sending the next, so all five failures are
            // counted in turn.
            QTRY_COMPARE_WITH_TIMEOUT(m_server->passwordsChecked(), quint64(i + 1), 30000);
        }
        // A minute later Palmer is still refused with the right password: the five hang-ups
        // counted as failures. Pages are not locked. After 15 minutes more the sign-in goes
        // through.
        m_now += 60 * 1000;
        QCOMPARE(WebVisitor(m_port).signIn(ClubFixture::kPalmer, WebClub::kPassword).status, 429);
        QCOMPARE(WebVisitor(m_port).get(QStringLiteral("/")).status, 200);
        m_now += 15 * 60 * 1000;
        QCOMPARE(WebVisitor(m_port).signIn(ClubFixture::kPalmer, WebClub::kPassword).status, 303);
    } else if (rule == u"texts from the files and the request escaped") {
        // The names typed come back in capitals, so "<script>x" is looked for as the escaped
        // "&lt;SCRIPT&gt;X". The event name written into the files in init() must come out escaped
        // on the sheet as well.
        WebVisitor palmer = signedIn(ClubFixture::kPalmer);
        QCOMPARE(palmer
                     .post(QStringLiteral("/book"),
                           bookingFields(1, day, QStringLiteral("07:00"), 4, 0,
                                         {QStringLiteral("<script>x"), QStringLiteral("\"><i>")}))
                     .status,
                 303);
        const QString mine = palmer.get(QStringLiteral("/mine")).text();
        QVERIFY(mine.contains(u"&lt;SCRIPT&gt;X"));
        QVERIFY(mine.contains(u"&quot;&gt;&lt;I&gt;"));
        QVERIFY(!mine.contains(u"<SCRIPT>", Qt::CaseInsensitive));
        const QString sheet = palmer.get(QStringLiteral("/sheet?course=1&date=%1").arg(dateIn(2))).text();
        QVERIFY(sheet.contains(u"&lt;B&gt;LADIES' &quot;OPEN&quot;&lt;/B&gt;"));
        QVERIFY(!sheet.contains(u"<B>LADIES"));
        // The change form gives the group's names back in its boxes.
        const QString change =
            palmer.get(QStringLiteral("/sheet?course=1&date=%1&time=07:00").arg(day)).text();
        QCOMPARE(nameIn(change, 2), QStringLiteral("&lt;SCRIPT&gt;X"));
        QCOMPARE(nameIn(change, 3), QStringLiteral("&quot;&gt;&lt;I&gt;"));
        QVERIFY(!change.contains(u"<SCRIPT>", Qt::CaseInsensitive));
        QVERIFY(!change.contains(u"\"><I>"));
        // A query value comes back escaped too.
        const QString form =
            palmer.get(QStringLiteral("/sheet?course=1&date=%1&time=%2").arg(day, QStringLiteral("07%3A07")))
                .text();
        QVERIFY(!form.contains(u"07:07\""));
    } else if (rule == u"Content-Security-Policy on every answer") {
        WebVisitor palmer = signedIn(ClubFixture::kPalmer);
        // Covers a sign-in page, pages behind sign-in, an unknown path answered 404, and the
        // stylesheet.
        for (const QString& path : {QStringLiteral("/"), QStringLiteral("/days"), QStringLiteral("/mine"),
                                    QStringLiteral("/nowhere"), QStringLiteral("/style.css")}) {
            const HttpReply reply = palmer.get(path);
            QVERIFY2(reply.header("Content-Security-Policy").contains("default-src 'none'"),
                     qPrintable(path));
            QCOMPARE(reply.header("X-Frame-Options"), QByteArray("DENY"));
        }
    } else if (rule == u"another member's booking answered 404") {
        bookPalmer();
        WebVisitor sorenstam = signedIn(ClubFixture::kSorenstam);
        // The fields of a confirmed cancel at the given time on course 1 of the test day.
        const auto at = [&](const QString& time) {
            return WebVisitor::Fields{{QStringLiteral("course"), QStringLiteral("1")},
                                      {QStringLiteral("date"), day},
                                      {QStringLiteral("time"), time},
                                      {QStringLiteral("confirmed"), QStringLiteral("yes")}};
        };
        // Cancelling or changing Palmer's booking as Sorenstam answers 404. A time with nothing
        // booked answers the same, so the answer does not tell a taken time from an empty one.
        QCOMPARE(sorenstam.post(QStringLiteral("/cancel"), at(QStringLiteral("07:00"))).status, 404);
        QCOMPARE(
            sorenstam.post(QStringLiteral("/change"), bookingFields(1, day, QStringLiteral("07:00"), 2, 0))
                .status,
            404);
        // A time where nothing is booked answers the same.
        QCOMPARE(sorenstam.post(QStringLiteral("/cancel"), at(QStringLiteral("07:15"))).status, 404);
        const TeeTimeRecord kept = onlyBookingAt(1, day, QStringLiteral("07:00"));
        QCOMPARE(kept.memberCode, ClubFixture::kPalmer);
        QCOMPARE(kept.players, qint16(4));
    } else if (rule == u"other members' names never shown") {
        bookPalmer();
        WebVisitor sorenstam = signedIn(ClubFixture::kSorenstam);
        // Palmer's name and his players' names appear on none of Sorenstam's pages: the sheet, the
        // form for that time, and her own bookings. The sheet shows the time as Taken instead.
        for (const QString& path :
             {QStringLiteral("/sheet?course=1&date=%1").arg(day),
              QStringLiteral("/sheet?course=1&date=%1&time=07:00").arg(day), QStringLiteral("/mine")}) {
            const QString page = sorenstam.get(path).text();
            for (const char* name : {"PALMER", "ARNOLD", "DAVIS", "COX"})
                QVERIFY2(!page.contains(QLatin1String(name)), name);
        }
        QVERIFY(sorenstam.get(QStringLiteral("/sheet?course=1&date=%1").arg(day)).text().contains(u"Taken"));
    } else if (rule == u"request over the size limit refused") {
        WebVisitor palmer = signedIn(ClubFixture::kPalmer);
        // A 20000-character name makes the request too large. It is refused with 413, and nothing
        // is saved.
        const QString huge(20000, u'A');
        const HttpReply reply = palmer.post(QStringLiteral("/book"),
                                            bookingFields(1, day, QStringLiteral("07:00"), 4, 0, {huge}));
        QCOMPARE(reply.status, 413);
        QCOMPARE(onlyBookingAt(1, day, QStringLiteral("07:00")).memberCode, qint16(0));
    } else if (rule == u"request streamed past the limit cut off") {
        // Claims a 100 MB body, then streams 4 KB pieces, up to 50 of them, while the connection
        // lasts. The server must answer 413 and close without waiting for the whole body.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        QTRY_VERIFY(socket.state() == QAbstractSocket::ConnectedState);
        socket.write("POST /book HTTP/1.1\r\nHost: localhost\r\nContent-Length: 100000000\r\n\r\n");
        QByteArray answer;
        for (int i = 0; i < 50 && socket.state() == QAbstractSocket::ConnectedState; ++i) {
            socket.write(QByteArray(4096, 'x'));
            QTest::qWait(5);
            answer += socket.readAll();
        }
        QTRY_VERIFY(socket.state() == QAbstractSocket::UnconnectedState);
        answer += socket.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 413"), answer.left(40).constData());
    } else if (rule == u"malformed request line answered") {
        // The parser refuses it; the server neither hangs nor falls over.
        const HttpReply garbage = httpExchange(m_port, "\x01\x02 NOT HTTP AT ALL\r\n\r\n", 3000);
        QVERIFY(garbage.status == 0 || garbage.status == 400);
        QCOMPARE(WebVisitor(m_port).get(QStringLiteral("/")).status, 200);
    } else if (rule == u"malformed form values answered 400") {
        WebVisitor palmer = signedIn(ClubFixture::kPalmer);
        // The bad forms are: a date that is not a date, a time that is not a time, course 3,
        // missing fields, and a negative player count. Each must get a 400 answer that is an HTML
        // page.
        const QList<WebVisitor::Fields> bad = {
            bookingFields(1, QStringLiteral("13-45-30"), QStringLiteral("07:00"), 4, 0),
            bookingFields(1, day, QStringLiteral("7 o'clock"), 4, 0),
            bookingFields(3, day, QStringLiteral("07:00"), 4, 0),
            {{QStringLiteral("course"), QStringLiteral("1")}, {QStringLiteral("date"), day}},
            bookingFields(1, day, QStringLiteral("07:00"), -4, 0),
        };
        for (const WebVisitor::Fields& fields : bad) {
            const HttpReply reply = palmer.post(QStringLiteral("/book"), fields);
            QCOMPARE(reply.status, 400);
            QVERIFY(reply.text().contains(u"<html"));
        }
        QCOMPARE(palmer.get(QStringLiteral("/sheet?course=x&date=%1").arg(day)).status, 400);
        QCOMPARE(palmer.get(QStringLiteral("/sheet?course=1&date=02-30-30")).status, 400);
        QCOMPARE(palmer.get(QStringLiteral("/sheet?course=1&date=%1&time=25:00").arg(day)).status, 400);
        // None of the bad requests saved a booking.
        QCOMPARE(m_club->files.teeCount(1), qint64(0));
    } else if (rule == u"unknown page 404, wrong method 405") {
        WebVisitor palmer = signedIn(ClubFixture::kPalmer);
        // An unknown path gives 404. A known path with the wrong method gives 405, whether GET on
        // a form or POST on a page.
        QCOMPARE(palmer.get(QStringLiteral("/admin")).status, 404);
        QCOMPARE(palmer.get(QStringLiteral("/book")).status, 405);
        QCOMPARE(palmer.post(QStringLiteral("/days"), {}).status, 405);
    } else if (rule.startsWith(u"signed out:")) {
        WebVisitor stranger(m_port);
        for (const QString& path : {QStringLiteral("/days"), QStringLiteral("/mine"),
                                    QStringLiteral("/sheet?course=1&date=%1").arg(day)}) {
            const HttpReply reply = stranger.get(path);
            QCOMPARE(reply.status, 303);
            QCOMPARE(reply.header("Location"), QByteArray("/"));
        }
        // After this the stranger has a visitor cookie and a form token, but no session. Its
        // booking post is still refused with 403.
        stranger.get(QStringLiteral("/"));
        QCOMPARE(stranger.post(QStringLiteral("/book"), bookingFields(1, day, QStringLiteral("07:00"), 4, 0))
                     .status,
                 403);
        QCOMPARE(m_club->files.teeCount(1), qint64(0));
    } else if (rule == u"signing out ends the session") {
        WebVisitor palmer = signedIn(ClubFixture::kPalmer);
        const QByteArray token = palmer.cookie();
        // Signing out deletes the cookie with Max-Age=0. The old token, sent again by another
        // client, no longer opens a session.
        const HttpReply out = palmer.post(QStringLiteral("/signout"), {});
        QCOMPARE(out.status, 303);
        QVERIFY(out.header("Set-Cookie").contains("Max-Age=0"));
        WebVisitor replay(m_port);
        replay.setCookie(token);
        QCOMPARE(replay.get(QStringLiteral("/days")).status, 303);
    } else if (rule == u"Secure cookie under HTTPS") {
        QTemporaryDir keys;
        QProcess openssl;
        // Makes a self-signed certificate and key for localhost, valid one day, in the temporary
        // folder.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                       QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                       QStringLiteral("-keyout"), keys.filePath(QStringLiteral("key.pem")),
                       QStringLiteral("-out"), keys.filePath(QStringLiteral("cert.pem"))});
        QVERIFY(openssl.waitForFinished(60000));
        QCOMPARE(openssl.exitCode(), 0);
        QFile certFile(keys.filePath(QStringLiteral("cert.pem")));
        QFile keyFile(keys.filePath(QStringLiteral("key.pem")));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(QSslCertificate::fromData(certFile.readAll()));
        tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        // A second server on the same files, started with TLS and built without a log sink.
        WebServer secure(m_club->files, [this] { return now(); });
        QCOMPARE(secure.start(QHostAddress::LocalHost, 0, tls), QString());
        QSslSocket socket;
        // Peer verification is off, because the certificate is self-signed.
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.connectToHostEncrypted(QStringLiteral("localhost"), secure.port());
        QTRY_VERIFY_WITH_TIMEOUT(socket.isEncrypted(), 10000);
        socket.write("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
        QByteArray answer;
        // Reads until the page's end arrives or 10 s pass.
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll()).contains("</html>"), 10000);
        QVERIFY(answer.startsWith("HTTP/1.1 200"));
        // Under HTTPS the visitor cookie gains Secure and the answer carries
        // Strict-Transport-Security. The rest of the cookie's attributes match those sent over
        // plain HTTP.
        const QRegularExpression cookie(
            QStringLiteral("Set-Cookie: brindlee_visitor=[0-9a-f]+; Path=/; HttpOnly; "
                           "SameSite=Strict; Max-Age=3600; Secure\r\n"),
            QRegularExpression::CaseInsensitiveOption);
        QVERIFY2(cookie.match(QString::fromLatin1(answer)).hasMatch(), answer.left(600).constData());
        QVERIFY(answer.contains("Strict-Transport-Security"));
    } else {
        QFAIL("no such rule");
    }
}

void TestWebServer::attackCase_data()
{
    QTest::addColumn<QString>("attack");
    // attackCase() picks its branch by the start of each row's text.
    for (const char* attack :
         {"session flood: 20,480 visitors without a cookie",
          "sign-in flood from ten addresses while a member signs in",
          "lockout attempt: five wrong guesses at a member", "guesses at once from one address",
          "parallel right sign-ins from one browser", "forwarded header without a trusted proxy",
          "forwarded header with a client-chosen first entry"})
        QTest::newRow(attack) << QString::fromLatin1(attack);
}

void TestWebServer::attackCase()
{
    QFETCH(QString, attack);
    using Statuses = QList<int>;
    // Sends every request at once, without a turn of the event loop in
    // between (no check ends meanwhile), and waits for all the answers.
    const auto atOnce = [this](const QList<WebRequest>& requests, QList<WebReply>& replies) {
        // Status 0 marks a reply not yet given. The wait ends when none is left or after 60 s.
        replies = QList<WebReply>(requests.size(), WebReply{0, {}, {}, {}, {}, 0});
        for (qsizetype i = 0; i < requests.size(); ++i)
            m_server->answer(requests[i], [&replies, i](const WebReply& reply) { replies[i] = reply; });
        QVERIFY(QTest::qWaitFor(
            [&replies] {
                return std::all_of(replies.begin(), replies.end(),
                                   [](const WebReply& r) { return r.status != 0; });
            },
            60000));
    };
    const auto statusesOf = [](const QList<WebReply>& replies) {
        Statuses statuses;
        for (const WebReply& reply : replies)
            statuses << reply.status;
        return statuses;
    };
    // A request refused before any password work: 429 or 503 with a positive Retry-After.
    const auto refusedAtOnce = [](const WebReply& reply) {
        return (reply.status == 429 || reply.status == 503) && reply.retryAfterSeconds > 0;
    };
    // The address of an honest member, kept apart from the guessers' addresses.
    const QString home = QStringLiteral("203.0.113.50");

    if (attack.startsWith(u"session flood")) {
        WebRequest page;
        page.url = QUrl(QStringLiteral("/"));
        page.peer = QHostAddress(QHostAddress::LocalHost);
        int shown = 0;
        // shown is compared straight after the loop without waiting, so each page answer must
        // arrive inside answer() itself. None of the 20480 page views may hold a session.
        for (int i = 0; i < 20480; ++i)
            m_server->answer(page, [&shown](const WebReply& reply) { shown += reply.status == 200 ? 1 : 0; });
        QCOMPARE(shown, 20480);
        QCOMPARE(m_server->sessionsHeld(), 0);
        WebVisitor palmer = signedIn(ClubFixture::kPalmer);
        QCOMPARE(palmer.get(QStringLiteral("/days")).status, 200);
        QCOMPARE(m_server->sessionsHeld(), 1);
    } else if (attack.startsWith(u"sign-in flood")) {
        // Ten addresses, numbered from 1.
        const auto address = [](int a) {
            return QStringLiteral("198.51.100.%1").arg(a + 1);
        };
        // Each address has guessed once: its checks now wait behind others'.
        for (int a = 0; a < 10; ++a)
            QCOMPARE(answered(signInRequest(qint16(300 + a), QStringLiteral("guess"), address(a))).status,
                     401);
        // 30 rounds from each of the ten addresses: 300 guesses.
        QList<WebRequest> flood;
        for (int round = 0; round < 30; ++round) {
            for (int a = 0; a < 10; ++a)
                flood << signInRequest(qint16(300 + a), QStringLiteral("guess-%1").arg(round), address(a));
        }
        std::optional<WebReply> honest;
        quint64 checkedBeforeHonest = 0;
        QList<WebReply> replies(flood.size(), WebReply{0, {}, {}, {}, {}, 0});
        // All 300 guesses are handed over before the honest sign-in, with no turn of the event
        // loop in between.
        for (qsizetype i = 0; i < flood.size(); ++i)
            m_server->answer(flood[i], [&replies, i](const WebReply& reply) { replies[i] = reply; });
        m_server->answer(signInRequest(ClubFixture::kPalmer, WebClub::kPassword, home),
                         [&](const WebReply& reply) {
                             honest = reply;
                             // Records how many checks had finished when the honest member's
                             // answer arrived.
                             checkedBeforeHonest = m_server->passwordsChecked();
                         });
        QTRY_VERIFY_WITH_TIMEOUT(honest.has_value(), 30000);
        QCOMPARE(honest->status, 303);
        // Two checks per address at a time; every other guess refused at
        // once, before any password work, with when to come back.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->passwordsChecked(), quint64(10 + 20 + 1), 60000);
        QCOMPARE(statusesOf(replies).count(401), 20);
        QCOMPARE(std::count_if(replies.begin(), replies.end(), refusedAtOnce), qsizetype(280));
        // The member's check went ahead of the guesses waiting: at most
        // those already on a worker (one or two) were checked before it.
        QVERIFY2(checkedBeforeHonest <= 10 + 1 + 2, qPrintable(QString::number(checkedBeforeHonest)));
    } else if (attack.startsWith(u"lockout attempt")) {
        // Five wrong guesses at Palmer from one address. The right password is then refused from
        // there, but accepted from home.
        const QString guesser = QStringLiteral("192.0.2.66");
        for (int i = 0; i < 5; ++i)
            QCOMPARE(answered(signInRequest(ClubFixture::kPalmer, QStringLiteral("guess-%1").arg(i), guesser))
                         .status,
                     401);
        const WebReply refused = answered(signInRequest(ClubFixture::kPalmer, WebClub::kPassword, guesser));
        QCOMPARE(refused.status, 429);
        QVERIFY(refused.retryAfterSeconds > 0);
        // The member's right password from anywhere else is never refused.
        QCOMPARE(answered(signInRequest(ClubFixture::kPalmer, WebClub::kPassword, home)).status, 303);
    } else if (attack.startsWith(u"guesses at once")) {
        QList<WebRequest> guesses;
        // Ten wrong guesses from one address, handed over together.
        for (int i = 0; i < 10; ++i)
            guesses << signInRequest(ClubFixture::kPalmer, QStringLiteral("guess-%1").arg(i), home);
        QList<WebReply> replies;
        atOnce(guesses, replies);
        // Only kChecksPerAddress guesses are checked and answered 401. The rest are refused at
        // once, and the checked count agrees.
        QCOMPARE(statusesOf(replies).count(401), SignInLimits::kChecksPerAddress);
        QCOMPARE(std::count_if(replies.begin(), replies.end(), refusedAtOnce),
                 qsizetype(10 - SignInLimits::kChecksPerAddress));
        QCOMPARE(m_server->passwordsChecked(), quint64(SignInLimits::kChecksPerAddress));
        // The checks in flight were no failures: the member is not locked out.
        QCOMPARE(answered(signInRequest(ClubFixture::kPalmer, WebClub::kPassword, home)).status, 303);
    } else if (attack.startsWith(u"parallel right sign-ins")) {
        QList<WebReply> replies;
        // Twenty copies of the same right sign-in, handed over together. All succeed, yet only one
        // password check runs. The sessions held stop at kSessionsPerMember when that is below
        // twenty.
        atOnce(QList<WebRequest>(20, signInRequest(ClubFixture::kPalmer, WebClub::kPassword, home)), replies);
        QCOMPARE(statusesOf(replies), Statuses(20, 303));
        QCOMPARE(m_server->passwordsChecked(), quint64(1));
        QCOMPARE(m_server->sessionsHeld(),
                 20 > WebSessions::kSessionsPerMember ? WebSessions::kSessionsPerMember : 20);
    } else if (attack.startsWith(u"forwarded header without")) {
        m_server->setTrustedProxies({});
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(answered(signInRequest(ClubFixture::kPalmer, QStringLiteral("guess"),
                                            QStringLiteral("203.0.113.%1").arg(i + 1)))
                         .status,
                     401);
        }
        // Every guess counted against the connection's own address.
        QCOMPARE(answered(signInRequest(ClubFixture::kPalmer, WebClub::kPassword, home)).status, 429);
        QVERIFY(m_log.last().contains(u" 127.0.0.1 member 250: "));
    } else if (attack.startsWith(u"forwarded header with a client-chosen")) {
        // The client writes an entry of its own choosing first; the proxy
        // adds the address it saw last.
        const auto forged = [](int i) {
            return QStringLiteral("203.0.113.%1, 198.51.100.1").arg(i + 1);
        };
        // Only the last entry, which the proxy added, is taken as the address. Changing the first
        // entry does not escape the lockout. A different last entry signs in.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(answered(signInRequest(ClubFixture::kPalmer, QStringLiteral("guess"), forged(i))).status,
                     401);
        QCOMPARE(answered(signInRequest(ClubFixture::kPalmer, WebClub::kPassword, forged(99))).status, 429);
        QCOMPARE(
            answered(signInRequest(ClubFixture::kPalmer, WebClub::kPassword, QStringLiteral("198.51.100.2")))
                .status,
            303);
    } else {
        QFAIL("no such attack");
    }
}

void TestWebServer::myBookingsAreMineAlone()
{
    // Palmer books 07:00 on both courses the next day. Nicklaus then sees none of those bookings.
    WebVisitor palmer = signedIn(ClubFixture::kPalmer);
    for (int course : {1, 2}) {
        QCOMPARE(palmer
                     .post(QStringLiteral("/book"),
                           bookingFields(course, dateIn(1), QStringLiteral("07:00"), 4, 0))
                     .status,
                 303);
    }
    WebVisitor nicklaus = signedIn(ClubFixture::kNicklaus);
    const QString none = nicklaus.get(QStringLiteral("/mine")).text();
    QVERIFY(none.contains(u"You have no coming bookings."));
    QVERIFY(!none.contains(u"class=\"booking\""));
    QCOMPARE(
        nicklaus.post(QStringLiteral("/book"), bookingFields(2, dateIn(3), QStringLiteral("09:00"), 4, 0))
            .status,
        303);
    // Nicklaus's own booking, once made, is the only one on his list.
    const QString one = nicklaus.get(QStringLiteral("/mine")).text();
    QCOMPARE(one.count(u"class=\"booking\""), 1);
    QVERIFY(one.contains(u"data-course=\"2\" data-date=\"" + dateIn(3) + u"\" data-time=\"09:00\""));
}

void TestWebServer::theClubsLog()
{
    const QString day = dateIn(1);
    WebVisitor palmer = signedIn(ClubFixture::kPalmer);
    QCOMPARE(
        palmer.post(QStringLiteral("/book"), bookingFields(1, day, QStringLiteral("07:00"), 4, 1)).status,
        303);
    // A second time on the same day is refused, and the log records the terminal's message.
    QCOMPARE(
        palmer.post(QStringLiteral("/book"), bookingFields(1, day, QStringLiteral("08:00"), 4, 0)).status,
        409);
    QCOMPARE(palmer
                 .post(QStringLiteral("/cancel"), {{QStringLiteral("course"), QStringLiteral("1")},
                                                   {QStringLiteral("date"), day},
                                                   {QStringLiteral("time"), QStringLiteral("07:00")},
                                                   {QStringLiteral("confirmed"), QStringLiteral("yes")}})
                 .status,
             303);
    WebVisitor guesser(m_port);
    guesser.extraHeaders = "X-Forwarded-For: 192.0.2.66\r\n";
    // Six wrong guesses at Nicklaus from one address. The first four give the same line, the fifth
    // the lockout line, and the sixth the refusal line.
    for (int i = 0; i < 6; ++i)
        guesser.signIn(ClubFixture::kNicklaus, QStringLiteral("guess-%1").arg(i));
    const QStringList expected = {
        QStringLiteral(" 127.0.0.1 member 250: signed in"),
        QStringLiteral(" 127.0.0.1 member 250: booking of course 1 %1 07:00: 4 players, 1 carts saved")
            .arg(day),
        QStringLiteral(
            " 127.0.0.1 member 250: booking of course 1 %1 08:00: 4 players, 0 carts refused: Sorry, "
            "one Tee-Time Per Day!")
            .arg(day),
        QStringLiteral(" 127.0.0.1 member 250: cancellation of course 1 %1 07:00 saved").arg(day),
        QStringLiteral(" 192.0.2.66 member 270: sign-in failed"),
        QStringLiteral(
            " 192.0.2.66 member 270: sign-in failed, now locked out from this address for 15 minutes"),
        QStringLiteral(" 192.0.2.66 member 270: refused, locked out after failed sign-ins"),
    };
    // Each distinct line is kept once, with its time stamp dropped, in the order first seen.
    QStringList seen;
    for (const QString& line : std::as_const(m_log)) {
        // A line starts with its time.
        QVERIFY2(QDateTime::fromString(line.section(u' ', 0, 0), Qt::ISODate).isValid(), qPrintable(line));
        // section(' ', 1) drops the time and its space, which prepend() puts back. The result then
        // matches the expected texts, which begin with a space.
        if (!seen.contains(line.section(u' ', 1).prepend(u' ')))
            seen << line.section(u' ', 1).prepend(u' ');
        // No line may contain a password, a guess, Palmer's session token or his form token.
        for (const QByteArray& secret :
             {WebClub::kPassword.toLatin1(), QByteArray("guess-"), palmer.cookie(), palmer.csrf()})
            QVERIFY2(!line.contains(QString::fromLatin1(secret)), qPrintable(line));
    }
    QCOMPARE(seen, expected);
}

void TestWebServer::refusalsSayWhatTheTerminalSays_data()
{
    QTest::addColumn<qint16>("member");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("players");
    QTest::addColumn<QString>("message");
    // kSorenstam asks for the ladies' restricted time, kPalmer for the event at 10:00, and
    // kNicklaus for a single at 07:00 or Palmer's 06:00. kPalmer's 11:00 is his second time that
    // day.
    QTest::newRow("restricted for the ladies")
        << ClubFixture::kSorenstam << "08:15" << 4 << "Restricted Time";
    QTest::newRow("held for an event") << ClubFixture::kPalmer << "10:00" << 4 << "Restricted Time";
    QTest::newRow("a single") << ClubFixture::kNicklaus << "07:00" << 1
                              << "Must team up with existing threesome";
    QTest::newRow("time taken") << ClubFixture::kNicklaus << "06:00" << 4 << "Time Reserved!";
    QTest::newRow("second time that day")
        << ClubFixture::kPalmer << "11:00" << 4 << "Sorry, one Tee-Time Per Day!";
}

void TestWebServer::refusalsSayWhatTheTerminalSays()
{
    QFETCH(qint16, member);
    QFETCH(QString, time);
    QFETCH(int, players);
    QFETCH(QString, message);
    // The day of the event set up in init().
    const QString day = dateIn(2);
    // Palmer holds 06:00 first. That booking makes both "time taken" and "second time that day"
    // apply.
    WebVisitor palmer = signedIn(ClubFixture::kPalmer);
    QCOMPARE(
        palmer.post(QStringLiteral("/book"), bookingFields(1, day, QStringLiteral("06:00"), 4, 0)).status,
        303);
    const qint64 before = m_club->files.teeCount(1);
    // The signed-in Palmer is reused when the row's member is Palmer, so he is not signed in
    // twice.
    WebVisitor visitor = member == ClubFixture::kPalmer ? palmer : signedIn(member);
    const HttpReply reply = visitor.post(QStringLiteral("/book"), bookingFields(1, day, time, players, 0));
    QCOMPARE(reply.status, 409);
    // The message is escaped before comparing, as the page shows it inside the alert element.
    QVERIFY2(reply.text().contains(QStringLiteral("id=\"message\" role=\"alert\">") +
                                   message.toHtmlEscaped() + u"<"),
             qPrintable(reply.text().left(1500)));
    // No booking record was added.
    QCOMPARE(m_club->files.teeCount(1), before);
}

// One booking is followed through booking, change and cancellation. The files are read back after
// each step. The numbers must be those the desk terminal writes: class rounds, carts, cancelled
// rounds and the member's reservation count.
void TestWebServer::bookChangeCancelCountAsTheTerminal()
{
    FileSet& files = m_club->files;
    const QString day = dateIn(3);
    const qint32 dayNumber = dateTextToDayNumber(day);
    const int month = monthOf(dayNumber) - 1;
    WebVisitor nicklaus = signedIn(ClubFixture::kNicklaus);
    QCOMPARE(nicklaus
                 .post(QStringLiteral("/book"), bookingFields(2, day, QStringLiteral("09:30"), 4, 2,
                                                              {QStringLiteral("SMITH"), QStringLiteral("cox"),
                                                               QStringLiteral("DAVIS")}))
                 .status,
             303);
    TeeTimeRecord booked = onlyBookingAt(2, day, QStringLiteral("09:30"));
    QCOMPARE(booked.memberCode, ClubFixture::kNicklaus);
    // Nicklaus is class 3, so his 4 players are counted in class 3's row for the month.
    QCOMPARE(booked.memberClass, qint16(3));
    QCOMPARE(booked.players, qint16(4));
    QCOMPARE(booked.carts, qint16(2));
    QCOMPARE(trimBlanks(booked.name1), QStringLiteral("NICKLAUS"));
    // The booker fills name1. Names are stored in capitals: "cox" becomes COX.
    QCOMPARE(trimBlanks(booked.name3), QStringLiteral("COX"));
    // An empty result means the settings were read back from the files.
    QVERIFY(!files.rereadSettings());
    QCOMPARE(files.settings().statistics(2).classRounds[3][static_cast<size_t>(month)], 4);
    QCOMPARE(files.settings().statistics(2).cartsBooked[static_cast<size_t>(month)], 2);
    const auto found = files.findMemberByCode(ClubFixture::kNicklaus);
    QVERIFY(found);
    QCOMPARE(found->record.reservationsMade, 1);
    const QString mine = nicklaus.get(QStringLiteral("/mine")).text();
    QVERIFY(mine.contains(u"data-course=\"2\" data-date=\"" + day + u"\" data-time=\"09:30\""));

    QCOMPARE(
        nicklaus.post(QStringLiteral("/change"), bookingFields(2, day, QStringLiteral("09:30"), 3, 1)).status,
        303);
    booked = onlyBookingAt(2, day, QStringLiteral("09:30"));
    QCOMPARE(booked.players, qint16(3));
    QCOMPARE(booked.carts, qint16(1));
    QVERIFY(!files.rereadSettings());
    // The change from 4 players to 3 sets the month's class count to 3; it is not added to it.
    QCOMPARE(files.settings().statistics(2).classRounds[3][static_cast<size_t>(month)], 3);

    QCOMPARE(nicklaus
                 .post(QStringLiteral("/cancel"), {{QStringLiteral("course"), QStringLiteral("2")},
                                                   {QStringLiteral("date"), day},
                                                   {QStringLiteral("time"), QStringLiteral("09:30")},
                                                   {QStringLiteral("confirmed"), QStringLiteral("yes")}})
                 .status,
             303);
    QCOMPARE(onlyBookingAt(2, day, QStringLiteral("09:30")).memberCode, qint16(0));
    QVERIFY(!files.rereadSettings());
    // Cancelling adds the 3 players of that moment to the cancelled rounds, and the member's
    // reservation count drops back to 0.
    QCOMPARE(files.settings().statistics(2).cancelledRounds[static_cast<size_t>(month)], 3);
    QVERIFY(!files.refreshMembers());
    QCOMPARE(files.findMemberByCode(ClubFixture::kNicklaus)->record.reservationsMade, 0);
    QVERIFY(nicklaus.get(QStringLiteral("/mine")).text().contains(u"You have no coming bookings."));
}

void TestWebServer::requestCutDownIsRefused_data()
{
    // PALMER holds 07:00 for four with one cart; NICKLAUS asks for a new
    // time (07:30), or PALMER changes his.
    QTest::addColumn<int>("cartsAvailable");
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("carts");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("message");
    const QStringList three = {QStringLiteral("DAVIS"), QStringLiteral("COX"), QStringLiteral("WHITE")};
    // Palmer's cart takes the only one, so none is left. With 2 carts, one is free. With 20 carts,
    // the member limit of 2 applies.
    QTest::newRow("a cart when none is free")
        << 1 << false << 4 << 1 << QStringList() << "No carts available";
    QTest::newRow("more carts than are free")
        << 2 << false << 4 << 2 << QStringList() << "Only 1 cart is free that day.";
    QTest::newRow("more carts than a member may book")
        << 20 << false << 4 << 3 << QStringList() << "Members may book at most 2 carts";
    // Palmer keeps his own cart, but a second one is not free.
    QTest::newRow("a change adding a cart when none is free")
        << 1 << true << 4 << 2 << three << "No carts available: at most 1 for this tee-time";
    QTest::newRow("a name for a player the group lacks")
        << 20 << false << 3 << 0 << three
        << "Player 4 has a name, but the group has 3 players. Empty that box or choose more players.";
    QTest::newRow("a change to three keeping four names")
        << 20 << true << 3 << 1 << three
        << "Player 4 has a name, but the group has 3 players. Empty that box or choose more players.";
    // "Abercrombie-Kent" has 16 letters, one more than a name may have.
    QTest::newRow("a name longer than the files hold")
        << 20 << false << 2 << 0 << QStringList{QStringLiteral("Abercrombie-Kent")}
        << "The name of player 2 is longer than 15 letters.";
    QTest::newRow("a name the files cannot hold")
        << 20 << false << 2 << 0 << QStringList{QStringLiteral("Łukasiewicz")}
        << "The name of player 2 has a letter the club's files cannot hold.";
    QTest::newRow("five players") << 20 << false << 5 << 0 << QStringList()
                                  << "A tee time takes 1 to 4 players.";
}

void TestWebServer::requestCutDownIsRefused()
{
    // Each row sets the club's carts after Palmer's booking, then books as Nicklaus at 07:30 or
    // changes Palmer's 07:00.
    QFETCH(int, cartsAvailable);
    QFETCH(bool, change);
    QFETCH(int, players);
    QFETCH(int, carts);
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    const QString day = dateIn(1);
    WebVisitor palmer = signedIn(ClubFixture::kPalmer);
    QCOMPARE(palmer
                 .post(QStringLiteral("/book"), bookingFields(1, day, QStringLiteral("07:00"), 4, 1,
                                                              {QStringLiteral("DAVIS"), QStringLiteral("COX"),
                                                               QStringLiteral("WHITE")}))
                 .status,
             303);
    setCarts(cartsAvailable);
    WebVisitor asking = change ? palmer : signedIn(ClubFixture::kNicklaus);
    const QString time = change ? QStringLiteral("07:00") : QStringLiteral("07:30");
    const HttpReply reply = asking.post(change ? QStringLiteral("/change") : QStringLiteral("/book"),
                                        bookingFields(1, day, time, players, carts, names));
    QCOMPARE(reply.status, 409);
    const QString page = reply.text();
    QVERIFY2(page.contains(QStringLiteral("role=\"alert\">") + message.toHtmlEscaped() + u'<'),
             qPrintable(page.left(1500)));
    // Nothing was saved, not even cut down.
    const TeeTimeRecord held = onlyBookingAt(1, day, QStringLiteral("07:00"));
    QCOMPARE(held.players, qint16(4));
    QCOMPARE(held.carts, qint16(1));
    QCOMPARE(trimBlanks(held.name4), QStringLiteral("WHITE"));
    QCOMPARE(onlyBookingAt(1, day, QStringLiteral("07:30")).memberCode, qint16(0));
    // The form shows what was asked, for the member to mend.
    QCOMPARE(chosenIn(page, QStringLiteral("players")), players);
    QCOMPARE(chosenIn(page, QStringLiteral("carts")), carts);
    // names.value() gives an empty string for a box that was left empty.
    for (int player = 2; player <= 4; ++player)
        QCOMPARE(nameIn(page, player), names.value(player - 2).toHtmlEscaped());
}

// The select boxes offer only what could be booked. Cart choices depend on the carts free, and a
// member's own cart counts towards what he may keep. No single is offered, and a twosome only
// while twosomes are allowed.
void TestWebServer::formsOfferOnlyWhatCanBeHad()
{
    const QString day = dateIn(1);
    WebVisitor palmer = signedIn(ClubFixture::kPalmer);
    QCOMPARE(
        palmer.post(QStringLiteral("/book"), bookingFields(1, day, QStringLiteral("07:00"), 4, 1)).status,
        303);
    WebVisitor nicklaus = signedIn(ClubFixture::kNicklaus);
    const QString free = QStringLiteral("/sheet?course=1&date=%1&time=07:30").arg(day);
    const QString own = QStringLiteral("/sheet?course=1&date=%1&time=07:00").arg(day);
    setCarts(20);
    // With 20 carts, the member limit of 2 caps the choice. Players start at 2.
    QCOMPARE(offeredIn(nicklaus.get(free).text(), QStringLiteral("carts")), (QList<int>{0, 1, 2}));
    QCOMPARE(offeredIn(nicklaus.get(free).text(), QStringLiteral("players")), (QList<int>{2, 3, 4}));
    setCarts(2);
    // With 2 carts and Palmer holding 1, Nicklaus may take 0 or 1.
    QCOMPARE(offeredIn(nicklaus.get(free).text(), QStringLiteral("carts")), (QList<int>{0, 1}));
    // PALMER's own cart counts as his: he may keep it or add the one left.
    QCOMPARE(offeredIn(palmer.get(own).text(), QStringLiteral("carts")), (QList<int>{0, 1, 2}));
    setCarts(1);
    const QString none = nicklaus.get(free).text();
    // No cart is free, so the cart select is not offered and a message says so.
    QCOMPARE(offeredIn(none, QStringLiteral("carts")), QList<int>());
    QVERIFY(none.contains(u"No carts are free that day."));
    QVERIFY(none.contains(u"Carts free: <span id=\"cartsleft\">0</span>"));
    QCOMPARE(offeredIn(palmer.get(own).text(), QStringLiteral("carts")), (QList<int>{0, 1}));
    // Where no twosome may book, none is offered.
    QVERIFY(!m_club->files.updateSettings(
        [](SettingsRecord& settings) { settings.course(1).allowTwosomes.set(false); }));
    QCOMPARE(offeredIn(nicklaus.get(free).text(), QStringLiteral("players")), (QList<int>{3, 4}));

    // The ladies' restricted time says what it is; the free times can be
    // had alone, with the member's own booking.
    WebVisitor sorenstam = signedIn(ClubFixture::kSorenstam);
    const QString sheet = sorenstam.get(QStringLiteral("/sheet?course=1&date=%1").arg(day)).text();
    QVERIFY(sheet.contains(u"data-time=\"08:15\"><td>08:15</td><td>Not open to Ladies</td>"));
    // free=1 keeps Palmer's own 07:00 and the free 07:30, and drops taken times and event rows.
    const QString freeOnly = palmer.get(QStringLiteral("/sheet?course=1&date=%1&free=1").arg(day)).text();
    QVERIFY(freeOnly.contains(u"data-time=\"07:00\""));
    QVERIFY(freeOnly.contains(u"data-time=\"07:30\""));
    QVERIFY(!freeOnly.contains(u"Taken"));
    QVERIFY(!freeOnly.contains(u"Event:"));
    // The event day's full sheet names the event, and its free-only view does not.
    QVERIFY(palmer.get(QStringLiteral("/sheet?course=1&date=%1").arg(dateIn(2))).text().contains(u"Event:"));
    QVERIFY(!palmer.get(QStringLiteral("/sheet?course=1&date=%1&free=1").arg(dateIn(2)))
                 .text()
                 .contains(u"Event:"));
}

void TestWebServer::changeSavesTheNamesShown()
{
    const QString day = dateIn(1);
    WebVisitor palmer = signedIn(ClubFixture::kPalmer);
    QCOMPARE(palmer
                 .post(QStringLiteral("/book"), bookingFields(1, day, QStringLiteral("07:00"), 4, 0,
                                                              {QStringLiteral("DAVIS"), QStringLiteral("COX"),
                                                               QStringLiteral("WHITE")}))
                 .status,
             303);
    // The change form shows the names the booking holds.
    const QString form = palmer.get(QStringLiteral("/sheet?course=1&date=%1&time=07:00").arg(day)).text();
    QCOMPARE(nameIn(form, 2), QStringLiteral("DAVIS"));
    QCOMPARE(nameIn(form, 4), QStringLiteral("WHITE"));
    // Four to three: the player who does not come leaves the form and the file.
    QCOMPARE(
        palmer
            .post(QStringLiteral("/change"), bookingFields(1, day, QStringLiteral("07:00"), 3, 0,
                                                           {QStringLiteral("DAVIS"), QStringLiteral("COX")}))
            .status,
        303);
    // The fourth name is cleared in the file, not only in the form.
    TeeTimeRecord booked = onlyBookingAt(1, day, QStringLiteral("07:00"));
    QCOMPARE(booked.players, qint16(3));
    QCOMPARE(trimBlanks(booked.name3), QStringLiteral("COX"));
    QCOMPARE(trimBlanks(booked.name4), QString());
    // Back to four with a new name: that name, not the booker's own again.
    QCOMPARE(
        palmer
            .post(QStringLiteral("/change"), bookingFields(1, day, QStringLiteral("07:00"), 4, 0,
                                                           {QStringLiteral("DAVIS"), QStringLiteral("Whyte"),
                                                            QStringLiteral("Andersen")}))
            .status,
        303);
    // The booker is still name1. The new names are stored in capitals.
    booked = onlyBookingAt(1, day, QStringLiteral("07:00"));
    QCOMPARE(booked.players, qint16(4));
    QCOMPARE(trimBlanks(booked.name1), QStringLiteral("PALMER"));
    QCOMPARE(trimBlanks(booked.name3), QStringLiteral("WHYTE"));
    QCOMPARE(trimBlanks(booked.name4), QStringLiteral("ANDERSEN"));
}

void TestWebServer::timesGoneByToday()
{
    // At 09:55, times up to 09:00 are shown as gone by, while 10:00 can still be booked.
    Clock::setFixedTime(QTime(9, 55));
    const QString today = dateIn(0);
    WebVisitor palmer = signedIn(ClubFixture::kPalmer);
    const QString sheet = palmer.get(QStringLiteral("/sheet?course=1&date=%1").arg(today)).text();
    QVERIFY(sheet.contains(u"data-time=\"09:00\"><td>09:00</td><td>Gone by</td>"));
    QVERIFY(sheet.contains(u"<a href=\"/sheet?course=1&amp;date=" + today + u"&amp;time=10:00\">"));
    // The form for a time gone by has no booking form.
    QVERIFY(!palmer.get(QStringLiteral("/sheet?course=1&date=%1&time=09:00").arg(today))
                 .text()
                 .contains(u"bookform"));
    // Refused by the rule, not only hidden: a form sent for a time gone by.
    const HttpReply late =
        palmer.post(QStringLiteral("/book"), bookingFields(1, today, QStringLiteral("09:00"), 4, 0));
    QCOMPARE(late.status, 409);
    QVERIFY(late.text().contains(u"This tee time has passed."));
    QCOMPARE(m_club->files.teeCount(1), qint64(0));
    QCOMPARE(
        palmer.post(QStringLiteral("/book"), bookingFields(1, today, QStringLiteral("10:00"), 4, 0)).status,
        303);
    // Once its time is gone, the booking can no longer be changed or cancelled.
    Clock::setFixedTime(QTime(10, 0));
    QVERIFY(!palmer.get(QStringLiteral("/mine")).text().contains(u"Cancel booking"));
    QCOMPARE(
        palmer.post(QStringLiteral("/change"), bookingFields(1, today, QStringLiteral("10:00"), 3, 0)).status,
        409);
    QCOMPARE(onlyBookingAt(1, today, QStringLiteral("10:00")).players, qint16(4));
}

void TestWebServer::cancelAsksFirst()
{
    const QString day = dateIn(1);
    WebVisitor palmer = signedIn(ClubFixture::kPalmer);
    QCOMPARE(
        palmer.post(QStringLiteral("/book"), bookingFields(1, day, QStringLiteral("07:00"), 4, 0)).status,
        303);
    // The cancel link in the page has its ampersands escaped. They are unescaped before following
    // it.
    const QString mine = palmer.get(QStringLiteral("/mine")).text();
    const QString link = QStringLiteral("/cancel?course=1&amp;date=%1&amp;time=07:00").arg(day);
    QVERIFY(mine.contains(link));
    const WebVisitor::Fields where = {{QStringLiteral("course"), QStringLiteral("1")},
                                      {QStringLiteral("date"), day},
                                      {QStringLiteral("time"), QStringLiteral("07:00")}};
    // The first step, followed or posted, only asks.
    const HttpReply asked = palmer.get(QString(link).replace(QStringLiteral("&amp;"), QStringLiteral("&")));
    QCOMPARE(asked.status, 200);
    QVERIFY(asked.text().contains(u"Yes, cancel it"));
    // A posted cancel without confirmed=yes only asks again. The booking stays.
    QCOMPARE(palmer.post(QStringLiteral("/cancel"), where).status, 200);
    QCOMPARE(onlyBookingAt(1, day, QStringLiteral("07:00")).memberCode, ClubFixture::kPalmer);
    WebVisitor::Fields confirmed = where;
    confirmed.append({QStringLiteral("confirmed"), QStringLiteral("yes")});
    QCOMPARE(palmer.post(QStringLiteral("/cancel"), confirmed).status, 303);
    QCOMPARE(onlyBookingAt(1, day, QStringLiteral("07:00")).memberCode, qint16(0));
}

void TestWebServer::daysAreTheLeadDays()
{
    // Course 1 allows booking from 1 to 3 days ahead. The settings are set in memory and also
    // saved through updateSettings.
    m_club->files.settings().course(1).minLeadDays = 1;
    m_club->files.settings().course(1).maxLeadDays = 3;
    QVERIFY(!m_club->files.updateSettings([](SettingsRecord& settings) {
        settings.course(1).minLeadDays = 1;
        settings.course(1).maxLeadDays = 3;
    }));
    WebVisitor palmer = signedIn(ClubFixture::kPalmer);
    const QString page = palmer.get(QStringLiteral("/days")).text();
    QStringList offered;
    // Collects the dates of course 1's sheet links on /days, in page order.
    static const QRegularExpression link(QStringLiteral("/sheet\\?course=1&amp;date=([0-9-]+)\""));
    for (const QRegularExpressionMatch& match : link.globalMatch(page))
        offered << match.captured(1);
    QCOMPARE(offered, (QStringList{dateIn(1), dateIn(2), dateIn(3)}));
    QVERIFY(page.contains(u"NORTH") && page.contains(u"SOUTH"));
    // A day past the last lead day answers 404. Booking today, inside the minimum lead, is refused
    // with the terminal's message.
    QCOMPARE(palmer.get(QStringLiteral("/sheet?course=1&date=%1").arg(dateIn(4))).status, 404);
    const HttpReply outside =
        palmer.post(QStringLiteral("/book"), bookingFields(1, dateIn(0), QStringLiteral("07:00"), 4, 0));
    QCOMPARE(outside.status, 409);
    QVERIFY(outside.text().contains(u"Exceeds Allowed Lead Times"));
}

void TestWebServer::passwordChangedOnTheWeb()
{
    WebVisitor palmer = signedIn(ClubFixture::kPalmer);
    const QString next = QStringLiteral("a-new-one-99");
    // Posts the current password, the new one and the new one again.
    const auto change = [&palmer](const QString& current, const QString& wanted, const QString& again) {
        return palmer.post(QStringLiteral("/password"), {{QStringLiteral("current"), current},
                                                         {QStringLiteral("password"), wanted},
                                                         {QStringLiteral("password2"), again}});
    };
    // A wrong current password, a password that is too short, and two new passwords that differ
    // are each refused with 409. The old password still signs in after all three.
    QCOMPARE(change(QStringLiteral("not-it-at-all"), next, next).status, 409);
    QCOMPARE(change(WebClub::kPassword, QStringLiteral("short"), QStringLiteral("short")).status, 409);
    const HttpReply mistyped = change(WebClub::kPassword, next, QStringLiteral("a-new-one-98"));
    QCOMPARE(mistyped.status, 409);
    QVERIFY(mistyped.text().contains(u"The two new passwords are not the same."));
    QCOMPARE(WebVisitor(m_port).signIn(ClubFixture::kPalmer, WebClub::kPassword).status, 303);
    QCOMPARE(change(WebClub::kPassword, next, next).status, 303);
    // Once changed, the old password fails and the new one signs in.
    QCOMPARE(WebVisitor(m_port).signIn(ClubFixture::kPalmer, WebClub::kPassword).status, 401);
    QCOMPARE(WebVisitor(m_port).signIn(ClubFixture::kPalmer, next).status, 303);
    // Stored as an Argon2id hash only.
    QFile stored(m_club->files.dataFilePath(WebPasswords::kFileName));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray bytes = stored.readAll();
    // The file holds an Argon2id hash but neither password. Other users can neither read it nor
    // write it.
    QVERIFY(bytes.contains("$argon2id$"));
    QVERIFY(!bytes.contains(next.toLatin1()));
    QVERIFY(!bytes.contains(WebClub::kPassword.toLatin1()));
    QCOMPARE(int(stored.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther)), 0);
}

void TestWebServer::connectionRule_data()
{
    // Each row sets the connection limits in milliseconds: how long a connection may stay idle,
    // and how long one whole request may take to arrive.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("idleMs");
    QTest::addColumn<int>("wholeRequestMs");
    const auto row = [](const char* rule, int idleMs, int wholeRequestMs) {
        QTest::newRow(rule) << QString::fromLatin1(rule) << idleMs << wholeRequestMs;
    };
    row("a connection that sends nothing is closed", 300, 60000);
    row("a partial request line and then nothing: closed", 300, 60000);
    row("a kept-alive connection gone idle is closed", 300, 60000);
    row("a kept-alive connection in use stays open", 1000, 60000);
    row("a request trickled byte by byte is closed", 10000, 1000);
    row("not closed while its sign-in is checked", 100, 100);
    row("requests sent together are answered in order", 10000, 60000);
    row("a request sent behind a sign-in: the connection closes after the answer", 10000, 60000);
}

void TestWebServer::connectionRule()
{
    QFETCH(QString, rule);
    QFETCH(int, idleMs);
    QFETCH(int, wholeRequestMs);
    // The limits are set on the running server before the test's connection opens.
    m_server->setConnectionLimits(idleMs, wholeRequestMs);
    const QByteArray getPage = "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n";
    const QByteArray getStyle = "GET /style.css HTTP/1.1\r\nHost: localhost\r\n\r\n";
    QTcpSocket socket;
    QByteArray received;
    // Collects whatever arrived and reports whether the server has closed the connection.
    const auto closed = [&] {
        received += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    };
    // Each from an address of its own, as the proxy names them.
    const auto signInRequest = [](WebVisitor& visitor, qint16 member, int from) {
        QByteArray request = visitor.postRequest(QStringLiteral("/signin"),
                                                 {{QStringLiteral("member"), QString::number(member)},
                                                  {QStringLiteral("password"), WebClub::kPassword}});
        return request.replace("Connection: close\r\n", QByteArray("X-Forwarded-For: 198.51.100." +
                                                                   QByteArray::number(from) + "\r\n"));
    };
    // All rules but the sign-in one use the single socket opened here.
    if (rule != u"not closed while its sign-in is checked") {
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        QVERIFY(socket.waitForConnected(5000));
    }

    // With a 300 ms idle limit, a silent connection is closed without an answer.
    if (rule == u"a connection that sends nothing is closed") {
        QTRY_VERIFY_WITH_TIMEOUT(closed(), 10000);
        QCOMPARE(received, QByteArray());
    } else if (rule.startsWith(u"a partial request line")) {
        socket.write("GET /da");
        QTRY_VERIFY_WITH_TIMEOUT(closed(), 10000);
        QCOMPARE(received, QByteArray());
    } else if (rule == u"a kept-alive connection gone idle is closed") {
        socket.write(getPage);
        QTRY_VERIFY_WITH_TIMEOUT((received += socket.readAll()).contains("</html>"), 10000);
        QVERIFY(received.startsWith("HTTP/1.1 200"));
        QTRY_VERIFY_WITH_TIMEOUT(closed(), 10000);
    } else if (rule == u"a kept-alive connection in use stays open") {
        // A request every fifth of the limit, for over twice the limit.
        for (int i = 0; i < 12; ++i) {
            received.clear();
            socket.write(getStyle);
            QTRY_VERIFY_WITH_TIMEOUT((received += socket.readAll()).contains("text/css"), 10000);
            QTest::qWait(idleMs / 5);
            QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
        }
    } else if (rule == u"a request trickled byte by byte is closed") {
        // Never idle for long, but the request never comes whole.
        const QByteArray slow = "GET / HTTP/1.1\r\nHost: localhost\r\nX-Slow: " + QByteArray(200, 'z');
        qsizetype sent = 0;
        while (sent < slow.size() && socket.state() == QAbstractSocket::ConnectedState) {
            socket.write(slow.mid(sent++, 1));
            QTest::qWait(50);
        }
        // The loop must have stopped early because the server closed the connection.
        QVERIFY2(sent < slow.size(), "the trickle was never cut off");
        QTRY_VERIFY_WITH_TIMEOUT(closed(), 10000);
        QCOMPARE(received, QByteArray());
    } else if (rule == u"not closed while its sign-in is checked") {
        // Fifteen sign-ins at once wait for the workers in turn, each far
        // longer than the connection limits.
        WebVisitor visitor(m_port);
        visitor.get(QStringLiteral("/"));
        QList<QByteArray> requests;
        for (int i = 0; i < 5; ++i) {
            for (qint16 member : {ClubFixture::kPalmer, ClubFixture::kSorenstam, ClubFixture::kNicklaus})
                requests << signInRequest(visitor, member, int(requests.size()) + 1);
        }
        QElapsedTimer clock;
        clock.start();
        for (const HttpReply& reply : httpExchangeAtOnce(m_port, requests))
            QCOMPARE(reply.status, 303);
        QVERIFY2(clock.elapsed() > 2 * idleMs, "the checks were too quick to show anything");
    } else if (rule == u"requests sent together are answered in order") {
        // Two requests in one write are answered in the order sent, the stylesheet before the
        // page. The connection stays open after both.
        socket.write(getStyle + getPage);
        QTRY_VERIFY_WITH_TIMEOUT((received += socket.readAll()).contains("</html>"), 10000);
        QCOMPARE(received.count("HTTP/1.1 200"), 2);
        QVERIFY(received.indexOf("text/css") < received.indexOf("text/html"));
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    } else if (rule.startsWith(u"a request sent behind a sign-in")) {
        WebVisitor visitor(m_port);
        visitor.get(QStringLiteral("/"));
        // Behind a sign-in, only the sign-in is answered. The answer says Connection: close, and
        // the request after it gets no answer.
        socket.write(signInRequest(visitor, ClubFixture::kPalmer, 1) + getStyle);
        QTRY_VERIFY_WITH_TIMEOUT(closed(), 20000);
        QVERIFY2(received.startsWith("HTTP/1.1 303"), received.left(200).constData());
        QVERIFY(received.contains("\r\nConnection: close\r\n"));
        QCOMPARE(received.count("HTTP/1.1"), 1);
    } else {
        QFAIL("no such rule");
    }
}

// Twelve clients post sign-ins to a real server process and hang up at once. Every third sends a
// wrong password for Palmer and the rest the right one for Sorenstam. Even-numbered clients
// disconnect and odd-numbered ones abort.
void TestWebServer::clientsLeavingDuringChecksUnderTheRealServer()
{
    QProcess web;
    const quint16 port = startWebServer(web, QStringLiteral(BRINDLEE_WEB_PATH), m_club->folder.path());
    QVERIFY(port != 0);

    // Right and wrong passwords, the clients hanging up at once, gently or
    // not, while their checks wait for the workers.
    WebVisitor visitor(port);
    visitor.get(QStringLiteral("/"));
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 12; ++i) {
        const qint16 member = i % 3 == 0 ? ClubFixture::kPalmer : ClubFixture::kSorenstam;
        const QString password = i % 3 == 0 ? QStringLiteral("not-the-password") : WebClub::kPassword;
        clients.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket& client = *clients.back();
        client.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(client.waitForConnected(5000));
        client.write(visitor.postRequest(
            QStringLiteral("/signin"),
            {{QStringLiteral("member"), QString::number(member)}, {QStringLiteral("password"), password}}));
        QVERIFY(client.waitForBytesWritten(5000));
        if (i % 2 == 0)
            client.disconnectFromHost();
        else
            client.abort();
    }
    // The sign-ins after them come back when told to, as a browser would:
    // the server has dealt with those checks when these are answered.
    const auto signIn = [](WebVisitor& browser, qint16 member) {
        HttpReply reply;
        for (int tries = 0; tries < 20; ++tries) {
            reply = browser.signIn(member, WebClub::kPassword);
            if (reply.status != 429)
                break;
            QTest::qWait(1000 * reply.header("Retry-After").toInt());
        }
        return reply.status;
    };
    WebVisitor nicklaus(port);
    QCOMPARE(signIn(nicklaus, ClubFixture::kNicklaus), 303);
    QCOMPARE(nicklaus.get(QStringLiteral("/days")).status, 200);
    WebVisitor sorenstam(port);
    QCOMPARE(signIn(sorenstam, ClubFixture::kSorenstam), 303);
    // The server must still be running after the clients left.
    QCOMPARE(web.state(), QProcess::Running);
    web.terminate();
    QVERIFY(web.waitForFinished(10000));
    // Nothing was written to a connection that was gone.
    const QByteArray warnings = web.readAllStandardError();
    // Qt writes a QIODevice warning when a device is written after it closed. No such line may
    // appear.
    QVERIFY2(!warnings.contains("QIODevice"), warnings.constData());
}

void TestWebServer::refusesNonLoopbackWithoutCertificate()
{
    QProcess web;
    // Listens on all addresses without a certificate. The server must exit with code 2 and name
    // loopback in its error.
    web.start(QStringLiteral(BRINDLEE_WEB_PATH), {QStringLiteral("--dir"), m_club->folder.path(),
                                                  QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0")});
    QVERIFY(web.waitForFinished(20000));
    QCOMPARE(web.exitCode(), 2);
    QVERIFY(web.readAllStandardError().contains("loopback"));
}

QTEST_GUILESS_MAIN(TestWebServer)
#include "tst_webserver.moc"
