#include "data/conventions.h"
#include "data/fileset.h"
#include "maintenance/purge.h"
#include "members/memberpurge.h"
#include "support/testfiles.h"
#include "web/webpasswords.h"

#include <QDir>
#include <QTest>

namespace {

QStringList lastNamesIn(const FileSet& files)
{
    QStringList names;
    for (qint32 n = 1; n <= files.memberCount(); ++n)
        names << readMemberOf(files, n).lastName.trimmed();
    return names;
}

} // namespace

// The member purge: the list to pick from and the rewrite of the member file.
class TestMemberPurge : public QObject
{
    Q_OBJECT

private:
    // GUESTS, SMITH, COX (code 0), DAVIS, in file order; an older Players.bak.
    struct Club
    {
        Club()
        {
            folder.appendMember(TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5));
            folder.appendMember(TestClub::member(250, QStringLiteral("SMITH"), QStringLiteral("JOHN")));
            folder.appendMember(TestClub::member(0, QStringLiteral("COX"), QStringLiteral("MARY")));
            MemberRecord davis = TestClub::member(1260, QStringLiteral("DAVIS"), QStringLiteral("ANN"), 1);
            davis.purgeMark = QStringLiteral("X"); // left by a purge that was cut short
            folder.appendMember(davis);
            QFile older(folder.filePath(QStringLiteral("Players.bak")));
            if (older.open(QIODevice::WriteOnly))
                older.write("an older backup");
            folder.open(files);
        }
        QString path() const { return files.dataFilePath(FileSet::kMembersFile); }
        TestClub folder;
        FileSet files;
    };

