#include "data/filereplacement.h"
#include "data/recordfile.h"
#include "support/killablechild.h"
#include "support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A replacement done by a real child process, which the test may kill.
class Replacer : public KillableChild
{
public:
    Replacer(const QString& path, const QString& backup, qint64 size, char byte, bool hardLinks)
        : KillableChild(QStringLiteral("filereplacer"), arguments(path, backup, size, byte, hardLinks))
    {
    }

private:
    static QStringList arguments(const QString& path, const QString& backup, qint64 size, char byte,
                                 bool hardLinks)
    {
        QStringList args = {QStringLiteral("once"), path, backup, QString::number(size),
                            QString::number(int(byte))};
        if (!hardLinks)
            args << QStringLiteral("no-links");
        return args;
    }
};

// What a folder shows: each file's name, inode and size.
QString folderState(const QString& folder)
{
    QStringList state;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        struct stat st;
        if (::stat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &st) == 0)
            state << QStringLiteral("%1:%2:%3").arg(name).arg(st.st_ino).arg(st.st_size);
    }
    return state.join(u' ');
}

// Waits until the folder has shown `changes` changes (a file appearing,
// growing, renamed or replaced), or `limitUs` have passed.
void waitForChanges(const QString& folder, int changes, qint64 limitUs)
{
    QElapsedTimer timer;
    timer.start();
    QString last = folderState(folder);
    while (changes > 0 && timer.nsecsElapsed() / 1000 < limitUs) {
        const QString now = folderState(folder);
        if (now != last) {
            last = now;
            --changes;
        }
    }
}

} // namespace

