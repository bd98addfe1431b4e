#include "data/conventions.h"
#include "data/fileset.h"
#include "data/recordcodec.h"
#include "maintenance/backup.h"
#include "support/testfiles.h"

#include <QDir>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

const qint32 kDay = makeDayNumber(2012, 7, 14);

// A workstation whose data files live in a shared folder of their own, as a
// host directory names it.
struct SharedClub
{
    SharedClub()
    {
        SettingsRecord settings = RecordCodec::decode<SettingsRecord>(SettingsRecord::blankBytes());
        settings.clubName = QStringLiteral("BRINDLEE GOLF CLUB");
        settings.hostDirectory = data.path() + u'/';
        settings.course1 = TestClub::standardCourse();
        settings.course2 = TestClub::standardCourse();
        program.writeSettings(settings);
        program.open(files);
        addMemberOf(files, TestClub::member(250, QStringLiteral("SMITH"), QStringLiteral("JOHN")));
        appendBookingOf(files, 1, TestClub::booking(kDay, 480, 4, 250, QStringLiteral("SMITH")));
        appendBookingOf(files, 2, TestClub::booking(kDay, 540, 2, 999, QStringLiteral("COX")));
    }
    // The club's files where this workstation keeps them, by name.
    QMap<QString, QByteArray> working() const
    {
        QMap<QString, QByteArray> bytes;
        for (const QString& name : Backup::fileNames()) {
            if (QFile::exists(Backup::workingPath(files, name)))
                bytes[name] = fileBytes(Backup::workingPath(files, name));
        }
        return bytes;
    }
    QString workingPath(const QString& name) const { return Backup::workingPath(files, name); }

    TestClub program;
    QTemporaryDir data;
    FileSet files;
};

QMap<QString, QByteArray> filesIn(const QString& folder)
{
    QMap<QString, QByteArray> bytes;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        bytes[name] = fileBytes(QDir(folder).filePath(name));
    return bytes;
}

} // namespace

