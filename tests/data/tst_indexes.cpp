#include "data/conventions.h"
#include "data/fileset.h"
#include "support/testfiles.h"

#include <QRandomGenerator>
#include <QTest>

class TestIndexes : public QObject
{
    Q_OBJECT

private slots:
    void sortLeavesEqualKeysWhereTheGapPassesPutThem()
    {
        // Keys 1,2,1,1: the gap-2 pass swaps entries 2 and 4, which puts the
        // last "1" ahead of the third; the gap-1 pass never swaps equal keys.
        std::vector<TeeEntry> entries = {{1, 1}, {2, 2}, {3, 1}, {4, 1}};
        sortTeeIndex(entries);
        std::vector<qint32> order;
        for (const TeeEntry& e : entries)
            order.push_back(e.recordNumber);
        QCOMPARE(order, (std::vector<qint32>{1, 4, 3, 2}));

        // Two entries of one day keep their order.
        std::vector<TeeEntry> pair = {{1, 7}, {2, 7}};
        sortTeeIndex(pair);
        QCOMPARE(pair[0].recordNumber, 1);
    }

    void sortOrdersKeys()
    {
        QRandomGenerator rng(42);
        std::vector<CodeEntry> codes;
        for (int i = 1; i <= 2000; ++i)
            codes.push_back({i, static_cast<qint16>(rng.bounded(100, 10000))});
        sortCodeIndex(codes);
        QVERIFY(std::is_sorted(codes.begin(), codes.end(),
                               [](const CodeEntry& a, const CodeEntry& b) { return a.code < b.code; }));

        std::vector<NameEntry> names = {{1, nameKey(QStringLiteral("SMYTHE"))},
                                        {2, nameKey(QStringLiteral("SMITH"))},
                                        {3, nameKey(QStringLiteral("SM"))},
                                        {4, nameKey(QStringLiteral("ANDERSON"))}};
        sortNameIndex(names);
        QCOMPARE(names[0].key, QStringLiteral("ANDER"));
        QCOMPARE(names[1].key, QStringLiteral("SM   "));
        QCOMPARE(names[2].key, QStringLiteral("SMITH"));
        QCOMPARE(names[3].key, QStringLiteral("SMYTH"));
    }

    void dayLookupVisitsTheSameOrderAsAFullScan()
    {
        TestClub club;
        QRandomGenerator rng(7);
        const qint32 base = makeDayNumber(2013, 5, 1);
        for (int i = 0; i < 600; ++i)
            club.appendBooking(1, TestClub::booking(base + rng.bounded(12), 400 + i, 4));
        FileSet files;
        club.open(files);
        for (qint32 day = base - 1; day <= base + 12; ++day) {
            std::vector<qint32> scanned;
            for (const TeeEntry& e : files.teeIndex(1))
                if (e.day == day)
                    scanned.push_back(e.recordNumber);
            QCOMPARE(files.bookingsOfDay(1, day), scanned);
        }
    }

    void appendedBookingsOfOneDay()
    {
        TestClub club;
        FileSet files;
        club.open(files);
        const qint32 d1 = makeDayNumber(2012, 7, 12);
        const qint32 d2 = d1 + 1;
        // Appended in the order A(d1) B(d2) C(d1) D(d1), the index re-sorted
        // after each append.
        for (qint32 day : {d1, d2, d1, d1})
            QVERIFY(appendBookingOf(files, 1, TestClub::booking(day, 480, 4)) > 0);
        QCOMPARE(files.bookingsOfDay(1, d1), (std::vector<qint32>{1, 3, 4}));
        QCOMPARE(files.bookingsOfDay(1, d2), (std::vector<qint32>{2}));
        QVERIFY(files.bookingsOfDay(2, d1).empty());

        // Cancelled bookings stay in the file and the index.
        TeeTimeRecord cancelled = readBookingOf(files, 1, 4);
        cancelled.status.setCancelled(true);
        QVERIFY(!files.rewriteBooking(1, 4, cancelled));
        QVERIFY(readBookingOf(files, 1, 4).isCancelled());
        QCOMPARE(files.teeCount(1), 4);
        QCOMPARE(files.bookingsOfDay(1, d1).size(), size_t(3));

        // A rewrite keeps the index as it was.
        TeeTimeRecord b = readBookingOf(files, 1, 3);
        b.players = 2;
        QVERIFY(!files.rewriteBooking(1, 3, b));
        QCOMPARE(readBookingOf(files, 1, 3).players, qint16(2));
        QCOMPARE(files.bookingsOfDay(1, d1), (std::vector<qint32>{1, 3, 4}));
    }

