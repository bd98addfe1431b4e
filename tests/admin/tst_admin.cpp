#include "data/conventions.h"
#include "data/fileset.h"
#include "support/pdffile.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <unistd.h>

// brindlee-admin run as a script would run it.
class TestAdmin : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    static Run admin(const QStringList& args)
    {
        QProcess p;
        // As a script on a server runs it: no display, no platform chosen.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        p.setProcessEnvironment(environment);
        p.start(QStringLiteral(BRINDLEE_ADMIN_PATH), args);
        p.waitForFinished(30000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Runs the admin tool as a user without rights to the club's files: as
    // root every file can be read and written, so the tool runs as "nobody".
    static Run adminWithoutRights(const QString& folder, const QStringList& args)
    {
        if (::getuid() != 0)
            return admin(args);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
        QProcess p;
        p.start(QStringLiteral("setpriv"),
                QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), QStringLiteral(BRINDLEE_ADMIN_PATH)} +
                    args);
        p.waitForFinished(30000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    static QList<QJsonObject> lines(const QString& out)
    {
        QList<QJsonObject> objects;
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
            if (error.error != QJsonParseError::NoError)
                qFatal("not JSON: %s", qPrintable(line));
            objects.append(doc.object());
        }
        return objects;
    }

private slots:
    // A club folder in, the expected sheet text out. The folder's files were
    // written byte by byte at the documented offsets, names in Windows-1252.
    void sheetsAsGolden_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        const QStringList day = {QStringLiteral("--date"), QStringLiteral("07-14-12")};
        QTest::newRow("course 1, operator")
            << (QStringList{QStringLiteral("--course"), QStringLiteral("1")} + day) << "course1-operator.txt";
        QTest::newRow("course 1, a lady at the terminal")
            << (QStringList{QStringLiteral("--course"), QStringLiteral("1"), QStringLiteral("--entry-mode"),
                            QStringLiteral("M"), QStringLiteral("--member"), QStringLiteral("260")} +
                day)
            << "course1-member-260.txt";
        QTest::newRow("course 2, operator")
            << (QStringList{QStringLiteral("--course"), QStringLiteral("2")} + day) << "course2-operator.txt";
    }
    void sheetsAsGolden()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QTemporaryDir club;
        const QDir fixture(QStringLiteral(BRINDLEE_FIXTURES_DIR "/sheetclub"));
        const QStringList files = fixture.entryList(QDir::Files);
        for (const QString& name : files)
            QVERIFY(QFile::copy(fixture.filePath(name), QDir(club.path()).filePath(name)));
        const Run r =
            admin(QStringList{QStringLiteral("sheet"), QStringLiteral("--dir"), club.path()} + args);
        QCOMPARE(r.exitCode, 0);
        QFile golden(QStringLiteral(BRINDLEE_FIXTURES_DIR "/sheetclub-expected/") + expected);
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QCOMPARE(r.out, QString::fromUtf8(golden.readAll()));
        QCOMPARE(QDir(club.path()).entryList(QDir::Files), files); // nothing created
    }

    // The day sheet printed into a PDF file without a question, read back
    // against the expected page; the club folder gets no new file.
    void daySheetAsPdf_data()
    {
        QTest::addColumn<QString>("course");
        QTest::addColumn<QString>("expected");
        QTest::newRow("course 1: bookings, a tournament, a cancellation") << "1"
                                                                          << "daysheet-course1.txt";
        QTest::newRow("course 2: accented names") << "2"
                                                  << "daysheet-course2.txt";
    }
    void daySheetAsPdf()
    {
        QFETCH(QString, course);
        QFETCH(QString, expected);
        QTemporaryDir club;
        const QDir fixture(QStringLiteral(BRINDLEE_FIXTURES_DIR "/sheetclub"));
        const QStringList files = fixture.entryList(QDir::Files);
        for (const QString& name : files)
            QVERIFY(QFile::copy(fixture.filePath(name), QDir(club.path()).filePath(name)));
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("starter.pdf"));
        const Run r = admin({QStringLiteral("daysheet"), QStringLiteral("--dir"), club.path(),
                             QStringLiteral("--course"), course, QStringLiteral("--date"),
                             QStringLiteral("07-14-12"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(pdf + QStringLiteral(": 1 page in ")), qPrintable(r.out));
        QCOMPARE(PdfFile::pages(pdf).size(), 1);
        QFile golden(QStringLiteral(BRINDLEE_FIXTURES_DIR "/sheetclub-expected/") + expected);
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QCOMPARE(PdfFile::lines(pdf, 1).join(u'\n') + u'\n', QString::fromUtf8(golden.readAll()));
        QCOMPARE(QDir(club.path()).entryList(QDir::Files), files);
    }

    // Wrong use is refused before anything is written; a PDF file that
    // cannot be written is a failure.
    void daySheetRefusals()
    {
        TestClub club;
        FileSet files;
        club.open(files);
        files.closeAll();
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("sheet.pdf"));
        const QStringList day = {QStringLiteral("--date"), QStringLiteral("07-14-12")};
        const QString dir = club.path();
        const QList<QStringList> wrongUse = {
            QStringList{u"--dir"_qs, dir, u"--course"_qs, u"1"_qs} + day,
            QStringList{u"--dir"_qs, dir, u"--course"_qs, u"3"_qs, u"--pdf"_qs, pdf} + day,
            QStringList{u"--dir"_qs, dir, u"--course"_qs, u"1"_qs, u"--pdf"_qs, pdf, u"--date"_qs,
                        u"02-30-12"_qs},
            QStringList{u"--dir"_qs, out.filePath(u"empty"_qs), u"--course"_qs, u"1"_qs, u"--pdf"_qs, pdf} +
                day,
        };
        QVERIFY(QDir(out.path()).mkdir(QStringLiteral("empty")));
        for (const QStringList& args : wrongUse) {
            const Run r = admin(QStringList{u"daysheet"_qs} + args);
            QCOMPARE(r.exitCode, 2);
            QVERIFY(!r.err.isEmpty());
            QVERIFY(!QFile::exists(pdf));
        }
        QVERIFY(QDir(out.filePath(u"empty"_qs)).isEmpty());

        const Run unwritable = admin(QStringList{u"daysheet"_qs, u"--dir"_qs, dir, u"--course"_qs, u"1"_qs,
                                                 u"--pdf"_qs, out.filePath(u"no/such/folder/sheet.pdf"_qs)} +
                                     day);
        QCOMPARE(unwritable.exitCode, 1);
        QVERIFY2(unwritable.err.contains(u"cannot write"_qs), qPrintable(unwritable.err));
    }

    void helpListsTheCommands()
    {
        const Run r = admin({QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        for (const char* command : {"dump FILE", "check", "sheet", "daysheet"})
            QVERIFY2(r.out.contains(QLatin1String(command)), command);
        QCOMPARE(admin({QStringLiteral("frobnicate")}).exitCode, 2);
    }

    void dumpsEveryRecordAsJson()
    {
        TestClub club;
        SettingsRecord s;
        s.clubName = QStringLiteral("PINE HOLLOW");
        s.smtpPassword = QStringLiteral("hunter2");
        s.guestNumber = 999;
        s.course(2).teeInterval = 7.5f;
        for (DayOrder& order : s.course(1).sortDays)
            order.set(false);
        club.writeSettings(s);
        club.appendMember(TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5));
        club.appendMember(TestClub::member(250, QStringLiteral("PALMER \"AP\""), QStringLiteral("ARNOLD")));
        FileSet files;
        club.open(files);
        TeeTimeRecord b =
            TestClub::booking(makeDayNumber(2012, 7, 14), 480, 3, 250, QStringLiteral("PALMER"));
        b.status.setCancelled(true);
        appendBookingOf(files, 2, b);

        QList<QJsonObject> members =
            lines(admin({QStringLiteral("dump"), club.filePath(FileSet::kMembersFile)}).out);
        QCOMPARE(members.size(), 2);
        QCOMPARE(members[1][u"record"].toInt(), 2);
        QCOMPARE(members[1][u"lastName"].toString(), QStringLiteral("PALMER \"AP\""));
        QCOMPARE(members[1][u"firstName"].toString(), QStringLiteral("ARNOLD"));
        QCOMPARE(members[1][u"memberCode"].toInt(), 250);
        QCOMPARE(members[0][u"memberClass"].toInt(), 5);
        QVERIFY(!members[0].contains(QStringLiteral("reserved")));
        QCOMPARE(members[0].keys().size(), 14); // the record number and the thirteen named fields

        const QList<QJsonObject> bookings =
            lines(admin({QStringLiteral("dump"), club.filePath(FileSet::teeFileName(2))}).out);
        QCOMPARE(bookings.size(), 1);
        QCOMPARE(bookings[0][u"day"].toInt(), makeDayNumber(2012, 7, 14));
        QCOMPARE(bookings[0][u"teeTime"].toInt(), 480);
        QCOMPARE(bookings[0][u"status"].toString(), QStringLiteral("C"));

        const QList<QJsonObject> settings =
            lines(admin({QStringLiteral("dump"), club.filePath(FileSet::kSettingsFile)}).out);
        QCOMPARE(settings.size(), 1);
        QCOMPARE(settings[0][u"clubName"].toString(), QStringLiteral("PINE HOLLOW"));
        QCOMPARE(settings[0][u"guestNumber"].toInt(), 999);
        QCOMPARE(settings[0][u"teeInterval2"].toDouble(), 7.5);
        QCOMPARE(settings[0][u"sortDays1"].toArray().size(), 7);
        QCOMPARE(settings[0][u"classRounds1"].toArray().size(), 6);
        QCOMPARE(settings[0][u"classRestrictions2"].toArray().at(6).toArray().size(), 12);
        // The mail password is never printed.
        QVERIFY(
            !admin({QStringLiteral("dump"), club.filePath(FileSet::kSettingsFile)}).out.contains(u"hunter2"));

        // A copy under the .bak name reads the same way; other names are refused.
        QFile::copy(club.filePath(FileSet::kMembersFile), club.filePath(QStringLiteral("Players.bak")));
        QCOMPARE(
            lines(admin({QStringLiteral("dump"), club.filePath(QStringLiteral("Players.bak"))}).out).size(),
            2);
        QFile::copy(club.filePath(FileSet::kMembersFile), club.filePath(QStringLiteral("other.txt")));
        QCOMPARE(admin({QStringLiteral("dump"), club.filePath(QStringLiteral("other.txt"))}).exitCode, 2);
        QCOMPARE(admin({QStringLiteral("dump"), club.filePath(QStringLiteral("absent.txt"))}).exitCode, 1);
    }

    void checkFindsProblems()
    {
        TestClub club;
        {
            FileSet files;
            club.open(files);
        }
        Run r = admin({QStringLiteral("check"), QStringLiteral("--dir"), club.path()});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("No problems found")));

        club.appendMember(TestClub::member(250, QStringLiteral("PALMER")));
        club.appendMember(TestClub::member(250, QStringLiteral("TWIN")));
        club.appendMember(TestClub::member(0, QStringLiteral("NOCODE")));
        club.appendBooking(1, TestClub::booking(makeDayNumber(2012, 2, 31), 480, 4));
        club.appendBooking(1, TestClub::booking(makeDayNumber(2012, 7, 14), 1500, 0));
        // Two active bookings at one time of a day; a cancelled third is no problem.
        club.appendBooking(2, TestClub::booking(makeDayNumber(2012, 7, 14), 480, 4));
        club.appendBooking(2, TestClub::booking(makeDayNumber(2012, 7, 14), 480, 2));
        TeeTimeRecord cancelled = TestClub::booking(makeDayNumber(2012, 7, 14), 480, 3);
        cancelled.status.setCancelled(true);
        club.appendBooking(2, cancelled);
        MemberRecord bell = TestClub::member(260, QString::fromUtf8("BELL\x07"));
        bell.memberCode = 0;
        club.appendMember(bell);
        SettingsRecord broken;
        broken.course(2).teeInterval = std::numeric_limits<float>::quiet_NaN();
        club.writeSettings(broken);
        RestrictionRecord event;
        event.day = makeDayNumber(2012, 7, 14);
        club.appendRestriction(2, event);
        club.appendRestriction(2, event);
        QFile tail(club.filePath(FileSet::teeFileName(2)));
        QVERIFY(tail.open(QIODevice::Append));
        tail.write(QByteArray(10, 'x'));
        tail.close();

        r = admin({QStringLiteral("check"), QStringLiteral("--dir"), club.path()});
        QCOMPARE(r.exitCode, 1);
        for (const char* expected :
             {"share member code 250", "has member code 0", "which is no date", "has tee time 1500",
              "has 0 players", "are both for 07-14-12", "not a multiple of the record length",
              "records 1 and 2 are both active at 08:00 on 07-14-12", "course 2 has a tee interval of nan",
              "(BELL\\u0007)"})
            QVERIFY2(r.out.contains(QLatin1String(expected)), expected);
    }

    // The sheet command reads; it never makes a club where there is none, and
    // on a folder it may not write it still shows the sheet.
    void sheetNeverCreatesFiles()
    {
        TestClub club;
        SettingsRecord settings;
        settings.hostDirectory = club.filePath(QStringLiteral("data"));
        club.writeSettings(settings);
        QVERIFY(QDir(club.path()).mkdir(QStringLiteral("data")));
        const QStringList args = {
            QStringLiteral("sheet"),    QStringLiteral("--dir"), club.path(),
            QStringLiteral("--course"), QStringLiteral("1"),     QStringLiteral("--date"),
            QStringLiteral("07-16-12")};
        Run r = admin(args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("cannot open the data files")), qPrintable(r.err));
        QVERIFY(QDir(club.filePath(QStringLiteral("data"))).entryList(QDir::Files).isEmpty());

        // A club whose Mondays are in random order, in a folder that cannot be written.
        settings = SettingsRecord();
        settings.guestNumber = 999;
        settings.course1.sortDays[1].set(true);
        club.writeSettings(settings);
        QFile::remove(club.filePath(QStringLiteral("data")));
        QDir(club.path()).rmdir(QStringLiteral("data"));
        {
            FileSet files;
            club.open(files);
        }
        club.appendBooking(
            1, TestClub::booking(makeDayNumber(2012, 7, 16), 700, 4, 999, QStringLiteral("LATE")));
        for (const QString& name : QDir(club.path()).entryList(QDir::Files))
            QFile::setPermissions(club.filePath(name), QFileDevice::ReadOwner | QFileDevice::ReadOther);
        const QByteArray before = [&] {
            QFile file(club.filePath(FileSet::teeFileName(1)));
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        r = adminWithoutRights(club.path(), {QStringLiteral("sheet"), QStringLiteral("--dir"), club.path(),
                                             QStringLiteral("--course"), QStringLiteral("1"),
                                             QStringLiteral("--date"), QStringLiteral("07-16-12")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("06:00     4       LATE")), qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral("the re-timed times were not saved")));
        QFile file(club.filePath(FileSet::teeFileName(1)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void dumpSaysWhyItCannotRead()
    {
        TestClub club;
        Run r = admin({QStringLiteral("dump"), club.path()});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.trimmed(), QStringLiteral("brindlee-admin: %1 is a folder").arg(club.path()));
        const QString locked = club.filePath(QStringLiteral("Players.txt"));
        club.appendMember(TestClub::member(250, QStringLiteral("PALMER")));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        r = adminWithoutRights(club.path(), {QStringLiteral("dump"), locked});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.trimmed(),
                 QStringLiteral("brindlee-admin: cannot read %1: permission denied").arg(locked));
    }

    void missingFolderIsAClearError()
    {
        const Run r =
            admin({QStringLiteral("check"), QStringLiteral("--dir"), QStringLiteral("/nonexistent/club")});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains(QStringLiteral("/nonexistent/club")));
        QCOMPARE(admin({QStringLiteral("check"), QStringLiteral("--dir")}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
