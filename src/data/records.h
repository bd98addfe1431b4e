/*
 * Lays out each data file's fixed-length record as a list of fields, each given a byte offset and
 * width. Each struct's static fields() template takes Self as the struct or its const form, so one
 * list can serve a visitor that fills the members and one that only reads them. `blankBytes()`
 * gives the starting bytes for a record that is new, and raw keeps whatever the list does not
 * name. The per-course accessors pick the second block only for course 2 and the first for any
 * other number.
 */
#pragma once

#include "data/letters.h"
#include "data/recordcodec.h"

#include <QByteArray>
#include <QString>
#include <array>

// The record formats of the data files. Each struct names its fields once in
// `fields()`; RecordCodec turns that into byte-exact reading and writing.
// `raw` holds the bytes a record was read from, so fields we do not model
// (the reserved areas) are written back exactly as they were read.

using MonthCounts = std::array<qint32, 53>;                        // element m - 1 is month m; 12..52 unused
using WeekdayRestrictions = std::array<std::array<qint16, 12>, 7>; // [weekday][2 * class (+1)]

// The booking rules of one course: the two blocks of the settings record.
struct CourseSettings
{
    YesNo alternateGuests;
    YesNo showRandomSorted;
    qint16 startTime = 0;
    qint16 endTime = 0;
    qint16 minLeadDays = 0;
    std::array<DayOrder, 7> sortDays; // Sunday..Saturday
    qint16 maxLeadDays = 0;
    qint16 cartsAvailable = 0;
    qint16 reserved = 0;
    float teeInterval = 0;
    YesNo namesInFoursome;
    YesNo allowCarts;
    YesNo allowTwosomes;
    YesNo allowSingleWithThree;
    qint16 twosomesAm = 0;
    qint16 twosomesPm = 0;

    // One block takes 33 bytes, from base+0 to base+32. Course 1 starts at 72 and course 2 at 105
    // (72 + 33), and the statistics start at 138 (105 + 33), so the two blocks sit back to back.
    template <class Self, class V> static void fields(Self& block, V& visitor, int base, int course)
    {
        // The course number is appended to every field name, as in "startTime2" for the second
        // block, so the two blocks' fields keep distinct names.
        const QString number = QString::number(course);
        visitor.letter(u"alternateGuests" + number, base + 0, block.alternateGuests);
        visitor.letter(u"showRandomSorted" + number, base + 1, block.showRandomSorted);
        visitor.i16(u"startTime" + number, base + 2, block.startTime);
        visitor.i16(u"endTime" + number, base + 4, block.endTime);
        visitor.i16(u"minLeadDays" + number, base + 6, block.minLeadDays);
        // The seven day letters fill base+8 to base+14, one byte each, so maxLeadDays follows at
        // base+15.
        visitor.letterArray(u"sortDays" + number, base + 8, block.sortDays);
        visitor.i16(u"maxLeadDays" + number, base + 15, block.maxLeadDays);
        visitor.i16(u"cartsAvailable" + number, base + 17, block.cartsAvailable);
        // The reserved number is still visited at base+19, only without a name.
        visitor.i16(QString(), base + 19, block.reserved);
        // The offsets ignore alignment: teeInterval takes the four bytes base+21 to base+24. Only
        // the offsets given here decide the bytes, never the members' layout in memory.
        visitor.f32(u"teeInterval" + number, base + 21, block.teeInterval);
        visitor.letter(u"namesInFoursome" + number, base + 25, block.namesInFoursome);
        visitor.letter(u"allowCarts" + number, base + 26, block.allowCarts);
        visitor.letter(u"allowTwosomes" + number, base + 27, block.allowTwosomes);
        visitor.letter(u"allowSingleWithThree" + number, base + 28, block.allowSingleWithThree);
        visitor.i16(u"twosomesAm" + number, base + 29, block.twosomesAm);
        visitor.i16(u"twosomesPm" + number, base + 31, block.twosomesPm);
    }
};

// Monthly statistics of one course.
struct CourseStatistics
{
    // Six classes of 53 months at 4 bytes each come to 1272 bytes, so cartsBooked starts at
    // base+1272. Each later array adds 212 bytes (53 × 4): 1484, 1696, 1908, and 2120 for the
    // whole block. That is why statistics2 starts at 2258 (138 + 2120).
    std::array<MonthCounts, 6> classRounds{}; // players booked, per member class
    MonthCounts cartsBooked{};
    MonthCounts cancelledRounds{};
    MonthCounts nineHoleRounds{};
    MonthCounts nineHoleCarts{};