    void anotherWorkstationsBookingsAreTakenIn()
    {
        TestClub club;
        FileSet here;
        FileSet there;
        club.open(here);
        club.open(there);
        const qint32 day = makeDayNumber(2012, 7, 12);
        QCOMPARE(appendBookingOf(there, 1, TestClub::booking(day, 480, 4)), 1);
        QVERIFY(here.bookingsOfDay(1, day).empty()); // not until asked
        QVERIFY(!here.refreshTeeIndex(1));
        QCOMPARE(here.bookingsOfDay(1, day), (std::vector<qint32>{1}));
        QVERIFY(!here.refreshTeeIndex(1));
        QCOMPARE(here.bookingsOfDay(1, day), (std::vector<qint32>{1}));
        // Our own append lands after theirs, and both are indexed.
        QCOMPARE(appendBookingOf(there, 1, TestClub::booking(day, 488, 4)), 2);
        QCOMPARE(appendBookingOf(here, 1, TestClub::booking(day, 495, 4)), 3);
        QCOMPARE(here.bookingsOfDay(1, day), (std::vector<qint32>{1, 2, 3}));
    }

    void findMemberByCode()
    {
        TestClub club;
        club.appendMember(TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5));
        for (qint16 code : {500, 120, 7000, 300})
            club.appendMember(TestClub::member(code, u"M" + QString::number(code)));
        FileSet files;
        club.open(files);
        const auto found = files.findMemberByCode(7000);
        QVERIFY(found);
        QCOMPARE(found->recordNumber, 4);
        QCOMPARE(found->record.lastName.trimmed(), QStringLiteral("M7000"));
        QVERIFY(files.findMemberByCode(120));
        QVERIFY(files.findMemberByCode(999));
        QVERIFY(!files.findMemberByCode(121));
        QVERIFY(!files.findMemberByCode(9999)); // above every code
        QVERIFY(!files.findMemberByCode(1));
    }

    void addAndRewriteMembersKeepIndexesTrue()
    {
        TestClub club;
        FileSet files;
        club.open(files);
        QCOMPARE(files.codeIndex().size(), size_t(1));
        QCOMPARE(files.nameIndex().front().key, QByteArray("GUEST"));

        const qint32 n =
            addMemberOf(files, TestClub::member(345, QStringLiteral("BROWN"), QStringLiteral("ANN")));
        QCOMPARE(n, 2);
        QCOMPARE(files.findMemberByCode(345)->recordNumber, 2);
        QCOMPARE(files.nameIndex().front().key, QByteArray("BROWN"));

        MemberRecord m = readMemberOf(files, 2);
        m.lastName = QStringLiteral("SMITH");
        m.memberCode = 346;
        QVERIFY(!files.rewriteMember(2, m));
        QVERIFY(!files.findMemberByCode(345));
        QCOMPARE(files.findMemberByCode(346)->record.lastName.trimmed(), QStringLiteral("SMITH"));
        QStringList keys;
        for (const NameEntry& e : files.nameIndex())
            keys << e.key;
        QCOMPARE(keys, (QStringList{QStringLiteral("GUEST"), QStringLiteral("SMITH")}));

        // A member added by another workstation is taken in before our own append.
        FileSet there;
        club.open(there);
        QCOMPARE(addMemberOf(there, TestClub::member(400, QStringLiteral("ZED"))), 3);
        QCOMPARE(addMemberOf(files, TestClub::member(401, QStringLiteral("YOUNG"))), 4);
        QCOMPARE(files.findMemberByCode(400)->recordNumber, 3);
        QCOMPARE(files.codeIndex().size(), size_t(4));
    }
};

QTEST_GUILESS_MAIN(TestIndexes)
#include "tst_indexes.moc"
