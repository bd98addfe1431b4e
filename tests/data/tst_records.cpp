/*
 * Checks the byte layout of the settings, member, tee time, restriction and cart records and the
 * Windows-1252 text conversion. Buffers prefilled by garbage() show that bytes no field covers
 * pass through a decode and encode unchanged. Default-constructed records show what a new record
 * writes in those same places: blanks in text areas, zeros in numeric ones. The last tests pin the
 * byte-to-character mapping and how input shorter than a record is read.
 */
#include "data/cp1252.h"
#include "data/records.h"
#include "support/testfiles.h"

#include <QRandomGenerator>
#include <QTest>

using namespace TestBytes;

// Every layout is pinned by bytes placed at literal offsets here, read by the
// codec, and by the codec's output compared with such bytes.
class TestRecords : public QObject
{
    Q_OBJECT

private:
    // The generator is seeded with seed, so the noise is the same on every run and a failing
    // comparison can be replayed; each layout test passes its own seed.
    static QByteArray garbage(int length, quint32 seed)
    {
        QRandomGenerator rng(seed);
        QByteArray b(length, '\0');
        for (char& c : b)
            c = static_cast<char>(rng.bounded(256));
        return b;
    }

private slots:
    void lengths()
    {
        // A default-constructed record of each type encodes to its full on-disk length; the fuzz
        // and file tests use these same lengths.
        QCOMPARE(RecordCodec::encode(SettingsRecord{}).size(), 5148);
        QCOMPARE(RecordCodec::encode(MemberRecord{}).size(), 1559);
        QCOMPARE(RecordCodec::encode(TeeTimeRecord{}).size(), 146);
        QCOMPARE(RecordCodec::encode(RestrictionRecord{}).size(), 143);
        QCOMPARE(RecordCodec::encode(CartRecord{}).size(), 12);
    }

