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

using MonthCounts = std::array<qint32, 53>; // element m - 1 is month m; 12..52 unused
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

    template <class Self, class V>
    static void fields(Self& c, V& v, int base, int course)
    {
        const QString n = QString::number(course);
        v.letter(u"alternateGuests" + n, base + 0, c.alternateGuests);
        v.letter(u"showRandomSorted" + n, base + 1, c.showRandomSorted);
        v.i16(u"startTime" + n, base + 2, c.startTime);
        v.i16(u"endTime" + n, base + 4, c.endTime);
        v.i16(u"minLeadDays" + n, base + 6, c.minLeadDays);
        v.letterArray(u"sortDays" + n, base + 8, c.sortDays);
        v.i16(u"maxLeadDays" + n, base + 15, c.maxLeadDays);
        v.i16(u"cartsAvailable" + n, base + 17, c.cartsAvailable);
        v.i16(QString(), base + 19, c.reserved);
        v.f32(u"teeInterval" + n, base + 21, c.teeInterval);
        v.letter(u"namesInFoursome" + n, base + 25, c.namesInFoursome);
        v.letter(u"allowCarts" + n, base + 26, c.allowCarts);
        v.letter(u"allowTwosomes" + n, base + 27, c.allowTwosomes);
        v.letter(u"allowSingleWithThree" + n, base + 28, c.allowSingleWithThree);
        v.i16(u"twosomesAm" + n, base + 29, c.twosomesAm);
        v.i16(u"twosomesPm" + n, base + 31, c.twosomesPm);
    }
};

// Monthly statistics of one course.
struct CourseStatistics
{
    std::array<MonthCounts, 6> classRounds{}; // players booked, per member class
    MonthCounts cartsBooked{};
    MonthCounts cancelledRounds{};
    MonthCounts nineHoleRounds{};
    MonthCounts nineHoleCarts{};

    template <class Self, class V>
    static void fields(Self& s, V& v, int base, int course)
    {
        const QString n = QString::number(course);
        v.i32Table(u"classRounds" + n, base, s.classRounds);
        v.i32Array(u"cartsBooked" + n, base + 1272, s.cartsBooked);
        v.i32Array(u"cancelledRounds" + n, base + 1484, s.cancelledRounds);
        v.i32Array(u"nineHoleRounds" + n, base + 1696, s.nineHoleRounds);
        v.i32Array(u"nineHoleCarts" + n, base + 1908, s.nineHoleCarts);
    }
};

// "Ttset.txt": the one record of the club's configuration and statistics.
struct SettingsRecord
{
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
    CourseSettings& course(int c) { return c == 2 ? course2 : course1; }
    const CourseSettings& course(int c) const { return c == 2 ? course2 : course1; }
    CourseStatistics& statistics(int c) { return c == 2 ? statistics2 : statistics1; }
    const CourseStatistics& statistics(int c) const { return c == 2 ? statistics2 : statistics1; }
    WeekdayRestrictions& classRestrictions(int c) { return c == 2 ? classRestrictions2 : classRestrictions1; }
    const WeekdayRestrictions& classRestrictions(int c) const
    {
        return c == 2 ? classRestrictions2 : classRestrictions1;
    }
    QString courseName(int c) const { return c == 2 ? courseName2 : courseName1; }
    qint16& leagueCounter(int c) { return c == 2 ? leagueCounter2 : leagueCounter1; }

    static QByteArray blankBytes() { return QByteArray(kLength, '\0'); }

    template <class Self, class V>
    static void fields(Self& r, V& v)
    {
        v.text(QStringLiteral("accessCode"), 0, 8, r.accessCode);
        v.letter(QStringLiteral("entryMode"), 8, r.entryMode);
        v.letter(QStringLiteral("codeSelection"), 10, r.codeSelection);
        v.i16(QStringLiteral("codeDigits"), 11, r.codeDigits);
        v.text(QStringLiteral("hostDirectory"), 13, 40, r.hostDirectory);
        v.i16(QStringLiteral("leagueCounter1"), 53, r.leagueCounter1);
        v.i16(QStringLiteral("leagueCounter2"), 55, r.leagueCounter2);
        v.i16(QStringLiteral("guestNumber"), 57, r.guestNumber);
        v.letter(QStringLiteral("helpPrompts"), 71, r.helpPrompts);
        CourseSettings::fields(r.course1, v, 72, 1);
        CourseSettings::fields(r.course2, v, 105, 2);
        CourseStatistics::fields(r.statistics1, v, 138, 1);
        CourseStatistics::fields(r.statistics2, v, 2258, 2);
        v.i16Table(QStringLiteral("classRestrictions1"), 4378, r.classRestrictions1);
        v.i16Table(QStringLiteral("classRestrictions2"), 4546, r.classRestrictions2);
        v.text(QStringLiteral("clubName"), 4714, 42, r.clubName);
        v.letter(QStringLiteral("hideDesktop"), 4756, r.hideDesktop);
        v.i16(QStringLiteral("station"), 4757, r.station);
        v.text(QStringLiteral("senderAddress"), 4908, 40, r.senderAddress);
        v.text(QStringLiteral("smtpServer"), 4948, 40, r.smtpServer);
        v.text(QStringLiteral("mailUserId"), 4988, 20, r.mailUserId);
        v.text(QStringLiteral("smtpPassword"), 5008, 20, r.smtpPassword);
        v.text(QStringLiteral("courseName1"), 5068, 40, r.courseName1);
        v.text(QStringLiteral("courseName2"), 5108, 40, r.courseName2);
    }
};