    // Every array is visited in full, unused months included, so their 53 slots keep the block
    // 2120 bytes wide.
    template <class Self, class V> static void fields(Self& block, V& visitor, int base, int course)
    {
        const QString number = QString::number(course);
        visitor.i32Table(u"classRounds" + number, base, block.classRounds);
        visitor.i32Array(u"cartsBooked" + number, base + 1272, block.cartsBooked);
        visitor.i32Array(u"cancelledRounds" + number, base + 1484, block.cancelledRounds);
        visitor.i32Array(u"nineHoleRounds" + number, base + 1696, block.nineHoleRounds);
        visitor.i32Array(u"nineHoleCarts" + number, base + 1908, block.nineHoleCarts);
    }
};

// "Ttset.txt": the one record of the club's configuration and statistics.
struct SettingsRecord
{
    // courseName2 ends at 5148 (5108 + 40), the record's last byte. Unnamed gaps, such as 59 to 70
    // and 4759 to 4907, are carried in raw only.
    static constexpr int kLength = 5148;

    QString accessCode;
    EntryModeLetter entryMode;
    CodeSelectionLetter codeSelection;
    qint16 codeDigits = 0;
    QString hostDirectory;
    qint16 leagueCounter1 = 0;
    qint16 leagueCounter2 = 0;
    qint16 guestNumber = 0;
    YesNo helpPrompts;
    CourseSettings course1;
    CourseSettings course2;
    CourseStatistics statistics1;
    CourseStatistics statistics2;
    // A weekday table holds 7 × 12 values of 2 bytes, 168 bytes in all. The first sits at 4378,
    // the second at 4546 (4378 + 168), and clubName at 4714 (4546 + 168).
    WeekdayRestrictions classRestrictions1{};
    WeekdayRestrictions classRestrictions2{};
    QString clubName;
    YesNo hideDesktop;
    qint16 station = 0;
    QString senderAddress;
    QString smtpServer;
    QString mailUserId;
    QString smtpPassword;
    QString courseName1;
    QString courseName2;

    QByteArray raw;

    // Per-course access: the code never copies a rule for the second course.
    CourseSettings& course(int course) { return course == 2 ? course2 : course1; }
    const CourseSettings& course(int course) const { return course == 2 ? course2 : course1; }
    // Any course number other than 2, 0 and 3 included, leads to the first course's data.
    CourseStatistics& statistics(int course) { return course == 2 ? statistics2 : statistics1; }
    const CourseStatistics& statistics(int course) const { return course == 2 ? statistics2 : statistics1; }
    WeekdayRestrictions& classRestrictions(int course)
    {
        return course == 2 ? classRestrictions2 : classRestrictions1;
    }
    const WeekdayRestrictions& classRestrictions(int course) const
    {
        return course == 2 ? classRestrictions2 : classRestrictions1;
    }
    QString courseName(int course) const { return course == 2 ? courseName2 : courseName1; }

    // An all-zero record: its text fields come out as zero bytes unless the writer fills them.
    static QByteArray blankBytes() { return QByteArray(kLength, '\0'); }

    template <class Self, class V> static void fields(Self& record, V& visitor)
    {
        // accessCode takes bytes 0 to 7 and entryMode byte 8. Byte 9 has no field and
        // codeSelection is at 10, so codeDigits sits at the odd offset 11.
        visitor.text(QStringLiteral("accessCode"), 0, 8, record.accessCode);
        visitor.letter(QStringLiteral("entryMode"), 8, record.entryMode);
        visitor.letter(QStringLiteral("codeSelection"), 10, record.codeSelection);
        visitor.i16(QStringLiteral("codeDigits"), 11, record.codeDigits);
        visitor.text(QStringLiteral("hostDirectory"), 13, 40, record.hostDirectory);
        visitor.i16(QStringLiteral("leagueCounter1"), 53, record.leagueCounter1);
        visitor.i16(QStringLiteral("leagueCounter2"), 55, record.leagueCounter2);
        visitor.i16(QStringLiteral("guestNumber"), 57, record.guestNumber);
        visitor.letter(QStringLiteral("helpPrompts"), 71, record.helpPrompts);
        CourseSettings::fields(record.course1, visitor, 72, 1);
        CourseSettings::fields(record.course2, visitor, 105, 2);
        CourseStatistics::fields(record.statistics1, visitor, 138, 1);
        CourseStatistics::fields(record.statistics2, visitor, 2258, 2);
        visitor.i16Table(QStringLiteral("classRestrictions1"), 4378, record.classRestrictions1);
        visitor.i16Table(QStringLiteral("classRestrictions2"), 4546, record.classRestrictions2);
        visitor.text(QStringLiteral("clubName"), 4714, 42, record.clubName);
        visitor.letter(QStringLiteral("hideDesktop"), 4756, record.hideDesktop);
        visitor.i16(QStringLiteral("station"), 4757, record.station);
        visitor.text(QStringLiteral("senderAddress"), 4908, 40, record.senderAddress);
        visitor.text(QStringLiteral("smtpServer"), 4948, 40, record.smtpServer);
        visitor.text(QStringLiteral("mailUserId"), 4988, 20, record.mailUserId);
        visitor.text(QStringLiteral("smtpPassword"), 5008, 20, record.smtpPassword);
        visitor.text(QStringLiteral("courseName1"), 5068, 40, record.courseName1);
        visitor.text(QStringLiteral("courseName2"), 5108, 40, record.courseName2);
    }
};