// Saving the club's files to a folder and restoring them.
class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { RecordFile::faults() = {}; }

    void everyClubFileInTableOrder()
    {
        QCOMPARE(Backup::fileNames(), (QStringList{"Players.txt", "Ttset.txt", "Ttime1.txt", "Rtime1.txt",
                                                   "Ttime2.txt", "Rtime2.txt", "carts.txt", "Webpass.txt"}));
    }

    // The data files come from the shared folder and the settings from the
    // program folder; a restore brings back exactly what was saved, into
    // the same places, and the file set is open on it afterwards.
    void saveAndRestoreRoundTrip()
    {
        SharedClub club;
        const QMap<QString, QByteArray> saved = club.working();
        QCOMPARE(saved.value(QStringLiteral("Ttime1.txt")).size(), TeeTimeRecord::kLength);
        QTemporaryDir backup;
        QSignalSpy reopened(&club.files.notices(), &FileSetNotices::filesReopened);
        int asked = 0;
        const auto goOn = [&asked](const Backup::CopyFailure&) {
            ++asked;
            return true;
        };

        const Backup::CopyOutcome save =
            Backup::copyFileSet(club.files, Backup::Direction::Save, backup.path(), goOn);
        QVERIFY(save.completed);
        QVERIFY(!save.stoppedBy);
        QVERIFY(!save.reopenError);
        QCOMPARE(filesIn(backup.path()), saved);
        QCOMPARE(reopened.count(), 1);

        // The club goes on: a booking and a new member after the backup.
        appendBookingOf(club.files, 1, TestClub::booking(kDay, 600, 3, 999, QStringLiteral("DAVIS")));
        addMemberOf(club.files, TestClub::member(260, QStringLiteral("DAVIS")));
        QCOMPARE(club.files.teeCount(1), 2);
        QVERIFY(club.working() != saved);

        const Backup::CopyOutcome restore =
            Backup::copyFileSet(club.files, Backup::Direction::Restore, backup.path(), goOn);
        QVERIFY(restore.completed);
        QVERIFY(!restore.reopenError);
        QCOMPARE(club.working(), saved);
        QCOMPARE(asked, 0);
        QCOMPARE(club.files.teeCount(1), 1);
        QVERIFY(!club.files.findMemberByCode(260));
        QVERIFY(club.files.findMemberByCode(250));
        QCOMPARE(club.files.bookingsOfDay(2, kDay).size(), std::size_t(1));
        // The program folder holds only the settings: nothing else was copied
        // there, and the restore's mark is gone.
        QCOMPARE(QDir(club.program.path()).entryList(QDir::Files), QStringList{"Ttset.txt"});
        QVERIFY(!Backup::interruptedRestore(club.files));
        // No temporary file is left beside any file.
        QCOMPARE(QDir(club.data.path()).entryList({QStringLiteral("*.new-*")}, QDir::Files), QStringList());
    }

    // carts.txt and Webpass.txt go with the backup; what the restore replaced
    // is kept in a dated folder of the data folder, from which a second
    // restore undoes the first.
    void theReplacedFilesAreKeptToUndoARestore()
    {
        SharedClub club;
        QFile passwords(club.workingPath(QStringLiteral("Webpass.txt")));
        QVERIFY(passwords.open(QIODevice::WriteOnly));
        passwords.write(QByteArray(130, '\0'));
        passwords.close();
        QTemporaryDir backup;
        const Backup::CopyOutcome save =
            Backup::copyFileSet(club.files, Backup::Direction::Save, backup.path(), {});
        QVERIFY(save.completed);
        QCOMPARE(save.copied.size(), 8);
        QCOMPARE(filesIn(backup.path()), club.working());

        appendBookingOf(club.files, 1, TestClub::booking(kDay, 600, 3, 999, QStringLiteral("DAVIS")));
        const QMap<QString, QByteArray> before = club.working();
        const Backup::CopyOutcome restore =
            Backup::copyFileSet(club.files, Backup::Direction::Restore, backup.path(), {});
        QVERIFY(restore.completed);
        QCOMPARE(club.working(), filesIn(backup.path()));
        QVERIFY(QFileInfo(restore.keptFolder).isDir());
        QCOMPARE(QFileInfo(restore.keptFolder).absolutePath(),
                 QFileInfo(club.data.path()).absoluteFilePath());
        QCOMPARE(filesIn(restore.keptFolder), before);

        const Backup::CopyOutcome undo =
            Backup::copyFileSet(club.files, Backup::Direction::Restore, restore.keptFolder, {});
        QVERIFY(undo.completed);
        QCOMPARE(club.working(), before);
        QCOMPARE(club.files.teeCount(1), 2);
    }

    // A restore checks every file of the backup first: a folder of files
    // that are not club files of their names is refused with the file and
    // the reason, and not one file of the club changes.
    void aBackupOfWrongFilesIsRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("garbage") << "Players.txt" << QByteArray(777, 'x')
                                 << "it holds 777 bytes, which are not "
                                    "whole records of 1559 bytes";
        QByteArray member = RecordCodec::encode(TestClub::member(250, QStringLiteral("SMITH")));
        TestBytes::putI16(member, 160, 9);
        QTest::newRow("a member of no class") << "Players.txt" << member << "record 1 has member class 9";
        QTest::newRow("two settings records")
            << "Ttset.txt" << QByteArray(2 * SettingsRecord::kLength, '\0')
            << "it holds 10296 bytes; the settings are one record of 5148 bytes";
        QByteArray booking = RecordCodec::encode(TestClub::booking(kDay, 480, 4, 250));
        TestBytes::putI32(booking, 4, 123);
        QTest::newRow("a booking on no date")
            << "Ttime2.txt" << booking << "record 1 has day 123, which is no date";
        QTest::newRow("no password file")
            << "Webpass.txt" << QByteArray(130, 'y') << "record 1 holds no password hash";
    }
    void aBackupOfWrongFilesIsRefused()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        SharedClub club;
        QTemporaryDir backup;
        QVERIFY(Backup::copyFileSet(club.files, Backup::Direction::Save, backup.path(), {}).completed);
        QFile wrong(QDir(backup.path()).filePath(file));
        QVERIFY(wrong.open(QIODevice::WriteOnly | QIODevice::Truncate));
        wrong.write(bytes);
        wrong.close();
        appendBookingOf(club.files, 1, TestClub::booking(kDay, 600, 3, 999, QStringLiteral("DAVIS")));
        const QMap<QString, QByteArray> before = club.working();

        const Backup::CopyOutcome restore =
            Backup::copyFileSet(club.files, Backup::Direction::Restore, backup.path(), {});
        QVERIFY(!restore.completed);
        QVERIFY(restore.stoppedBy);
        QCOMPARE(restore.stoppedBy->fileName, file);
        QCOMPARE(restore.stoppedBy->reason, reason);
        QVERIFY(restore.stoppedBy->message().contains(reason));
        QVERIFY(restore.copied.isEmpty());
        QCOMPARE(club.working(), before);
        QVERIFY(!Backup::interruptedRestore(club.files));
        QCOMPARE(QDir(club.data.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    // A backup made before carts.txt and Webpass.txt were saved restores its
    // six files and leaves those two as they are.
    void anOlderBackupRestoresWhatItHas()
    {
        SharedClub club;
        QTemporaryDir backup;
        QVERIFY(Backup::copyFileSet(club.files, Backup::Direction::Save, backup.path(), {}).completed);
        QVERIFY(QFile::remove(QDir(backup.path()).filePath(QStringLiteral("carts.txt"))));
        CartRecord carts = readCartsOf(club.files);
        carts.addedCarts1 = 7;
        carts.addedCartsDay1 = kDay;
        QVERIFY(!club.files.writeCarts(carts));
        const QByteArray cartsNow = fileBytes(club.workingPath(QStringLiteral("carts.txt")));

        const Backup::CopyOutcome restore =
            Backup::copyFileSet(club.files, Backup::Direction::Restore, backup.path(), {});
        QVERIFY(restore.completed);
        QCOMPARE(restore.copied.size(), 6);
        QCOMPARE(fileBytes(club.workingPath(QStringLiteral("carts.txt"))), cartsNow);
    }

    // The settings may hold the mail password: owner-only, they stay so in
    // the backup and again when restored.
    void copiesKeepTheirModes()
    {
        SharedClub club;
        const QString settings = club.workingPath(QStringLiteral("Ttset.txt"));
        QVERIFY(QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QTemporaryDir backup;
        QVERIFY(Backup::copyFileSet(club.files, Backup::Direction::Save, backup.path(), {}).completed);
        const QString saved = QDir(backup.path()).filePath(QStringLiteral("Ttset.txt"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(saved).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(Backup::folderModeFor(club.files), mode_t(0700));

        // A working file more open than its backup is restored as the backup has it.
        QVERIFY(QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(Backup::copyFileSet(club.files, Backup::Direction::Restore, backup.path(), {}).completed);
        QCOMPARE(QFileInfo(settings).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    // A restore that stops part way leaves its mark; run again from the same
    // folder it finishes, removes the mark, and the folder of the first run
    // still holds the club's files as they were before it.
    void aStoppedRestoreIsFinishedByRunningItAgain()
    {
        SharedClub club;
        QTemporaryDir backup;
        QVERIFY(Backup::copyFileSet(club.files, Backup::Direction::Save, backup.path(), {}).completed);
        appendBookingOf(club.files, 1, TestClub::booking(kDay, 600, 3, 999, QStringLiteral("DAVIS")));
        appendBookingOf(club.files, 2, TestClub::booking(kDay, 600, 3, 999, QStringLiteral("DAVIS")));
        const QMap<QString, QByteArray> before = club.working();

        RecordFile::faults().failLocks = true;
        RecordFile::faults().failLocksOf = QStringLiteral("Ttime2.txt");
        const Backup::CopyOutcome stopped =
            Backup::copyFileSet(club.files, Backup::Direction::Restore, backup.path(), {});
        RecordFile::faults() = {};
        QVERIFY(!stopped.completed);
        QCOMPARE(stopped.stoppedBy->fileName, QStringLiteral("Ttime2.txt"));
        QCOMPARE(stopped.copied.size(), 4);
        const std::optional<Backup::InterruptedRestore> mark = Backup::interruptedRestore(club.files);
        QVERIFY(mark);
        QCOMPARE(mark->folder, QFileInfo(backup.path()).absoluteFilePath());
        QCOMPARE(mark->keptFolder, stopped.keptFolder);

        const Backup::CopyOutcome again =
            Backup::copyFileSet(club.files, Backup::Direction::Restore, backup.path(), {});
        QVERIFY(again.completed);
        QCOMPARE(again.keptFolder, stopped.keptFolder);
        QVERIFY(!Backup::interruptedRestore(club.files));
        QCOMPARE(club.working(), filesIn(backup.path()));
        QCOMPARE(filesIn(stopped.keptFolder), before);
    }

    // A backup lacking one of the six files restores nothing at all.
    void restoreOfAnIncompleteBackupChangesNothing()
    {
        SharedClub club;
        QTemporaryDir backup;
        QVERIFY(Backup::copyFileSet(club.files, Backup::Direction::Save, backup.path(), {}).completed);
        QVERIFY(QFile::remove(QDir(backup.path()).filePath(QStringLiteral("Rtime2.txt"))));
        // Every other file of the backup differs from the working one.
        appendBookingOf(club.files, 1, TestClub::booking(kDay, 600, 3, 999, QStringLiteral("DAVIS")));
        appendBookingOf(club.files, 2, TestClub::booking(kDay, 600, 3, 999, QStringLiteral("DAVIS")));
        const QMap<QString, QByteArray> before = club.working();

        const Backup::CopyOutcome restore =
            Backup::copyFileSet(club.files, Backup::Direction::Restore, backup.path(), {});
        QVERIFY(!restore.completed);
        QVERIFY(restore.stoppedBy);
        QCOMPARE(restore.stoppedBy->message(), QStringLiteral("No File to Copy"));
        QCOMPARE(restore.stoppedBy->fileName, QStringLiteral("Rtime2.txt"));
        QVERIFY(!restore.stoppedBy->offersToGoOn());
        QCOMPARE(club.working(), before);
        QCOMPARE(club.files.teeCount(1), 2);
    }

    // A folder that is gone offers to go on; stopping there leaves the files
    // open. A disk that fills up stops the copy and says which file.
    void failuresWhileSaving_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("skipped");
        QTest::newRow("folder gone, Cancel") << "gone" << false << "Drive Unavailable! Continue?" << 0;
        QTest::newRow("folder gone, OK") << "gone" << true << QString() << 7;
        QTest::newRow("disk full") << "full" << true
                                   << "Players.txt could not be copied (%1/Players.txt): "
                                      "No space left on device"
                                   << 0;
        // A working file whose lock is refused is not copied unlocked: a
        // record half written by another desk could be copied.
        QTest::newRow("lock refused") << "lock" << true << "File Networked. Exit Other Program!" << 0;
    }
    void failuresWhileSaving()
    {
        QFETCH(QString, failure);
        QFETCH(bool, goOn);
        QFETCH(QString, message);
        QFETCH(int, skipped);
        SharedClub club;
        QTemporaryDir backup;
        QString folder = backup.path();
        if (failure == u"gone") {
            folder += QStringLiteral("/gone");
        } else if (failure == u"lock") {
            RecordFile::faults().failLocks = true;
            RecordFile::faults().failLocksOf = QStringLiteral("Players.txt");
        } else {
            RecordFile::faults().writeRoom = 100;
        }
        QStringList asked;
        const Backup::CopyOutcome outcome = Backup::copyFileSet(club.files, Backup::Direction::Save, folder,
                                                                [&asked, goOn](const Backup::CopyFailure& f) {
                                                                    asked << f.message();
                                                                    return goOn;
                                                                });
        RecordFile::faults() = {};
        QCOMPARE(outcome.completed, goOn && failure == u"gone");
        QCOMPARE(outcome.skipped.size(), skipped);
        if (message.isEmpty()) {
            QVERIFY(!outcome.stoppedBy);
        } else {
            QVERIFY(outcome.stoppedBy);
            QCOMPARE(outcome.stoppedBy->message(),
                     message.contains(u'%') ? message.arg(backup.path()) : message);
        }
        // Where the folder is gone every file offers to go on; carts.txt is
        // the seventh, and this club has no Webpass.txt to save.
        QCOMPARE(asked.size(), failure == u"gone" ? (goOn ? 7 : 1) : 0);
        QCOMPARE(outcome.declinedToGoOn, failure == u"gone" && !goOn);
        QVERIFY(!outcome.reopenError);
        QCOMPARE(club.files.teeCount(1), 1);
        QCOMPARE(QDir(backup.path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