// "Players.txt": one member.
struct MemberRecord
{
    static constexpr int kLength = 1559;
    static constexpr int kLastNameOffset = 12;
    static constexpr int kCodeOffset = 188;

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

    template <class Self, class V>
    static void fields(Self& r, V& v)
    {
        v.text(QStringLiteral("firstName"), 0, 12, r.firstName);
        v.text(QStringLiteral("lastName"), 12, 15, r.lastName);
        v.text(QStringLiteral("street"), 27, 32, r.street);
        v.text(QStringLiteral("cityState"), 91, 32, r.cityState);
        v.text(QStringLiteral("postalCode"), 123, 10, r.postalCode);
        v.text(QStringLiteral("phone1"), 133, 12, r.phone1);
        v.text(QStringLiteral("phone2"), 145, 12, r.phone2);
        v.text(QStringLiteral("purgeMark"), 159, 1, r.purgeMark);
        v.i16(QStringLiteral("memberClass"), 160, r.memberClass);
        v.text(QStringLiteral("cardNumber"), 162, 20, r.cardNumber);
        v.i16(QStringLiteral("memberCode"), 188, r.memberCode);
        v.i16(QStringLiteral("reservationsMade"), 190, r.reservationsMade);
        v.text(QStringLiteral("email"), 1519, 40, r.email);
    }
};

// "Ttime1.txt" / "Ttime2.txt": one booking.
struct TeeTimeRecord
{
    static constexpr int kLength = 146;
    static constexpr int kDayOffset = 4;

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

    // Zero numbers, blank texts; the unused name slot at 91 stays zero.
    static QByteArray blankBytes();

    template <class Self, class V>
    static void fields(Self& r, V& v)
    {
        v.i16(QStringLiteral("memberCode"), 0, r.memberCode);
        v.i16(QStringLiteral("memberClass"), 2, r.memberClass);
        v.i32(QStringLiteral("day"), 4, r.day);
        v.i16(QStringLiteral("teeTime"), 8, r.teeTime);
        v.i16(QStringLiteral("players"), 10, r.players);
        v.i16(QStringLiteral("sortKey"), 12, r.sortKey);
        v.text(QStringLiteral("firstName"), 14, 12, r.firstName);
        v.text(QStringLiteral("name1"), 26, 15, r.name1);
        v.letter(QStringLiteral("status"), 41, r.status);
        v.i16(QStringLiteral("carts"), 42, r.carts);
        v.i16(QString(), 44, r.reserved);
        v.text(QStringLiteral("name2"), 46, 15, r.name2);
        v.text(QStringLiteral("name3"), 61, 15, r.name3);
        v.text(QStringLiteral("name4"), 76, 15, r.name4);
        v.text(QStringLiteral("card1"), 106, 20, r.card1);
        v.text(QStringLiteral("card2"), 126, 20, r.card2);
    }
};

// "Rtime1.txt" / "Rtime2.txt": the events of one date of one course.
struct RestrictionRecord
{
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

    template <class Self, class V>
    static void fields(Self& r, V& v)
    {
        v.i16Array(QStringLiteral("slotPlayers"), 0, r.slotPlayers);
        v.i16Array(QStringLiteral("slotCarts"), 8, r.slotCarts);
        v.i32(QStringLiteral("day"), 16, r.day);
        v.textArray(QStringLiteral("slotName"), 20, 24, r.slotName);
        v.text(QStringLiteral("seasonMark"), 116, 1, r.seasonMark);
        v.i16Array(QStringLiteral("slotStart"), 117, r.slotStart);
        v.i16Array(QStringLiteral("slotEnd"), 125, r.slotEnd);
        v.i16Array(QStringLiteral("slotSeries"), 133, r.slotSeries);
    }
};

// "carts.txt": the carts put into service today, per course.
struct CartRecord
{
    static constexpr int kLength = 12;

    qint16 addedCarts1 = 0;
    qint32 addedCartsDay1 = 0;
    qint16 addedCarts2 = 0;
    qint32 addedCartsDay2 = 0;

    QByteArray raw;

    qint16& addedCarts(int c) { return c == 2 ? addedCarts2 : addedCarts1; }
    qint16 addedCarts(int c) const { return c == 2 ? addedCarts2 : addedCarts1; }
    qint32& addedCartsDay(int c) { return c == 2 ? addedCartsDay2 : addedCartsDay1; }
    qint32 addedCartsDay(int c) const { return c == 2 ? addedCartsDay2 : addedCartsDay1; }

    static QByteArray blankBytes() { return QByteArray(kLength, '\0'); }

    template <class Self, class V>
    static void fields(Self& r, V& v)
    {
        v.i16(QStringLiteral("addedCarts1"), 0, r.addedCarts1);
        v.i32(QStringLiteral("addedCartsDay1"), 2, r.addedCartsDay1);
        v.i16(QStringLiteral("addedCarts2"), 6, r.addedCarts2);
        v.i32(QStringLiteral("addedCartsDay2"), 8, r.addedCartsDay2);
    }
};