// "Players.txt": one member.
struct MemberRecord
{
    // email ends at 1559 (1519 + 40), the record length. The offset constants repeat the positions
    // that fields() uses, so code reading stored bytes directly looks at the same bytes.
    static constexpr int kLength = 1559;
    static constexpr int kFirstNameOffset = 0;
    static constexpr int kLastNameOffset = 12;
    static constexpr int kCodeOffset = 188;
    static constexpr int kReservationsOffset = 190;

    QString firstName;
    QString lastName;
    QString street;
    QString cityState;
    QString postalCode;
    QString phone1;
    QString phone2;
    QString purgeMark;
    qint16 memberClass = 0;
    QString cardNumber;
    qint16 memberCode = 0;
    qint16 reservationsMade = 0;
    QString email;

    QByteArray raw;

    // A cleared record: text blank (reserved text areas too), numbers zero.
    static QByteArray blankBytes();

    // street ends at 59 (27 + 32), and cityState starts at 91. The 32 bytes between them have no
    // field, and blankBytes() fills them with spaces. Bytes 182 to 187, after cardNumber, are not
    // named either.
    template <class Self, class V> static void fields(Self& record, V& visitor)
    {
        visitor.text(QStringLiteral("firstName"), 0, 12, record.firstName);
        visitor.text(QStringLiteral("lastName"), 12, 15, record.lastName);
        visitor.text(QStringLiteral("street"), 27, 32, record.street);
        visitor.text(QStringLiteral("cityState"), 91, 32, record.cityState);
        visitor.text(QStringLiteral("postalCode"), 123, 10, record.postalCode);
        visitor.text(QStringLiteral("phone1"), 133, 12, record.phone1);
        visitor.text(QStringLiteral("phone2"), 145, 12, record.phone2);
        visitor.text(QStringLiteral("purgeMark"), 159, 1, record.purgeMark);
        visitor.i16(QStringLiteral("memberClass"), 160, record.memberClass);
        visitor.text(QStringLiteral("cardNumber"), 162, 20, record.cardNumber);
        // memberCode is at 188, the same as kCodeOffset, and reservationsMade follows it directly
        // at 190.
        visitor.i16(QStringLiteral("memberCode"), 188, record.memberCode);
        visitor.i16(QStringLiteral("reservationsMade"), kReservationsOffset, record.reservationsMade);
        visitor.text(QStringLiteral("email"), 1519, 40, record.email);
    }
};

// "Ttime1.txt" / "Ttime2.txt": one booking.
struct TeeTimeRecord
{
    // card2 ends at 146 (126 + 20), the record length. day is four bytes, from 4 to 7, so teeTime
    // is at 8.
    static constexpr int kLength = 146;
    static constexpr int kDayOffset = 4;
    // The status letter and the byte check in isCancelled(const char*) read this same offset. That
    // check reads bytes[41], so the bytes passed to it must hold at least 42 of them.
    static constexpr int kStatusOffset = 41;

    qint16 memberCode = 0;
    qint16 memberClass = 0;
    qint32 day = 0;
    qint16 teeTime = 0;
    qint16 players = 0;
    qint16 sortKey = 0;
    QString firstName;
    QString name1;
    BookingStatus status;
    qint16 carts = 0;
    qint16 reserved = 0;
    QString name2;
    QString name3;
    QString name4;
    QString card1;
    QString card2;

    QByteArray raw;

    bool isCancelled() const { return status.isCancelled(); }
    // The same question asked of a record's stored bytes.
    static bool isCancelled(const char* bytes) { return bytes[kStatusOffset] == 'C'; }

    // Zero numbers, blank texts; the unused name slot at 91 stays zero.
    static QByteArray blankBytes();

