#include "data/fileset.h"
#include "maintenance/purge.h"
#include "members/memberpurge.h"
#include "support/testfiles.h"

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
