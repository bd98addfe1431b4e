/*
 * Tests for FileSet: opening a club folder creates the files that are missing, with one guest
 * member, and follows the settings' host directory to the data folder. The tests also cover
 * reports of wrong paths and of record counts too large to keep, reading and writing restriction,
 * cart and settings records, and sheet stamps that notice other workstations' changes. Each test
 * builds a TestClub folder, opens a FileSet on it with club.open or openFileSet, and then checks
 * both the files on disk and what the FileSet reports. Some tests open a second FileSet on the
 * same folder to act as another workstation.
 */
#include "data/conventions.h"
#include "data/filereplacement.h"
#include "data/fileset.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <unistd.h>

class TestFileSet : public QObject
{
    Q_OBJECT

private:
    // Extends the file to size without writing any bytes, so the overflow tests get files of tens
    // of megabytes cheaply; the content stays all zero.
    static void makeSparse(const QString& path, qint64 size)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(size));
    }

private slots:
    void firstStartCreatesTheClub()
    {
        TestClub club;
        FileSet files;
        club.open(files);
        for (const QString& name :
             {FileSet::kSettingsFile, FileSet::kMembersFile, FileSet::teeFileName(1), FileSet::teeFileName(2),
              FileSet::restrictionFileName(1), FileSet::restrictionFileName(2), FileSet::kCartsFile})
            QVERIFY2(QFile::exists(club.filePath(name)), qPrintable(name));
        // One member record: 1559 bytes is the record size the overflow test multiplies by.
        QCOMPARE(QFileInfo(club.filePath(FileSet::kMembersFile)).size(), 1559);
        QCOMPARE(QFileInfo(club.filePath(FileSet::kSettingsFile)).size(), 5148);
        QCOMPARE(files.memberCount(), 1);
        QCOMPARE(files.settings().guestNumber, qint16(999));

        const MemberRecord guest = readMemberOf(files, 1);
        QCOMPARE(guest.firstName, QStringLiteral("ALL         "));
        QCOMPARE(guest.lastName, QStringLiteral("GUESTS         "));
        QCOMPARE(guest.memberClass, qint16(5));
        QCOMPARE(guest.memberCode, qint16(999));
        QCOMPARE(guest.raw.mid(27, 32), QByteArray(32, '\0')); // everything else zero
        QCOMPARE(files.codeIndex().size(), size_t(1));
        QCOMPARE(files.codeIndex().front().code, qint16(999));
        QCOMPARE(files.nameIndex().front().key, QStringLiteral("GUEST"));

        // The settings reached the file, not only memory.
        files.closeAll();
        // A second FileSet opened after closeAll proves the guest number was read from disk, not
        // kept in memory.
        FileSet again;
        club.open(again);
        QCOMPARE(again.settings().guestNumber, qint16(999));
        QCOMPARE(again.memberCount(), 1);
    }

    void emptiedMemberFileGetsANewGuest()
    {
        TestClub club;
        {
            FileSet files;
            club.open(files);
            QVERIFY(addMemberOf(files, TestClub::member(200, QStringLiteral("ADAMS"))) > 0);
        }
        // With the members file emptied, ADAMS is gone and the open must add the guest with code
        // 999 again, giving a count of 1.
        QFile(club.filePath(FileSet::kMembersFile)).resize(0);
        FileSet files;
        club.open(files);
        QCOMPARE(files.memberCount(), 1);
        QVERIFY(files.findMemberByCode(999));
    }

    // hostDirectory is the settings value; dataSubfolder is where the data files are expected,
    // relative to the club folder. Blank or NUL-filled means the club folder itself, a trailing
    // backslash or slash is dropped, and inner backslashes become slashes, so "club\\golfdata\\"
    // gives club/golfdata.
    void hostDirectory_data()
    {
        QTest::addColumn<QString>("hostDirectory");
        QTest::addColumn<QString>("dataSubfolder");
        QTest::newRow("blank") << "     "
                               << "";
        QTest::newRow("zero bytes") << QString(40, QChar(u'\0')) << "";
        QTest::newRow("backslash") << "golfdata\\"
                                   << "golfdata";
        QTest::newRow("slash") << "golfdata/"
                               << "golfdata";
        QTest::newRow("no separator at the end") << "golfdata"
                                                 << "golfdata";
        QTest::newRow("nested with backslashes") << "club\\golfdata\\"
                                                 << "club/golfdata";
    }
    void hostDirectory()
    {
        QFETCH(QString, hostDirectory);
        QFETCH(QString, dataSubfolder);
        TestClub club;
        // The subfolder must exist first; a missing one is a wrong path, as
        // missingDataDirectoryIsAWrongPath shows.
        if (!dataSubfolder.isEmpty())
            QVERIFY(QDir(club.path()).mkpath(dataSubfolder));
        SettingsRecord s;
        s.hostDirectory = hostDirectory;
        club.writeSettings(s);
        FileSet files;
        club.open(files);
        const QString dataDir = QDir(club.path()).filePath(dataSubfolder);
        for (const QString& name : {FileSet::kMembersFile, FileSet::teeFileName(2), FileSet::kCartsFile})
            QVERIFY2(QFile::exists(QDir(dataDir).filePath(name)), qPrintable(name));
        // The settings file stays in the club folder whatever the host directory says; only the
        // data files move.
        QVERIFY(QFile::exists(club.filePath(FileSet::kSettingsFile)));
        if (!dataSubfolder.isEmpty())
            QVERIFY(!QFile::exists(club.filePath(FileSet::kMembersFile)));
    }

    void absoluteHostDirectory()
    {
        TestClub club;
        QTemporaryDir shared;
        SettingsRecord s;
        // An absolute host directory is used as it stands, not joined under the club folder.
        s.hostDirectory = shared.path() + u'/';
        club.writeSettings(s);
        FileSet files;
        club.open(files);
        QVERIFY(QFile::exists(shared.filePath(FileSet::kMembersFile)));
        QCOMPARE(files.dataFilePath(FileSet::kCartsFile), shared.filePath(FileSet::kCartsFile));
    }

    void missingDataDirectoryIsAWrongPath()
    {
        TestClub club;
        SettingsRecord s;
        s.hostDirectory = QStringLiteral("nowhere\\");
        s.clubName = QStringLiteral("PINE HOLLOW");
        club.writeSettings(s);
        FileSet files;
        const FileError e = files.openFileSet(club.path());
        QCOMPARE(e.kind, FileError::Kind::WrongPath);
        QCOMPARE(e.message(), QStringLiteral("Wrong Path! Enter New Path in Default Settings"));
        // The settings were read; nothing else was opened or created.
        QCOMPARE(files.settings().clubName.trimmed(), QStringLiteral("PINE HOLLOW"));
        QCOMPARE(files.memberCount(), 0);
        QVERIFY(files.codeIndex().empty());
        QVERIFY(!QFile::exists(club.filePath(FileSet::kMembersFile)));
        // The missing data folder is not created as a side effect of the failed open.
        QVERIFY(!QDir(club.path()).exists(QStringLiteral("nowhere")));
    }

    void unreadableProgramFolderIsAWrongPath()
    {
        // Permission bits do not stop root, so the open would succeed and the check would mean
        // nothing.
        if (::geteuid() == 0)
            QSKIP("root reads every folder");
        TestClub club;
        // Dropping the owner's write bit makes the club folder unusable for creating files.
        QFile::setPermissions(club.path(), QFile::ReadOwner | QFile::ExeOwner);
        FileSet files;
        const FileError e = files.openFileSet(club.path());
        // Permissions go back before any check, so QTemporaryDir can still remove the folder if a
        // comparison fails.
        QFile::setPermissions(club.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(e.kind, FileError::Kind::WrongPath);
    }

    void tooManyMembersIsReportedNotWrapped()
    {
        TestClub club;
        // 32768 records is one more than a qint16 holds; the count must be reported as Overflow
        // instead of wrapping negative.
        makeSparse(club.filePath(FileSet::kMembersFile), qint64(32768) * 1559);
        FileSet files;
        const FileError e = files.openFileSet(club.path());
        QCOMPARE(e.kind, FileError::Kind::Other);
        QCOMPARE(e.code, int(FileError::Overflow));
        QCOMPARE(e.message(), QStringLiteral("Error Number  6"));
    }

    void tooManyRestrictionRecordsIsReported()
    {
        TestClub club;
        // 143 bytes is the restriction record size; 32768 of them overflow just as the members
        // file does.
        makeSparse(club.filePath(FileSet::restrictionFileName(2)), qint64(32768) * 143);
        FileSet files;
        const FileError e = files.openFileSet(club.path());
        QCOMPARE(e.kind, FileError::Kind::Other);
        QCOMPARE(e.code, int(FileError::Overflow));
        // 32767 records still count.
        QFile(club.filePath(FileSet::restrictionFileName(2))).resize(qint64(32767) * 143);
        FileSet again;
        club.open(again);
        QCOMPARE(again.restrictionCount(2), 32767);
        // A full file takes no further date: the record could never be read again.
        RestrictionRecord record;
        record.day = makeDayNumber(2012, 7, 12);
        qint32 number = -1;
        const FileError full = again.appendRestriction(2, record, number);
        QCOMPARE(full.code, int(FileError::Overflow));
        // On overflow the out number is set to 0 instead of being left at -1.
        QCOMPARE(number, 0);
        QCOMPARE(again.restrictionCount(2), 32767);
        // One record fewer, and the date is appended as record 32767.
        QFile(club.filePath(FileSet::restrictionFileName(2))).resize(qint64(32766) * 143);
        QVERIFY(!again.appendRestriction(2, record, number));
        QCOMPARE(number, 32767);
        QCOMPARE(eventOf(again, 2, record.day)->day, record.day);
    }

    void restrictionAndCartRecords()
    {
        TestClub club;
        const qint32 day = makeDayNumber(2012, 7, 12);
        RestrictionRecord other;
        other.day = day + 1;
        RestrictionRecord first;
        first.day = day;
        first.slotName[0] = QStringLiteral("OPEN");
        RestrictionRecord second;
        second.day = day;
        second.slotName[0] = QStringLiteral("SHADOWED");
        // Appended in this order, other is record 1, first is record 2 and second is record 3.
        club.appendRestriction(1, other);
        club.appendRestriction(1, first);
        club.appendRestriction(1, second);
        FileSet files;
        club.open(files);
        std::optional<FileSet::RestrictionOfDay> found;
        // Two records share the day; the search returns the earlier one, record 2, and the later
        // one is shadowed.
        QVERIFY(!files.findRestrictionOfDay(1, day, found));
        QVERIFY(found);
        QCOMPARE(found->recordNumber, 2);
        QCOMPARE(found->record.slotName[0].trimmed(), QStringLiteral("OPEN"));
        // Day 0 has no record, and course 2 has no restrictions at all.
        QVERIFY(!eventOf(files, 1, 0));
        QVERIFY(!eventOf(files, 2, day));

        // No cart record yet: zeros.
        CartRecord carts = readCartsOf(files);
        QCOMPARE(carts.addedCarts(1), qint16(0));
        QCOMPARE(carts.addedCartsDay(2), 0);
        carts.addedCarts(2) = 3;
        carts.addedCartsDay(2) = day;
        QVERIFY(!files.writeCarts(carts));
        QCOMPARE(readCartsOf(files).addedCarts(2), qint16(3));
        // After the write the carts file holds a single 12-byte record.
        QCOMPARE(QFileInfo(club.filePath(FileSet::kCartsFile)).size(), 12);
    }

    void settingsWrittenAndReread()
    {
        TestClub club;
        FileSet files;
        club.open(files);
        // updateSettings writes through to the file, which is why a separately opened FileSet sees
        // 14 carts.
        QVERIFY(!files.updateSettings([](SettingsRecord& s) { s.course(2).cartsAvailable = 14; }));
        FileSet other;
        club.open(other);
        QCOMPARE(other.settings().course(2).cartsAvailable, qint16(14));
        QVERIFY(!other.updateSettings(
            [](SettingsRecord& s) { s.clubName = QStringLiteral("CHANGED ELSEWHERE"); }));
        // rereadSettings replaces this FileSet's copy with the change the other FileSet made on
        // disk.
        QVERIFY(!files.rereadSettings());
        QCOMPARE(files.settings().clubName.trimmed(), QStringLiteral("CHANGED ELSEWHERE"));
    }

    // The open sheet's look at its files sees what another workstation did
    // there: a booking made, or the booking file replaced whole by one with
    // the very same bytes (a restore), the old one kept as the backup or not.
    void sheetStampSeesOtherWorkstations_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a booking made") << QStringLiteral("booking");
        QTest::newRow("replaced, the old file kept as the backup") << QStringLiteral("backup");
        QTest::newRow("replaced outright") << QStringLiteral("replaced");
    }
    void sheetStampSeesOtherWorkstations()
    {
        QFETCH(QString, change);
        const qint32 day = makeDayNumber(2012, 7, 14);
        TestClub club;
        club.appendBooking(1, TestClub::booking(day, 480, 4));
        FileSet files;
        club.open(files);
        // A file system stamps a change with the tick of its clock: the
        // other workstation's comes in a later one.
        QThread::msleep(50);
        const FileSet::SheetStamp before = files.sheetStamp(1);
        // Taking the stamp twice with nothing changed must give equal stamps, or the final
        // inequality would prove nothing.
        QVERIFY(files.sheetStamp(1) == before);
        const QString path = club.filePath(FileSet::teeFileName(1));
        if (change == u"booking") {
            FileSet other;
            club.open(other);
            appendBookingOf(other, 1, TestClub::booking(day, 540, 2));
        } else {
            // An empty backup path is the row described as replaced outright.
            const QString backup =
                change == u"backup" ? club.filePath(QStringLiteral("Ttime1.bak")) : QString();
            // The replacement writes identical bytes, so the stamp must change even though the
            // file's content and size do not.
            QVERIFY(!replaceFile(path, fileBytes(path), backup));
        }
        QVERIFY(files.sheetStamp(1) != before);
    }
};

QTEST_GUILESS_MAIN(TestFileSet)
#include "tst_fileset.moc"
