/*
 * Runs the admin program as a child process and checks its demo command three ways. The first test
 * builds a demo club, reruns the checker on it, then opens the folder read-only through FileSet to
 * count members and bookings. The second compares SHA-256 digests of every file across three demo
 * folders: two with the same seed and one with a different seed. The third plants a members file
 * in a folder, runs demo with each bad option set, and expects a refusal that leaves the folder
 * untouched.
 */
#include "data/conventions.h"
#include "data/fileset.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// brindlee-admin demo: a club to try the program on, which the program and
// the checker take as a club's own.
class TestDemoCommand : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Blocks until the child exits or 120000 ms pass, then decodes both output streams as UTF-8.
    // The wait's result is not checked, so only the asserts on exit code and output judge the run.
    static Run admin(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(BRINDLEE_ADMIN_PATH), args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // The folder's files and a digest of each.
    static QMap<QString, QByteArray> digests(const QString& folder)
    {
        QMap<QString, QByteArray> result;
        // Only regular files are listed, and a file that cannot be opened is left out. Keying by
        // name lets two QMaps compare equal whatever order the directory listing gives.
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            QFile file(QDir(folder).filePath(name));
            if (file.open(QIODevice::ReadOnly))
                result.insert(name, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
        }
        return result;
    }

private slots:
    void demoClubIsAClubWithBookingsAroundToday()
    {
        QTemporaryDir dir;
        const QString club = dir.filePath(QStringLiteral("club"));
        const Run run = admin({QStringLiteral("demo"), club, QStringLiteral("--years"), QStringLiteral("2"),
                               QStringLiteral("--members"), QStringLiteral("250")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The output reports one member more than the 250 requested (251 = 250 + 1).
        QVERIFY2(run.out.contains(u"251 members"), qPrintable(run.out));

        const Run check = admin({QStringLiteral("check"), QStringLiteral("--dir"), club});
        QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));

        FileSet files;
        // openFileSet returns an error value that tests false on success, hence the negation.
        QVERIFY(!files.openFileSet(club, FileSet::Access::ReadOnly));
        QCOMPARE(files.memberCount(), qint64(251));
        // The guest code from the club's settings must belong to an existing member.
        QVERIFY(files.findMemberByCode(files.settings().guestNumber));
        // The weeks around today have bookings on both courses, as a club in
        // season has; the calendar shows them at once.
        const QDate today = QDate::currentDate();
        for (int course : {1, 2}) {
            int booked = 0;
            // Fifteen days, from a week before today to a week after, inclusive.
            for (int d = -7; d <= 7; ++d) {
                const QDate date = today.addDays(d);
                booked += static_cast<int>(
                    files.bookingsOfDay(course, makeDayNumber(date.year(), date.month(), date.day())).size());
            }
            // More than 300 over 15 days, which means more than 20 a day per course on average.
            QVERIFY2(booked > 15 * 20, qPrintable(QStringLiteral("course %1: %2").arg(course).arg(booked)));
        }
        QVERIFY(files.restrictionCount(1) > 0);
    }

    void sameSeedSameClub()
    {
        QTemporaryDir dir;
        const QStringList options = {QStringLiteral("--years"),   QStringLiteral("1"),
                                     QStringLiteral("--members"), QStringLiteral("120"),
                                     QStringLiteral("--seed"),    QStringLiteral("7")};
        // Runs a and b take identical options with seed 7, so their folders must match byte for
        // byte; run c differs only in seed 8.
        QCOMPARE(
            admin(QStringList{QStringLiteral("demo"), dir.filePath(QStringLiteral("a"))} + options).exitCode,
            0);
        QCOMPARE(
            admin(QStringList{QStringLiteral("demo"), dir.filePath(QStringLiteral("b"))} + options).exitCode,
            0);
        QCOMPARE(admin({QStringLiteral("demo"), dir.filePath(QStringLiteral("c")), QStringLiteral("--years"),
                        QStringLiteral("1"), QStringLiteral("--members"), QStringLiteral("120"),
                        QStringLiteral("--seed"), QStringLiteral("8")})
                     .exitCode,
                 0);
        const auto a = digests(dir.filePath(QStringLiteral("a")));
        // A demo folder holds exactly seven files.
        QCOMPARE(a.size(), 7);
        QCOMPARE(digests(dir.filePath(QStringLiteral("b"))), a);
        // A different seed must at least change course 1's tee file.
        QVERIFY(digests(dir.filePath(QStringLiteral("c")))[FileSet::teeFileName(1)] !=
                a[FileSet::teeFileName(1)]);
    }

    // A club's folder is never written over, and wrong options change nothing.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        // Each row runs against a folder already holding a members file. With no options the
        // refusal is exit 1; the rows with bad options expect 2 even though the folder would also
        // be refused.
        QTest::newRow("a folder holding files") << QStringList() << 1;
        QTest::newRow("no years") << QStringList{QStringLiteral("--years"), QStringLiteral("0")} << 2;
        QTest::newRow("members beyond the codes")
            << QStringList{QStringLiteral("--members"), QStringLiteral("9001")} << 2;
        QTest::newRow("seed not a number") << QStringList{QStringLiteral("--seed"), QStringLiteral("x")} << 2;
    }
    void refusals()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        QFile existing(dir.filePath(FileSet::kMembersFile));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("a club's members");
        existing.close();
        const Run run = admin(QStringList{QStringLiteral("demo"), dir.path()} + options);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.err.isEmpty());
        // Nothing was added beside the planted file, and its bytes are unchanged.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{FileSet::kMembersFile});
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("a club's members"));
    }
};

QTEST_GUILESS_MAIN(TestDemoCommand)
#include "tst_democommand.moc"