    void settingsLayout()
    {
        // Starts from zeros, so the final round trip also requires zero bytes in text fields and
        // in unused gaps to come back as zeros, not blanks.
        QByteArray b(5148, '\0');
        putText(b, 0, 8, "1234");
        putText(b, 8, 1, "M");
        putText(b, 10, 1, "A");
        // Field map from the start: access code 0 (8 wide), entry mode 8, code selection 10, code
        // digits int16 11, host directory 13 (40), two league counters 53 and 55, guest number 57,
        // help prompts 71.
        putI16(b, 11, 4);
        putText(b, 13, 40, "/srv/golf/");
        putI16(b, 53, 17);
        putI16(b, 55, 23);
        putI16(b, 57, 999);
        putText(b, 71, 1, "Y");
        // Course 1's block starts at 72 and course 2's at 105, 33 bytes apart: alternate guests +0
        // (2 wide), start +2, end +4, minimum lead +6, sort-day marks +8 (7 wide), maximum lead
        // +15, carts +17, tee interval float +21, four marks +25, twosomes morning +29 and
        // afternoon +31.
        putText(b, 72, 1, "Y");
        putI16(b, 74, 360);
        putI16(b, 76, 1079);
        putI16(b, 78, 1);
        putText(b, 80, 7, "IRIIIIR");
        putI16(b, 87, 7);
        putI16(b, 89, 20);
        putF32(b, 93, 7.5f);
        putText(b, 97, 4, "YYNY");
        putI16(b, 101, 3);
        putI16(b, 103, 4);
        putText(b, 105, 1, "N");
        putI16(b, 107, 420);
        putI16(b, 122, 12);
        putF32(b, 126, 10.0f);
        putText(b, 132, 1, "N");
        putI16(b, 136, 9);
        // Statistics start at 138: per course six 212-byte class rows, then carts booked,
        // cancelled rounds, nine-hole rounds and nine-hole carts, each 53 int32. Here 138 + 424 +
        // 24 = 586 is row 2, element 6.
        putI32(b, 138 + 212 * 2 + 4 * 6, 55); // course 1, juniors, July
        putI32(b, 1410 + 4 * 11, 66);         // course 1 carts, December
        putI32(b, 1622, 1);
        putI32(b, 1834 + 4, 2);
        putI32(b, 2046 + 8, 3);
        // Course 2's statistics begin 2120 bytes later at 2258; 2258 + 1060 = 3318 is class row 5,
        // element 0.
        putI32(b, 2258 + 212 * 5, 77); // course 2, class B, January
        putI32(b, 3530 + 4, 4);
        putI32(b, 3742, 5);
        putI32(b, 3954, 6);
        // 4166 + 208 = 4374, and its four bytes end at 4378, where the class restriction tables
        // begin, so an array one element off would shift this value.
        putI32(b, 4166 + 4 * 52, 7);            // last element of the last array
        // Restrictions are 7 day rows of 12 int16 per course, course 2 at 4378 + 168 = 4546; here
        // 4378 + 72 + 8 = 4458 is row 3, column 4.
        putI16(b, 4378 + 24 * 3 + 2 * 4, 420);  // course 1, Wednesday, juniors start
        // 4546 + 144 + 22 = 4712; its two bytes end where the club name starts at 4714.
        putI16(b, 4546 + 24 * 6 + 2 * 11, 600); // course 2, Saturday, class B end
        putText(b, 4714, 42, "PINE HOLLOW GOLF CLUB");
        putText(b, 4756, 1, "Y");
        // Bytes 4759 to 4907 belong to no field set here and stay zero.
        putI16(b, 4757, 2);
        putText(b, 4908, 40, "pro@pinehollow.example");
        putText(b, 4948, 40, "smtp.pinehollow.example");
        putText(b, 4988, 20, "proshop");
        putText(b, 5008, 20, "secret");
        // Bytes 5028 to 5067, between the password and the first course name, stay zero.
        putText(b, 5068, 40, "North");
        putText(b, 5108, 40, "South");

        const auto s = RecordCodec::decode<SettingsRecord>(b);
        // Text decodes at full width with its trailing blanks: four digits in an 8-wide field read
        // back followed by four spaces.
        QCOMPARE(s.accessCode, QStringLiteral("1234    "));
        QCOMPARE(s.entryMode.text, QStringLiteral("M"));
        QCOMPARE(s.codeSelection.text, QStringLiteral("A"));
        QCOMPARE(s.codeDigits, qint16(4));
        QCOMPARE(s.hostDirectory.trimmed(), QStringLiteral("/srv/golf/"));
        QCOMPARE(s.leagueCounter1, qint16(17));
        QCOMPARE(s.leagueCounter2, qint16(23));
        QCOMPARE(s.guestNumber, qint16(999));
        QCOMPARE(s.helpPrompts.text, QStringLiteral("Y"));
        const CourseSettings& c1 = s.course(1);
        QCOMPARE(c1.alternateGuests.text, QStringLiteral("Y"));
        QCOMPARE(c1.startTime, qint16(360));
        QCOMPARE(c1.endTime, qint16(1079));
        QCOMPARE(c1.minLeadDays, qint16(1));
        // The seven marks IRIIIIR fill indexes 0 to 6, so indexes 1 and 6 hold R and the rest hold
        // I.
        QCOMPARE(c1.sortDays[1].text, QStringLiteral("R"));
        QCOMPARE(c1.sortDays[6].text, QStringLiteral("R"));
        QCOMPARE(c1.sortDays[0].text, QStringLiteral("I"));
        QCOMPARE(c1.maxLeadDays, qint16(7));
        QCOMPARE(c1.cartsAvailable, qint16(20));
        QCOMPARE(c1.teeInterval, 7.5f);
        QCOMPARE(c1.namesInFoursome.text, QStringLiteral("Y"));
        QCOMPARE(c1.allowCarts.text, QStringLiteral("Y"));
        QCOMPARE(c1.allowTwosomes.text, QStringLiteral("N"));
        QCOMPARE(c1.allowSingleWithThree.text, QStringLiteral("Y"));
        QCOMPARE(c1.twosomesAm, qint16(3));
        QCOMPARE(c1.twosomesPm, qint16(4));
        const CourseSettings& c2 = s.course(2);
        QCOMPARE(c2.alternateGuests.text, QStringLiteral("N"));
        QCOMPARE(c2.startTime, qint16(420));
        QCOMPARE(c2.cartsAvailable, qint16(12));
        QCOMPARE(c2.teeInterval, 10.0f);
        QCOMPARE(c2.allowTwosomes.text, QStringLiteral("N"));
        QCOMPARE(c2.twosomesPm, qint16(9));
        QCOMPARE(s.statistics(1).classRounds[2][6], 55);
        QCOMPARE(s.statistics(1).cartsBooked[11], 66);
        QCOMPARE(s.statistics(1).cancelledRounds[0], 1);
        QCOMPARE(s.statistics(1).nineHoleRounds[1], 2);
        QCOMPARE(s.statistics(1).nineHoleCarts[2], 3);
        QCOMPARE(s.statistics(2).classRounds[5][0], 77);
        QCOMPARE(s.statistics(2).cartsBooked[1], 4);
        QCOMPARE(s.statistics(2).cancelledRounds[0], 5);
        QCOMPARE(s.statistics(2).nineHoleRounds[0], 6);
        QCOMPARE(s.statistics(2).nineHoleCarts[52], 7);
        QCOMPARE(s.classRestrictions(1)[3][4], qint16(420));
        QCOMPARE(s.classRestrictions(2)[6][11], qint16(600));
        QCOMPARE(s.clubName.trimmed(), QStringLiteral("PINE HOLLOW GOLF CLUB"));
        QCOMPARE(s.hideDesktop.text, QStringLiteral("Y"));
        QCOMPARE(s.station, qint16(2));
        QCOMPARE(s.senderAddress.trimmed(), QStringLiteral("pro@pinehollow.example"));
        QCOMPARE(s.smtpServer.trimmed(), QStringLiteral("smtp.pinehollow.example"));
        QCOMPARE(s.mailUserId.trimmed(), QStringLiteral("proshop"));
        QCOMPARE(s.smtpPassword.trimmed(), QStringLiteral("secret"));
        QCOMPARE(s.courseName1.trimmed(), QStringLiteral("North"));
        QCOMPARE(s.courseName2.trimmed(), QStringLiteral("South"));

        // Unchanged, it writes back byte for byte.
        QCOMPARE(RecordCodec::encode(s), b);
    }