// Whole-file replacement, as the purges and the restore do it.
class TestFileReplacement : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { RecordFile::faults() = {}; }

    void replacesAndKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("hardLinks");
        QTest::newRow("backup by a hard link") << true;
        QTest::newRow("backup by a copy") << false;
    }
    void replacesAndKeepsTheOldFile()
    {
        QFETCH(bool, hardLinks);
        RecordFile::faults().noHardLinks = !hardLinks;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ttime1.txt"));
        const QString backup = dir.filePath(QStringLiteral("Ttime1.bak"));
        writeFile(path, "old bytes");
        writeFile(backup, "older backup");
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(!replaceFile(path, "new bytes", backup));
        QCOMPARE(fileBytes(path), QByteArray("new bytes"));
        QCOMPARE(fileBytes(backup), QByteArray("old bytes"));
        // The settings file can hold a secret: a replacement keeps it from other users.
        QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        struct stat original;
        struct stat kept;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &original), 0);
        QCOMPARE(::stat(QFile::encodeName(backup).constData(), &kept), 0);
        QVERIFY(original.st_ino != kept.st_ino);
        // Nothing is left behind but the two files.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        // A missing file is simply written; there is nothing to keep.
        const QString fresh = dir.filePath(QStringLiteral("Rtime2.txt"));
        QVERIFY(!replaceFile(fresh, "first bytes", dir.filePath(QStringLiteral("Rtime2.bak"))));
        QCOMPARE(fileBytes(fresh), QByteArray("first bytes"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Rtime2.bak"))));
    }

    // The new file has the modes of the one it replaces (or those given),
    // whatever the umask: a file the club's workstations share by group
    // stays writable by the group, the settings stay their owner's.
    void keepsTheModesExactly_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("after");
        QTest::newRow("shared by the group") << 0660 << -1 << 0660;
        QTest::newRow("owner only") << 0600 << -1 << 0600;
        QTest::newRow("given owner only") << 0664 << 0600 << 0600;
        QTest::newRow("given open to the group") << 0600 << 0660 << 0660;
    }
    void keepsTheModesExactly()
    {
        QFETCH(int, before);
        QFETCH(int, given);
        QFETCH(int, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Players.txt"));
        writeFile(path, "old");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(before)), 0);
        const mode_t umaskBefore = ::umask(022);
        const FileError error = replaceFile(path, "new", dir.filePath(QStringLiteral("Players.bak")),
                                            given < 0 ? std::nullopt : std::optional<mode_t>(mode_t(given)));
        ::umask(umaskBefore);
        QVERIFY(!error);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), after);
    }

    // What a killed replacement left beside the file (the new file under its
    // temporary name, a backup not yet renamed) goes with the next
    // replacement of that file; nothing of another file's is touched.
    void leftoversGoWithTheNextReplacement()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ttime1.txt"));
        writeFile(path, "old");
        writeFile(path + QStringLiteral(".new-3k9zq1"), "a half-written new file");
        writeFile(dir.filePath(QStringLiteral("Ttime1.bak.new-77ab")), "a backup not renamed");
        writeFile(dir.filePath(QStringLiteral("Ttime2.txt.new-3k9zq1")), "another file's");
        writeFile(dir.filePath(QStringLiteral("Ttime1.txt.new-notes.txt")), "not a name a replacement gives");
        QCOMPARE(leftoverFilesOf(path), QStringList{path + QStringLiteral(".new-3k9zq1")});

        QVERIFY(!replaceFile(path, "new", dir.filePath(QStringLiteral("Ttime1.bak"))));
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"Ttime1.bak", "Ttime1.txt", "Ttime1.txt.new-notes.txt", "Ttime2.txt.new-3k9zq1"}));
        QCOMPARE(fileBytes(path), QByteArray("new"));
    }

    // A replacement that cannot be finished leaves the file as it was, says
    // so, and leaves no part of the new file behind.
    void failedReplacementLeavesTheFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("the disk fills up") << QStringLiteral("disk full");
        QTest::newRow("the backup cannot be made") << QStringLiteral("no backup folder");
    }
    void failedReplacementLeavesTheFile()
    {
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Players.txt"));
        writeFile(path, "members");
        QString backup = dir.filePath(QStringLiteral("Players.bak"));
        if (failure == u"disk full")
            RecordFile::faults().writeRoom = 3;
        else
            backup = dir.filePath(QStringLiteral("missing/Players.bak"));
        const FileError error = replaceFile(path, "no members at all", backup);
        RecordFile::faults() = {};
        QVERIFY(error);
        QCOMPARE(fileBytes(path), QByteArray("members"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Players.txt")});
    }

    // A real process killed while it replaces a file of a few megabytes, at
    // random moments and right after each step the folder shows (a new file
    // appearing, growing, a backup made, a rename): the name always holds
    // exactly the old bytes or exactly the new ones, and the backup the
    // earlier backup whole, or the old file.
    void killedAtAnyMomentLeavesOldOrNewBytes_data()
    {
        QTest::addColumn<bool>("hardLinks");
        QTest::newRow("backup by a hard link") << true;
        QTest::newRow("backup by a copy") << false;
    }
    void killedAtAnyMomentLeavesOldOrNewBytes()
    {
        QFETCH(bool, hardLinks);
        const QByteArray old(3 * 1024 * 1024 + 146 * 7, 'O');
        const QByteArray older(1024 * 1024, 'P');
        constexpr qint64 kNewSize = 5 * 1024 * 1024 + 146 * 3;
        const QByteArray replacement(kNewSize, 'N');

        // How long one replacement takes here, so the kills fall inside it.
        QElapsedTimer timer;
        qint64 duration = 0;
        {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("Ttime1.txt"));
            writeFile(path, old);
            Replacer whole(path, dir.filePath(QStringLiteral("Ttime1.bak")), kNewSize, 'N', hardLinks);
            QVERIFY(whole.start());
            timer.start();
            QVERIFY(whole.finished());
            duration = timer.nsecsElapsed() / 1000;
            QVERIFY(whole.succeeded());
            QCOMPARE(fileBytes(path), replacement);
            QCOMPARE(fileBytes(dir.filePath(QStringLiteral("Ttime1.bak"))), old);
        }

        QRandomGenerator random(hardLinks ? 19 : 23);
        int oldLeft = 0;
        int newLeft = 0;
        for (int round = 0; round < 24; ++round) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("Ttime1.txt"));
            const QString backup = dir.filePath(QStringLiteral("Ttime1.bak"));
            writeFile(path, old);
            writeFile(backup, older);
            Replacer killed(path, backup, kNewSize, 'N', hardLinks);
            QVERIFY(killed.start());
            if (round % 2 == 0)
                QThread::usleep(static_cast<unsigned long>(random.bounded(duration + duration / 4 + 1)));
            else
                waitForChanges(dir.path(), 1 + round / 2, 2 * duration);
            killed.kill();
            QVERIFY(killed.finished());

            const QByteArray now = fileBytes(path);
            QVERIFY2(
                now == old || now == replacement,
                qPrintable(QStringLiteral("round %1: %2 bytes under the name").arg(round).arg(now.size())));
            const QByteArray kept = fileBytes(backup);
            QVERIFY2(
                kept == older || kept == old,
                qPrintable(QStringLiteral("round %1: %2 bytes in the backup").arg(round).arg(kept.size())));
            // Once the new file is in place, the old one is kept.
            if (now == replacement)
                QCOMPARE(kept, old);
            (now == old ? oldLeft : newLeft) += 1;
        }
        qInfo("%d kills left the old file, %d the new one (a replacement takes %lld us)", oldLeft, newLeft,
              duration);
    }
};

QTEST_GUILESS_MAIN(TestFileReplacement)
#include "tst_filereplacement.moc"
