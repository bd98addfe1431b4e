/*
 * Checks that purge and restore survive being killed at any moment and stay correct while other
 * processes book. killedAtAnyMoment first runs the maintainer child to the end on a copy of the
 * generated club, which gives the old bytes, the new bytes and the run time. It then kills fresh
 * copies after random delays and checks that every file is wholly old or wholly new, in file
 * order. The two booking tests start a maintainer child and two booking desks that are all given
 * the same "go" file path. They parse what the children print and compare it with the bookings
 * read back from course 1's file. m_club is generated once in initTestCase and only serves as the
 * source of copies.
 */
#include "data/conventions.h"
#include "data/fileset.h"
#include "democlub/democlub.h"
#include "maintenance/backup.h"
#include "maintenance/purge.h"
#include "support/killablechild.h"
#include "support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>

namespace {

// The day the desks book on. bookingsWhilePurging also purges as of this day, so the June 2012
// bookings it appends are past.
const qint32 kDay = makeDayNumber(2012, 7, 14);
// Inside the last season of the demo club below: most bookings go, some stay.
const QDate kPurgeDate(2019, 6, 1);

// Copies only plain files, not subfolders. A QVERIFY failure here returns from this helper only:
// the test is marked failed, but the caller carries on.
void copyFolder(const QString& from, const QString& to)
{
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)));
}

// Maps each listed name to the bytes of that file in the folder, so two snapshots can be compared
// file by file.
QMap<QString, QByteArray> bytesOf(const QString& folder, const QStringList& names)
{
    QMap<QString, QByteArray> bytes;
    for (const QString& name : names)
        bytes[name] = fileBytes(QDir(folder).filePath(name));
    return bytes;
}

// A maintenance run in a real child process, which the test may kill.
class Maintainer : public KillableChild
{
public:
    // Runs the "maintainer" program with the given arguments through KillableChild.
    explicit Maintainer(const QStringList& args) : KillableChild(QStringLiteral("maintainer"), args) {}
};

// One "booked" line printed by a desk. bookingsWhileRestoring compares before and after with a
// Span to place the booking relative to the restore.
struct Acknowledged
{
    QString key; // "NAME DAY TIME"
    qint64 before = 0;
    qint64 after = 0;
};

// Two numbers from one maintainer output line, compared with the before and after of Acknowledged
// bookings.
struct Span
{
    qint64 began = 0;
    qint64 ended = 0;
};

// Keeps only lines of exactly six space-separated words that begin with "booked". For example,
// "booked SMITH 123 480 10 20" gives the key "SMITH 123 480", before 10 and after 20. A name
// containing a space, or the empty piece after the last newline, is dropped.
std::vector<Acknowledged> bookingsOf(QProcess& desk)
{
    std::vector<Acknowledged> acknowledged;
    // readAllStandardOutput empties the buffer, so this is read once, after the desk has finished.
    for (const QString& line : QString::fromUtf8(desk.readAllStandardOutput()).split(u'\n')) {
        const QStringList words = line.split(u' ');
        if (words.size() == 6 && words[0] == u"booked")
            acknowledged.push_back(
                {words[1] + u' ' + words[2] + u' ' + words[3], words[4].toLongLong(), words[5].toLongLong()});
    }
    return acknowledged;
}

// Waits for the desks to end and takes in what each says it booked; a desk
// that failed fails the test.
void collectAcknowledged(std::array<QProcess, 2>& desks, int milliseconds,
                         std::vector<Acknowledged>& acknowledged)
{
    for (QProcess& desk : desks) {
        // waitForFinished returns false for a process that is no longer running, so a desk that
        // has already ended is accepted first. The timeout is the booking period plus 60 s.
        QVERIFY(desk.state() == QProcess::NotRunning || desk.waitForFinished(milliseconds + 60000));
        // A crash or a nonzero exit code fails the test, showing the desk's standard error.
        QVERIFY2(desk.exitStatus() == QProcess::NormalExit && desk.exitCode() == 0,
                 desk.readAllStandardError().constData());
        for (const Acknowledged& booking : bookingsOf(desk))
            acknowledged.push_back(booking);
    }
}

// Every line of exactly two words becomes a span. Words that are not numbers become 0 through
// toLongLong.
std::vector<Span> spansOf(QProcess& maintainer)
{
    std::vector<Span> spans;
    for (const QString& line : QString::fromUtf8(maintainer.readAllStandardOutput()).split(u'\n')) {
        const QStringList words = line.split(u' ');
        if (words.size() == 2)
            spans.push_back({words[0].toLongLong(), words[1].toLongLong()});
    }
    return spans;
}