    void settingsWrittenAtOffsets()
    {
        SettingsRecord s;
        s.course(2).twosomesAm = 5;
        s.course(2).teeInterval = 8.0f;
        s.statistics(2).classRounds[3][4] = 1234;
        s.classRestrictions(1)[0][1] = 540;
        s.courseName2 = QStringLiteral("South");
        const QByteArray out = RecordCodec::encode(s);
        // Only the text fields listed next are blanked, so gaps such as byte 9, bytes 59 to 70 and
        // bytes 5028 to 5067 must come out of a new record as zeros.
        QByteArray expected(5148, '\0');
        // Every text field of a new record is written blank-filled.
        for (auto [offset, width] : std::initializer_list<std::pair<int, int>>{{0, 8},
                                                                               {8, 1},
                                                                               {10, 1},
                                                                               {13, 40},
                                                                               {71, 1},
                                                                               {72, 2},
                                                                               {80, 7},
                                                                               {97, 4},
                                                                               {105, 2},
                                                                               {113, 7},
                                                                               {130, 4},
                                                                               {4714, 42},
                                                                               {4756, 1},
                                                                               {4908, 40},
                                                                               {4948, 40},
                                                                               {4988, 20},
                                                                               {5008, 20},
                                                                               {5068, 40}})
            putText(expected, offset, width, "");
        // Course 2 twosomes morning: 105 + 29 = 134.
        putI16(expected, 134, 5);
        // Course 1's interval is written as putF32 writes 0.0, so the comparison does not rest on
        // how a zero float is laid out.
        putF32(expected, 93, 0.0f);
        // Course 2 tee interval: 105 + 21 = 126.
        putF32(expected, 126, 8.0f);
        // Course 2 statistics, class row 3, element 4: 2258 + 636 + 16 = 2910.
        putI32(expected, 2258 + 212 * 3 + 4 * 4, 1234);
        // Course 1 restrictions, row 0, column 1: 4378 + 2 = 4380.
        putI16(expected, 4378 + 2, 540);
        // Course name 2 is blank-padded to 40; course name 1 stays as the loop blanked it.
        putText(expected, 5108, 40, "South");
        QCOMPARE(out, expected);
    }

