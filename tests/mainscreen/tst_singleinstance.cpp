#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Two real copies of the program on one computer: the second says so and
// leaves its folder untouched.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondCopyTouchesNoFile()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        QTemporaryDir temp; // both copies share one temporary folder, as on one computer
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), temp.path());

        QProcess a;
        a.setProcessEnvironment(env);
        a.setWorkingDirectory(first.path());
        a.start(QStringLiteral(BRINDLEE_EXECUTABLE), {});
        QVERIFY(a.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(first.path()).filePath(QStringLiteral("Players.txt"))),
                                 15000);

        QProcess b;
        b.setProcessEnvironment(env);
        b.setWorkingDirectory(second.path());
        b.start(QStringLiteral(BRINDLEE_EXECUTABLE), {});
        QVERIFY(b.waitForStarted());
        // The second copy waits on its "Program Already Activated!" box.
        QTest::qWait(1500);
        QVERIFY(QDir(second.path()).entryList(QDir::Files).isEmpty());
        b.kill();
        b.waitForFinished();

        a.kill();
        a.waitForFinished();
        // With the first copy gone, a new one starts normally.
        QProcess c;
        c.setProcessEnvironment(env);
        c.setWorkingDirectory(second.path());
        c.start(QStringLiteral(BRINDLEE_EXECUTABLE), {});
        QVERIFY(c.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(second.path()).filePath(QStringLiteral("Ttset.txt"))),
                                 15000);
        c.kill();
        c.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