private slots:
    // Lines in name order with the code in four places and the record number
    // at the end; members with code 0 are not listed; a leftover purge mark
    // is cleared in the file.
    void listsMembersInNameOrder()
    {
        Club club;
        const MemberPurge::Listing listing = MemberPurge::listMembers(club.files);
        QVERIFY(!listing.error);
        const auto line = [](const char* code, const char* last, const char* first,
                             const char* number) -> QString {
            return QString::fromLatin1(code) + u' ' + QString::fromLatin1(last) + u' ' +
                   QString::fromLatin1(first).leftJustified(12) + QString(23, u' ') +
                   QString::fromLatin1(number);
        };
        QCOMPARE(listing.lines,
                 (QStringList{line(" 1260", "DAVIS", "ANN", "4"), line("  999", "GUESTS", "ALL", "1"),
                              line("  250", "SMITH", "JOHN", "2")}));
        QCOMPARE(MemberPurge::recordNumberOf(listing.lines.at(0)), 4);
        QCOMPARE(readMemberOf(club.files, 4).purgeMark, QStringLiteral(" "));
    }

    void noMemberWithACode()
    {
        TestClub folder;
        folder.appendMember(TestClub::member(0, QStringLiteral("COX")));
        FileSet files;
        folder.open(files);
        const MemberPurge::Listing listing = MemberPurge::listMembers(files);
        QVERIFY(!listing.error);
        QVERIFY(listing.lines.isEmpty());
        QCOMPARE(MemberPurge::kNoRecords, QStringLiteral("No Records on File!"));
    }

    // What leaves the file: the members picked, codes of 0 or less, marked
    // records; the rest keep their order, the old file is the backup, and the
    // indexes follow the new record numbers.
    void purges_data()
    {
        QTest::addColumn<QStringList>("pickedNames");
        QTest::addColumn<bool>("listedFirst");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("empty purge list") << QStringList() << false << QStringList{"GUESTS", "SMITH"};
        QTest::newRow("empty list after a listing")
            << QStringList() << true << QStringList{"GUESTS", "SMITH", "DAVIS"};
        QTest::newRow("the guest picked") << QStringList{"GUESTS"} << true << QStringList{"SMITH", "DAVIS"};
        QTest::newRow("two picked") << QStringList{"DAVIS", "SMITH"} << true << QStringList{"GUESTS"};
    }
    void purges()
    {
        QFETCH(QStringList, pickedNames);
        QFETCH(bool, listedFirst);
        QFETCH(QStringList, remaining);
        Club club;
        QStringList picked;
        if (listedFirst) {
            for (const QString& line : MemberPurge::listMembers(club.files).lines) {
                for (const QString& name : std::as_const(pickedNames))
                    if (line.contains(u' ' + name + u' '))
                        picked << line;
            }
        }
        const QByteArray before = fileBytes(club.path());
        const MemberPurge::Outcome outcome = MemberPurge::purgeMembers(club.files, picked);
        QVERIFY(!outcome.error);
        QVERIFY(outcome.notPurged.isEmpty());
        QCOMPARE(lastNamesIn(club.files), remaining);
        QCOMPARE(outcome.kept, remaining.size());
        QCOMPARE(outcome.removed, 4 - remaining.size());
        QCOMPARE(fileBytes(Purge::backupPathOf(club.path())), before);
        QCOMPARE(QDir(club.folder.path()).entryList({QStringLiteral("Players.*")}, QDir::Files),
                 (QStringList{"Players.bak", "Players.txt"}));
        QCOMPARE(bool(club.files.findMemberByCode(999)), remaining.contains(u"GUESTS"));
        if (remaining.contains(u"SMITH"))
            QCOMPARE(club.files.findMemberByCode(250)->recordNumber, qint32(remaining.indexOf(u"SMITH") + 1));
    }

    // The record number is the number in a line's last five characters,
    // however many digits it has.
    void recordNumberOfALine_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("one digit") << 7;
        QTest::newRow("four digits") << 1234;
        QTest::newRow("five digits") << 12345;
    }
    void recordNumberOfALine()
    {
        QFETCH(int, number);
        const QString line = MemberPurge::listLine(number, TestClub::member(250, QStringLiteral("SMITH")));
        QCOMPARE(MemberPurge::recordNumberOf(line), number);
    }

    // A line whose number cannot be read stands for the line before it, and
    // the code it shows must still be that record's: the same member's line
    // again purges that member once; another member's line purges nobody and
    // is handed back.
    void aLineWithoutANumber_data()
    {
        QTest::addColumn<int>("unreadable"); // the listed line whose number is made unreadable
        QTest::addColumn<bool>("handedBack");
        QTest::newRow("the same member again") << 0 << false;
        QTest::newRow("another member") << 2 << true;
    }
    void aLineWithoutANumber()
    {
        QFETCH(int, unreadable);
        QFETCH(bool, handedBack);
        Club club;
        const QStringList lines = MemberPurge::listMembers(club.files).lines; // DAVIS, GUESTS, SMITH
        QString unread = lines.at(unreadable);
        unread.replace(unread.size() - 5, 5, QStringLiteral("  ???"));
        const MemberPurge::Outcome outcome = MemberPurge::purgeMembers(club.files, {lines.at(0), unread});
        QVERIFY(!outcome.error);
        QCOMPARE(outcome.notPurged, handedBack ? QStringList{unread} : QStringList());
        QCOMPARE(lastNamesIn(club.files), (QStringList{"GUESTS", "SMITH"}));
        QCOMPARE(outcome.removed, 2); // DAVIS, and COX, whose code is 0
    }

    // Members picked who hold active tee times from today on are named, with
    // how many and from when; past and cancelled ones do not count.
    void futureTeeTimesOfThePicked()
    {
        Club club;
        const qint32 today = makeDayNumber(2012, 7, 14);
        TeeTimeRecord cancelled = TestClub::booking(makeDayNumber(2012, 7, 20), 480, 2, 250);
        cancelled.status.setCancelled(true);
        appendBookingOf(club.files, 1, cancelled);
        appendBookingOf(club.files, 1, TestClub::booking(makeDayNumber(2012, 7, 10), 480, 2, 1260));
        appendBookingOf(club.files, 2, TestClub::booking(makeDayNumber(2012, 8, 2), 500, 2, 1260));
        appendBookingOf(club.files, 1, TestClub::booking(today, 540, 4, 1260));
        appendBookingOf(club.files, 1, TestClub::booking(makeDayNumber(2012, 7, 15), 540, 4, 999));
        const QStringList lines = MemberPurge::listMembers(club.files).lines; // DAVIS, GUESTS, SMITH
        const MemberPurge::FutureBookings future =
            MemberPurge::futureBookingsOf(club.files, {lines.at(2), lines.at(0)}, QDate(2012, 7, 14));
        QVERIFY(!future.error);
        QCOMPARE(future.held.size(), 1);
        QCOMPARE(future.held.at(0).line, lines.at(0));
        QCOMPARE(future.held.at(0).count, 2);
        QCOMPARE(future.held.at(0).firstDay, today);
        QCOMPARE(MemberPurge::heldTeeTimesText(future.held),
                 QStringLiteral("1260 DAVIS ANN: 2 tee times from 07-14-12"));
    }

    // The purged members' web passwords go with them: a code given to a new
    // member later signs in with nobody's old password.
    void purgedMembersLoseTheirWebPasswords()
    {
        Club club;
        QVERIFY(!WebPasswords::storeHash(club.files, 250, "$argon2id$v=19$smith"));
        QVERIFY(!WebPasswords::storeHash(club.files, 999, "$argon2id$v=19$guests"));
        const QStringList lines = MemberPurge::listMembers(club.files).lines;
        const MemberPurge::Outcome outcome = MemberPurge::purgeMembers(club.files, {lines.at(2)});
        QVERIFY(!outcome.error);
        QVERIFY(!outcome.passwordsError);
        QByteArray hash;
        QVERIFY(!WebPasswords::storedHash(club.files, 250, hash));
        QVERIFY(hash.isEmpty());
        QVERIFY(!WebPasswords::storedHash(club.files, 999, hash));
        QCOMPARE(hash, QByteArray("$argon2id$v=19$guests"));
    }

    // A line whose record another workstation changed since the listing
    // purges nobody, and says so.
    void aLineOfAChangedRecordPurgesNobody()
    {
        Club club;
        const QStringList lines = MemberPurge::listMembers(club.files).lines;
        const QString smith = lines.at(2);
        {
            FileSet other;
            club.folder.open(other);
            RecordFile::Lock lock(other.memberFile());
            MemberRecord changed = readMemberOf(other, 2);
            changed.memberCode = 251;
            changed.lastName = QStringLiteral("SMYTHE");
            QVERIFY(!other.rewriteMember(2, changed));
        }
        const MemberPurge::Outcome outcome = MemberPurge::purgeMembers(club.files, {smith});
        QVERIFY(!outcome.error);
        QCOMPARE(outcome.notPurged, QStringList{smith});
        QCOMPARE(lastNamesIn(club.files), (QStringList{"GUESTS", "SMYTHE", "DAVIS"}));
    }
};

QTEST_GUILESS_MAIN(TestMemberPurge)
#include "tst_memberpurge.moc"