    void memberLayout()
    {
        QByteArray b = garbage(1559, 7); // reserved areas full of noise
        // Member fields: first name 0 (12), last name 12 (15), street 27 (32), city and state 91
        // (32), postal code 123 (10), phones 133 and 145 (12 each), purge mark 159, class int16
        // 160, card 162 (20), member code 188, reservations 190, email 1519 (40).
        putText(b, 0, 12, "JOHN");
        putText(b, 12, 15, "ANDERSON");
        putText(b, 27, 32, "12 ELM STREET");
        putText(b, 91, 32, "SPRINGFIELD IL");
        putText(b, 123, 10, "62701");
        putText(b, 133, 12, "555-0101");
        putText(b, 145, 12, "555-0102");
        putText(b, 159, 1, "X");
        putI16(b, 160, 3);
        putText(b, 162, 20, "4000123412341234");
        putI16(b, 188, 1234);
        putI16(b, 190, 17);
        putText(b, 1519, 40, "john@example.com");

        auto m = RecordCodec::decode<MemberRecord>(b);
        // The first name keeps its padding: four letters and eight blanks, the full 12.
        QCOMPARE(m.firstName, QStringLiteral("JOHN        "));
        QCOMPARE(m.lastName, QStringLiteral("ANDERSON       "));
        QCOMPARE(m.street.trimmed(), QStringLiteral("12 ELM STREET"));
        QCOMPARE(m.cityState.trimmed(), QStringLiteral("SPRINGFIELD IL"));
        QCOMPARE(m.postalCode.trimmed(), QStringLiteral("62701"));
        QCOMPARE(m.phone1.trimmed(), QStringLiteral("555-0101"));
        QCOMPARE(m.phone2.trimmed(), QStringLiteral("555-0102"));
        QCOMPARE(m.purgeMark, QStringLiteral("X"));
        QCOMPARE(m.memberClass, qint16(3));
        QCOMPARE(m.cardNumber.trimmed(), QStringLiteral("4000123412341234"));
        QCOMPARE(m.memberCode, qint16(1234));
        QCOMPARE(m.reservationsMade, qint16(17));
        QCOMPARE(m.email.trimmed(), QStringLiteral("john@example.com"));

        // A rewrite changes its fields and keeps every reserved byte as read.
        m.reservationsMade = 18;
        // Five letters in a 15-wide field are written as SMITH and ten blanks, replacing all 15
        // bytes of the old name.
        m.lastName = QStringLiteral("SMITH");
        // Starting from b keeps every noise byte in the expectation, so any reserved byte the
        // encoder rewrote would fail the comparison.
        QByteArray expected = b;
        putI16(expected, 190, 18);
        putText(expected, 12, 15, "SMITH");
        QCOMPARE(RecordCodec::encode(m), expected);
    }

    void newMemberIsCleared()
    {
        // A new member has no read bytes to keep, so the encoder fills its reserved areas itself:
        // blanks in the text areas at 59 and 387, zeros in the numeric areas at 192 and 1159.
        MemberRecord m;
        m.lastName = QStringLiteral("BROWN");
        const QByteArray b = RecordCodec::encode(m);
        // Reserved text areas blank, reserved numbers zero.
        QCOMPARE(b.mid(59, 32), QByteArray(32, ' '));
        QCOMPARE(b.mid(387, 320), QByteArray(320, ' '));
        QCOMPARE(b.mid(192, 6), QByteArray(6, '\0'));
        QCOMPARE(b.mid(1159, 164), QByteArray(164, '\0'));
        QCOMPARE(b.mid(12, 15), QByteArray("BROWN          "));
    }

