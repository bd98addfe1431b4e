/*
 * Tests the brindlee-admin backup, restore, check and purge commands against a real club folder.
 * Each test builds the folder through TestClub, runs the tool with runAdmin and inspects its exit
 * code, standard output and standard error. It then compares the folder's files byte for byte with
 * a snapshot from folderContents. Most tests open the club once through a FileSet that is closed
 * again before the tool runs, so the tool reads a settled folder.
 */
#include "adminrun.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "support/testfiles.h"
#include "web/webpasswords.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns a calendar date into the day number that booking records store, so bookings can be placed
// relative to today.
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
    // club went on: the club's files are back as they were.
    void backupAndRestore()
    {
        TestClub club;
        club.appendMember(TestClub::member(250, QStringLiteral("SMITH"), QStringLiteral("JOHN")));
        club.appendBooking(
            1, TestClub::booking(dayOf(QDate::currentDate()), 480, 4, 250, QStringLiteral("SMITH")));
        {
            // The braces end the FileSet before folderContents reads the folder, so the snapshot
            // holds whatever opening the club wrote.
            FileSet files;
            club.open(files);
        }
        const QMap<QString, QByteArray> saved = folderContents(club.path());
        QTemporaryDir backups;
        // The folder of the day does not exist yet, so the backup has to make it.
        const QString tonight = backups.filePath(QStringLiteral("2026-07-14"));

        const AdminRun backup =
            runAdmin({QStringLiteral("backup"), tonight, QStringLiteral("--dir"), club.path()});
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
        // Seven occurrences of "saved " are expected, one for each file the backup copies.
        QCOMPARE(backup.out.count(u"saved "), 7);
        QCOMPARE(folderContents(tonight), saved);

        // These changes come after the backup so the restore has something to undo.
        club.appendBooking(
            1, TestClub::booking(dayOf(QDate::currentDate()), 540, 2, 999, QStringLiteral("COX")));
        club.appendMember(TestClub::member(260, QStringLiteral("DAVIS")));
        // Guards the final comparison: if these changes had not altered the folder, a matching
        // folder after the restore would prove nothing.
        QVERIFY(folderContents(club.path()) != saved);
        // Run from the club's folder, as a script in it would.
        const AdminRun restore = runAdmin({QStringLiteral("restore"), tonight}, club.path());
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.err));
        QCOMPARE(restore.out.count(u"restored "), 7);
        // The kept files sit in a subfolder of the club, yet the comparison still matches, so the
        // snapshot covers the folder's files and not its subfolders.
        QCOMPARE(folderContents(club.path()), saved);
        // Only the prefix is checked; the kept folder's name goes on past "Before restore ".
        QVERIFY2(restore.out.contains(u"the files replaced are kept in "_qs + club.path() +
                                      u"/Before restore "_qs),
                 qPrintable(restore.out));
    }

    // A folder of six files of the right names and no club in them: refused
    // with the file and the reason; not one file of the club changes and no
    // folder of kept files is made.
    void restoreOfGarbageChangesNothing()
    {
        TestClub club;
        club.appendMember(TestClub::member(250, QStringLiteral("SMITH")));
        {
            FileSet files;
            club.open(files);
        }
        QTemporaryDir garbage;
        // Each file gets 777 bytes of one repeated byte. That is fewer than one 1559-byte record,
        // so Players.txt, the first file examined, is refused with that count.
        for (const char* name :
             {"Players.txt", "Ttset.txt", "Ttime1.txt", "Rtime1.txt", "Ttime2.txt", "Rtime2.txt"}) {
            QFile file(QDir(garbage.path()).filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(777, '\x5a'));
        }
        const QMap<QString, QByteArray> before = folderContents(club.path());
        const AdminRun run =
            runAdmin({QStringLiteral("restore"), garbage.path(), QStringLiteral("--dir"), club.path()});
        // Exit code 1 marks a refusal, and the empty output shows that nothing was reported as
        // restored.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(
                     u"brindlee-admin: Players.txt of the backup ("_qs + garbage.path() +
                     u"/Players.txt) is not a club file of that name: it holds 777 bytes, which are "
                     "not whole records of 1559 bytes. Nothing was restored."_qs),
                 qPrintable(run.err));
        QCOMPARE(folderContents(club.path()), before);
        // No subfolder at all means no folder of kept files was started before the refusal.
        QCOMPARE(QDir(club.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    // The settings may hold the mail password: owner-only, they stay so in a
    // backup, and the folder the backup makes is its owner's alone.
    void backupKeepsTheSettingsPrivate()
    {
        TestClub club;
        {
            FileSet files;
            club.open(files);
        }
        // The settings file is made owner-only before the backup, so the test can see whether the
        // copy keeps those rights.
        QVERIFY(QFile::setPermissions(club.filePath(FileSet::kSettingsFile),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QTemporaryDir backups;
        const QString tonight = backups.filePath(QStringLiteral("tonight"));
        const AdminRun run =
            runAdmin({QStringLiteral("backup"), tonight, QStringLiteral("--dir"), club.path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Every group and other bit; the backup folder and its settings copy must have none of
        // them.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(tonight).permissions() & others, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(QDir(tonight).filePath(FileSet::kSettingsFile)).permissions() & others,
                 QFileDevice::Permissions());
    }

    // check fails only for a real problem: a purged member's past booking
    // and a count that differs from the bookings are notes; a purged
    // member's coming booking is a problem. --repair-counts sets the counts.
    void checkTellsNotesFromProblems()
    {
        TestClub club;
        SettingsRecord settings;
        settings.guestNumber = 999;
        club.writeSettings(settings);
        // The guest code in the settings and the guest member agree, so the only irregularities
        // are the ones planted below.
        club.appendMember(TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5));
        MemberRecord palmer = TestClub::member(250, QStringLiteral("PALMER"));
        // Palmer has two bookings but claims 5 reservations, which makes the count note.
        palmer.reservationsMade = 5;
        club.appendMember(palmer);
        const QDate today = QDate::currentDate();
        club.appendBooking(1, TestClub::booking(dayOf(today.addDays(-40)), 480, 2, 250));
        club.appendBooking(2, TestClub::booking(dayOf(today.addDays(3)), 480, 2, 250));
        // No member 260 is appended, so this past booking belongs to nobody. It is record 2 of
        // Ttime1.txt, because Palmer's booking on the same day was appended first.
        club.appendBooking(1, TestClub::booking(dayOf(today.addDays(-40)), 540, 2, 260)); // purged since
        {
            FileSet files;
            club.open(files);
        }
        const QStringList check = {QStringLiteral("check"), QStringLiteral("--dir"), club.path()};
        AdminRun run = runAdmin(check);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(u"note: Ttime1.txt: record 2 ("_qs +
                                  dayNumberToDateText(dayOf(today.addDays(-40))) +
                                  u") is booked under member code 260, which no member has\n"_qs),
                 qPrintable(run.out));
        QVERIFY2(
            run.out.contains(u"note: Players.txt: member 250 (PALMER) has 5 reservations made and 2 active "
                             "bookings; --repair-counts sets the count to the bookings\n"_qs),
            qPrintable(run.out));
        QVERIFY2(run.out.endsWith(u"(2 notes)\n"_qs), qPrintable(run.out));

        // After the repair only the note about member 260's past booking remains, so the next
        // check ends with "(1 note)".
        run = runAdmin(check + QStringList{QStringLiteral("--repair-counts")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.endsWith(u"member 250 (PALMER): reservations made 5 -> 2\n1 count repaired\n"_qs),
                 qPrintable(run.out));
        run = runAdmin(check);
        QVERIFY2(run.out.endsWith(u"(1 note)\n"_qs), qPrintable(run.out));

        // A coming booking under the missing code turns the note into a problem. It lands as
        // record 2 of Ttime2.txt, after Palmer's booking three days ahead, and the check exits 1.
        club.appendBooking(2, TestClub::booking(dayOf(today.addDays(2)), 540, 2, 260));
        run = runAdmin(check);
        QCOMPARE(run.exitCode, 1);
        // The leading newline and the absence of "note: " show that problems are printed as plain
        // lines.
        QVERIFY2(run.out.contains(u"\nTtime2.txt: record 2 ("_qs +
                                  dayNumberToDateText(dayOf(today.addDays(2))) +
                                  u") is booked under member code 260, which no member has\n"_qs),
                 qPrintable(run.out));
    }

    // What check finds beside the records: a password of a code no member
    // has, a passwords file everyone can read, a restore that did not end,
    // and a temporary file a stopped replacement left.
    void checkLooksBesideTheRecords_data()
    {
        // The planted column selects the branch in checkLooksBesideTheRecords, exitCode says
        // whether the finding is a problem (1) or only a note (0), and said may hold {club}, which
        // stands for the club path.
        QTest::addColumn<QString>("planted");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("a password of nobody's")
            << "password" << 1
            << "Webpass.txt: holds a password for member code 260, which no "
               "member has\n";
        QTest::newRow("passwords open to all")
            << "readable" << 1 << "Webpass.txt: can be read by every user of the computer\n";
        QTest::newRow("a restore that did not end")
            << "mark" << 1
            << "Restore-underway.txt: a restore from /srv/backup/monday, "
               "started 2026-07-14T10:32:05, did not end";
        QTest::newRow("a leftover") << "leftover" << 0
                                    << "note: Ttime1.txt: {club}/Ttime1.txt.new-3k9zq1 is left from a "
                                       "replacement that did not end";
    }
    void checkLooksBesideTheRecords()
    {
        QFETCH(QString, planted);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        TestClub club;
        SettingsRecord settings;
        settings.guestNumber = 999;
        club.writeSettings(settings);
        club.appendMember(TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5));
        club.appendMember(TestClub::member(250, QStringLiteral("PALMER")));
        // The FileSet stays open here, unlike the other tests, because storeHash writes through
        // it; closeAll below ends it before the tool runs.
        FileSet files;
        club.open(files);
        // storeHash must return false for the stored hash to count as written.
        QVERIFY(!WebPasswords::storeHash(files, 250, "$argon2id$v=19$palmer"));
        const QString passwords = club.filePath(QStringLiteral("Webpass.txt"));
        if (planted == u"password") {
            QVERIFY(!WebPasswords::storeHash(files, 260, "$argon2id$v=19$gone"));
        } else if (planted == u"readable") {
            // ReadOther is added to the file's existing permissions, so only the other-users read
            // bit changes.
            QVERIFY(QFile::setPermissions(passwords, QFile::permissions(passwords) | QFileDevice::ReadOther));
        } else if (planted == u"mark") {
            QFile mark(club.filePath(QStringLiteral("Restore-underway.txt")));
            QVERIFY(mark.open(QIODevice::WriteOnly));
            // The mark holds from, kept and started lines; the check's message repeats the from
            // and started values.
            mark.write(
                "from /srv/backup/monday\nkept /srv/golf/Before restore\nstarted 2026-07-14T10:32:05\n");
        } else {
            // An empty file is enough: only the name, a data file's name plus ".new-" and a
            // suffix, marks a replacement that did not end.
            QFile leftover(club.filePath(QStringLiteral("Ttime1.txt.new-3k9zq1")));
            QVERIFY(leftover.open(QIODevice::WriteOnly));
        }
        // The files are closed before the tool reads the folder.
        files.closeAll();
        const AdminRun run = runAdmin({QStringLiteral("check"), QStringLiteral("--dir"), club.path()});
        QCOMPARE(run.exitCode, exitCode);
        // replace changes said in place before the search, putting the real club path into the
        // expected leftover path.
        QVERIFY2(run.out.contains(said.replace(u"{club}"_qs, club.path())), qPrintable(run.out));
    }

    // Refusals and failures leave the club as it was and exit non-zero.
    void refusals_data()
    {
        // BACKUP and CLUB in args are placeholders for the backup and club paths. Exit code 2
        // marks wrong use, 1 a refusal.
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
        // The booking dated 30 days back gives the backup records to save.
        club.appendBooking(1, TestClub::booking(dayOf(QDate::currentDate().addDays(-30)), 480, 2));
        {
            FileSet files;
            club.open(files);
        }
        QTemporaryDir backup;
        QCOMPARE(runAdmin({QStringLiteral("backup"), backup.path(), QStringLiteral("--dir"), club.path()})
                     .exitCode,
                 0);
        // Removing Rtime2.txt from the backup is what makes the first row's restore fail with "No
        // File to Copy".
        QVERIFY(QFile::remove(QDir(backup.path()).filePath(QStringLiteral("Rtime2.txt"))));
        // Added after the backup, so the club differs from it and any partial restore would show
        // in the final comparison.
        club.appendBooking(1, TestClub::booking(dayOf(QDate::currentDate()), 540, 2));
        const QMap<QString, QByteArray> before = folderContents(club.path());
        for (QString& arg : args)
            arg.replace(QStringLiteral("BACKUP"), backup.path()).replace(QStringLiteral("CLUB"), club.path());

        // Every row gets --dir, so even the usage errors run against this club.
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
        // Days back 30 and 7 fall outside the last seven days (today and the six before) and are
        // removed. Days 6, 0 and -3 are kept, giving "3 kept, 2 removed".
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
        // The bookings were appended oldest first, so the two removed records are the first two,
        // and the purged file is the old one without its first 2 × kLength bytes.
        QCOMPARE(contentsOf(club.filePath(QStringLiteral("Ttime2.txt"))),
                 before.mid(2 * TeeTimeRecord::kLength));
    }
};

// Runs the test class with a non-GUI application object, since nothing here needs a window.
QTEST_GUILESS_MAIN(TestAdminMaintenance)
#include "tst_adminmaintenance.moc"
