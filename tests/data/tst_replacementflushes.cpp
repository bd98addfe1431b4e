#include "data/filereplacement.h"
#include "data/systemcalls.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A whole-file replacement is on disk before it returns: the new file is
// flushed before it is renamed over the name, and the folder after, or a
// power cut could leave a short file under the name. Counted by the
// benchmark's system-call layer, which this program is built with.
class TestReplacementFlushes : public QObject
{
    Q_OBJECT

private slots:
    void flushesTheNewFileAndTheFolder_data()
    {
        QTest::addColumn<QString>("backup");
        QTest::addColumn<long long>("flushes");
        // The new file, then the folder its name is in.
        QTest::newRow("no backup") << QString() << 2LL;
        // The backup is a second name in the same folder: one flush of it.
        QTest::newRow("backup beside it") << QStringLiteral("Ttime1.bak") << 2LL;
        // A backup in a folder of its own flushes that folder as well.
        QTest::newRow("backup in another folder") << QStringLiteral("kept/Ttime1.txt") << 3LL;
    }
    void flushesTheNewFileAndTheFolder()
    {
        QFETCH(QString, backup);
        QFETCH(long long, flushes);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("kept")));
        const QString path = dir.filePath(QStringLiteral("Ttime1.txt"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
        old.close();

        const long long before = SystemCalls::counts().flushes;
        QVERIFY(!replaceFile(path, "new bytes", backup.isEmpty() ? QString() : dir.filePath(backup)));
        QCOMPARE(SystemCalls::counts().flushes - before, flushes);
        QCOMPARE(fileBytes(path), QByteArray("new bytes"));
    }
};

QTEST_GUILESS_MAIN(TestReplacementFlushes)
#include "tst_replacementflushes.moc"
