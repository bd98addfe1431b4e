/*
 * Feeds random bytes to the record decoders and random file contents to a whole file set, and
 * requires that nothing crashes and that what is read stays consistent. decodersTakeAnyBytes
 * decodes one buffer as every record type and checks what each encodes back to.
 * fileSetOpensGarbage writes seven record files of random whole records plus an optional partial
 * tail, then checks counts, indexes, lookups and an append. Fixed seeds make each run replay the
 * same inputs.
 */
#include "data/conventions.h"
#include "data/fileset.h"
#include "support/testfiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

// Garbage, short and truncated files must open without a crash and read as
// what they hold.
class TestFuzz : public QObject
{
    Q_OBJECT

private:
    static QByteArray randomBytes(QRandomGenerator& rng, int size)
    {
        QByteArray b(size, '\0');
        for (char& c : b)
            c = static_cast<char>(rng.bounded(256));
        return b;
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // Truncate drops whatever the file held before, so its length is exactly bytes.size() and
        // any partial tail is exactly as drawn.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    void decodersTakeAnyBytes()
    {
        QRandomGenerator rng(20121207);
        for (int i = 0; i < 3000; ++i) {
            // Sizes run from 0 to 5999, so inputs range from empty to longer than the largest
            // record of 5148 bytes.
            const QByteArray b = randomBytes(rng, rng.bounded(6000));
            const auto s = RecordCodec::decode<SettingsRecord>(b);
            const auto m = RecordCodec::decode<MemberRecord>(b);
            const auto t = RecordCodec::decode<TeeTimeRecord>(b);
            const auto r = RecordCodec::decode<RestrictionRecord>(b);
            const auto c = RecordCodec::decode<CartRecord>(b);
            // Whatever was read writes back as the same bytes (zero-padded when short).
            QCOMPARE(RecordCodec::encode(m).left(b.size()), b.left(1559));
            // The same prefix rule with 146 bytes: a 100-byte input must come back as itself, a
            // 6000-byte one as its first 146 bytes.
            QCOMPARE(RecordCodec::encode(t).left(b.size()), b.left(146));
            // For settings, restrictions and carts only the encoded length is required, whatever
            // the input size.
            QCOMPARE(RecordCodec::encode(s).size(), 5148);
            QCOMPARE(RecordCodec::encode(r).size(), 143);
            QCOMPARE(RecordCodec::encode(c).size(), 12);
            // The date helpers get whatever day the garbage decoded to, negative or huge; their
            // results are discarded, so only returning without a crash is tested.
            dayNumberToDateText(t.day);
            longDateText(t.day);
            weekdayOf(r.day);
        }
    }

    void fileSetOpensGarbage()
    {
        QRandomGenerator rng(1959);
        const QStringList names = {
            FileSet::kSettingsFile,  FileSet::kMembersFile,           FileSet::teeFileName(1),
            FileSet::teeFileName(2), FileSet::restrictionFileName(1), FileSet::restrictionFileName(2),
            FileSet::kCartsFile};
        const QList<int> lengths = {5148, 1559, 146, 146, 143, 143, 12};
        for (int round = 0; round < 400; ++round) {
            TestClub club;
            for (int f = 0; f < names.size(); ++f) {
                // Whole records, a partial tail, or nothing at all.
                const int records = rng.bounded(f == 0 ? 2 : 30);
                // One file in three gets a tail of up to one byte short of a record; settings gets
                // at most one whole record, since bounded(2) is 0 or 1.
                const int tail = rng.bounded(3) == 0 ? rng.bounded(lengths[f]) : 0;
                QByteArray bytes = randomBytes(rng, records * lengths[f] + tail);
                // Bytes 13 to 52 are the settings host directory field, so blanking them needs at
                // least 53 bytes; a shorter settings file is written as drawn.
                if (f == 0 && bytes.size() >= 53)
                    bytes.replace(13, 40, QByteArray(40, ' ')); // keep the data in this folder
                writeFile(club.filePath(names[f]), bytes);
            }
            FileSet files;
            const FileError e = files.openFileSet(club.path());
            QVERIFY2(!e, qPrintable(e.message()));
            // Even from an empty or garbage member file, the open must leave at least one member.
            QVERIFY(files.memberCount() >= 1);
            QCOMPARE(files.codeIndex().size(), size_t(files.memberCount()));
            QCOMPARE(files.teeIndex(1).size(), size_t(files.teeCount(1)));
            for (int k = 0; k < 20; ++k) {
                // The upper bound is exclusive, so codes cover the whole qint16 range.
                const auto code = static_cast<qint16>(rng.bounded(-32768, 32768));
                if (const auto found = files.findMemberByCode(code))
                    QCOMPARE(found->record.memberCode, code);
            }
            for (const TeeEntry& entry : files.teeIndex(1)) {
                for (qint32 n : files.bookingsOfDay(1, entry.day))
                    QCOMPARE(readBookingOf(files, 1, n).day, entry.day);
            }
            eventOf(files, 2, static_cast<qint32>(rng.generate()));
            readCartsOf(files);
            // Appends after a partial tail land on a whole record.
            QVERIFY(appendBookingOf(files, 2, TestClub::booking(845276, 480, 4)) > 0);
            QCOMPARE(QFileInfo(club.filePath(FileSet::teeFileName(2))).size() % 146, 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestFuzz)
#include "tst_fuzz.moc"
