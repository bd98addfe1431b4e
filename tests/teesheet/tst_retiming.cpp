#include "data/conventions.h"
#include "data/fileset.h"
#include "support/testfiles.h"

#include <QMap>
#include <QProcess>
#include <QTest>

namespace {

// Monday, 16 July 2012; Mondays are set for random order.
const qint32 kMonday = makeDayNumber(2012, 7, 16);

} // namespace

// Beside the soak, which notices a lost lock only by chance: the first build
// of a random-order day reads the day and writes the new times back as one
// step under the booking file's lock, so a booking another desk saves
// meanwhile waits and then sees the new times.
class TestRetiming : public QObject
{
    Q_OBJECT

private slots:
    void anotherDeskWaitsForTheRetiming()
    {
        ClubFixture club;
        club.settings.course1.sortDays[1].set(true);
        for (const int time : {600, 660, 720})
            club.folder.appendBooking(1,
                                      TestClub::booking(kMonday, time, 4, ClubFixture::kGuest, u"EARLY"_qs));
        club.open();
        club.files.closeAll();
        const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/retimeracer");

        // The first desk has read the day and stalls before it writes.
        QProcess building;
        building.start(helper, {QStringLiteral("build"), club.folder.path(), QString::number(kMonday)});
        QVERIFY(building.waitForReadyRead(30000));
        QCOMPARE(building.readLine(), QByteArray("read\n"));

        // The second desk books 06:08, the time the second booking of the day is about to get.
        QProcess booking;
        booking.start(helper, {QStringLiteral("book"), asOtherWorkstation(club.folder.path()),
                               QString::number(kMonday), QStringLiteral("368")});
        QVERIFY(booking.waitForReadyRead(30000));
        QCOMPARE(booking.readLine(), QByteArray("ready\n"));
        // It cannot save while the day is being re-timed.
        QVERIFY2(!booking.waitForFinished(1500), booking.readAllStandardOutput().constData());

        building.write("go\n");
        QVERIFY(building.waitForFinished(30000));
        QCOMPARE(building.exitCode(), 0);
        QCOMPARE(building.readAllStandardOutput(), QByteArray("re-timed 3\n"));
        QVERIFY(booking.waitForFinished(30000));
        QCOMPARE(booking.readAllStandardOutput(), QByteArray("Time Reserved!\n"));

        // 06:00, 06:08 and 06:15, each once.
        FileSet after;
        club.folder.open(after);
        QMap<qint16, int> timesBooked;
        for (qint32 n = 1; n <= after.teeCount(1); ++n)
            ++timesBooked[readBookingOf(after, 1, n).teeTime];
        QCOMPARE(timesBooked, (QMap<qint16, int>{{360, 1}, {368, 1}, {375, 1}}));
    }
};

QTEST_GUILESS_MAIN(TestRetiming)
#include "tst_retiming.moc"
