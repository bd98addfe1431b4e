#include "data/filereplacement.h"
#include "data/recordfile.h"
#include "data/records.h"
#include "support/testfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

class TestRecordFile : public QObject
{
    Q_OBJECT

private slots:
    void countsWholeRecordsAndReadsZerosBeyondTheEnd()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ttime1.txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(146 * 2, 'a'));
            f.write(QByteArray(50, 'b')); // a partial third record
        }
        RecordFile file;
        QVERIFY(!file.open(path, 146));
        QCOMPARE(file.count(), 2);
        QCOMPARE(readRecordOf(file, 2), QByteArray(146, 'a'));
        // The partial tail reads as its bytes followed by zeros; beyond it all zeros.
        QCOMPARE(readRecordOf(file, 3), QByteArray(50, 'b') + QByteArray(96, '\0'));
        QCOMPARE(readRecordOf(file, 40), QByteArray(146, '\0'));

        // The next append overwrites the partial tail.
        qint64 number = 0;
        QVERIFY(!file.append(QByteArray(146, 'c'), number));
        QCOMPARE(number, 3);
        QCOMPARE(QFileInfo(path).size(), 146 * 3);
        QCOMPARE(readRecordOf(file, 3), QByteArray(146, 'c'));
    }

    void writeReplacesOneRecord()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.txt"));
        RecordFile file;
        QVERIFY(!file.open(path, 12));
        QCOMPARE(file.count(), 0);
        QVERIFY(!file.write(3, QByteArray(12, 'z')));
        QCOMPARE(file.count(), 3);
        QCOMPARE(readRecordOf(file, 1), QByteArray(12, '\0'));
        QVERIFY(!file.write(1, QByteArray(12, 'y')));
        QCOMPARE(readRecordOf(file, 1), QByteArray(12, 'y'));
        QCOMPARE(readRecordOf(file, 3), QByteArray(12, 'z'));
        // A second handle (another workstation) sees the write at once.
        RecordFile other;
        QVERIFY(!other.open(path, 12, RecordFile::Mode::ReadOnly));
        QCOMPARE(readRecordOf(other, 1), QByteArray(12, 'y'));
        // Writes of the wrong size are refused, not half-written.
        QVERIFY(file.write(2, QByteArray(5, 'q')));
        QCOMPARE(readRecordOf(file, 2), QByteArray(12, '\0'));
    }

    void openFailures()
    {
        QTemporaryDir dir;
        RecordFile file;
        FileError e = file.open(dir.filePath(QStringLiteral("missing/x.txt")), 12);
        QCOMPARE(e.kind, FileError::Kind::WrongPath);
        QVERIFY(!file.isOpen());
        e = file.open(dir.path(), 12); // a folder is no record file
        QCOMPARE(e.kind, FileError::Kind::WrongPath);
        e = file.open(dir.filePath(QStringLiteral("absent.txt")), 12, RecordFile::Mode::ReadOnly);
        QCOMPARE(e.kind, FileError::Kind::WrongPath);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("absent.txt"))));
        QCOMPARE(file.count(), 0);
        // A file that is not open reads nothing: an error, not a record of zeros.
        QByteArray bytes;
        QVERIFY(file.read(1, bytes));
    }

    // Another workstation renames a new file over the name (a purge or a
    // restore, which keeps the old one as ".bak"). The lock taken next is on
    // the new file; a record number read from the old one is not written into
    // the new; an append goes to the end of the new one; the old stays as it was.
    void lockAndWritesFollowAReplacedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ttime1.txt"));
        const QString backup = dir.filePath(QStringLiteral("Ttime1.bak"));
        RecordFile file;
        QVERIFY(!file.open(path, 12));
        qint64 number = 0;
        QVERIFY(!file.append(QByteArray(12, 'a'), number));
        QVERIFY(!file.append(QByteArray(12, 'b'), number));
        const quint64 before = file.generation();

        QVERIFY(!replaceFile(path, QByteArray(12, 'n'), backup));
        QCOMPARE(file.write(2, QByteArray(12, 'x')).kind, FileError::Kind::Replaced);
        QVERIFY(file.generation() != before);
        QVERIFY(!file.append(QByteArray(12, 'c'), number));
        QCOMPARE(number, 2);
        QCOMPARE(readRecordOf(file, 1), QByteArray(12, 'n'));
        QCOMPARE(readRecordOf(file, 2), QByteArray(12, 'c'));
        QFile aside(backup);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), QByteArray(12, 'a') + QByteArray(12, 'b'));

        // A reader that takes no lock follows the name too.
        RecordFile reader;
        QVERIFY(!reader.open(path, 12, RecordFile::Mode::ReadOnly));
        QVERIFY(!replaceFile(path, QByteArray(36, 'm'), backup));
        qint64 count = 0;
        QVERIFY(!reader.followReplacement(&count));
        QCOMPARE(count, 3);
        QCOMPARE(readRecordOf(reader, 3), QByteArray(12, 'm'));
    }

    // A file that reuses the number of one freed elsewhere is another file:
    // the birth time tells them apart.
    void aReusedInodeNumberIsAnotherFile()
    {
        RecordFile::Identity held{8, 1234, 1700000000, 5, true};
        RecordFile::Identity named = held;
        QVERIFY(named.sameFileAs(held));
        named.bornNanoseconds = 6;
        QVERIFY(!named.sameFileAs(held));
        named = held;
        named.inode = 1235;
        QVERIFY(!named.sameFileAs(held));
        // Where the file system keeps no birth time, device and inode decide.
        named = held;
        named.hasBirthTime = false;
        named.bornSeconds = 0;
        QVERIFY(named.sameFileAs(held));
    }

    void twoProcessesAppendWithoutLosingRecords()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ttime1.txt"));
        const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/appender");
        QProcess a;
        QProcess b;
        a.start(helper, {path, QStringLiteral("1"), QStringLiteral("500")});
        b.start(helper, {asOtherWorkstation(path), QStringLiteral("2"), QStringLiteral("500")});
        QVERIFY(a.waitForFinished(120000));
        QVERIFY(b.waitForFinished(120000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);

        RecordFile file;
        QVERIFY(!file.open(path, TeeTimeRecord::kLength));
        QCOMPARE(file.count(), 1000);
        QSet<QPair<int, int>> seen;
        for (qint64 n = 1; n <= 1000; ++n) {
            const auto r = RecordCodec::decode<TeeTimeRecord>(readRecordOf(file, n));
            QCOMPARE(r.players, qint16(4));
            seen.insert({r.memberCode, r.teeTime});
        }
        QCOMPARE(seen.size(), 1000); // every record of both writers, none overwritten
    }
};

QTEST_GUILESS_MAIN(TestRecordFile)
#include "tst_recordfile.moc"
