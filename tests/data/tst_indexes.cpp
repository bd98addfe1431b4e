#include "data/conventions.h"
#include "data/fileset.h"
#include "support/testfiles.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The index sort word for word as it is described: for gap = n/2, n/4, ...,
// 1, passes exchange entries gap apart whose keys are out of order, each
// pass ending at the last exchange of the one before, until a pass exchanges
// nothing. The program's sort must leave every entry where this one does.
void describedSort(TeeIndex& entries)
{
    const std::size_t n = entries.size();
    for (std::size_t gap = n / 2; gap > 0; gap /= 2) {
        std::size_t limit = n - gap;
        do {
            std::size_t lastSwap = 0;
            for (std::size_t i = 1; i <= limit; ++i) {
                if (entries[i + gap - 1].day < entries[i - 1].day) {
                    std::swap(entries[i - 1], entries[i + gap - 1]);
                    lastSwap = i;
                }
            }
            limit = lastSwap;
        } while (limit != 0);
    }
}

std::vector<qint32> recordsOf(const TeeIndex& index)
{
    std::vector<qint32> records;
    for (const TeeEntry& e : index)
        records.push_back(e.recordNumber);
    return records;
}

// How the days of new bookings fall: few days (many ties), bookings a club
// makes (mostly the next two weeks, now and then a late one for a day long
// past), or anything in a year.
enum class DaySpread { FewDays, AsAClubBooks, AnyDayOfAYear };

qint32 drawDay(QRandomGenerator& rng, DaySpread spread, int appended)
{
    const qint32 base = makeDayNumber(2013, 3, 1);
    switch (spread) {
    case DaySpread::FewDays:
        return base + rng.bounded(3);
    case DaySpread::AsAClubBooks: {
        const int today = appended / 40; // forty bookings a day
        return rng.bounded(50) == 0 ? base + rng.bounded(today + 1) : base + today + rng.bounded(15);
    }
    case DaySpread::AnyDayOfAYear:
        break;
    }
    return base + rng.bounded(420);
}

} // namespace

class TestIndexes : public QObject
{
    Q_OBJECT

private slots:
    // After each append, and after several appended at once (what another
    // workstation appended, taken in by a refresh), the index stands exactly
    // as the described sort of the whole index leaves it.
    void appendsKeepTheDescribedOrder_data()
    {
        QTest::addColumn<int>("spread");
        QTest::addColumn<int>("appends");
        QTest::newRow("few days, many ties") << int(DaySpread::FewDays) << 3000;
        QTest::newRow("as a club books") << int(DaySpread::AsAClubBooks) << 4000;
        QTest::newRow("any day of a year") << int(DaySpread::AnyDayOfAYear) << 3000;
    }
    void appendsKeepTheDescribedOrder()
    {
        QFETCH(int, spread);
        QFETCH(int, appends);
        QRandomGenerator rng(20130301u + static_cast<quint32>(spread));
        TeeIndex index;
        TeeIndex described;
        int appended = 0;
        int checks = 0;
        while (appended < appends) {
            // Mostly one at a time; now and then a batch, as a refresh takes them in.
            const int batch = rng.bounded(10) == 0 ? 2 + rng.bounded(30) : 1;
            const std::size_t known = index.size();
            for (int k = 0; k < batch; ++k, ++appended) {
                const TeeEntry entry{static_cast<qint32>(index.size()) + 1,
                                     drawDay(rng, DaySpread(spread), appended)};
                index.push_back(entry);
                described.push_back(entry);
            }
            sortTeeIndex(index, known);
            describedSort(described);
            if (recordsOf(index) != recordsOf(described))
                QFAIL(qPrintable(QStringLiteral("after %1 appends the order differs").arg(appended)));
            ++checks;
        }
        QVERIFY(checks > appends / 4);
    }