    template <class Self, class V> static void fields(Self& record, V& visitor)
    {
        visitor.i16(QStringLiteral("memberCode"), 0, record.memberCode);
        visitor.i16(QStringLiteral("memberClass"), 2, record.memberClass);
        visitor.i32(QStringLiteral("day"), 4, record.day);
        visitor.i16(QStringLiteral("teeTime"), 8, record.teeTime);
        visitor.i16(QStringLiteral("players"), 10, record.players);
        visitor.i16(QStringLiteral("sortKey"), 12, record.sortKey);
        visitor.text(QStringLiteral("firstName"), 14, 12, record.firstName);
        visitor.text(QStringLiteral("name1"), 26, 15, record.name1);
        visitor.letter(QStringLiteral("status"), kStatusOffset, record.status);
        visitor.i16(QStringLiteral("carts"), 42, record.carts);
        visitor.i16(QString(), 44, record.reserved);
        // The three later names follow one another in 15-byte slots at 46, 61 and 76. After them,
        // bytes 91 to 105 have no field, and card1 begins at 106.
        visitor.text(QStringLiteral("name2"), 46, 15, record.name2);
        visitor.text(QStringLiteral("name3"), 61, 15, record.name3);
        visitor.text(QStringLiteral("name4"), 76, 15, record.name4);
        visitor.text(QStringLiteral("card1"), 106, 20, record.card1);
        visitor.text(QStringLiteral("card2"), 126, 20, record.card2);
    }
};

// "Rtime1.txt" / "Rtime2.txt": the events of one date of one course.
struct RestrictionRecord
{
    // slotPlayers and slotCarts take four 2-byte values each, at 0 and at 8. That puts day at 16,
    // which is kDayOffset. The four 24-byte names run from 20 to 115, seasonMark is at 116, and
    // the five slotSeries values end at 143 (133 + 10).
    static constexpr int kLength = 143;
    static constexpr int kDayOffset = 16;
    static constexpr int kSlots = 4;

    std::array<qint16, 4> slotPlayers{};
    std::array<qint16, 4> slotCarts{};
    qint32 day = 0;
    std::array<QString, 4> slotName;
    QString seasonMark;
    std::array<qint16, 4> slotStart{};
    std::array<qint16, 4> slotEnd{};
    std::array<qint16, 5> slotSeries{};

    QByteArray raw;

    static QByteArray blankBytes() { return QByteArray(kLength, '\0'); }

    template <class Self, class V> static void fields(Self& record, V& visitor)
    {
        visitor.i16Array(QStringLiteral("slotPlayers"), 0, record.slotPlayers);
        visitor.i16Array(QStringLiteral("slotCarts"), 8, record.slotCarts);
        visitor.i32(QStringLiteral("day"), 16, record.day);
        // Each of the four names gets its own 24 bytes, one after another, so name n starts at 20
        // + 24 × n.
        visitor.textArray(QStringLiteral("slotName"), 20, 24, record.slotName);
        visitor.text(QStringLiteral("seasonMark"), 116, 1, record.seasonMark);
        visitor.i16Array(QStringLiteral("slotStart"), 117, record.slotStart);
        visitor.i16Array(QStringLiteral("slotEnd"), 125, record.slotEnd);
        visitor.i16Array(QStringLiteral("slotSeries"), 133, record.slotSeries);
    }
};

// "carts.txt": the carts put into service today, per course.
struct CartRecord
{
    // Two 6-byte pairs, each a 2-byte count followed by a 4-byte day: course 1 takes bytes 0 to 5,
    // course 2 bytes 6 to 11.
    static constexpr int kLength = 12;

    qint16 addedCarts1 = 0;
    qint32 addedCartsDay1 = 0;
    qint16 addedCarts2 = 0;
    qint32 addedCartsDay2 = 0;

    QByteArray raw;

    // As in the settings record, only course 2 picks the second pair, and every other number picks
    // the first.
    qint16& addedCarts(int course) { return course == 2 ? addedCarts2 : addedCarts1; }
    qint16 addedCarts(int course) const { return course == 2 ? addedCarts2 : addedCarts1; }
    qint32& addedCartsDay(int course) { return course == 2 ? addedCartsDay2 : addedCartsDay1; }
    qint32 addedCartsDay(int course) const { return course == 2 ? addedCartsDay2 : addedCartsDay1; }

    static QByteArray blankBytes() { return QByteArray(kLength, '\0'); }

    template <class Self, class V> static void fields(Self& record, V& visitor)
    {
        visitor.i16(QStringLiteral("addedCarts1"), 0, record.addedCarts1);
        visitor.i32(QStringLiteral("addedCartsDay1"), 2, record.addedCartsDay1);
        visitor.i16(QStringLiteral("addedCarts2"), 6, record.addedCarts2);
        visitor.i32(QStringLiteral("addedCartsDay2"), 8, record.addedCartsDay2);
    }
};
