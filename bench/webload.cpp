// brindlee-webload: how fast brindlee-web answers 50 members at once on ten
// years of a club's data. It writes the club (democlub), fills the day the
// members look at, gives the members passwords, starts brindlee-web on the
// folder and keeps 50 connections busy: first with the day's sheet page, then
// with bookings (each client books its own time and cancels it again), then
// with the sheet page again while 50 members sign in at once on 50 other
// connections, and last members signing in one after another while a flood
// of wrong sign-ins (200 a second from 10 addresses) runs. It prints the
// latency percentiles of each; it asserts no time.
// `--web PATH` measures another brindlee-web (an earlier build, say).
#include "data/conventions.h"
#include "data/fileset.h"
#include "democlub/democlub.h"
#include "web/webpasswords.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

const QString kPassword = QStringLiteral("load-test-1");

struct Settings
{
    int clients = 50;
    int seconds = 10;
    int years = 10;
    int signInRounds = 3;
};

// One member's browser on a kept-alive connection: one request at a time,
// each timed from the write to the last byte of the reply.
class Client : public QObject
{
public:
    using Next = std::function<QByteArray(Client&)>;

    // `cookie`: "name=value", the session's or the visitor's.
    Client(quint16 port, QByteArray cookie) : m_port(port), m_cookie(std::move(cookie))
    {
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] { m_failed = true; });
    }

    QByteArray cookie() const { return m_cookie; }
    QByteArray csrf;
    QByteArray extraHeaders; // sent with every request ("Name: value\r\n" lines)
    int booked = 0;          // bookings answered as written
    bool failed() const { return m_failed; }

    // Connects, unless connected already.
    bool open()
    {
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            m_socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (!m_socket.waitForConnected(5000)) {
                m_failed = true;
                return false;
            }
            m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        }
        return true;
    }

    void run(Next next, std::vector<double>& latencies, std::vector<int>& statuses)
    {
        m_next = std::move(next);
        m_latencies = &latencies;
        m_statuses = &statuses;
        m_stopping = false;
        if (open())
            send();
    }
    void stop() { m_stopping = true; }
    bool idle() const { return m_idle; }

    QByteArray get(const QString& path) const
    {
        return "GET " + path.toUtf8() + " HTTP/1.1\r\nHost: localhost\r\nCookie: " + m_cookie + "\r\n" +
               extraHeaders + "\r\n";
    }
    QByteArray post(const QString& path, const QByteArray& body) const
    {
        const QByteArray form = "csrf=" + csrf + '&' + body;
        return "POST " + path.toUtf8() +
               " HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/x-www-form-urlencoded\r\n"
               "Cookie: " +
               m_cookie + "\r\nContent-Length: " + QByteArray::number(form.size()) + "\r\n" + extraHeaders +
               "\r\n" + form;
    }

private:
    void send()
    {
        if (m_stopping) {
            m_idle = true;
            return;
        }
        m_idle = false;
        m_buffer.clear();
        m_timer.start();
        m_socket.write(m_next(*this));
    }

    void read()
    {
        m_buffer += m_socket.readAll();
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        static const QRegularExpression length(QStringLiteral("Content-Length: ([0-9]+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = length.match(QString::fromLatin1(m_buffer.left(end)));
        const qint64 want = match.hasMatch() ? match.captured(1).toLongLong() : 0;
        if (m_buffer.size() - end - 4 < want)
            return;
        m_latencies->push_back(double(m_timer.nsecsElapsed()) / 1e6);
        m_statuses->push_back(m_buffer.mid(9, 3).toInt());
        send();
    }

    quint16 m_port;
    QByteArray m_cookie;
    QTcpSocket m_socket;
    QByteArray m_buffer;
    QElapsedTimer m_timer;
    Next m_next;
    std::vector<double>* m_latencies = nullptr;
    std::vector<int>* m_statuses = nullptr;
    bool m_stopping = false;
    bool m_idle = true;
    bool m_failed = false;
};

// One request of a flood on a connection of its own, closed by the server
// after its answer; the answer's status goes to `statuses` (0: none).
class FloodShot : public QObject
{
public:
    FloodShot(quint16 port, const QByteArray& request, std::vector<int>& statuses, QObject* parent)
        : QObject(parent), m_statuses(statuses)
    {
        connect(&m_socket, &QTcpSocket::connected, this, [this, request] { m_socket.write(request); });
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { m_answer += m_socket.readAll(); });
        connect(&m_socket, &QTcpSocket::disconnected, this, &FloodShot::finish);
        connect(&m_socket, &QTcpSocket::errorOccurred, this, &FloodShot::finish);
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }
    // One still waiting when the measurement ends counts for nothing.
    ~FloodShot() override { m_socket.disconnect(this); }

private:
    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        if (m_socket.isOpen())
            m_answer += m_socket.readAll();
        m_statuses.push_back(m_answer.startsWith("HTTP/1.1 ") ? m_answer.mid(9, 3).toInt() : 0);
        deleteLater();
    }

    QTcpSocket m_socket;
    QByteArray m_answer;
    std::vector<int>& m_statuses;
    bool m_done = false;
};

