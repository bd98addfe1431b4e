/*
 * Builds test club folders and reads their records back, failing the running test on any file
 * error. TestBytes writes little-endian numbers and space-padded text into buffers. TestClub
 * appends encoded records to a temporary folder and opens a FileSet on it. ClubFixture holds
 * settings for two standard courses and four members until write() puts them on disk. The read and
 * append helpers turn a returned FileError into a test failure.
 */
#include "support/testfiles.h"

#include <QFile>
#include <QTest>
#include <cstring>

QString asOtherWorkstation(const QString& path)
{
    // The variable reads as OLD=NEW, and a path under OLD is moved under NEW. With /a=/b, /a/x
    // becomes /b/x. /ab/x, an unset variable, or one without exactly one '=' leave the path
    // unchanged.
    const QStringList mounts = qEnvironmentVariable("BRINDLEE_OTHER_WORKSTATION").split(u'=');
    if (mounts.size() != 2 || mounts[0].isEmpty() || !path.startsWith(mounts[0] + u'/'))
        return path;
    return mounts[1] + path.mid(mounts[0].size());
}

void TestBytes::putI16(QByteArray& b, int offset, qint16 v)
{
    // Little-endian with the sign kept by the unsigned cast: -2 is written FE FF.
    const auto u = static_cast<quint16>(v);
    b[offset] = static_cast<char>(u & 0xFF);
    b[offset + 1] = static_cast<char>(u >> 8);
}

void TestBytes::putI32(QByteArray& b, int offset, qint32 v)
{
    const auto u = static_cast<quint32>(v);
    // Byte i holds bits 8i to 8i+7, so 0x01020304 is written 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        b[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

void TestBytes::putF32(QByteArray& b, int offset, float v)
{
    quint32 u;
    // memcpy copies the float's bit pattern unchanged, so its four bytes are stored like an
    // integer's.
    std::memcpy(&u, &v, 4);
    putI32(b, offset, static_cast<qint32>(u));
}

void TestBytes::putText(QByteArray& b, int offset, int width, const char* text)
{
    const int n = static_cast<int>(std::strlen(text));
    // Longer text is cut at width and shorter text is padded with spaces; no terminating zero is
    // written.
    for (int i = 0; i < width; ++i)
        b[offset + i] = i < n ? text[i] : ' ';
}

TestClub::TestClub()
{
    QVERIFY(m_dir.isValid());
}

void TestClub::appendBytes(const QString& name, const QByteArray& bytes)
{
    QFile f(m_dir.filePath(name));
    // Append mode creates a missing file and adds to its end, so records pile up in call order.
    QVERIFY(f.open(QIODevice::Append));
    QCOMPARE(f.write(bytes), bytes.size());
}

void TestClub::writeSettings(const SettingsRecord& settings)
{
    // Settings are rewritten whole each time, unlike the appended record files.
    QFile f(m_dir.filePath(FileSet::kSettingsFile));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(RecordCodec::encode(settings));
}

void TestClub::appendMember(const MemberRecord& member)
{
    appendBytes(FileSet::kMembersFile, RecordCodec::encode(member));
}

void TestClub::appendBooking(int course, const TeeTimeRecord& booking)
{
    appendBytes(FileSet::teeFileName(course), RecordCodec::encode(booking));
}

void TestClub::appendRestriction(int course, const RestrictionRecord& record)
{
    appendBytes(FileSet::restrictionFileName(course), RecordCodec::encode(record));
}

void TestClub::open(FileSet& files) const
{
    const FileError error = files.openFileSet(m_dir.path());
    QVERIFY2(!error, qPrintable(error.message() + u' ' + error.path));
}

MemberRecord TestClub::member(qint16 code, const QString& lastName, const QString& firstName,
                              qint16 memberClass)
{
    MemberRecord m;
    m.memberCode = code;
    m.lastName = lastName;
    m.firstName = firstName;
    m.memberClass = memberClass;
    return m;
}

TeeTimeRecord TestClub::booking(qint32 day, int teeTime, int players, qint16 memberCode, const QString& name1)
{
    TeeTimeRecord b;
    b.day = day;
    b.teeTime = static_cast<qint16>(teeTime);
    b.players = static_cast<qint16>(players);
    b.memberCode = memberCode;
    b.name1 = name1;
    return b;
}

CourseSettings TestClub::standardCourse()
{
    CourseSettings course;
    course.startTime = 360;
    course.endTime = 1079;
    course.teeInterval = 7.5f;
    for (DayOrder& order : course.sortDays)
        order.set(false);
    course.allowTwosomes.set(true);
    course.allowSingleWithThree.set(true);
    course.allowCarts.set(true);
    course.cartsAvailable = 20;
    return course;
}

ClubFixture::ClubFixture(EntryMode entryMode)
{
    settings.entryMode.set(entryMode);
    settings.guestNumber = kGuest;
    for (int course : {1, 2})
        settings.course(course) = TestClub::standardCourse();
    members = {TestClub::member(kGuest, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5),
               TestClub::member(kPalmer, QStringLiteral("PALMER"), QStringLiteral("ARNOLD"), 0),
               TestClub::member(kSorenstam, QStringLiteral("SORENSTAM"), QStringLiteral("ANNIKA"), 1),
               TestClub::member(kNicklaus, QStringLiteral("NICKLAUS"), QStringLiteral("JACK"), 3)};
}

void ClubFixture::write()
{
    folder.writeSettings(settings);
    // Settings are rewritten on every call so later edits reach disk. Members are appended only on
    // the first call, since a second append would duplicate them.
    if (m_written)
        return;
    m_written = true;
    for (const MemberRecord& member : std::as_const(members))
        folder.appendMember(member);
}

FileSet& ClubFixture::open()
{
    write();
    folder.open(files);
    return files;
}

namespace {

void failOn(const FileError& error)
{
    // qFail marks the test failed, but the caller still continues with its default-constructed
    // result.
    if (error)
        QTest::qFail(qPrintable(QStringLiteral("read failed: ") + error.message() + u' ' + error.path),
                     __FILE__, __LINE__);
}

} // namespace

TeeTimeRecord readBookingOf(const FileSet& files, int course, qint32 recordNumber)
{
    TeeTimeRecord booking;
    failOn(files.readBooking(course, recordNumber, booking));
    return booking;
}

MemberRecord readMemberOf(const FileSet& files, qint32 recordNumber)
{
    MemberRecord member;
    failOn(files.readMember(recordNumber, member));
    return member;
}

CartRecord readCartsOf(FileSet& files)
{
    CartRecord carts;
    failOn(files.readCarts(carts));
    return carts;
}

QByteArray readRecordOf(const RecordFile& file, qint64 recordNumber)
{
    QByteArray bytes;
    failOn(file.read(recordNumber, bytes));
    return bytes;
}

qint32 appendBookingOf(FileSet& files, int course, const TeeTimeRecord& booking)
{
    qint32 number = 0;
    failOn(files.appendBooking(course, booking, number));
    return number;
}

qint32 addMemberOf(FileSet& files, const MemberRecord& member)
{
    const FileSet::AddedMember added = files.addMember(member);
    failOn(added.error);
    // A code already in use fails the test, yet the reported record number is still returned.
    if (added.codeInUse)
        QTest::qFail("member code in use", __FILE__, __LINE__);
    return added.recordNumber;
}

std::optional<RestrictionRecord> eventOf(FileSet& files, int course, qint32 day)
{
    std::optional<FileSet::RestrictionOfDay> found;
    failOn(files.findRestrictionOfDay(course, day, found));
    if (!found)
        return std::nullopt;
    return found->record;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives empty bytes, just like an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
