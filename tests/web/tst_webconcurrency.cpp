// The web server and a desk workstation (the soak's workstation, a second
// real process) book, change and cancel on the same day at once: no time is
// taken twice and no count is lost.
#include "data/conventions.h"
#include "support/testfiles.h"
#include "web/webclient.h"
#include "web/webpasswords.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <map>

namespace {

// How long the web side runs, in seconds. The desk program is given the same number.
constexpr int kSeconds = 8;
// Web-only members have the codes 500 to 507, one visitor each.
constexpr int kWebMembers = 8;
constexpr qint16 kFirstWebMember = 500;

// The message a refusal shows, for a failure's report.
QString messageOf(const QString& page)
{
    // Captures the text between the message element's opening tag and the next "<". It is empty
    // when the page has no message.
    static const QRegularExpression message(QStringLiteral("id=\"message\"[^>]*>([^<]*)<"));
    return message.match(page).captured(1);
}

// A date in the club's date text, through its day number.
QString dateText(const QDate& date)
{
    return dayNumberToDateText(makeDayNumber(date.year(), date.month(), date.day()));
}

} // namespace

class TestWebConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void webAndDeskBookOneDayAtOnce();
};

void TestWebConcurrency::webAndDeskBookOneDayAtOnce()
{
    ClubFixture club(EntryMode::Member);
    WebClub::prepare(club);
    // The web members are added before open(), so they are in the files it opens.
    for (int i = 0; i < kWebMembers; ++i)
        club.members.append(TestClub::member(static_cast<qint16>(kFirstWebMember + i),
                                             QStringLiteral("WEB%1").arg(i), QStringLiteral("MEMBER")));
    FileSet& files = club.open();
    for (int i = 0; i < kWebMembers; ++i)
        QVERIFY(
            WebPasswords::givePassword(files, static_cast<qint16>(kFirstWebMember + i), WebClub::kPassword)
                .done());
    // Closed before the server, a second process, opens the same folder.
    files.closeAll();

    QProcess web;
    const quint16 port = startWebServer(web, QStringLiteral(BRINDLEE_WEB_PATH), club.folder.path());
    QVERIFY(port != 0);

    std::vector<WebVisitor> members;
    for (int i = 0; i < kWebMembers; ++i) {
        members.emplace_back(port);
        // 303 is the redirect that follows a successful sign-in.
        QCOMPARE(members.back().signIn(static_cast<qint16>(kFirstWebMember + i), WebClub::kPassword).status,
                 303);
    }

    // The desk's day five days ahead is the one the members book.
    const QDate today = QDate::currentDate();
    // The desk is given today's date and the folder. The members book five days ahead of today.
    const QString day = dateText(today.addDays(5));
    const QString go = club.folder.filePath(QStringLiteral("go"));
    QProcess desk;
    desk.start(QStringLiteral(SOAKER_PATH),
               {club.folder.path(), QString::number(kSeconds), QStringLiteral("4242"), go, dateText(today)});
    QVERIFY(desk.waitForStarted());
    // The go file is created only after the desk has started; the desk was given its path.
    QFile(go).open(QIODevice::WriteOnly);

    static const QRegularExpression freeRow(QStringLiteral("<tr class=\"free\" data-time=\"([0-9:]{5})\""));
    // A fixed seed repeats the web side's choices from run to run. The timing against the desk
    // still varies.
    QRandomGenerator random(77);
    int booked = 0;
    int cancelled = 0;
    int refused = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kSeconds * 1000) {
        const int who = random.bounded(kWebMembers);
        WebVisitor& member = members[static_cast<size_t>(who)];
        // bounded(1, 3) excludes its upper end, so the course is 1 or 2.
        const int course = random.bounded(1, 3);
        const QString mine = member.get(QStringLiteral("/mine")).text();
        // Finds this member's booking, if any, on the chosen course and day, from the data
        // attributes on /mine.
        const QRegularExpressionMatch held =
            QRegularExpression(QStringLiteral("data-course=\"%1\" data-date=\"%2\" data-time=\"([0-9:]{5})\"")
                                   .arg(course)
                                   .arg(day))
                .match(mine);
        // Half the time a member holding a booking cancels it instead of booking.
        if (held.hasMatch() && random.bounded(2) == 0) {
            const HttpReply reply = member.post(QStringLiteral("/cancel"),
                                                {{QStringLiteral("course"), QString::number(course)},
                                                 {QStringLiteral("date"), day},
                                                 {QStringLiteral("time"), held.captured(1)},
                                                 {QStringLiteral("confirmed"), QStringLiteral("yes")}});
            // A 404 is accepted as well as 303, because the booking read from /mine may be gone by
            // the time the cancel arrives.
            QVERIFY2(reply.status == 303 || reply.status == 404, qPrintable(messageOf(reply.text())));
            cancelled += reply.status == 303 ? 1 : 0;
            continue;
        }
        const QString sheet =
            member.get(QStringLiteral("/sheet?course=%1&date=%2").arg(course).arg(day)).text();
        QStringList open;
        for (const QRegularExpressionMatch& match : freeRow.globalMatch(sheet))
            open << match.captured(1);
        // With no free time left on that sheet, the loop tries again.
        if (open.isEmpty())
            continue;
        // A random free time is booked for 2 to 4 players and 0 to 2 carts.
        const QString time = open[random.bounded(int(open.size()))];
        const HttpReply reply =
            member.post(QStringLiteral("/book"),
                        bookingFields(course, day, time, random.bounded(2, 5), random.bounded(3)));
        // A time the desk took since the page was read is refused, as at the terminal.
        QVERIFY2(reply.status == 303 || reply.status == 409, qPrintable(reply.text().left(400)));
        (reply.status == 303 ? booked : refused) += 1;
    }
    // The desk may have ended while the last request turned the event loop,
    // which has then taken in its end already.
    QVERIFY(desk.state() == QProcess::NotRunning || desk.waitForFinished(60000));
    QCOMPARE(desk.exitStatus(), QProcess::NormalExit);
    QCOMPARE(desk.exitCode(), 0);
    web.terminate();
    QVERIFY(web.waitForFinished(10000));
    // More than five web bookings must have gone through, so the web side took part in the
    // contest.
    QVERIFY2(booked > 5, qPrintable(QString::number(booked)));
    qInfo("web: %d booked, %d cancelled, %d refused; desk: %s", booked, cancelled, refused,
          desk.readAllStandardOutput().trimmed().constData());

    // The admin check must pass once both processes have ended.
    QProcess check;
    check.start(QStringLiteral(BRINDLEE_ADMIN_PATH),
                {QStringLiteral("check"), QStringLiteral("--dir"), club.folder.path()});
    QVERIFY(check.waitForFinished(60000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());

    // Opened anew, so the counts below come from the files as the two processes left them.
    FileSet after;
    club.folder.open(after);
    std::map<qint16, int> made;
    for (int course : {1, 2}) {
        std::map<qint32, QSet<qint16>> taken;
        std::map<int, qint64> players;
        std::map<int, qint64> carts;
        std::map<int, qint64> cancelledPlayers;
        // Walks every booking record of the course from 1 to its count. A month index runs from 0
        // to 11.
        for (qint64 n = 1; n <= after.teeCount(course); ++n) {
            const TeeTimeRecord booking = readBookingOf(after, course, static_cast<qint32>(n));
            const int month = monthOf(booking.day) - 1;
            // Cancelled bookings add their players to the cancelled total and take no time.
            if (booking.isCancelled()) {
                cancelledPlayers[month] += booking.players;
                continue;
            }
            // No two active bookings may share a day and time on a course.
            QVERIFY2(
                !taken[booking.day].contains(booking.teeTime),
                qPrintable(QStringLiteral("course %1 %2 %3 taken twice")
                               .arg(course)
                               .arg(dayNumberToDateText(booking.day), minutesToTimeText(booking.teeTime))));
            taken[booking.day].insert(booking.teeTime);
            players[month] += booking.players;
            carts[month] += booking.carts;
            // Bookings under the guest number are not counted for any member.
            if (booking.memberCode != after.settings().guestNumber)
                ++made[booking.memberCode];
        }
        // For each month, the rounds summed over all classes must equal the active players counted
        // above. The carts and the cancelled rounds must match in the same way.
        const CourseStatistics& statistics = after.settings().statistics(course);
        for (int month = 0; month < 12; ++month) {
            qint64 counted = 0;
            for (const MonthCounts& counts : statistics.classRounds)
                counted += counts[static_cast<size_t>(month)];
            QCOMPARE(counted, players[month]);
            QCOMPARE(qint64(statistics.cartsBooked[static_cast<size_t>(month)]), carts[month]);
            QCOMPARE(qint64(statistics.cancelledRounds[static_cast<size_t>(month)]), cancelledPlayers[month]);
        }
    }
    // Each member's reservation count must equal their active bookings. map::operator[] gives 0
    // for a member who holds none.
    for (const CodeEntry& entry : after.codeIndex()) {
        if (entry.code == after.settings().guestNumber)
            continue;
        QCOMPARE(int(readMemberOf(after, entry.recordNumber).reservationsMade), made[entry.code]);
    }
}

QTEST_GUILESS_MAIN(TestWebConcurrency)
#include "tst_webconcurrency.moc"