// The active bookings of course 1 as "NAME DAY TIME", and how many times
// were booked twice.
QSet<QString> bookingsOnFile(const QString& folder, int& doubleBooked)
{
    // openFileSet returns true on failure. In that case an empty set is returned and doubleBooked
    // is left unchanged; callers preset it to -1, so a file that did not open still fails their
    // check for 0.
    FileSet files;
    if (files.openFileSet(folder))
        return {};
    QSet<QString> onFile;
    QMap<QPair<qint32, qint16>, int> bookedAt;
    // Record numbers run from 1 to teeCount(1).
    for (qint32 n = 1; n <= files.teeCount(1); ++n) {
        const TeeTimeRecord booking = readBookingOf(files, 1, n);
        // Cancelled bookings count neither as booked nor as double-booked.
        if (booking.isCancelled())
            continue;
        // Active bookings are counted per (day, time). Two at day 123, time 480 give a count of 2,
        // which adds one double-booked time; three would also add just one.
        ++bookedAt[{booking.day, booking.teeTime}];
        onFile.insert(booking.name1.trimmed() + u' ' + QString::number(booking.day) + u' ' +
                      QString::number(booking.teeTime));
    }
    doubleBooked = 0;
    for (const int bookings : bookedAt)
        doubleBooked += bookings > 1 ? 1 : 0;
    return onFile;
}

// Desk i runs as number i + 1 with the folder, run length, kDay, "40" and the go path. The program
// path comes from the RUSHBOOKER_PATH macro.
QProcess* startDesk(std::array<QProcess, 2>& desks, int i, const QString& folder, int milliseconds,
                    const QString& go)
{
    QProcess& desk = desks[std::size_t(i)];
    desk.start(QStringLiteral(RUSHBOOKER_PATH),
               {folder, QString::number(milliseconds), QString::number(i + 1), QString::number(kDay),
                QStringLiteral("40"), go});
    return &desk;
}

} // namespace