    void teeTimeLayout()
    {
        QByteArray b = garbage(146, 11);
        // Tee time fields: member code 0, class 2, day int32 4, tee time 8, players 10, an int16
        // at 12, first name 14 (12), name1 26, status 41, carts 42, name2 46, name3 61, name4 76
        // (15 each), cards 106 and 126 (20 each).
        putI16(b, 0, 1234);
        putI16(b, 2, 1);
        putI32(b, 4, 845276);
        putI16(b, 8, 368);
        putI16(b, 10, 3);
        putI16(b, 12, 0);
        putText(b, 14, 12, "MARY");
        putText(b, 26, 15, "JONES");
        // A C in the status mark at 41 is what isCancelled reports as cancelled.
        putText(b, 41, 1, "C");
        putI16(b, 42, 2);
        putText(b, 46, 15, "SMITH");
        putText(b, 61, 15, "BROWN");
        // An empty text writes 15 blanks, so name4 decodes as blank rather than noise; bytes 44 to
        // 45 and 91 to 105 stay noise.
        putText(b, 76, 15, "");
        putText(b, 106, 20, "CARD-1");
        putText(b, 126, 20, "CARD-2");

        auto t = RecordCodec::decode<TeeTimeRecord>(b);
        QCOMPARE(t.memberCode, qint16(1234));
        QCOMPARE(t.memberClass, qint16(1));
        QCOMPARE(t.day, 845276);
        QCOMPARE(t.teeTime, qint16(368));
        QCOMPARE(t.players, qint16(3));
        QCOMPARE(t.firstName.trimmed(), QStringLiteral("MARY"));
        QCOMPARE(t.name1.trimmed(), QStringLiteral("JONES"));
        QVERIFY(t.isCancelled());
        QCOMPARE(t.carts, qint16(2));
        QCOMPARE(t.name2.trimmed(), QStringLiteral("SMITH"));
        QCOMPARE(t.name3.trimmed(), QStringLiteral("BROWN"));
        QCOMPARE(t.card1.trimmed(), QStringLiteral("CARD-1"));
        QCOMPARE(t.card2.trimmed(), QStringLiteral("CARD-2"));
        QCOMPARE(RecordCodec::encode(t), b);

        // A blank status clears the cancellation; in the expected bytes it is the single blank
        // putText writes for an empty string.
        t.status.text = QStringLiteral(" ");
        t.name4 = QStringLiteral("A-VERY-LONG-SURNAME"); // cut to 15
        QByteArray expected = b;
        putText(expected, 41, 1, "");
        // Only the first 15 of the 19 characters reach the file.
        putText(expected, 76, 15, "A-VERY-LONG-SUR");
        QCOMPARE(RecordCodec::encode(t), expected);
    }

    void newBookingBytes()
    {
        const QByteArray b = RecordCodec::encode(TeeTimeRecord{});
        // In a new booking the numbers up to 14 are zero, first name, name1 and status form 28
        // blanks up to 42, bytes 44 to 45 and 91 to 105 are zero, and the two cards are 40 blanks.
        QCOMPARE(b.left(14), QByteArray(14, '\0'));
        QCOMPARE(b.mid(14, 28), QByteArray(28, ' '));
        QCOMPARE(b.mid(44, 2), QByteArray(2, '\0'));
        QCOMPARE(b.mid(91, 15), QByteArray(15, '\0'));
        QCOMPARE(b.mid(106, 40), QByteArray(40, ' '));
    }

