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

    void twoProcessesAppendWithoutLosingRecords()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ttime1.txt"));
        const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/appender");
        QProcess a;
        QProcess b;
        a.start(helper, {path, QStringLiteral("1"), QStringLiteral("500")});
        b.start(helper, {path, QStringLiteral("2"), QStringLiteral("500")});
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