// Purges and restores against a crash at any moment, and against other
// workstations booking while they run.
class TestMaintenanceSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Creates the demo club with three seasons from 2017, so kPurgeDate falls inside the last
        // one. writeClubData returns an empty string on success.
        QVERIFY(m_club.isValid());
        ClubDataOptions options;
        options.firstYear = 2017;
        options.years = 3;
        options.members = 300;
        options.playingDays = 100;
        ClubDataSummary summary;
        QCOMPARE(writeClubData(m_club.path(), options, summary), QString());
    }

    // A real process killed at random moments of a purge of both courses'
    // bookings, or of a restore of all six files: every file exists and
    // holds exactly its old or its new bytes, and a later file is new only
    // when the ones before it are.
    void killedAtAnyMoment_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("purge") << QStringLiteral("purge");
        QTest::newRow("restore") << QStringLiteral("restore");
    }
    void killedAtAnyMoment()
    {
        QFETCH(QString, operation);
        // The purge changes only the two tee-time files; the restore covers every file name Backup
        // lists.
        const bool purge = operation == u"purge";
        // The restore's files this club has (it gave no web passwords).
        QStringList names =
            purge ? QStringList{FileSet::teeFileName(1), FileSet::teeFileName(2)} : Backup::fileNames();
        names.removeIf(
            [this](const QString& name) { return !QFile::exists(QDir(m_club.path()).filePath(name)); });

        // The restore brings back the club as it was before a purge of both kinds.
        QTemporaryDir backup;
        // This backup holds the club before any purge, and it is the source the restore copies
        // back.
        copyFolder(m_club.path(), backup.path());
        // For a restore, each copy is first purged of both kinds so the restore has bytes to
        // change. A QVERIFY in this lambda returns from the lambda only.
        const auto prepare = [&](const QString& folder) {
            copyFolder(m_club.path(), folder);
            if (purge)
                return;
            FileSet files;
            QVERIFY(!files.openFileSet(folder));
            for (auto kind : {Purge::PastRecords::TeeTimes, Purge::PastRecords::RestrictedTimes})
                QVERIFY(Purge::purgePastRecords(files, kind, kPurgeDate).failures.empty());
        };
        // The arguments are operation, folder, then the purge date or the backup path. argsFor
        // fills in the folder of each run.
        const QStringList args = {operation, QString(),
                                  purge ? kPurgeDate.toString(Qt::ISODate) : backup.path()};
        const auto argsFor = [&args](const QString& folder) {
            QStringList with = args;
            with[1] = folder;
            return with;
        };

        // The files before and after, and how long the operation takes here.
        QTemporaryDir whole;
        prepare(whole.path());
        const QMap<QString, QByteArray> old = bytesOf(whole.path(), names);
        Maintainer run(argsFor(whole.path()));
        QVERIFY(run.start());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(run.finished());
        // Microseconds from the return of start() to the end of the run, used to scale the kill
        // delays.
        const qint64 duration = timer.nsecsElapsed() / 1000;
        QVERIFY2(run.succeeded(), run.errors().constData());
        const QMap<QString, QByteArray> now = bytesOf(whole.path(), names);
        // Every file must change, except the settings, members and carts files, which a restore
        // may leave byte for byte the same.
        for (const QString& name : names)
            QVERIFY2(old[name] != now[name] || name == FileSet::kSettingsFile ||
                         name == FileSet::kMembersFile || name == FileSet::kCartsFile,
                     qPrintable(name));

        // Fixed seeds make the kill moments repeat from run to run.
        QRandomGenerator random(purge ? 31 : 37);
        int oldLeft = 0;
        int newLeft = 0;
        for (int round = 0; round < 12; ++round) {
            QTemporaryDir dir;
            prepare(dir.path());
            Maintainer killed(argsFor(dir.path()));
            QVERIFY(killed.start());
            // The delay is uniform over 0 to 1.25 × duration. With a duration of 8000 µs,
            // bounded(10001) gives 0–10000 µs, so some kills land after the run has finished and
            // leave every file new.
            QThread::usleep(static_cast<unsigned long>(random.bounded(duration + duration / 4 + 1)));
            killed.kill();
            QVERIFY(killed.finished());

            // Once a changing file is found old, no later changing file may be new.
            bool laterMayBeNew = true;
            for (const QString& name : names) {
                const QString path = QDir(dir.path()).filePath(name);
                QVERIFY2(QFileInfo::exists(path), qPrintable(name));
                const QByteArray bytes = fileBytes(path);
                const bool isNew = bytes == now[name];
                QVERIFY2(bytes == old[name] || isNew, qPrintable(QStringLiteral("round %1: %2 holds %3 bytes")
                                                                     .arg(round)
                                                                     .arg(name)
                                                                     .arg(bytes.size())));
                // Files that the full run left unchanged say nothing about order, so they are
                // skipped.
                if (old[name] == now[name])
                    continue;
                QVERIFY2(!isNew || laterMayBeNew,
                         qPrintable(QStringLiteral("round %1: %2").arg(round).arg(name)));
                laterMayBeNew = isNew;
                (isNew ? newLeft : oldLeft) += 1;
                // The purge's backup is either empty or exactly the old bytes. Once the file is
                // new, its backup must be complete.
                if (purge) {
                    const QByteArray kept = fileBytes(Purge::backupPathOf(path));
                    QVERIFY(kept.isEmpty() || kept == old[name]);
                    if (isNew)
                        QCOMPARE(kept, old[name]);
                }
            }
            // A killed run may leave files matching "*.new-*" behind; at most two are allowed.
            QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.new-*")}, QDir::Files).size() <= 2, true);
        }
        qInfo("%d files left old, %d new (one %s takes %lld us)", oldLeft, newLeft, qPrintable(operation),
              duration);
    }

    // A purge at one workstation every 20 ms while two others book: no time
    // is booked twice and every booking acknowledged is in the file, none
    // left behind in the ".bak".
    void bookingsWhilePurging()
    {
        // The purger and both desks all run for this long.
        constexpr int kMilliseconds = 3000;
        ClubFixture club;
        club.open();
        // Old bookings for every purge to find.
        for (int day = 1; day <= 30; ++day)
            appendBookingOf(club.files, 1, TestClub::booking(makeDayNumber(2012, 6, day), 480, 2));
        // The handles are closed before the child processes work on the folder.
        club.files.closeAll();
        const QString go = club.folder.filePath(QStringLiteral("go"));
        QProcess purger;
        purger.start(QCoreApplication::applicationDirPath() + QStringLiteral("/maintainer"),
                     {QStringLiteral("purges"), club.folder.path(),
                      dayNumberToDate(kDay).toString(Qt::ISODate), QString::number(kMilliseconds),
                      QStringLiteral("20"), go});
        std::array<QProcess, 2> desks;
        for (int i = 0; i < 2; ++i)
            startDesk(desks, i, club.folder.path(), kMilliseconds, go);
        // The pause gives the three children time to start before the go file is created. The
        // temporary QFile creates an empty file and closes it when destroyed.
        QTest::qWait(500);
        QFile(go).open(QIODevice::WriteOnly);

        QVERIFY(purger.state() == QProcess::NotRunning || purger.waitForFinished(kMilliseconds + 60000));
        QVERIFY2(purger.exitCode() == 0, purger.readAllStandardError().constData());
        const std::vector<Span> purges = spansOf(purger);
        std::vector<Acknowledged> acknowledged;
        collectAcknowledged(desks, kMilliseconds, acknowledged);
        // Failures inside collectAcknowledged only return from that helper, so this stops the test
        // here.
        if (QTest::currentTestFailed())
            return;
        // At least 20 purges and 20 bookings show that the purging and booking really overlapped.
        QVERIFY2(purges.size() >= 20, qPrintable(QString::number(purges.size())));
        QVERIFY2(acknowledged.size() >= 20, qPrintable(QString::number(acknowledged.size())));

        int doubleBooked = -1;
        const QSet<QString> onFile = bookingsOnFile(club.folder.path(), doubleBooked);
        // Any time booked twice fails the test.
        QCOMPARE(doubleBooked, 0);
        int lost = 0;
        for (const Acknowledged& booking : acknowledged)
            lost += onFile.contains(booking.key) ? 0 : 1;
        QCOMPARE(lost, 0);
        // The old bookings went at the first purge.
        QCOMPARE(onFile.size(), qsizetype(acknowledged.size()));
        qInfo("%zu purges, %zu bookings acknowledged", purges.size(), acknowledged.size());
    }

    // A restore at one workstation while two others book: every booking
    // acknowledged after the restore is in the restored file.
    void bookingsWhileRestoring()
    {
        constexpr int kMilliseconds = 3000;
        ClubFixture club;
        club.open();
        QTemporaryDir backup;
        // The backup is saved before any desk books, so it holds none of the desks' bookings.
        QVERIFY(Backup::copyFileSet(club.files, Backup::Direction::Save, backup.path(), {}).completed);
        club.files.closeAll();
        const QString go = club.folder.filePath(QStringLiteral("go"));
        QProcess restorer;
        restorer.start(
            QCoreApplication::applicationDirPath() + QStringLiteral("/maintainer"),
            {QStringLiteral("restore-at"), club.folder.path(), backup.path(), QStringLiteral("1500"), go});
        std::array<QProcess, 2> desks;
        for (int i = 0; i < 2; ++i)
            startDesk(desks, i, club.folder.path(), kMilliseconds, go);
        QTest::qWait(500);
        QFile(go).open(QIODevice::WriteOnly);

        QVERIFY(restorer.state() == QProcess::NotRunning || restorer.waitForFinished(kMilliseconds + 60000));
        QVERIFY2(restorer.exitCode() == 0, restorer.readAllStandardError().constData());
        const std::vector<Span> restores = spansOf(restorer);
        // Exactly one restore must have been reported.
        QCOMPARE(restores.size(), std::size_t(1));
        const Span restore = restores.front();
        std::vector<Acknowledged> acknowledged;
        collectAcknowledged(desks, kMilliseconds, acknowledged);
        if (QTest::currentTestFailed())
            return;

        int doubleBooked = -1;
        const QSet<QString> onFile = bookingsOnFile(club.folder.path(), doubleBooked);
        QCOMPARE(doubleBooked, 0);
        int before = 0;
        int after = 0;
        for (const Acknowledged& booking : acknowledged) {
            // A booking whose interval overlaps the restore is checked neither way, since either
            // outcome is possible.
            if (booking.after < restore.began) {
                // Made before the restore began: the backup does not hold it.
                QVERIFY2(!onFile.contains(booking.key), qPrintable(booking.key));
                ++before;
            } else if (booking.before > restore.ended) {
                QVERIFY2(onFile.contains(booking.key), qPrintable(booking.key + QStringLiteral(" was lost")));
                ++after;
            }
        }
        // At least five bookings on each side show that both cases were exercised.
        QVERIFY2(before >= 5 && after >= 5,
                 qPrintable(QStringLiteral("%1 before, %2 after").arg(before).arg(after)));
        qInfo("%d bookings before the restore, %d after it", before, after);
    }

private:
    // The generated club, copied by killedAtAnyMoment and never changed.
    QTemporaryDir m_club;
};

QTEST_GUILESS_MAIN(TestMaintenanceSafety)
#include "tst_maintenancesafety.moc"