    void restrictionLayout()
    {
        // Restriction fields: four int16 player counts at 0, four cart counts at 8, day int32 at
        // 16, four 24-byte slot names at 20, season mark 116, four starts at 117, four ends at 125
        // and five series at 133, ending at 143.
        QByteArray b = garbage(143, 5);
        for (int j = 0; j < 4; ++j) {
            // Slot j holds 10 + j players, so slot 3 reads 13.
            putI16(b, 0 + 2 * j, static_cast<qint16>(10 + j));
            putI16(b, 8 + 2 * j, static_cast<qint16>(20 + j));
            putI16(b, 117 + 2 * j, static_cast<qint16>(480 + j));
            putI16(b, 125 + 2 * j, static_cast<qint16>(600 + j));
        }
        putI32(b, 16, 845276);
        putText(b, 20, 24, "MEN'S CLUB CHAMPIONSHIP");
        // Slot name 3 sits at 20 + 3 * 24 = 92; names 1 and 2 stay noise, which the final round
        // trip must keep.
        putText(b, 20 + 72, 24, "LADIES LEAGUE");
        putText(b, 116, 1, "Y");
        for (int j = 0; j < 5; ++j)
            putI16(b, 133 + 2 * j, static_cast<qint16>(j + 1));
        const auto r = RecordCodec::decode<RestrictionRecord>(b);
        QCOMPARE(r.slotPlayers[3], qint16(13));
        QCOMPARE(r.slotCarts[0], qint16(20));
        QCOMPARE(r.day, 845276);
        QCOMPARE(r.slotName[0].trimmed(), QStringLiteral("MEN'S CLUB CHAMPIONSHIP"));
        QCOMPARE(r.slotName[3].trimmed(), QStringLiteral("LADIES LEAGUE"));
        QCOMPARE(r.seasonMark, QStringLiteral("Y"));
        QCOMPARE(r.slotStart[2], qint16(482));
        QCOMPARE(r.slotEnd[1], qint16(601));
        QCOMPARE(r.slotSeries[4], qint16(5));
        QCOMPARE(RecordCodec::encode(r), b);
    }

    void cartLayout()
    {
        QByteArray b(12, '\0');
        // Two pairs of an int16 count and an int32 day, the first at 0 and 2, the second at 6 and
        // 8; the accessors number the pairs from 1.
        putI16(b, 0, 2);
        putI32(b, 2, 845276);
        // A negative count reads back signed as -1.
        putI16(b, 6, -1);
        putI32(b, 8, 845277);
        const auto c = RecordCodec::decode<CartRecord>(b);
        QCOMPARE(c.addedCarts(1), qint16(2));
        QCOMPARE(c.addedCartsDay(1), 845276);
        QCOMPARE(c.addedCarts(2), qint16(-1));
        QCOMPARE(c.addedCartsDay(2), 845277);
        QCOMPARE(RecordCodec::encode(c), b);
    }

    void windows1252Text()
    {
        QByteArray b = QByteArray(146, '\0');
        // Fifteen bytes in name1's field at 26; only the first ten decoded characters are
        // compared, and the undefined byte 0x81 and the blanks are left to the byte round trip
        // below.
        b.replace(26, 15, QByteArray("M\xdcLLER \x80 \x9a   \x81  ", 15));
        const auto t = RecordCodec::decode<TeeTimeRecord>(b);
        QCOMPARE(t.name1.left(10), QString::fromUtf8("MÜLLER € š"));
        // Undefined code points survive a round trip.
        QCOMPARE(RecordCodec::encode(t).mid(26, 15), b.mid(26, 15));
    }

    // Every byte reads as the same character alone (a one-letter mark) as
    // within a text, and goes back to the same byte.
    void everyByteAsALetter()
    {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        const QString text = Cp1252::decode(all);
        // Decoding each byte alone must give one character equal to its place in the whole text,
        // so decoding never joins or splits bytes, and encoding gives the byte back.
        for (int b = 0; b < 256; ++b) {
            const QString letter = Cp1252::decode(all.mid(b, 1));
            QCOMPARE(letter.size(), 1);
            QCOMPARE(letter.at(0), text.at(b));
            QCOMPARE(Cp1252::encode(letter), all.mid(b, 1));
        }
        // Byte 0x80 is the euro sign in Windows-1252, U+20AC.
        QCOMPARE(Cp1252::decode(QByteArrayLiteral("\x80")), QStringLiteral("\u20AC"));
    }

    void shortInputReadsAsZeros()
    {
        // The two bytes 05 00 read as member code 5, so int16 values are stored low byte first;
        // every field past the input, such as the day at 4, reads as zero.
        const auto t = RecordCodec::decode<TeeTimeRecord>(QByteArray("\x05\x00", 2));
        QCOMPARE(t.memberCode, qint16(5));
        QCOMPARE(t.day, 0);
        // The raw bytes kept with the record are padded to the full 146.
        QCOMPARE(t.raw.size(), 146);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