    // The whole index, sorted as an open builds it, in any order the file holds.
    void wholeSortIsTheDescribedSort_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("disorder");   // how far a booking may stand from its day's place
        QTest::addColumn<int>("strayEvery"); // every so many, a booking for any day at all (0: none)
        QTest::newRow("empty") << 0 << 1 << 0 << 0;
        QTest::newRow("one") << 1 << 1 << 0 << 0;
        QTest::newRow("two of one day") << 2 << 1 << 0 << 0;
        QTest::newRow("seven, shuffled") << 7 << 3 << 7 << 0;
        QTest::newRow("all one day") << 500 << 1 << 0 << 0;
        QTest::newRow("shuffled, few days") << 3000 << 5 << 3000 << 0;
        QTest::newRow("shuffled, many days") << 5000 << 2000 << 5000 << 0;
        QTest::newRow("nearly in order") << 20000 << 500 << 600 << 0;
        QTest::newRow("nearly in order, odd size") << 4099 << 97 << 40 << 0;
        QTest::newRow("in order but for strays") << 30000 << 3000 << 0 << 4999;
        QTest::newRow("as a club books, years") << 70000 << 1500 << 900 << 20011;
        QTest::newRow("in reverse") << 3001 << 3001 << -1 << 0;
    }
    void wholeSortIsTheDescribedSort()
    {
        QFETCH(int, size);
        QFETCH(int, days);
        QFETCH(int, disorder);
        QFETCH(int, strayEvery);
        QRandomGenerator rng(static_cast<quint32>(size * 31 + days));
        TeeIndex index;
        for (int i = 0; i < size; ++i) {
            int place = disorder < 0 ? size - i : i + (disorder > 0 ? rng.bounded(disorder + 1) : 0);
            if (strayEvery > 0 && i % strayEvery == strayEvery - 1)
                place = rng.bounded(size);
            index.push_back({i + 1, static_cast<qint32>(qint64(place) * days / std::max(size, 1))});
        }
        TeeIndex described = index;
        sortTeeIndex(index);
        describedSort(described);
        QCOMPARE(recordsOf(index), recordsOf(described));
    }

    // Appends through the booking file, cancelled bookings and bookings at
    // one time included, with another workstation appending in between: the
    // index the set keeps is the described sort's at every step.
    void bookingFileAppendsKeepTheDescribedOrder()
    {
        TestClub club;
        FileSet here;
        FileSet there;
        club.open(here);
        club.open(there);
        QRandomGenerator rng(1407);
        const qint32 base = makeDayNumber(2013, 6, 1);
        TeeIndex described;
        const auto book = [&](FileSet& files) {
            TeeTimeRecord booking = TestClub::booking(base + rng.bounded(6), 420 + 8 * rng.bounded(3), 4);
            booking.status.setCancelled(rng.bounded(8) == 0);
            const qint32 number = appendBookingOf(files, 1, booking);
            return TeeEntry{number, booking.day};
        };
        for (int step = 0; step < 400; ++step) {
            const std::size_t known = described.size();
            // Another workstation's bookings first, taken in by our next append.
            const int theirs = rng.bounded(6) == 0 ? 1 + rng.bounded(4) : 0;
            for (int k = 0; k < theirs; ++k)
                described.push_back(book(there));
            if (theirs > 0) {
                // Taken in at once and sorted once, as a refresh does.
                std::stable_sort(
                    described.begin() + static_cast<std::ptrdiff_t>(known), described.end(),
                    [](const TeeEntry& a, const TeeEntry& b) { return a.recordNumber < b.recordNumber; });
                describedSort(described);
            }
            described.push_back(book(here));
            describedSort(described);
            if (recordsOf(here.teeIndex(1)) != recordsOf(described))
                QFAIL(qPrintable(
                    QStringLiteral("step %1: the index differs from the described sort").arg(step)));
        }
        // A fresh open builds the whole index from the file in one sort.
        FileSet fresh;
        club.open(fresh);
        TeeIndex fromFile;
        for (const TeeEntry& e : fresh.teeIndex(1))
            fromFile.push_back(e);
        std::sort(fromFile.begin(), fromFile.end(),
                  [](const TeeEntry& a, const TeeEntry& b) { return a.recordNumber < b.recordNumber; });
        describedSort(fromFile);
        QCOMPARE(recordsOf(fresh.teeIndex(1)), recordsOf(fromFile));
    }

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
