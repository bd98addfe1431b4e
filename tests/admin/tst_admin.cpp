/*
 * Runs the admin tool as a separate process against club folders and checks its exit codes (0
 * success, 1 failure, 2 wrong use), the text on its standard output and error, and that the club's
 * files keep their bytes. Clubs are copied from the golden "sheetclub" fixture or built record by
 * record with TestClub, often opened through a FileSet in a short scope that ends before the tool
 * runs. Output is compared with golden text files, parsed as one JSON object per line, or read
 * back from the PDF with PdfFile. Tests needing the superuser switch the tool to an unprivileged
 * user, and those needing a mount skip when they cannot make one.
 */
#include "adminrun.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "support/pdffile.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <unistd.h>

// brindlee-admin run as a script would run it.
class TestAdmin : public QObject
{
    Q_OBJECT

private:
    using Run = AdminRun;

    // runAdmin strips the display variables and ends the whole test run with qFatal if the tool
    // takes more than 90 seconds.
    static Run admin(const QStringList& args) { return runAdmin(args); }

    // Runs the admin tool as a user without rights to the club's files: as
    // root every file can be read and written, so the tool runs as "nobody".
    static Run adminWithoutRights(const QString& folder, const QStringList& args)
    {
        // Not running as root, file permissions already bind the tool, so it simply runs as the
        // current user.
        if (::getuid() != 0)
            return admin(args);
        // Lets others read and search the club folder but not write it, so the user switched to
        // below can reach the files inside without being able to create any.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
        QProcess p;
        // setpriv sets real and effective user and group ids to 65534 and drops supplementary
        // groups, so the permissions set by each test apply to the tool.
        p.start(QStringLiteral("setpriv"),
                QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), QStringLiteral(BRINDLEE_ADMIN_PATH)} +
                    args);
        // Unlike runAdmin, a timeout here is not fatal, and the exit code is taken whatever the
        // exit status.
        p.waitForFinished(30000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // A copy of the golden club in a fresh folder.
    static void copyFixtureClub(const QString& folder)
    {
        ::copyFixtureClub(QStringLiteral("sheetclub"), folder);
    }

    // The day sheet of course 1 for the golden club's day, written to the given PDF path; the
    // tests that use it care only about where and whether the file is written.
    static QStringList daySheetArgs(const QString& club, const QString& pdf)
    {
        return {u"daysheet"_qs, u"--dir"_qs, club, u"--course"_qs, u"1"_qs, u"--date"_qs,
                u"07-14-12"_qs, u"--pdf"_qs, pdf};
    }

    // Each non-empty output line must be one JSON document; a line that is not ends the whole test
    // run through qFatal.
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
        // Entry mode M with member 260 gives the sheet as that member sees it at the terminal,
        // compared with its own golden file.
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
        // Each row gets a fresh copy, so nothing one run leaves in the folder reaches the next.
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
        // The output must equal the golden text exactly, line endings included.
        QCOMPARE(r.out, QString::fromUtf8(golden.readAll()));
        // The sorted list of names shows no file was created or removed; contents are not compared
        // here.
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
        // The PDF goes into a folder of its own, away from the club.
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("starter.pdf"));
        const Run r = admin({QStringLiteral("daysheet"), QStringLiteral("--dir"), club.path(),
                             QStringLiteral("--course"), course, QStringLiteral("--date"),
                             QStringLiteral("07-14-12"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(r.exitCode, 0);
        // Only the start of the report line is fixed: the path and the page count.
        QVERIFY2(r.out.startsWith(pdf + QStringLiteral(": 1 page in ")), qPrintable(r.out));
        QCOMPARE(PdfFile::pages(pdf).size(), 1);
        QFile golden(QStringLiteral(BRINDLEE_FIXTURES_DIR "/sheetclub-expected/") + expected);
        QVERIFY(golden.open(QIODevice::ReadOnly));
        // Page 1's text lines are joined and given a final newline to match the golden file's
        // layout.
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
        // Four wrong uses, in order: no --pdf, a course other than 1 or 2, a day the month does
        // not have, and a folder holding no club.
        const QList<QStringList> wrongUse = {
            QStringList{u"--dir"_qs, dir, u"--course"_qs, u"1"_qs} + day,
            QStringList{u"--dir"_qs, dir, u"--course"_qs, u"3"_qs, u"--pdf"_qs, pdf} + day,
            QStringList{u"--dir"_qs, dir, u"--course"_qs, u"1"_qs, u"--pdf"_qs, pdf, u"--date"_qs,
                        u"02-30-12"_qs},
            QStringList{u"--dir"_qs, out.filePath(u"empty"_qs), u"--course"_qs, u"1"_qs, u"--pdf"_qs, pdf} +
                day,
        };
        // The empty folder exists before the loop and is checked afterwards, showing that refusing
        // the folder did not make a club in it.
        QVERIFY(QDir(out.path()).mkdir(QStringLiteral("empty")));
        for (const QStringList& args : wrongUse) {
            const Run r = admin(QStringList{u"daysheet"_qs} + args);
            QCOMPARE(r.exitCode, 2);
            QVERIFY(!r.err.isEmpty());
            // Every row names the same PDF path, so this check after each run catches the first
            // one that writes it.
            QVERIFY(!QFile::exists(pdf));
        }
        QVERIFY(QDir(out.filePath(u"empty"_qs)).isEmpty());

        // Folders that do not exist are no wrong use: the arguments are valid, so the failure is
        // exit 1 with "cannot write".
        const Run unwritable = admin(QStringList{u"daysheet"_qs, u"--dir"_qs, dir, u"--course"_qs, u"1"_qs,
                                                 u"--pdf"_qs, out.filePath(u"no/such/folder/sheet.pdf"_qs)} +
                                     day);
        QCOMPARE(unwritable.exitCode, 1);
        QVERIFY2(unwritable.err.contains(u"cannot write"_qs), qPrintable(unwritable.err));
    }

    // The usage of every command, in the general help and its own, comes
    // from what the command takes.
    void helpListsTheCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("usage");
        QTest::newRow("dump") << "dump"
                              << "dump FILE";
        QTest::newRow("check") << "check"
                               << "check [--repair-counts] [--dir PROGRAM_FOLDER]";
        QTest::newRow("sheet")
            << "sheet"
            << "sheet --course 1|2 --date MM-DD-YY [--entry-mode M|C] [--member CODE] [--dir PROGRAM_FOLDER]";
        QTest::newRow("daysheet")
            << "daysheet"
            << "daysheet --course 1|2 --date MM-DD-YY --pdf FILE [--dir PROGRAM_FOLDER]";
        QTest::newRow("report")
            << "report"
            << "report listing|labels|statistics [--class 0-5 | --member CODE] [--size 0-5] "
               "[--course 1|2|both] [--pdf FILE] [--dir PROGRAM_FOLDER]";
        QTest::newRow("mail") << "mail"
                              << "mail --html FILE --subject TEXT (--member CODE | --class 0-5 | --all) "
                                 "[--attach FILE]... [--ca-file PEM] [--dir PROGRAM_FOLDER]";
    }
    void helpListsTheCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, usage);
        const Run all = admin({QStringLiteral("--help")});
        QCOMPARE(all.exitCode, 0);
        // The general help lists each usage on a line of its own indented by two spaces.
        QVERIFY2(all.out.contains(u"\n  "_qs + usage + u'\n'), qPrintable(all.out));
        const Run own = admin({command, QStringLiteral("--help")});
        QCOMPARE(own.exitCode, 0);
        QVERIFY2(own.out.startsWith(u"Usage: brindlee-admin "_qs + usage + u'\n'), qPrintable(own.out));
        // Each option it takes is described.
        static const QRegularExpression optionWord(QStringLiteral("^[\\[(]?(--[a-z-]+)[\\])]*(\\.\\.\\.)?$"));
        for (const QString& word : usage.split(u' ')) {
            const QRegularExpressionMatch option = optionWord.match(word);
            if (option.hasMatch())
                QVERIFY2(own.out.contains(u"\n  "_qs + option.captured(1) + u' '), qPrintable(word));
        }
        // Wrong use ends with the same usage.
        const Run wrong = admin({command, QStringLiteral("--frobnicate")});
        // An unknown option is wrong use, and the error ends with the command's own usage so the
        // user sees what it takes.
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY2(wrong.err.endsWith(u"Usage: brindlee-admin "_qs + usage + u'\n'), qPrintable(wrong.err));
        // An unknown command is wrong use as well.
        QCOMPARE(admin({QStringLiteral("frobnicate")}).exitCode, 2);
    }

    // An option given twice, or a value missing, is wrong use.
    void sharedOptionsAreParsedOnce()
    {
        TestClub club;
        {
            FileSet files;
            club.open(files);
        }
        const QStringList base = {u"sheet"_qs, u"--dir"_qs, club.path(), u"--date"_qs, u"07-14-12"_qs};
        // Two valid values for one option are still refused.
        Run r = admin(base + QStringList{u"--course"_qs, u"1"_qs, u"--course"_qs, u"2"_qs});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(u"--course is given more than once"_qs), qPrintable(r.err));
        // The base arguments leave out --course, so its absence is named.
        r = admin(base);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(u"--course is missing"_qs), qPrintable(r.err));
        // The "--option=value" form is accepted; the sheet then starts with its course heading.
        r = admin(base + QStringList{u"--course=2"_qs});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith(u"Course 2\n"_qs));
        // A stray word after the options is wrong use.
        r = admin(base + QStringList{u"--course"_qs, u"1"_qs, u"stray"_qs});
        QCOMPARE(r.exitCode, 2);
    }

    // The PDF never goes into a file of the club, through a link or not, nor
    // over a file that is not a PDF; the club's files stay as they were.
    void pdfNeverTouchesTheClubsFiles_data()
    {
        // A target is a path under the temporary root, an absolute path, or "link -> target",
        // where a link is made at the first path pointing to the second.
        QTest::addColumn<QString>("target"); // in the club folder "club", elsewhere "out"
        QTest::addColumn<QString>("reason");
        QTest::newRow("a data file") << "club/Players.txt"
                                     << "in the club's folder";
        QTest::newRow("a link to a booking file") << "out/today.pdf -> club/Ttime1.txt"
                                                  << "in the club's folder";
        // The link points at a file that does not exist; the test checks afterwards that the tool
        // did not create it through the link.
        QTest::newRow("a link to a data file not there yet") << "out/next.pdf -> club/Rtime9.txt"
                                                             << "in the club's folder";
        QTest::newRow("a new file in the program folder") << "club/sheet.pdf"
                                                          << "in the club's folder";
        // Rows under "data/" run against club2, whose data files live in that folder.
        QTest::newRow("a file in the data folder") << "data/sheet.pdf"
                                                   << "in the club's folder";
        // A byte copy of a booking file outside any club: refused because it exists and is not a
        // PDF, not because of where it is.
        QTest::newRow("a copy of a data file elsewhere") << "out/Ttime1.txt"
                                                         << "exists and is not a PDF file";
        QTest::newRow("/proc/version") << "/proc/version"
                                       << "exists and is not a PDF file";
        QTest::newRow("a folder") << "out"
                                  << "it is a folder";
    }
    void pdfNeverTouchesTheClubsFiles()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QTemporaryDir top;
        const QDir root(top.path());
        QVERIFY(root.mkdir(u"club"_qs) && root.mkdir(u"data"_qs) && root.mkdir(u"out"_qs));
        const QString club = root.filePath(u"club"_qs);
        copyFixtureClub(club);
        // The copy that the "a copy of a data file elsewhere" row writes over.
        QVERIFY(QFile::copy(QDir(club).filePath(u"Ttime1.txt"_qs), root.filePath(u"out/Ttime1.txt"_qs)));
        // A second club whose data live in a folder of their own.
        QVERIFY(root.mkdir(u"club2"_qs));
        const QString club2 = root.filePath(u"club2"_qs);
        copyFixtureClub(club2);
        // Every file but the settings file goes to data/, and hostDirectory is then pointed there,
        // making data/ the second club's data folder.
        for (const QString& name : QDir(club2).entryList(QDir::Files)) {
            if (name != FileSet::kSettingsFile)
                QVERIFY(QFile::rename(QDir(club2).filePath(name), root.filePath(u"data/"_qs + name)));
        }
        {
            FileSet files;
            QVERIFY(!files.openFileSet(club2));
            QVERIFY(!files.updateSettings(
                [&](SettingsRecord& s) { s.hostDirectory = root.filePath(u"data"_qs); }));
        }

        // For "out/today.pdf -> club/Ttime1.txt" the PDF path is root/out/today.pdf and the link
        // made there points at root/club/Ttime1.txt; an absolute target is used as it stands.
        QString pdf = target.startsWith(u'/') ? target : root.filePath(target.section(u" -> "_qs, 0, 0));
        if (target.contains(u" -> "_qs))
            QVERIFY(QFile::link(root.filePath(target.section(u" -> "_qs, 1)), pdf));
        // Only with club2 as its folder does the tool know data/ belongs to a club.
        const QString dir = target.startsWith(u"data/") ? club2 : club;
        QMap<QString, QByteArray> before;
        // Snapshot of every file in the four folders; reading a link gives the bytes of the file
        // it points at.
        for (const QString& folder : {club, club2, root.filePath(u"data"_qs), root.filePath(u"out"_qs)}) {
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                before.insert(QDir(folder).filePath(name), contentsOf(QDir(folder).filePath(name)));
        }
        // /proc/version is read before and after to show it was not written.
        const QByteArray version = contentsOf(u"/proc/version"_qs);

        const Run r = admin(daySheetArgs(dir, pdf));
        QCOMPARE(r.exitCode, 1);
        // The refusal names the path and gives the reason after a colon; the row's reason is
        // checked next.
        QVERIFY2(r.err.contains(u"brindlee-admin: will not write "_qs + pdf + u": "_qs), qPrintable(r.err));
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        // Nothing on standard output: no line claims a written PDF.
        QVERIFY(r.out.isEmpty());
        QMap<QString, QByteArray> after;
        for (const QString& folder : {club, club2, root.filePath(u"data"_qs), root.filePath(u"out"_qs)}) {
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                after.insert(QDir(folder).filePath(name), contentsOf(QDir(folder).filePath(name)));
        }
        // Equal maps show no file appeared, vanished or changed in any of the four folders.
        QCOMPARE(after, before);
        QCOMPARE(contentsOf(u"/proc/version"_qs), version);
        // The dangling link was not followed into making a new data file in the club.
        QVERIFY(!QFileInfo::exists(root.filePath(u"club/Rtime9.txt"_qs)));
    }

    // A PDF is written whole or not at all: an existing one is replaced, and
    // a write that fails leaves no file and says why.
    void pdfIsWrittenWholeOrNotAtAll()
    {
        QTemporaryDir club;
        copyFixtureClub(club.path());
        QTemporaryDir out;
        const QString pdf = out.filePath(u"sheet.pdf"_qs);
        // The old file starts with a PDF header, so it is a PDF to replace, unlike the refused
        // non-PDF rows above.
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("%PDF-1.4\nan older sheet\n");
        old.close();
        Run r = admin(daySheetArgs(club.path(), pdf));
        QCOMPARE(r.exitCode, 0);
        // A line of the new sheet shows the old text was replaced.
        QVERIFY(PdfFile::lines(pdf, 1).contains(u"    TOTAL PLAYERS: 8 TOTAL CARTS: 8"_qs));
        // Only sheet.pdf, hidden files included: no temporary file is left beside it.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"sheet.pdf"_qs});

        // A folder the user may not write to.
        const QString locked = out.filePath(u"locked"_qs);
        QVERIFY(QDir(out.path()).mkdir(u"locked"_qs));
        // The locked folder can be read and searched but written by no one.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
        // Others may only search out, so the unprivileged user reaches locked by its path but
        // cannot list or write out.
        QFile::setPermissions(out.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ExeOther);
        // As root a permission would not stop the write, hence the switch of user.
        r = adminWithoutRights(club.path(), daySheetArgs(club.path(), locked + u"/sheet.pdf"_qs));
        QCOMPARE(r.exitCode, 1);
        // The error must be the last thing on standard error, with the reason spelled "permission
        // denied".
        QVERIFY2(r.err.endsWith(u"brindlee-admin: cannot write "_qs + locked +
                                u"/sheet.pdf: permission denied\n"_qs),
                 qPrintable(r.err));
        // No file, hidden or not, is left in the locked folder.
        QVERIFY(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // A disk that fills up: nothing is left, the reason is given, exit 1.
    void fullDiskLeavesNoPdf()
    {
        // Mounting a file system needs the superuser.
        if (::getuid() != 0)
            QSKIP("a small file system of its own needs the superuser");
        QTemporaryDir club;
        copyFixtureClub(club.path());
        QTemporaryDir out;
        // A 4 kB file system of its own, seen by the command alone; the
        // listing after it shows what the command left there.
        QProcess p;
        p.setProgram(u"unshare"_qs);
        // unshare -m gives the shell a mount namespace of its own, so the 4 kB tmpfs laid over out
        // is seen only there. $1 is out; after shift, "$@" is the tool and its day sheet
        // arguments. Exit 77 reports a failed mount; ls -A then lists on standard output what the
        // tool left on the small file system, and the tool's code is passed on.
        p.setArguments(QStringList{u"-m"_qs, u"sh"_qs, u"-c"_qs,
                                   u"mount -t tmpfs -o size=4k tmpfs \"$1\" || exit 77; shift; "
                                   u"\"$@\"; code=$?; ls -A \"$OUT\"; exit $code"_qs,
                                   u"sh"_qs, out.path(), QStringLiteral(BRINDLEE_ADMIN_PATH)} +
                       daySheetArgs(club.path(), out.filePath(u"sheet.pdf"_qs)));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"OUT"_qs, out.path());
        // The display variables are removed as runAdmin does, since this run bypasses it.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        p.setProcessEnvironment(environment);
        p.start();
        QVERIFY(p.waitForFinished(30000));
        // 77 is the shell's own report that the mount failed.
        if (p.exitCode() == 77)
            QSKIP("no tmpfs can be mounted here");
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.endsWith(u"brindlee-admin: cannot write "_qs + out.filePath(u"sheet.pdf"_qs) +
                              u": disk full\n"_qs),
                 qPrintable(err));
        // Empty standard output means the tool printed nothing and ls -A found nothing on the full
        // file system: no partial PDF and no temporary file remained.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QString());
    }

    void dumpsEveryRecordAsJson()
    {
        TestClub club;
        SettingsRecord s;
        s.clubName = QStringLiteral("PINE HOLLOW");
        s.smtpPassword = QStringLiteral("hunter2");
        s.guestNumber = 999;
        s.course(2).teeInterval = 7.5f;
        // Every day of course 1's sort days is set, one entry per day; the dump shows seven.
        for (DayOrder& order : s.course(1).sortDays)
            order.set(false);
        club.writeSettings(s);
        club.appendMember(TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5));
        club.appendMember(TestClub::member(250, QStringLiteral("PALMER \"AP\""), QStringLiteral("ARNOLD")));
        FileSet files;
        club.open(files);
        // A cancelled booking in course 2's file, which the dump shows as status "C".
        TeeTimeRecord b =
            TestClub::booking(makeDayNumber(2012, 7, 14), 480, 3, 250, QStringLiteral("PALMER"));
        b.status.setCancelled(true);
        appendBookingOf(files, 2, b);

        QList<QJsonObject> members =
            lines(admin({QStringLiteral("dump"), club.filePath(FileSet::kMembersFile)}).out);
        // The two appended members; records are numbered from 1, so the second is record 2.
        QCOMPARE(members.size(), 2);
        QCOMPARE(members[1][u"record"].toInt(), 2);
        // A quote inside a name must come through JSON escaping unchanged.
        QCOMPARE(members[1][u"lastName"].toString(), QStringLiteral("PALMER \"AP\""));
        QCOMPARE(members[1][u"firstName"].toString(), QStringLiteral("ARNOLD"));
        QCOMPARE(members[1][u"memberCode"].toInt(), 250);
        QCOMPARE(members[0][u"memberClass"].toInt(), 5);
        QVERIFY(!members[0].contains(QStringLiteral("reserved")));
        // Reserved bytes are left out of the dump.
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
        // Per-course settings are named with the course number as a suffix: teeInterval2 is course
        // 2's.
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
        // A name the tool does not know is wrong use (2), while a known kind of file that is
        // missing is a failure (1).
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
        // A freshly opened club has no problems and exits 0.
        Run r = admin({QStringLiteral("check"), QStringLiteral("--dir"), club.path()});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("No problems found")));

        club.appendMember(TestClub::member(250, QStringLiteral("PALMER")));
        club.appendMember(TestClub::member(250, QStringLiteral("TWIN")));
        club.appendMember(TestClub::member(0, QStringLiteral("NOCODE")));
        // A day number for a day the month does not have, reported as "which is no date".
        club.appendBooking(1, TestClub::booking(makeDayNumber(2012, 2, 31), 480, 4));
        // Tee times count minutes past midnight (480 is shown as 08:00 below), so 1500 is past the
        // 1440 of a day; the booking also has 0 players.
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
        // A NaN tee interval is reported as "nan".
        broken.course(2).teeInterval = std::numeric_limits<float>::quiet_NaN();
        club.writeSettings(broken);
        RestrictionRecord event;
        event.day = makeDayNumber(2012, 7, 14);
        // Two restriction records for the same day in one course are reported as a clash.
        club.appendRestriction(2, event);
        club.appendRestriction(2, event);
        QFile tail(club.filePath(FileSet::teeFileName(2)));
        QVERIFY(tail.open(QIODevice::Append));
        // Ten stray bytes at the end of course 2's booking file leave its size no multiple of the
        // record length.
        tail.write(QByteArray(10, 'x'));
        tail.close();

        r = admin({QStringLiteral("check"), QStringLiteral("--dir"), club.path()});
        // Any problem makes the exit code 1.
        QCOMPARE(r.exitCode, 1);
        for (const char* expected :
             {"share member code 250", "has member code 0", "which is no date", "has tee time 1500",
              "has 0 players", "are both for 07-14-12", "not a multiple of the record length",
              "records 1 and 2 are both active at 08:00 on 07-14-12", "course 2 has a tee interval of nan",
              "(BELL\\u0007)"})
            QVERIFY2(r.out.contains(QLatin1String(expected)), expected);
    }

    // Each value the program cannot use is named with its record.
    void checkNamesEveryBadValue_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::newRow("status")
            << "Ttime1.txt: record 1 has status \"X\", which is neither active nor cancelled";
        QTest::newRow("carts") << "Ttime1.txt: record 2 has -1 carts";
        QTest::newRow("many carts") << "Ttime1.txt: record 3 has 9 carts";
        // A past booking of a code no member has is a purged member's: a note.
        QTest::newRow("a code no member has")
            << "note: Ttime2.txt: record 1 (07-14-12) is booked under member code 4321, which no member has";
        QTest::newRow("an event ending before it starts")
            << "Rtime1.txt: record 1, event 1 ends at 08:00, before it starts at 09:00";
        QTest::newRow("negative players") << "Rtime1.txt: record 1, event 2 has -4 players";
        QTest::newRow("negative carts") << "Rtime1.txt: record 1, event 2 has -2 carts";
        QTest::newRow("start after end")
            << "Ttset.txt: course 1 starts at 15:00, not before its end at 09:00";
        QTest::newRow("negative interval")
            << "Ttset.txt: course 2 has a negative tee interval of -5 (it is read as 7.5)";
        QTest::newRow("guest number") << "Ttset.txt: guest number 998 is the code of no member";
        QTest::newRow("code digits") << "Ttset.txt: member codes have 7 digits; they have 3 or 4";
        QTest::newRow("class beside a bad code") << "Players.txt: record 3 has member class 9";
    }
    void checkNamesEveryBadValue()
    {
        QFETCH(QString, expected);
        TestClub club;
        SettingsRecord s;
        s.guestNumber = 998;
        s.codeDigits = 7;
        // Times are minutes past midnight: 900 is reported as 15:00 and 540 as 09:00, so course 1
        // starts after it ends.
        s.course1.startTime = 900;
        s.course1.endTime = 540;
        s.course2.teeInterval = -5;
        club.writeSettings(s);
        club.appendMember(TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5));
        club.appendMember(TestClub::member(250, QStringLiteral("PALMER")));
        // A member with code -3 and class 9: the class is reported even beside a bad code.
        club.appendMember(TestClub::member(-3, QStringLiteral("NOCODE"), QString(), 9));
        const qint32 day = makeDayNumber(2012, 7, 14);
        TeeTimeRecord odd = TestClub::booking(day, 480, 4, 250);
        odd.status.text = QStringLiteral("X");
        club.appendBooking(1, odd);
        TeeTimeRecord negative = TestClub::booking(day, 488, 4, 250);
        negative.carts = -1;
        club.appendBooking(1, negative);
        TeeTimeRecord many = TestClub::booking(day, 495, 4, 999);
        many.carts = 9;
        club.appendBooking(1, many);
        club.appendBooking(2, TestClub::booking(day, 480, 4, 4321));
        RestrictionRecord event;
        event.day = day;
        // Event 1 runs from 540 to 480, so it ends before it starts; event 2 has -4 players and -2
        // carts.
        event.slotStart = {540, 600, 0, 0};
        event.slotEnd = {480, 660, 0, 0};
        event.slotPlayers = {10, -4, 0, 0};
        event.slotCarts = {2, -2, 0, 0};
        club.appendRestriction(1, event);

        const Run r = admin({QStringLiteral("check"), QStringLiteral("--dir"), club.path()});
        QCOMPARE(r.exitCode, 1);
        // The newline makes the expected text end a line, so a longer message merely starting with
        // it does not pass.
        QVERIFY2(r.out.contains(expected + u'\n'), qPrintable(r.out));
    }

    // A file with a problem in every record (a sparse file of zeros) is
    // reported a page at a time, with what was left out counted.
    void checkCapsItsOutputPerFile()
    {
        TestClub club;
        {
            FileSet files;
            club.open(files);
        }
        constexpr int records = 40000;
        // Growing the file fills 40000 records with zero bytes.
        QVERIFY(
            QFile::resize(club.filePath(FileSet::teeFileName(1)), qint64(records) * TeeTimeRecord::kLength));
        const Run r = admin({QStringLiteral("check"), QStringLiteral("--dir"), club.path()});
        QCOMPARE(r.exitCode, 1);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // At most 100 problem lines and 20 note lines are printed for the file.
        QCOMPARE(lines.filter(QRegularExpression(u"^Ttime1.txt: "_qs)).size(), 100);
        QCOMPARE(lines.filter(QRegularExpression(u"^note: Ttime1.txt: "_qs)).size(), 20);
        // Each zero record: day 0, no date; no players; and every one after
        // the first is active at 00:00 with the first. Its code, which no
        // member has, on a day long past is a note.
        const int problems = 3 * records - 1;
        QCOMPARE(lines.at(lines.size() - 3),
                 QStringLiteral("\u2026 and %1 more problems in Ttime1.txt").arg(problems - 100));
        QCOMPARE(lines.at(lines.size() - 2),
                 QStringLiteral("\u2026 and %1 more notes on Ttime1.txt").arg(records - 20));
        QCOMPARE(lines.last(), QStringLiteral("%1 problems found (%2 notes)").arg(problems).arg(records));
    }

    // Paths from the settings reach the terminal escaped: an escape sequence
    // in the host directory neither retitles nor clears it.
    void pathsFromTheFilesAreEscaped()
    {
        TestClub club;
        SettingsRecord s;
        s.guestNumber = 999;
        // The host directory holds escape sequences that would retitle and clear a terminal, and a
        // bell character.
        s.hostDirectory = u"/tmp/club\u001b]0;owned\u0007\u001b[2J/"_qs;
        club.writeSettings(s);
        // Each control character must appear as a backslash, "u" and four hex digits, as the bell
        // in a member's name does.
        const QString shown = u"/tmp/club\\u001b]0;owned\\u0007\\u001b[2J/"_qs;
        // check, sheet and daysheet are each run, and both their streams are searched for raw
        // escape or bell characters.
        for (const QStringList& args : {QStringList{u"check"_qs, u"--dir"_qs, club.path()},
                                        QStringList{u"sheet"_qs, u"--dir"_qs, club.path(), u"--course"_qs,
                                                    u"1"_qs, u"--date"_qs, u"07-14-12"_qs},
                                        daySheetArgs(club.path(), club.filePath(u"x.pdf"_qs))}) {
            const Run r = admin(args);
            QCOMPARE(r.exitCode, 1);
            const QString said = r.out + r.err;
            QVERIFY2(!said.contains(QChar(0x1b)) && !said.contains(QChar(0x07)), qPrintable(args.first()));
            QVERIFY2(said.contains(shown), qPrintable(said));
        }
    }

    // The sheet command reads; it never makes a club where there is none, and
    // on a folder it may not write it still shows the sheet.
    void sheetNeverCreatesFiles()
    {
        TestClub club;
        SettingsRecord settings;
        // hostDirectory points at an empty data folder: sheet must fail with "cannot open the data
        // files" rather than make them there.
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
        // Index 1 of course 1's sort days is set, the Mondays of the test's comment.
        settings.course1.sortDays[1].set(true);
        club.writeSettings(settings);
        // data was made as a folder, so rmdir is what takes it away, leaving the club's data in
        // its own folder.
        QFile::remove(club.filePath(QStringLiteral("data")));
        QDir(club.path()).rmdir(QStringLiteral("data"));
        {
            FileSet files;
            club.open(files);
        }
        // A booking at tee time 700 under code 999; the sheet shows it re-timed to 06:00.
        club.appendBooking(
            1, TestClub::booking(makeDayNumber(2012, 7, 16), 700, 4, 999, QStringLiteral("LATE")));
        // All files become read-only for everyone, so the tool, switched to another user when run
        // as root, cannot save anything.
        for (const QString& name : QDir(club.path()).entryList(QDir::Files))
            QFile::setPermissions(club.filePath(name), QFileDevice::ReadOwner | QFileDevice::ReadOther);
        // The booking file's bytes before the run, compared after it to show the re-timing was not
        // written.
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
        // The sheet still shows, with a line saying the new times were not saved.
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
        // A folder given to dump is named as a folder, exit 1.
        QCOMPARE(r.err.trimmed(), QStringLiteral("brindlee-admin: %1 is a folder").arg(club.path()));
        const QString locked = club.filePath(QStringLiteral("Players.txt"));
        club.appendMember(TestClub::member(250, QStringLiteral("PALMER")));
        // The members file becomes readable by its owner alone.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        r = adminWithoutRights(club.path(), {QStringLiteral("dump"), locked});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.trimmed(),
                 QStringLiteral("brindlee-admin: cannot read %1: permission denied").arg(locked));
    }

    // brindlee-admin answers what needs only QtCore itself and hands the
    // help and the printing and mailing commands to brindlee-admin-full: a
    // copy without it still checks a club, and says why it cannot print.
    void printingNeedsTheFullProgram()
    {
        QTemporaryDir alone;
        QTemporaryDir club;
        copyFixtureClub(club.path());
        // A lone copy of the tool in an empty folder has no full program beside it.
        const QString copy = alone.filePath(QStringLiteral("brindlee-admin"));
        QVERIFY(QFile::copy(QStringLiteral(BRINDLEE_ADMIN_PATH), copy));
        // Unlike runAdmin, this runner keeps the environment as it is.
        const auto run = [&](const QStringList& args) {
            QProcess p;
            p.start(copy, args);
            if (!p.waitForFinished(60000))
                qFatal("the copy of brindlee-admin did not finish");
            return Run{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                       QString::fromUtf8(p.readAllStandardError())};
        };
        // check needs only QtCore, so the lone copy still runs it.
        QCOMPARE(run({QStringLiteral("check"), QStringLiteral("--dir"), club.path()}).exitCode, 0);
        for (const QStringList& args : {daySheetArgs(club.path(), alone.filePath(QStringLiteral("day.pdf"))),
                                        QStringList{u"--help"_qs}}) {
            const Run r = run(args);
            QCOMPARE(r.exitCode, 1);
            // Printing and help are handed to the full program; the lone copy fails with exit 1
            // and names the full program it could not start.
            QVERIFY2(r.err.startsWith(QStringLiteral("brindlee-admin: cannot start ")) &&
                         r.err.contains(QStringLiteral("brindlee-admin-full")),
                     qPrintable(r.err));
        }
        // The refused day sheet left no PDF behind.
        QVERIFY(!QFile::exists(alone.filePath(QStringLiteral("day.pdf"))));
    }

    // Output that cannot be written is an error, whatever the command: a
    // nightly job writing to a full disk must not end with exit 0.
    void outputThatCannotBeWrittenFails_data()
    {
        // {club} becomes the copied club folder and {backup} a path inside an empty temporary
        // folder.
        QTest::addColumn<QStringList>("args"); // {club}, {backup}
        QTest::newRow("dump") << QStringList{"dump", "{club}/Players.txt"};
        QTest::newRow("check") << QStringList{"check", "--dir", "{club}"};
        QTest::newRow("sheet") << QStringList{"sheet", "--dir",  "{club}",  "--course",
                                              "1",     "--date", "07-14-12"};
        QTest::newRow("report") << QStringList{"report", "listing", "--dir", "{club}"};
        QTest::newRow("backup") << QStringList{"backup", "{backup}", "--dir", "{club}"};
        QTest::newRow("help") << QStringList{"--help"};
    }
    void outputThatCannotBeWrittenFails()
    {
        QFETCH(QStringList, args);
        QTemporaryDir club;
        copyFixtureClub(club.path());
        QTemporaryDir backup;
        for (QString& arg : args)
            arg.replace(u"{club}"_qs, club.path()).replace(u"{backup}"_qs, backup.filePath(u"tonight"_qs));
        QProcess p;
        // /dev/full makes every write to standard output fail with "No space left on device".
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(BRINDLEE_ADMIN_PATH), args);
        QVERIFY(p.waitForFinished(90000));
        // The tool must end normally, not by a signal, and with code 1.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // The error names the output failure and carries the system's reason.
        QVERIFY2(err.contains(u"brindlee-admin: the output could not be written: "_qs) &&
                     err.contains(u"No space left on device"_qs),
                 qPrintable(err));
    }

    // Without a command the list of commands goes where errors go, with the
    // exit status of wrong use.
    void noCommandIsWrongUse()
    {
        const Run r = admin({});
        QCOMPARE(r.exitCode, 2);
        // The command list goes to standard error, not standard output.
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(u"brindlee-admin: the administrator's companion of Brindlee."_qs),
                 qPrintable(r.err));
    }

    // "-" is no PDF file, and a sheet is of a member on file.
    void valuesThatNameNothing()
    {
        QTemporaryDir club;
        copyFixtureClub(club.path());
        QTemporaryDir elsewhere;
        const QDir cwd = QDir::current();
        // The working folder becomes an empty one, so a file named "-" written relative to it
        // would show in the check below; it is restored at once.
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const Run pdf = admin(daySheetArgs(club.path(), u"-"_qs));
        QDir::setCurrent(cwd.path());
        QCOMPARE(pdf.exitCode, 2);
        QVERIFY2(
            pdf.err.startsWith(u"brindlee-admin: --pdf takes a file name; a PDF is not written to standard "
                               "output\n"_qs),
            qPrintable(pdf.err));
        // No file, "-" or any other, was created in the working folder.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList());

        const Run sheet = admin({u"sheet"_qs, u"--dir"_qs, club.path(), u"--course"_qs, u"1"_qs, u"--date"_qs,
                                 u"07-14-12"_qs, u"--member"_qs, u"5555"_qs});
        QCOMPARE(sheet.exitCode, 1);
        QCOMPARE(sheet.out, QString());
        // An unknown member code is a failure (1), not wrong use, with exactly one error line and
        // nothing on standard output.
        QCOMPARE(sheet.err, u"brindlee-admin: no member has the code 5555\n"_qs);
    }

    // Under cron no session gives a runtime folder: the commands that print
    // say nothing about it.
    void noRuntimeFolderWarning()
    {
        QTemporaryDir club;
        copyFixtureClub(club.path());
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // XDG_RUNTIME_DIR is removed as well, as under cron.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
            environment.remove(QLatin1String(name));
        p.setProcessEnvironment(environment);
        p.start(QStringLiteral(BRINDLEE_ADMIN_PATH), {u"report"_qs, u"listing"_qs, u"--dir"_qs, club.path()});
        QVERIFY(p.waitForFinished(90000));
        QCOMPARE(p.exitCode(), 0);
        // Standard error must be completely empty: no warning about the missing runtime folder.
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    }

    // At a terminal the web password is asked for, twice, and what is typed
    // is not shown; the terminal is as it was afterwards. A pseudo-terminal
    // of Python's stands for the person's.
    void webPasswordAtATerminal()
    {
        QTemporaryDir club;
        copyFixtureClub(club.path());
        // The script gives the tool a pseudo-terminal as standard input, waits on its standard
        // error for each prompt, pauses, and types the password. After the tool ends it gathers
        // whatever the terminal echoed back, then prints the exit code, the tool's output, its
        // error text with each newline turned into "|", and the echo as a Python literal.
        const QString script = uR"(
import os, pty, subprocess, sys, time
master, slave = pty.openpty()
p = subprocess.Popen(sys.argv[1:], stdin=slave, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
os.close(slave)
def after(prompt):
    seen = b""
    while prompt not in seen:
        chunk = os.read(p.stderr.fileno(), 1024)
        if not chunk:
            break
        seen += chunk
    time.sleep(0.3)
    os.write(master, b"Birdie-4-all\n")
    return seen
err = after(b"member 250: ") + after(b"again: ")
out, rest = p.communicate(timeout=60)
err += rest
echoed = b""
while True:
    try:
        chunk = os.read(master, 4096)
    except OSError:
        break
    if not chunk:
        break
    echoed += chunk
sys.stdout.write("exit %d\n" % p.returncode)
sys.stdout.write("out " + out.decode())
sys.stdout.write("err " + err.decode().replace("\n", "|") + "\n")
sys.stdout.write("echoed " + repr(echoed) + "\n")
)"_qs;
        QProcess p;
        // Everything after the script becomes sys.argv[1:]: the tool and its arguments.
        p.start(QStringLiteral("/usr/bin/python3"),
                {u"-c"_qs, script, QStringLiteral(BRINDLEE_ADMIN_PATH), u"web-password"_qs, u"250"_qs,
                 u"--dir"_qs, club.path()});
        QVERIFY(p.waitForFinished(90000));
        const QString said = QString::fromUtf8(p.readAllStandardOutput());
        // On failure the script's own error output is shown as well.
        QVERIFY2(said.contains(u"exit 0\n"_qs),
                 qPrintable(said + QString::fromUtf8(p.readAllStandardError())));
        QVERIFY2(said.contains(u"out member 250 can now book from home\n"_qs), qPrintable(said));
        // As the script turns each newline of the tool's standard error into "|", this exact text
        // shows both prompts came with no newline between or after them.
        QVERIFY2(said.contains(u"err New web password for member 250: The same password again: \n"_qs),
                 qPrintable(said));
        // The typed password appears nowhere: not in the tool's output or error, nor in what the
        // terminal echoed.
        QVERIFY2(!said.contains(u"Birdie"_qs), qPrintable(said));
    }

    void missingFolderIsAClearError()
    {
        const Run r =
            admin({QStringLiteral("check"), QStringLiteral("--dir"), QStringLiteral("/nonexistent/club")});
        // A folder that does not exist is wrong use, and the error names it.
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains(QStringLiteral("/nonexistent/club")));
        // --dir without a value is wrong use too.
        QCOMPARE(admin({QStringLiteral("check"), QStringLiteral("--dir")}).exitCode, 2);
    }
};

// The tests run under a core application with no GUI.
QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
