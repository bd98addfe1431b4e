#include "data/conventions.h"
#include "data/fileset.h"
#include "maintenance/backup.h"
#include "support/testfiles.h"

#include <QDir>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
    // The six files where this workstation keeps them, by name.
    QMap<QString, QByteArray> working() const
    {
        QMap<QString, QByteArray> bytes;
        for (const QString& name : Backup::fileNames())
            bytes[name] = fileBytes(Backup::workingPath(files, name));
        return bytes;
    }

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

    void sixFilesInTableOrder()
    {
        QCOMPARE(Backup::fileNames(), (QStringList{"Players.txt", "Ttset.txt", "Ttime1.txt", "Rtime1.txt",
                                                   "Ttime2.txt", "Rtime2.txt"}));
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
        // The program folder holds only the settings: nothing else was copied there.
        QCOMPARE(QDir(club.program.path()).entryList(QDir::Files), QStringList{"Ttset.txt"});
        // No temporary file is left beside any file.
        QCOMPARE(QDir(club.data.path()).entryList({QStringLiteral("*.new-*")}, QDir::Files), QStringList());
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
        QTest::newRow("folder gone, OK") << "gone" << true << QString() << 6;
        QTest::newRow("disk full") << "full" << true
                                   << "Players.txt could not be copied (%1/Players.txt): "
                                      "No space left on device"
                                   << 0;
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
        if (failure == u"gone")
            folder += QStringLiteral("/gone");
        else
            RecordFile::faults().writeRoom = 100;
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
        QCOMPARE(asked.size(), failure == u"gone" ? (goOn ? 6 : 1) : 0);
        QCOMPARE(outcome.declinedToGoOn, failure == u"gone" && !goOn);
        QVERIFY(!outcome.reopenError);
        QCOMPARE(club.files.teeCount(1), 1);
        QCOMPARE(QDir(backup.path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
