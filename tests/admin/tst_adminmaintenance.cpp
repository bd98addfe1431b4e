#include "adminrun.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "support/testfiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

qint32 dayOf(const QDate& date)
{
    return makeDayNumber(date.year(), date.month(), date.day());
}

} // namespace

// brindlee-admin backup, restore and purge, as a nightly script runs them.
class TestAdminMaintenance : public QObject
{
    Q_OBJECT

private slots:
    // A backup into a new folder of the day, then a restore of it after the
    // club went on: the six files are back as they were, carts.txt untouched.
    void backupAndRestore()
    {
        TestClub club;
        club.appendMember(TestClub::member(250, QStringLiteral("SMITH"), QStringLiteral("JOHN")));
        club.appendBooking(
            1, TestClub::booking(dayOf(QDate::currentDate()), 480, 4, 250, QStringLiteral("SMITH")));
        {
            FileSet files;
            club.open(files);
        }
        const QMap<QString, QByteArray> saved = folderContents(club.path());
        QTemporaryDir backups;
        const QString tonight = backups.filePath(QStringLiteral("2026-07-14"));

        const AdminRun backup =
            runAdmin({QStringLiteral("backup"), tonight, QStringLiteral("--dir"), club.path()});
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
        QCOMPARE(backup.out.count(u"saved "), 6);
        QMap<QString, QByteArray> expected = saved;
        expected.remove(QStringLiteral("carts.txt"));
        QCOMPARE(folderContents(tonight), expected);

        club.appendBooking(
            1, TestClub::booking(dayOf(QDate::currentDate()), 540, 2, 999, QStringLiteral("COX")));
        club.appendMember(TestClub::member(260, QStringLiteral("DAVIS")));
        QVERIFY(folderContents(club.path()) != saved);
        // Run from the club's folder, as a script in it would.
        const AdminRun restore = runAdmin({QStringLiteral("restore"), tonight}, club.path());
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.err));
        QCOMPARE(restore.out.count(u"restored "), 6);
        QCOMPARE(folderContents(club.path()), saved);
    }

    // Refusals and failures leave the club as it was and exit non-zero.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("restore without Rtime2.txt")
            << QStringList{"restore", "BACKUP"} << 1 << "No File to Copy";
        QTest::newRow("backup into the club's folder")
            << QStringList{"backup", "CLUB"} << 1 << "is a folder of the club's own files";
        QTest::newRow("restore from a missing folder")
            << QStringList{"restore", "BACKUP/none"} << 1 << "is not a folder";
        QTest::newRow("no folder") << QStringList{"backup"} << 2 << "Usage: brindlee-admin backup DIR";
        QTest::newRow("purge of what")
            << QStringList{"purge", "members"} << 2 << "say what to purge: tee-times or restricted-times";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        TestClub club;
        club.appendBooking(1, TestClub::booking(dayOf(QDate::currentDate().addDays(-30)), 480, 2));
        {
            FileSet files;
            club.open(files);
        }
        QTemporaryDir backup;
        QCOMPARE(runAdmin({QStringLiteral("backup"), backup.path(), QStringLiteral("--dir"), club.path()})
                     .exitCode,
                 0);
        QVERIFY(QFile::remove(QDir(backup.path()).filePath(QStringLiteral("Rtime2.txt"))));
        club.appendBooking(1, TestClub::booking(dayOf(QDate::currentDate()), 540, 2));
        const QMap<QString, QByteArray> before = folderContents(club.path());
        for (QString& arg : args)
            arg.replace(QStringLiteral("BACKUP"), backup.path()).replace(QStringLiteral("CLUB"), club.path());

        const AdminRun run = runAdmin(args << QStringLiteral("--dir") << club.path());
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(folderContents(club.path()), before);
    }

    // Today's purge keeps the last seven days and what lies ahead.
    void purgeOfPastTeeTimes()
    {
        TestClub club;
        const QDate today = QDate::currentDate();
        for (int back : {30, 7, 6, 0, -3})
            club.appendBooking(2, TestClub::booking(dayOf(today.addDays(-back)), 480, 2));
        {
            FileSet files;
            club.open(files);
        }
        const QByteArray before = contentsOf(club.filePath(QStringLiteral("Ttime2.txt")));
        const AdminRun run = runAdmin(
            {QStringLiteral("purge"), QStringLiteral("tee-times"), QStringLiteral("--dir"), club.path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out, QStringLiteral("Ttime1.txt: 0 kept, 0 removed\nTtime2.txt: 3 kept, 2 removed\n"));
        QCOMPARE(contentsOf(club.filePath(QStringLiteral("Ttime2.bak"))), before);
        QCOMPARE(contentsOf(club.filePath(QStringLiteral("Ttime2.txt"))),
                 before.mid(2 * TeeTimeRecord::kLength));
    }
};

QTEST_GUILESS_MAIN(TestAdminMaintenance)
#include "tst_adminmaintenance.moc"