// A plain request on a connection of its own, for signing in.
QByteArray exchange(quint16 port, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return QByteArray();
    socket.write(request);
    QByteArray reply;
    while (socket.waitForReadyRead(10000)) {
        reply += socket.readAll();
        const qsizetype end = reply.indexOf("\r\n\r\n");
        static const QRegularExpression length(QStringLiteral("Content-Length: ([0-9]+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        if (end >= 0) {
            const auto match = length.match(QString::fromLatin1(reply.left(end)));
            if (match.hasMatch() && reply.size() - end - 4 >= match.captured(1).toLongLong())
                break;
        }
    }
    return reply;
}

// "name=value" of the cookie `name` the reply sets; empty when none.
QByteArray cookieOf(const QByteArray& reply, const QByteArray& name)
{
    const QRegularExpression cookie(
        QStringLiteral("Set-Cookie: (%1=[0-9a-f]+)").arg(QString::fromLatin1(name)));
    return cookie.match(QString::fromLatin1(reply)).captured(1).toLatin1();
}

QByteArray csrfOf(const QByteArray& reply)
{
    static const QRegularExpression token(QStringLiteral("name=\"csrf\" value=\"([0-9a-f.]+)\""));
    return token.match(QString::fromUtf8(reply)).captured(1).toLatin1();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(p / 100.0 * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// The processor time a process has used so far (user and system), in ms;
// with `thread`, that thread's alone (the process's own id names its main
// thread, the one that answers the requests).
double processorMs(qint64 pid, qint64 thread = 0)
{
    QFile stat(thread == 0 ? QStringLiteral("/proc/%1/stat").arg(pid)
                           : QStringLiteral("/proc/%1/task/%2/stat").arg(pid).arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command's name, which is in parentheses.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

// A measurement's line: the latencies, and the server's processor time per
// request, which the machine's other work does not change the way it
// changes the latencies.
void report(const char* what, const std::vector<double>& latencies, const std::vector<int>& statuses,
            double seconds, double serverMs, const std::function<bool(int)>& expected)
{
    const auto unexpected =
        std::count_if(statuses.begin(), statuses.end(), [&](int s) { return !expected(s); });
    std::printf("%-28s %7zu requests %7.0f/s  p50 %6.2f ms  p90 %6.2f ms  p99 %6.2f ms  max %6.2f ms  "
                "server CPU %5.2f ms/request  unexpected answers %lld\n",
                what, latencies.size(), double(latencies.size()) / seconds, percentile(latencies, 50),
                percentile(latencies, 90), percentile(latencies, 99), percentile(latencies, 100),
                latencies.empty() ? 0.0 : serverMs / double(latencies.size()),
                static_cast<long long>(unexpected));
}

// A member's own address, as the proxy names it: one of the range kept for
// benchmarks, a new one for each `n`.
QByteArray memberAddress(int n)
{
    return "198.18." + QByteArray::number(n / 250) + '.' + QByteArray::number(n % 250 + 1);
}

// Opens the sign-in page and signs in from `address`; the sign-in's reply.
QByteArray signIn(quint16 port, qint16 member, const QString& password, const QByteArray& address)
{
    const QByteArray forwarded = "X-Forwarded-For: " + address + "\r\n";
    const QByteArray page = exchange(port, "GET / HTTP/1.1\r\nHost: localhost\r\n" + forwarded + "\r\n");
    const QByteArray body = "csrf=" + csrfOf(page) + "&member=" + QByteArray::number(member) +
                            "&password=" + QUrl::toPercentEncoding(password);
    return exchange(
        port, "POST /signin HTTP/1.1\r\nHost: localhost\r\nCookie: " + cookieOf(page, "brindlee_visitor") +
                  "\r\n" + forwarded + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

bool allIdle(const std::vector<std::unique_ptr<Client>>& clients)
{
    return std::all_of(clients.begin(), clients.end(),
                       [](const auto& c) { return c->idle() || c->failed(); });
}

void stopAll(std::vector<std::unique_ptr<Client>>& clients)
{
    for (auto& client : clients)
        client->stop();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && !allIdle(clients))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Keeps every client busy for `seconds`; the server's processor time meanwhile.
double runFor(int seconds, std::vector<std::unique_ptr<Client>>& clients, const Client::Next& next,
              std::vector<double>& latencies, std::vector<int>& statuses, qint64 serverPid)
{
    const double before = processorMs(serverPid);
    for (auto& client : clients)
        client->run(next, latencies, statuses);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    stopAll(clients);
    return processorMs(serverPid) - before;
}

// New visitors at the sign-in page, one per member, each on a connection of
// its own and from an address of its own (as the club's proxy names them),
// each with its sign-in form ready to send.
std::vector<std::unique_ptr<Client>> visitorsAtTheDoor(quint16 port, const std::vector<qint16>& members)
{
    std::vector<std::unique_ptr<Client>> visitors;
    for (size_t i = 0; i < members.size(); ++i) {
        const QByteArray page = exchange(port, "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
        auto visitor = std::make_unique<Client>(port, cookieOf(page, "brindlee_visitor"));
        visitor->csrf = csrfOf(page);
        visitor->extraHeaders =
            "X-Forwarded-For: 198.51.100." + QByteArray::number(qulonglong(i + 1)) + "\r\n";
        if (visitor->cookie().isEmpty() || visitor->csrf.isEmpty() || !visitor->open())
            return {};
        visitors.push_back(std::move(visitor));
    }
    return visitors;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Settings settings;
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QStringLiteral("--quick"))) {
        settings = {5, 1, 1, 1};
    }
    const qsizetype webAt = args.indexOf(QStringLiteral("--web"));
    const QString webPath =
        webAt > 0 && webAt + 1 < args.size() ? args[webAt + 1] : QStringLiteral(BRINDLEE_WEB_PATH);
    QTemporaryDir folder;
    ClubDataOptions options;
    options.years = settings.years;
    options.firstYear = QDate::currentDate().year() - settings.years + 1;
    ClubDataSummary summary;
    std::printf("writing %d years of a club...\n", settings.years);
    std::fflush(stdout);
    if (const QString error = writeClubData(folder.path(), options, summary); !error.isEmpty()) {
        std::fprintf(stderr, "brindlee-webload: %s\n", qPrintable(error));
        return 1;
    }

    // The day the members look at: the day after tomorrow, with a full sheet
    // of bookings, whatever the season says.
    const QDate date = QDate::currentDate().addDays(2);
    const qint32 day = makeDayNumber(date.year(), date.month(), date.day());
    const QString dateText = dayNumberToDateText(day);
    FileSet files;
    if (const FileError error = files.openFileSet(folder.path())) {
        std::fprintf(stderr, "brindlee-webload: %s\n", qPrintable(error.message()));
        return 1;
    }
    std::vector<qint16> members(summary.memberCodes.begin() + 1, summary.memberCodes.end());
    const int clientCount = std::min<int>(settings.clients, int(members.size()));
    // Every third row of the sheet (06:00 on, every 8 minutes) is booked.
    for (int i = 0; i < 30; ++i) {
        TeeTimeRecord booking;
        booking.memberCode = members[size_t(clientCount + i) % members.size()];
        booking.day = day;
        booking.teeTime = static_cast<qint16>(360 + 24 * i);
        booking.players = 4;
        booking.name1 = QStringLiteral("MEMBER");
        qint32 written = 0;
        if (files.appendBooking(1, booking, written))
            return 1;
    }
    std::printf("giving %d members passwords...\n", clientCount);
    std::fflush(stdout);
    for (int i = 0; i < clientCount; ++i) {
        if (WebPasswords::setPassword(files, members[size_t(i)], kPassword))
            return 1;
    }
    files.closeAll();

    QProcess web;
    // The members come through a proxy on this machine, which names each
    // one's own address, as at a club.
    web.start(webPath, {QStringLiteral("--dir"), folder.path(), QStringLiteral("--listen"),
                        QStringLiteral("127.0.0.1:0"), QStringLiteral("--trusted-proxy"),
                        QStringLiteral("127.0.0.1")});
    if (!web.waitForStarted() || !web.waitForReadyRead(30000))
        return 1;
    const QRegularExpressionMatch started =
        QRegularExpression(QStringLiteral(":([0-9]+)/")).match(QString::fromUtf8(web.readLine()));
    if (!started.hasMatch())
        return 1;
    const auto port = static_cast<quint16>(started.captured(1).toUInt());

    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < clientCount; ++i) {
        const QByteArray signedIn = signIn(port, members[size_t(i)], kPassword, memberAddress(i));
        auto client = std::make_unique<Client>(port, cookieOf(signedIn, "brindlee_session"));
        client->csrf = csrfOf(exchange(port, client->get(QStringLiteral("/days"))));
        if (client->cookie().isEmpty() || client->csrf.isEmpty()) {
            std::fprintf(stderr, "brindlee-webload: member %d could not sign in\n", members[size_t(i)]);
            return 1;
        }
        clients.push_back(std::move(client));
    }
    std::printf("%d members signed in; %d s per measurement, %lld + %lld bookings on file\n", clientCount,
                settings.seconds, static_cast<long long>(summary.bookings[0]),
                static_cast<long long>(summary.bookings[1]));

    std::vector<double> sheetLatencies;
    std::vector<int> sheetStatuses;
    const QString sheetPath = QStringLiteral("/sheet?course=1&date=") + dateText;
    const double sheetMs = runFor(
        settings.seconds, clients, [&](Client& c) { return c.get(sheetPath); }, sheetLatencies, sheetStatuses,
        web.processId());
    report("day sheet page (GET /sheet)", sheetLatencies, sheetStatuses, settings.seconds, sheetMs,
           [](int s) { return s == 200; });

    // Each client books a free row of its own and cancels it again.
    std::vector<double> bookLatencies;
    std::vector<int> bookStatuses;
    std::vector<bool> holds(clients.size(), false);
    std::vector<size_t> indexOf;
    const double bookMs = runFor(
        settings.seconds, clients,
        [&](Client& c) {
            size_t i = 0;
            while (clients[i].get() != &c)
                ++i;
            // The client's own free row: the two after each booked one.
            const int row = 3 * (int(i) / 2) + 1 + int(i) % 2;
            const QByteArray time = minutesToTimeText(360 + 8 * row).toLatin1();
            const QByteArray where = "course=1&date=" + dateText.toLatin1() + "&time=" + time;
            holds[i] = !holds[i];
            return holds[i] ? c.post(QStringLiteral("/book"), where + "&players=4&carts=0")
                            : c.post(QStringLiteral("/cancel"), where + "&confirmed=yes");
        },
        bookLatencies, bookStatuses, web.processId());
    report("book or cancel (POST)", bookLatencies, bookStatuses, settings.seconds, bookMs,
           [](int s) { return s == 303; });

    // The day's sheet on the signed-in connections while as many members
    // sign in at once on others, from the first sign-in sent to the last
    // one answered; a few rounds, each with new visitors.
    std::vector<double> busySheetLatencies;
    std::vector<int> busySheetStatuses;
    std::vector<double> signInLatencies;
    std::vector<int> signInStatuses;
    const std::vector<qint16> signingIn(members.begin(), members.begin() + clientCount);
    double busySeconds = 0;
    // The serving thread's time goes to the pages (and to the sign-ins'
    // reading and answering); the rest of the server's to the password checks.
    double servingMs = 0;
    double checkingMs = 0;
    for (int round = 0; round < settings.signInRounds; ++round) {
        std::vector<std::unique_ptr<Client>> visitors = visitorsAtTheDoor(port, signingIn);
        if (visitors.empty()) {
            std::fprintf(stderr, "brindlee-webload: the sign-in page did not open\n");
            return 1;
        }
        const double servingBefore = processorMs(web.processId(), web.processId());
        const double allBefore = processorMs(web.processId());
        QElapsedTimer clock;
        clock.start();
        for (size_t i = 0; i < visitors.size(); ++i) {
            const QByteArray form = "member=" + QByteArray::number(signingIn[i]) +
                                    "&password=" + QUrl::toPercentEncoding(kPassword);
            visitors[i]->run([form](Client& c) { return c.post(QStringLiteral("/signin"), form); },
                             signInLatencies, signInStatuses);
            visitors[i]->stop(); // one sign-in each
        }
        for (auto& client : clients)
            client->run([&](Client& c) { return c.get(sheetPath); }, busySheetLatencies, busySheetStatuses);
        while (clock.elapsed() < 60000 && !allIdle(visitors))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        busySeconds += double(clock.elapsed()) / 1000.0;
        stopAll(clients);
        const double serving = processorMs(web.processId(), web.processId()) - servingBefore;
        servingMs += serving;
        checkingMs += processorMs(web.processId()) - allBefore - serving;
    }
    const QByteArray busyLine = "day sheet while " + QByteArray::number(clientCount) + " sign in";
    const QByteArray signInLine = "sign-in, " + QByteArray::number(clientCount) + " at once (POST)";
    report(busyLine.constData(), busySheetLatencies, busySheetStatuses, busySeconds, servingMs,
           [](int s) { return s == 200; });
    // Past the checks the server lets wait, a sign-in is told to come back
    // (503 with Retry-After), as it should be.
    report(signInLine.constData(), signInLatencies, signInStatuses, busySeconds, checkingMs,
           [](int s) { return s == 303 || s == 503; });

    // The signed-in clients go idle now, and the server may close them.
    const bool clientsFailed =
        std::any_of(clients.begin(), clients.end(), [](const auto& c) { return c->failed(); });

    // Members sign in one after another, each from an address of its own,
    // while wrong sign-ins arrive 200 a second from 10 other addresses,
    // each on a connection of its own; timed from the sign-in's request to
    // its answer, after the page with the form.
    const QByteArray floodPage = exchange(port, "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
    const QByteArray floodCookie = cookieOf(floodPage, "brindlee_visitor");
    const QByteArray floodToken = csrfOf(floodPage);
    std::vector<int> floodStatuses;
    // Owns the flood's connections; goes before the statuses they write to.
    QObject floodShots;
    int floodSent = 0;
    QTimer flood;
    flood.setTimerType(Qt::PreciseTimer);
    const int floodPerSecond = 200;
    QElapsedTimer floodClock;
    QObject::connect(&flood, &QTimer::timeout, &app, [&] {
        // As many as are due by now, so the rate holds whatever the timer's jitter.
        const qint64 due = floodClock.elapsed() * floodPerSecond / 1000;
        for (; floodSent < due; ++floodSent) {
            const QByteArray body = "csrf=" + floodToken +
                                    "&member=" + QByteArray::number(members[size_t(floodSent % 40)]) +
                                    "&password=guess-" + QByteArray::number(floodSent);
            const QByteArray request = "POST /signin HTTP/1.1\r\nHost: localhost\r\nCookie: " + floodCookie +
                                       "\r\nX-Forwarded-For: 198.19.0." +
                                       QByteArray::number(floodSent % 10 + 1) +
                                       "\r\nConnection: close\r\nContent-Type: "
                                       "application/x-www-form-urlencoded\r\nContent-Length: " +
                                       QByteArray::number(body.size()) + "\r\n\r\n" + body;
            new FloodShot(port, request, floodStatuses, &floodShots);
        }
    });
    std::vector<double> honestLatencies;
    std::vector<int> honestStatuses;
    const double floodBefore = processorMs(web.processId());
    floodClock.start();
    flood.start(5);
    QElapsedTimer honestClock;
    int honest = 0;
    while (floodClock.elapsed() < settings.seconds * 1000) {
        // Now and then, so the flood has the server to itself in between.
        const qint64 next = floodClock.elapsed() + 100;
        const QByteArray address = memberAddress(1000 + honest);
        const QByteArray forwarded = "X-Forwarded-For: " + address + "\r\n";
        const QByteArray page = exchange(port, "GET / HTTP/1.1\r\nHost: localhost\r\n" + forwarded + "\r\n");
        // Members the flood does not guess at, though it would not matter.
        const QByteArray form =
            "member=" + QByteArray::number(members[size_t(clientCount - 1 - honest % 10)]) +
            "&password=" + QUrl::toPercentEncoding(kPassword);
        Client member(port, cookieOf(page, "brindlee_visitor"));
        member.csrf = csrfOf(page);
        member.extraHeaders = forwarded;
        member.run([&form](Client& c) { return c.post(QStringLiteral("/signin"), form); }, honestLatencies,
                   honestStatuses);
        member.stop();
        honestClock.start();
        while (!member.idle() && !member.failed() && honestClock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A sign-in not answered counts, as the time waited, and as no answer.
        if (!member.idle() || member.failed()) {
            honestLatencies.push_back(double(honestClock.elapsed()));
            honestStatuses.push_back(0);
        }
        ++honest;
        while (floodClock.elapsed() < next)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    flood.stop();
    const double floodSeconds = double(floodClock.elapsed()) / 1000.0;
    QElapsedTimer drain;
    drain.start();
    while (int(floodStatuses.size()) < floodSent && drain.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double floodMs = processorMs(web.processId()) - floodBefore;
    report("sign-in during a flood (POST)", honestLatencies, honestStatuses, floodSeconds, floodMs,
           [](int s) { return s == 303; });
    const auto floodCount = [&](int status) {
        return static_cast<long long>(std::count(floodStatuses.begin(), floodStatuses.end(), status));
    };
    std::printf("  the flood: %d wrong sign-ins in %.1f s (%.0f/s) from 10 addresses: %lld checked (401), "
                "%lld refused at once (429), %lld busy (503), %lld other\n",
                floodSent, floodSeconds, double(floodSent) / floodSeconds, floodCount(401), floodCount(429),
                floodCount(503),
                static_cast<long long>(floodStatuses.size()) - floodCount(401) - floodCount(429) -
                    floodCount(503));

    web.terminate();
    web.waitForFinished(10000);
    const bool failed =
        clientsFailed || std::count(sheetStatuses.begin(), sheetStatuses.end(), 200) == 0 ||
        std::count(bookStatuses.begin(), bookStatuses.end(), 303) == 0 ||
        std::count(busySheetStatuses.begin(), busySheetStatuses.end(), 200) == 0 ||
        std::count(signInStatuses.begin(), signInStatuses.end(), 303) == 0 || honestStatuses.empty() ||
        std::count(honestStatuses.begin(), honestStatuses.end(), 303) != qsizetype(honestStatuses.size());
    return failed ? 1 : 0;
}
