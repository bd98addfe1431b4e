#include "data/conventions.h"
#include "data/fileset.h"
#include "data/savedteeorder.h"
#include "support/testfiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kBookings = 3000;
constexpr std::size_t kMinimum = 1000;

std::vector<qint32> recordsOf(const TeeIndex& index)
{
    std::vector<qint32> records;
    for (const TeeEntry& e : index)
        records.push_back(e.recordNumber);
    return records;
}

// The index a sort of the booking file's records in file order gives.
TeeIndex sortedFromFile(const QString& path)
{
    const QByteArray bytes = fileBytes(path);
    TeeIndex index;
    for (qint64 at = 0; at + TeeTimeRecord::kLength <= bytes.size(); at += TeeTimeRecord::kLength)
        index.push_back({static_cast<qint32>(at / TeeTimeRecord::kLength) + 1,
                         RecordCodec::getI32(bytes.constData() + at + TeeTimeRecord::kDayOffset)});
    sortTeeIndex(index);
    return index;
}

// Dates a file back a year: a write after this moves the date to now.
bool dateBack(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addDays(-365), QFileDevice::FileModificationTime);
}

} // namespace

class TestSavedTeeOrder : public QObject
{
    Q_OBJECT

private:
    // A club with kBookings bookings on course 1 as a club books them: each
    // made for one of the next two weeks, a few days a day, one in eight
    // cancelled, many on the same day and time.
    static void bookAsAClub(TestClub& club)
    {
        QRandomGenerator rng(2013);
        const qint32 first = makeDayNumber(2013, 4, 1);
        for (int i = 0; i < kBookings; ++i) {
            const qint32 day = addCalendarDays(first, i / 40 + rng.bounded(14));
            TeeTimeRecord booking = TestClub::booking(day, 420 + 8 * rng.bounded(4), 4);
            booking.status.setCancelled(rng.bounded(8) == 0);
            club.appendBooking(1, booking);
        }
    }

    static SavedTeeOrder keptIn(const QTemporaryDir& dir) { return SavedTeeOrder(dir.path(), kMinimum); }

    // Opens the club's file set with its orders kept in `kept`.
    static void openKeeping(const TestClub& club, const QTemporaryDir& kept, FileSet& files)
    {
        files.setSavedTeeOrder(keptIn(kept));
        club.open(files);
    }

private slots:
    // The first open sorts and keeps the order; the next open of the unchanged
    // file takes it without writing it again, and has the same index.
    void unchangedFileReopensInTheSavedOrder()
    {
        TestClub club;
        bookAsAClub(club);
        QTemporaryDir kept;
        const QString bookingPath = club.filePath(FileSet::teeFileName(1));
        const TeeIndex expected = sortedFromFile(bookingPath);
        QCOMPARE(expected.size(), std::size_t(kBookings));

        const QString savedPath = keptIn(kept).savedFilePath(bookingPath);
        {
            FileSet files;
            openKeeping(club, kept, files);
            QCOMPARE(recordsOf(files.teeIndex(1)), recordsOf(expected));
        }
        QVERIFY(QFileInfo::exists(savedPath));
        QVERIFY(dateBack(savedPath));
        const QDateTime written = QFileInfo(savedPath).lastModified();

        FileSet again;
        openKeeping(club, kept, again);
        QCOMPARE(recordsOf(again.teeIndex(1)), recordsOf(expected));
        QCOMPARE(QFileInfo(savedPath).lastModified(), written); // taken, not sorted and saved again
        // The second course has no bookings and nothing is kept for it.
        QVERIFY(!QFileInfo::exists(keptIn(kept).savedFilePath(club.filePath(FileSet::teeFileName(2)))));
    }

    // After the file changed, in ways another workstation changes it, the
    // saved order is not taken: the open sorts the file as it is now.
    void changedFileIsSortedAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a booking moved to another day") << "moved";
        QTest::newRow("a booking appended") << "appended";
        QTest::newRow("the last booking cut off") << "cut";
        QTest::newRow("the file replaced by one with the days reversed") << "replaced";
    }
    void changedFileIsSortedAgain()
    {
        QFETCH(QString, change);
        TestClub club;
        bookAsAClub(club);
        QTemporaryDir kept;
        const QString bookingPath = club.filePath(FileSet::teeFileName(1));
        {
            FileSet files;
            openKeeping(club, kept, files);
            if (change == u"moved") {
                // Record 1500 to the day of record 10: the count stays the same.
                TeeTimeRecord booking;
                QVERIFY(!files.readBooking(1, 1500, booking));
                TeeTimeRecord early;
                QVERIFY(!files.readBooking(1, 10, early));
                QVERIFY(booking.day != early.day);
                booking.day = early.day;
                QVERIFY(!files.rewriteBooking(1, 1500, booking));
            } else if (change == u"appended") {
                qint32 number = 0;
                QVERIFY(
                    !files.appendBooking(1, TestClub::booking(makeDayNumber(2013, 4, 2), 420, 2), number));
            }
        }
        if (change == u"cut") {
            QVERIFY(QFile::resize(bookingPath, qint64(kBookings - 1) * TeeTimeRecord::kLength));
        } else if (change == u"replaced") {
            // The same number of records, the days in the other order.
            const QByteArray bytes = fileBytes(bookingPath);
            QByteArray reversed;
            for (qint64 at = bytes.size() - TeeTimeRecord::kLength; at >= 0; at -= TeeTimeRecord::kLength)
                reversed += bytes.mid(at, TeeTimeRecord::kLength);
            QFile file(bookingPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(reversed), reversed.size());
        }
        const QString savedPath = keptIn(kept).savedFilePath(bookingPath);
        const QByteArray before = fileBytes(savedPath);
        QVERIFY(!before.isEmpty());

        FileSet files;
        openKeeping(club, kept, files);
        const TeeIndex expected = sortedFromFile(bookingPath);
        QCOMPARE(recordsOf(files.teeIndex(1)), recordsOf(expected));
        // Sorted afresh and kept for the next open.
        QVERIFY(fileBytes(savedPath) != before);
        FileSet again;
        openKeeping(club, kept, again);
        QCOMPARE(recordsOf(again.teeIndex(1)), recordsOf(expected));
    }

    // A saved order damaged or from another version is not taken, and the
    // index handed in comes back as it was.
    void damagedSavedOrderIsNotTaken_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut short") << "cut";
        QTest::newRow("a word longer") << "longer";
        QTest::newRow("a day changed") << "day";
        QTest::newRow("another version's tag") << "tag";
        QTest::newRow("empty") << "empty";
    }
    void damagedSavedOrderIsNotTaken()
    {
        QFETCH(QString, damage);
        QTemporaryDir kept;
        const SavedTeeOrder saved = keptIn(kept);
        const QString bookingPath = kept.filePath(QStringLiteral("Ttime1.txt"));
        QRandomGenerator rng(77);
        TeeIndex fileOrder;
        for (qint32 i = 1; i <= 2000; ++i)
            fileOrder.push_back({i, 1000 + i / 50 + static_cast<qint32>(rng.bounded(10))});
        TeeIndex sorted = fileOrder;
        sortTeeIndex(sorted);
        saved.save(bookingPath, sorted);

        TeeIndex index = fileOrder;
        QVERIFY(saved.restore(bookingPath, index));
        QCOMPARE(recordsOf(index), recordsOf(sorted));

        QFile file(saved.savedFilePath(bookingPath));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const qsizetype tagAt = qsizetype(fileOrder.size()) * 8;
        if (damage == u"cut")
            bytes.chop(8);
        else if (damage == u"longer")
            bytes.append(8, '\0');
        else if (damage == u"day")
            bytes[100 * 8 + 4] = char(bytes[100 * 8 + 4] ^ 1);
        else if (damage == u"tag")
            bytes[tagAt + 7] = '1';
        else
            bytes.clear();
        QVERIFY(file.resize(0));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        index = fileOrder;
        QVERIFY(!saved.restore(bookingPath, index));
        QCOMPARE(recordsOf(index), recordsOf(fileOrder));
        QCOMPARE(index.back().day, fileOrder.back().day);
    }

    // An order kept for one file is not taken for another with other days,
    // even when it is handed the same path; the entries come back whole,
    // though the check stopped part way through them.
    void orderOfOtherDaysIsNotTaken()
    {
        QTemporaryDir kept;
        const SavedTeeOrder saved = keptIn(kept);
        const QString bookingPath = kept.filePath(QStringLiteral("Ttime1.txt"));
        TeeIndex fileOrder;
        for (qint32 i = 1; i <= 2000; ++i)
            fileOrder.push_back({i, 5000 - i / 7});
        TeeIndex sorted = fileOrder;
        sortTeeIndex(sorted);
        saved.save(bookingPath, sorted);

        TeeIndex other = fileOrder;
        other[1200].day += 1;
        TeeIndex index = other;
        QVERIFY(!saved.restore(bookingPath, index));
        QCOMPARE(recordsOf(index), recordsOf(other));
    }

    // Small indexes and an empty directory keep nothing, and open as always.
    void smallIndexOrNoDirectoryKeepsNothing()
    {
        QTemporaryDir kept;
        TeeIndex small;
        for (qint32 i = 1; i < qint32(kMinimum); ++i)
            small.push_back({i, i % 9});
        const QString bookingPath = kept.filePath(QStringLiteral("Ttime1.txt"));
        keptIn(kept).save(bookingPath, small);
        QVERIFY(!QFileInfo::exists(keptIn(kept).savedFilePath(bookingPath)));

        TestClub club;
        bookAsAClub(club);
        FileSet files;
        files.setSavedTeeOrder(SavedTeeOrder(QString(), kMinimum));
        club.open(files);
        QCOMPARE(recordsOf(files.teeIndex(1)),
                 recordsOf(sortedFromFile(club.filePath(FileSet::teeFileName(1)))));
    }
};

QTEST_GUILESS_MAIN(TestSavedTeeOrder)
#include "tst_savedteeorder.moc"
