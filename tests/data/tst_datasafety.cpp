#include "data/clock.h"
#include "data/conventions.h"
#include "data/filereplacement.h"
#include "data/fileset.h"
#include "members/memberlookup.h"
#include "support/testfiles.h"
#include "teesheet/booking.h"
#include "teesheet/carts.h"
#include "teesheet/sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTest>

namespace {

const QDate kToday(2012, 7, 12);
const qint32 kDay = makeDayNumber(2012, 7, 14);

// Restores the file layer's behaviour when a test ends, whatever it did.
struct FaultsReset
{
    ~FaultsReset() { RecordFile::faults() = {}; }
};

BookingRequest guestBooking(const FileSet& files, int minutes)
{
    BookingRequest request;
    request.day = kDay;
    request.rowSelected = true;
    request.time = static_cast<qint16>(minutes);
    request.players = 4;
    request.memberCode = files.settings().guestNumber;
    request.memberBoxCode = request.memberCode;
    request.guest[0] = QStringLiteral("VISITOR");
    return request;
}

// One booking a desk was told was saved, and when.
struct Acknowledged
{
    QString name;
    qint32 day = 0;
    qint16 time = 0;
    qint64 before = 0; // monotonic nanoseconds just before the save began
    qint64 after = 0;  // and just after it returned
};

// When another process read the file it renamed a copy of over the name, and
// when the copy stood there.
struct Replacement
{
    qint64 copied = 0;
    qint64 renamed = 0;
};

// Both member indexes and the names noted per record, in order: what a
// lookup finds and lists.
QStringList memberIndexesOf(const FileSet& files)
{
    QStringList lines;
    for (const CodeEntry& entry : files.codeIndex())
        lines << QStringLiteral("code %1 record %2").arg(entry.code).arg(entry.recordNumber);
    for (const NameEntry& entry : files.nameIndex())
        lines << QStringLiteral("name %1 record %2")
                     .arg(QString::fromLatin1(entry.key))
                     .arg(entry.recordNumber);
    for (qint32 n = 1; const MemberNames* names = files.memberNames(n); ++n)
        lines << QStringLiteral("record %1: %2 %3 %4")
                     .arg(n)
                     .arg(QString::fromLatin1(names->lastName.data(), names->lastName.size()),
                          QString::fromLatin1(names->firstName.data(), names->firstName.size()))
                     .arg(names->code);
    return lines;
}

// A club whose members share the first letters of their names, so that the
// order of equal keys in the name index is something to get wrong.
void addNamesakes(ClubFixture& club)
{
    const char* const names[] = {"SMITHERS", "COX",  "SMITH", "DAVISON", "SMITHSON", "DAVIS",
                                 "SMITH",    "COXE", "DAVIS", "SMITHY",  "COX",      "SMITH"};
    qint16 code = 3000;
    for (const char* name : names)
        club.members << TestClub::member(code++, QString::fromLatin1(name), QStringLiteral("ANN"));
}

} // namespace

// What the files do when another workstation, the disk or the file server gets
// in the way: nothing is lost, nothing is written unlocked, no error is dropped.
class TestDataSafety : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::setFixedDate(kToday); }
    void cleanup()
    {
        Clock::setFixedDate(QDate());
        RecordFile::faults() = {};
    }

    // Two workstations adding members at once never give one code twice.
    void memberCodesAcrossWorkstations_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("perProcess");
        QTest::newRow("typed 31000 at both") << "31000" << 1;
        QTest::newRow("drawn three-digit codes") << "drawn" << 150;
    }
    void memberCodesAcrossWorkstations()
    {
        QFETCH(QString, code);
        QFETCH(int, perProcess);
        ClubFixture club;
        club.settings.codeSelection.set(CodeSelection::Drawn);
        club.settings.codeDigits = 3;
        club.open();
        const QString go = club.folder.filePath(QStringLiteral("go"));
        QProcess first;
        QProcess second;
        for (QProcess* process : {&first, &second}) {
            // The second is another workstation, through a mount of its own where there is one.
            const auto at = [&](const QString& path) {
                return process == &second ? asOtherWorkstation(path) : path;
            };
            process->start(QStringLiteral(MEMBERADDER_PATH),
                           {at(club.folder.path()), QString::number(perProcess), code, at(go)});
            QVERIFY(process->waitForStarted());
        }
        QTest::qWait(300); // both have opened their file sets
        QFile(go).open(QIODevice::WriteOnly);
        QVERIFY(first.waitForFinished(60000));
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(first.readAllStandardOutput() + second.readAllStandardOutput())
                .split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2 * perProcess);
        const int added = static_cast<int>(lines.filter(QStringLiteral("added")).size());
        QCOMPARE(added, code == u"drawn" ? 2 * perProcess : 1);

        FileSet after;
        club.folder.open(after);
        QSet<qint16> codes;
        for (const CodeEntry& entry : after.codeIndex())
            codes.insert(entry.code);
        QCOMPARE(qsizetype(codes.size()), qsizetype(after.codeIndex().size()));
        QCOMPARE(after.memberCount(), qint64(4 + added)); // the club's four and the new ones
    }

    // A code changed at one workstation is taken at every other: a new member
    // there cannot have it, and a booking there under the old code finds no
    // member. The second workstation opened its files before the change.
    void changedCodeIsTakenAtTheOtherWorkstation()
    {
        ClubFixture club;
        club.folder.appendMember(TestClub::member(3100, QStringLiteral("DAVIS"), QStringLiteral("ANN"), 1));
        club.open();
        const QString go = club.folder.filePath(QStringLiteral("go"));
        const QString later = club.folder.filePath(QStringLiteral("later"));
        QProcess office;
        office.start(QStringLiteral(MEMBERDESK_PATH),
                     {club.folder.path(), later, u"book"_qs, u"3100"_qs, u"add"_qs, u"5678"_qs, u"SMITH"_qs,
                      u"book"_qs, u"5678"_qs});
        QVERIFY(office.waitForStarted());
        QTest::qWait(300); // the office has its indexes: 3100 is DAVIS, 5678 is free
        QProcess desk;
        desk.start(QStringLiteral(MEMBERDESK_PATH),
                   {asOtherWorkstation(club.folder.path()), asOtherWorkstation(go), u"change"_qs, u"3100"_qs,
                    u"5678"_qs});
        QVERIFY(desk.waitForStarted());
        QFile(go).open(QIODevice::WriteOnly);
        QVERIFY(desk.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(desk.readAllStandardOutput()), u"saved\n"_qs);

        QFile(later).open(QIODevice::WriteOnly);
        QVERIFY(office.waitForFinished(30000));
        QCOMPARE(office.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(office.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{u"Member 3100 is no longer in the member file. Choose the member again."_qs,
                              u"Number in Use!"_qs, u"booked"_qs}));

        FileSet after;
        club.folder.open(after);
        QVERIFY(!after.findMemberByCode(3100));
        QCOMPARE(after.findMemberByCode(5678)->record.lastName.trimmed(), QStringLiteral("DAVIS"));
        QCOMPARE(after.findMemberByCode(5678)->record.reservationsMade, qint16(1));
        QSet<qint16> codes;
        for (const CodeEntry& entry : after.codeIndex())
            codes.insert(entry.code);
        QCOMPARE(qsizetype(codes.size()), qsizetype(after.codeIndex().size()));
        QCOMPARE(after.teeCount(1), qint64(1));
        QCOMPARE(readBookingOf(after, 1, 1).memberCode, qint16(5678));
    }

    // One desk saves a member's data again and again while another books for
    // that member: every reservation counted stays counted, and the last
    // save's data is what the member has.
    void memberSavesKeepTheReservationsCounted()
    {
        ClubFixture club;
        club.open();
        constexpr int rounds = 150;
        const QString go = club.folder.filePath(QStringLiteral("go"));
        const QString code = QString::number(ClubFixture::kPalmer);
        QProcess office;
        QProcess desk;
        office.start(QStringLiteral(MEMBERDESK_PATH),
                     {club.folder.path(), go, u"edits"_qs, code, QString::number(rounds)});
        desk.start(QStringLiteral(MEMBERDESK_PATH),
                   {asOtherWorkstation(club.folder.path()), asOtherWorkstation(go), u"bookings"_qs, code,
                    QString::number(rounds)});
        QVERIFY(office.waitForStarted());
        QVERIFY(desk.waitForStarted());
        QTest::qWait(300);
        QFile(go).open(QIODevice::WriteOnly);
        QVERIFY(office.waitForFinished(120000));
        QVERIFY(desk.waitForFinished(120000));
        QCOMPARE(office.exitCode(), 0);
        QCOMPARE(desk.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(office.readAllStandardOutput()),
                 QStringList(rounds, u"saved"_qs).join(u'\n') + u'\n');
        QCOMPARE(QString::fromUtf8(desk.readAllStandardOutput()),
                 QStringList(rounds, u"booked"_qs).join(u'\n') + u'\n');

        FileSet after;
        club.folder.open(after);
        const FileSet::MemberSearch palmer = after.findMemberByCode(ClubFixture::kPalmer);
        QVERIFY(palmer);
        QCOMPARE(palmer->record.reservationsMade, qint16(rounds));
        QCOMPARE(palmer->record.street.trimmed(), QStringLiteral("%1 MAIN ST").arg(rounds - 1));
    }

    // What this workstation writes to the member file it takes into its
    // indexes without reading the members again, and they come out as a
    // fresh open builds them, equal names in the same order.
    void ownMemberWritesKeepTheIndexesOfAFreshOpen_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("reservation counted") << "count";
        QTest::newRow("renamed among namesakes") << "rename";
        QTest::newRow("code changed") << "recode";
        QTest::newRow("member added") << "add";
    }
    void ownMemberWritesKeepTheIndexesOfAFreshOpen()
    {
        QFETCH(QString, write);
        ClubFixture club;
        addNamesakes(club);
        FileSet& files = club.open();
        if (write == u"add") {
            QVERIFY(
                addMemberOf(files, TestClub::member(4000, QStringLiteral("SMITH"), QStringLiteral("BOB"))));
        } else if (write == u"count") {
            QVERIFY(!files.countReservation(3002, 1));
        } else {
            RecordFile::Lock lock(files.memberFile());
            QVERIFY(!lock.error());
            QVERIFY(!files.refreshMembers());
            const FileSet::MemberSearch found = files.findMemberByCode(3000);
            QVERIFY(found);
            MemberRecord member = found->record;
            if (write == u"rename")
                member.lastName = QStringLiteral("SMITH");
            else
                member.memberCode = 4000;
            QVERIFY(!files.rewriteMember(found->recordNumber, member));
        }
        const QStringList written = memberIndexesOf(files);
        QVERIFY(!files.refreshMembers());
        FileSet fresh;
        club.folder.open(fresh);
        QCOMPARE(written, memberIndexesOf(fresh));
        QCOMPARE(memberIndexesOf(files), memberIndexesOf(fresh));
    }

    // Another workstation's change of a member's code right after this one
    // wrote the member file (its stamp then too young to tell one write from
    // two), or once the stamp has settled, is in the next refresh.
    void otherWorkstationsMemberChangeAfterOwnWrite_data()
    {
        QTest::addColumn<bool>("ownWriteJustBefore");
        QTest::newRow("right after an own write") << true;
        QTest::newRow("on a settled file") << false;
    }
    void otherWorkstationsMemberChangeAfterOwnWrite()
    {
        QFETCH(bool, ownWriteJustBefore);
        ClubFixture club;
        addNamesakes(club);
        FileSet& files = club.open();
        const QString go = club.folder.filePath(QStringLiteral("go"));
        QProcess desk;
        desk.start(QStringLiteral(MEMBERDESK_PATH),
                   {asOtherWorkstation(club.folder.path()), asOtherWorkstation(go), u"change"_qs, u"3005"_qs,
                    u"5678"_qs});
        QVERIFY(desk.waitForStarted());
        QTest::qWait(ownWriteJustBefore ? 300 : 2500); // the desk has its indexes
        QVERIFY(!files.refreshMembers());
        if (ownWriteJustBefore)
            QVERIFY(!files.countReservation(3002, 1));
        QFile(go).open(QIODevice::WriteOnly);
        QVERIFY(desk.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(desk.readAllStandardOutput()), u"saved\n"_qs);

        QVERIFY(!files.refreshMembers());
        QVERIFY(!files.findMemberByCode(3005));
        const FileSet::MemberSearch davis = files.findMemberByCode(5678);
        QVERIFY(davis);
        QCOMPARE(davis->record.lastName.trimmed(), QStringLiteral("DAVIS"));
        FileSet fresh;
        club.folder.open(fresh);
        QCOMPARE(memberIndexesOf(files), memberIndexesOf(fresh));
    }

    // A step that looks up one member (a member booking from home) reads only
    // that member's record while the file changes elsewhere, yet finds a code
    // another workstation changed or added, and no longer finds a code given up.
    void memberOfCodeFollowsOtherWorkstations()
    {
        ClubFixture club;
        addNamesakes(club);
        FileSet& files = club.open();
        QVERIFY(!files.refreshMemberOfCode(3005));
        QVERIFY(files.findMemberByCode(3005));
        const QString go = club.folder.filePath(QStringLiteral("go"));
        QProcess desk;
        desk.start(QStringLiteral(MEMBERDESK_PATH),
                   {asOtherWorkstation(club.folder.path()), asOtherWorkstation(go), u"change"_qs, u"3005"_qs,
                    u"5678"_qs, u"add"_qs, u"4444"_qs, u"COX"_qs});
        QVERIFY(desk.waitForStarted());
        QTest::qWait(300);                         // the desk has its indexes
        QVERIFY(!files.countReservation(3002, 1)); // this workstation's own write meanwhile
        QFile(go).open(QIODevice::WriteOnly);
        QVERIFY(desk.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(desk.readAllStandardOutput()), u"saved\nsaved\n"_qs);

        QVERIFY(!files.refreshMemberOfCode(3002));
        const FileSet::MemberSearch kept = files.findMemberByCode(3002);
        QVERIFY(kept);
        QCOMPARE(kept->record.reservationsMade, qint16(1));
        QVERIFY(!files.refreshMemberOfCode(3005));
        QVERIFY(!files.findMemberByCode(3005));
        QVERIFY(!files.refreshMemberOfCode(5678));
        const FileSet::MemberSearch davis = files.findMemberByCode(5678);
        QVERIFY(davis);
        QCOMPARE(davis->record.lastName.trimmed(), QStringLiteral("DAVIS"));
        QVERIFY(!files.refreshMemberOfCode(4444));
        const FileSet::MemberSearch cox = files.findMemberByCode(4444);
        QVERIFY(cox);
        QCOMPARE(cox->record.lastName.trimmed(), QStringLiteral("COX"));
    }

    // A file server without byte-range locks: nothing is written, and the
    // operator is told which folder cannot lock.
    void lockThatCannotBeTakenStopsTheWrite()
    {
        FaultsReset reset;
        ClubFixture club;
        FileSet& files = club.open();
        const qint64 size = QFileInfo(club.folder.filePath(FileSet::teeFileName(1))).size();
        RecordFile::faults().failLocks = true;

        const BookingAnswer answer = saveReservation(files, guestBooking(files, 480));
        QVERIFY(!answer.written);
        QCOMPARE(answer.shown, BookingAnswer::Shown::Warning);
        QVERIFY2(answer.message.contains(QDir(club.folder.path()).absolutePath()),
                 qPrintable(answer.message));
        QCOMPARE(QFileInfo(club.folder.filePath(FileSet::teeFileName(1))).size(), size);

        qint32 number = 0;
        QCOMPARE(files.appendBooking(2, TestClub::booking(kDay, 480, 4), number).kind,
                 FileError::Kind::LockFailed);
        QCOMPARE(number, 0);
        QCOMPARE(files.updateSettings([](SettingsRecord& s) { s.course1.cartsAvailable = 99; }).kind,
                 FileError::Kind::LockFailed);
        QCOMPARE(files.addMember(TestClub::member(444, QStringLiteral("COX"))).error.kind,
                 FileError::Kind::LockFailed);
        QCOMPARE(addCart(files, 1, currentDay().dayNumber).error.kind, FileError::Kind::LockFailed);

        RecordFile::faults() = {};
        FileSet fresh;
        club.folder.open(fresh);
        QCOMPARE(fresh.teeCount(1) + fresh.teeCount(2), qint64(0));
        QCOMPARE(fresh.memberCount(), qint64(4));
        QCOMPARE(fresh.settings().course1.cartsAvailable, qint16(20));
    }

    // A booking is written, but its counting is not: the operator hears of it.
    void failuresAfterAWriteAreReported()
    {
        FaultsReset reset;
        ClubFixture club;
        FileSet& files = club.open();
        RecordFile::faults().failLocks = true;
        RecordFile::faults().failLocksOf = FileSet::kSettingsFile;
        const BookingAnswer answer = saveReservation(files, guestBooking(files, 480));
        QVERIFY(answer.written);
        QVERIFY2(answer.laterFailure.contains(QStringLiteral("statistics")), qPrintable(answer.laterFailure));
        QCOMPARE(files.teeCount(1), qint64(1));
    }

    void readErrorIsNeverARecordOfZeros()
    {
        FaultsReset reset;
        ClubFixture club;
        club.folder.appendBooking(
            1, TestClub::booking(kDay, 480, 4, ClubFixture::kGuest, QStringLiteral("ONE")));
        FileSet& files = club.open();
        RecordFile::faults().failReads = true;
        TeeTimeRecord booking;
        QCOMPARE(files.readBooking(1, 1, booking).code, int(FileError::DeviceIo));
        QVERIFY(files.findMemberByCode(ClubFixture::kPalmer).error);
        const TeeSheet sheet = buildTeeSheet(files, 1, kDay, {EntryMode::Operator, ClubFixture::kGuest});
        QCOMPARE(sheet.error.code, int(FileError::DeviceIo));
        const BookingAnswer answer = saveReservation(files, guestBooking(files, 540));
        QVERIFY(!answer.written);
        QCOMPARE(answer.message, QStringLiteral("Error Number  57"));
    }

    // A disk that fills up part way through an append leaves whole records.
    void fullDiskLeavesWholeRecords()
    {
        FaultsReset reset;
        ClubFixture club;
        FileSet& files = club.open();
        QCOMPARE(appendBookingOf(files, 1, TestClub::booking(kDay, 480, 4)), 1);
        RecordFile::faults().writeRoom = 100; // room for 100 of the record's 146 bytes
        qint32 number = 0;
        const FileError error = files.appendBooking(1, TestClub::booking(kDay, 488, 4), number);
        QCOMPARE(error.code, int(FileError::DiskFull));
        QCOMPARE(error.message(), QStringLiteral("Error Number  61"));
        QCOMPARE(QFileInfo(club.folder.filePath(FileSet::teeFileName(1))).size(),
                 qint64(TeeTimeRecord::kLength));
        RecordFile::faults().writeRoom = -1;
        QCOMPARE(appendBookingOf(files, 1, TestClub::booking(kDay, 495, 4)), 2);
        QCOMPARE(readBookingOf(files, 1, 2).teeTime, qint16(495));
    }

    // A purge or restore at another workstation puts the file aside as ".bak"
    // and a new one in its place: nothing is written into the one put aside,
    // and the new one is read from then on.
    void replacedFileIsOpenedAgain()
    {
        ClubFixture club;
        club.folder.appendBooking(
            1, TestClub::booking(kDay, 480, 4, ClubFixture::kGuest, QStringLiteral("OLD")));
        club.folder.appendBooking(
            1, TestClub::booking(kDay, 488, 4, ClubFixture::kGuest, QStringLiteral("OLD")));
        FileSet& files = club.open();
        const QString path = club.folder.filePath(FileSet::teeFileName(1));
        const QString aside = club.folder.filePath(QStringLiteral("Ttime1.bak"));
        QVERIFY(QFile::rename(path, aside));
        {
            QFile replacement(path);
            QVERIFY(replacement.open(QIODevice::WriteOnly));
            replacement.write(RecordCodec::encode(
                TestClub::booking(kDay, 600, 2, ClubFixture::kGuest, QStringLiteral("NEW"))));
        }
        QCOMPARE(files.rewriteBooking(1, 2, readBookingOf(files, 1, 2)).kind, FileError::Kind::Replaced);
        const QByteArray asideBefore = [&] {
            QFile file(aside);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();

        const TeeSheet sheet = buildTeeSheet(files, 1, kDay, {EntryMode::Operator, ClubFixture::kGuest});
        QVERIFY(!sheet.error);
        QCOMPARE(sheet.state.activeCount, qint16(1));
        QCOMPARE(files.bookingsOfDay(1, kDay), (std::vector<qint32>{1}));
        QCOMPARE(appendBookingOf(files, 1, TestClub::booking(kDay, 608, 2)), 2);
        QFile file(aside);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), asideBefore);
        QCOMPARE(QFileInfo(path).size(), qint64(2 * TeeTimeRecord::kLength));
    }

    // Another workstation's purge or restore replaces a data file (a new file
    // renamed over the name, the old one kept as ".bak"): each file is read
    // afresh from the new one, and what is written next goes into the new
    // one, never into the one put aside.
    void eachReplacedFileIsReadAndWrittenAnew_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("members") << FileSet::kMembersFile;
        QTest::newRow("bookings, course 1") << FileSet::teeFileName(1);
        QTest::newRow("bookings, course 2") << FileSet::teeFileName(2);
        QTest::newRow("restricted times, course 1") << FileSet::restrictionFileName(1);
        QTest::newRow("restricted times, course 2") << FileSet::restrictionFileName(2);
        QTest::newRow("carts") << FileSet::kCartsFile;
        QTest::newRow("settings") << FileSet::kSettingsFile;
    }
    void eachReplacedFileIsReadAndWrittenAnew()
    {
        QFETCH(QString, file);
        ClubFixture club;
        const int course = file.contains(u'2') ? 2 : 1;
        RestrictionRecord event;
        event.day = kDay;
        event.slotStart[0] = 480;
        event.slotEnd[0] = 540;
        event.slotName[0] = QStringLiteral("OLD EVENT");
        club.folder.appendRestriction(course, event);
        club.folder.appendBooking(course, TestClub::booking(kDay, 600, 4, ClubFixture::kGuest, u"OLD"_qs));
        FileSet& files = club.open();
        CartRecord oldCarts;
        oldCarts.addedCartsDay(course) = currentDay().dayNumber;
        oldCarts.addedCarts(course) = 1;
        QVERIFY(!files.writeCarts(oldCarts));

        // The file another workstation writes: the same records and one change.
        FileSet elsewhere;
        club.folder.open(elsewhere);
        const QString path =
            file == FileSet::kSettingsFile ? club.folder.filePath(file) : files.dataFilePath(file);
        QByteArray replacement = fileBytes(path);
        if (file == FileSet::kMembersFile) {
            replacement += RecordCodec::encode(TestClub::member(777, u"ZEBRA"_qs));
        } else if (file == FileSet::teeFileName(course)) {
            replacement =
                RecordCodec::encode(TestClub::booking(kDay, 660, 2, ClubFixture::kGuest, u"NEW"_qs));
        } else if (file == FileSet::restrictionFileName(course)) {
            event.slotName[0] = QStringLiteral("NEW EVENT");
            replacement = RecordCodec::encode(event);
        } else if (file == FileSet::kCartsFile) {
            CartRecord carts;
            carts.addedCartsDay(course) = currentDay().dayNumber;
            carts.addedCarts(course) = 5;
            replacement = RecordCodec::encode(carts);
        } else {
            SettingsRecord settings = elsewhere.settings();
            settings.course(course).cartsAvailable = 33;
            replacement = RecordCodec::encode(settings);
        }
        const QString backup = path.left(path.size() - 3) + u"bak";
        QVERIFY(!replaceFile(path, replacement, backup));
        const QByteArray putAside = fileBytes(backup);
        QVERIFY(!putAside.isEmpty());

        // Read afresh, then written: into the new file.
        if (file == FileSet::kMembersFile) {
            QCOMPARE(memberLookup(files, u"ZEB"_qs).lines.size(), qsizetype(1));
            QVERIFY(!files.addMember(TestClub::member(778, u"YAK"_qs)).error);
            QCOMPARE(fileBytes(path).size(), qsizetype(replacement.size() + MemberRecord::kLength));
        } else if (file == FileSet::teeFileName(course)) {
            const TeeSheet sheet =
                buildTeeSheet(files, course, kDay, {EntryMode::Operator, ClubFixture::kGuest});
            QVERIFY(!sheet.error);
            QCOMPARE(sheet.state.activeCount, qint16(1));
            QVERIFY(std::any_of(sheet.rows.begin(), sheet.rows.end(), [](const SheetRow& row) {
                return row.kind == SheetRowKind::Reservation && row.minutes == 660 && row.name == u"NEW";
            }));
            BookingRequest request = guestBooking(files, 720);
            request.course = course;
            QVERIFY(saveReservation(files, request).written);
            QCOMPARE(fileBytes(path).size(), qsizetype(2 * TeeTimeRecord::kLength));
            QCOMPARE(readBookingOf(files, course, 2).teeTime, qint16(720));
        } else if (file == FileSet::restrictionFileName(course)) {
            RecordFile::Lock lock(files.restrictionFile(course));
            QVERIFY(!lock.error());
            std::optional<FileSet::RestrictionOfDay> found;
            QVERIFY(!files.findRestrictionOfDay(course, kDay, found));
            QVERIFY(found);
            QCOMPARE(found->record.slotName[0].trimmed(), u"NEW EVENT"_qs);
            found->record.slotName[0] = QStringLiteral("CHANGED");
            QVERIFY(!files.writeRestrictionOfDay(course, found, found->record));
            QCOMPARE(RecordCodec::decode<RestrictionRecord>(fileBytes(path)).slotName[0].trimmed(),
                     u"CHANGED"_qs);
        } else if (file == FileSet::kCartsFile) {
            int figure = 0;
            QVERIFY(!cartsFigure(files, course, currentDay().dayNumber, SheetState(), figure));
            QCOMPARE(figure, 20 + 5);
            const AddCartResult added = addCart(files, course, currentDay().dayNumber);
            QVERIFY(!added.error);
            QCOMPARE(added.addedToday, qint16(6));
        } else {
            QVERIFY(!files.rereadSettings());
            QCOMPARE(files.settings().course(course).cartsAvailable, qint16(33));
            QVERIFY(
                !files.updateSettings([](SettingsRecord& s) { s.clubName = QStringLiteral("NEW NAME"); }));
            const SettingsRecord written = RecordCodec::decode<SettingsRecord>(fileBytes(path));
            QCOMPARE(written.clubName.trimmed(), u"NEW NAME"_qs);
            QCOMPARE(written.course(course).cartsAvailable, qint16(33));
        }
        QCOMPARE(fileBytes(backup), putAside);
    }

    // A file renamed over the name every 20 ms while four real desks book on
    // it. What a desk was told was saved must hold:
    // - whoever replaces the file under its lock (a purge, a restore) copies
    //   it whole at that moment, so every acknowledged booking is in the file
    //   at the end;
    // - whoever renames a copy over it without the lock replaces it with an
    //   older copy: a booking saved after that copy was read and before it
    //   was renamed in is lost with the old file, as replacing a file with an
    //   older one means. Every other acknowledged booking is in the file at
    //   the end: one that is missing must have been saved while some
    //   replacement was under way (its copy read before the save returned,
    //   renamed in after the save began).
    // Either way no tee time is ever booked twice.
    void bookingsWhileTheFileIsReplaced_data()
    {
        QTest::addColumn<QString>("replacer");
        QTest::newRow("replaced under the lock") << QStringLiteral("locked");
        QTest::newRow("replaced by a copy made without the lock") << QStringLiteral("unlocked");
    }
    void bookingsWhileTheFileIsReplaced()
    {
        QFETCH(QString, replacer);
        constexpr int kDesks = 4;
        constexpr int kMilliseconds = 4000;
        ClubFixture club;
        club.open();
        club.files.closeAll();
        const QString path = club.folder.filePath(FileSet::teeFileName(1));
        const QString go = club.folder.filePath(QStringLiteral("go"));
        const QString helpers = QCoreApplication::applicationDirPath();

        // Every other desk, and the replacer, work through another mount where there is one.
        QProcess attacker;
        attacker.start(helpers + QStringLiteral("/filereplacer"),
                       {QStringLiteral("attack"), asOtherWorkstation(path), QString::number(kMilliseconds),
                        QStringLiteral("20"), replacer, asOtherWorkstation(go)});
        std::array<QProcess, kDesks> desks;
        for (int i = 0; i < kDesks; ++i) {
            const auto at = [i](const QString& p) {
                return i % 2 ? asOtherWorkstation(p) : p;
            };
            desks[std::size_t(i)].start(helpers + QStringLiteral("/rushbooker"),
                                        {at(club.folder.path()), QString::number(kMilliseconds),
                                         QString::number(i + 1), QString::number(kDay), QStringLiteral("40"),
                                         at(go)});
        }
        QTest::qWait(500); // every desk has opened the club
        QFile(go).open(QIODevice::WriteOnly);

        QVERIFY(attacker.state() == QProcess::NotRunning || attacker.waitForFinished(kMilliseconds + 60000));
        QVERIFY2(attacker.exitCode() == 0, attacker.readAllStandardError().constData());
        std::vector<Replacement> replacements;
        for (const QString& line : QString::fromUtf8(attacker.readAllStandardOutput()).split(u'\n')) {
            const QStringList words = line.split(u' ');
            if (words.size() == 3 && words[0] == u"replaced")
                replacements.push_back({words[1].toLongLong(), words[2].toLongLong()});
        }
        std::vector<Acknowledged> acknowledged;
        int refused = 0;
        for (QProcess& desk : desks) {
            QVERIFY(desk.state() == QProcess::NotRunning || desk.waitForFinished(kMilliseconds + 60000));
            QVERIFY2(desk.exitStatus() == QProcess::NormalExit && desk.exitCode() == 0,
                     desk.readAllStandardError().constData());
            for (const QString& line : QString::fromUtf8(desk.readAllStandardOutput()).split(u'\n')) {
                const QStringList words = line.split(u' ');
                if (words.size() == 6 && words[0] == u"booked")
                    acknowledged.push_back({words[1], words[2].toInt(), static_cast<qint16>(words[3].toInt()),
                                            words[4].toLongLong(), words[5].toLongLong()});
                else if (words.size() == 2 && words[0] == u"refused")
                    refused += words[1].toInt();
            }
        }
        // The attack and the rush both happened.
        QVERIFY2(replacements.size() >= 50, qPrintable(QString::number(replacements.size())));
        QVERIFY(acknowledged.size() >= 100);
        QVERIFY(refused > 0);

        FileSet after;
        club.folder.open(after);
        QMap<QPair<qint32, qint16>, int> bookedAt;
        QSet<QString> onFile;
        for (qint32 n = 1; n <= after.teeCount(1); ++n) {
            const TeeTimeRecord booking = readBookingOf(after, 1, n);
            if (booking.isCancelled())
                continue;
            ++bookedAt[{booking.day, booking.teeTime}];
            onFile.insert(booking.name1.trimmed() + u' ' + QString::number(booking.day) + u' ' +
                          QString::number(booking.teeTime));
        }
        int doubleBooked = 0;
        for (const int bookings : bookedAt)
            doubleBooked += bookings > 1 ? 1 : 0;
        QCOMPARE(doubleBooked, 0);

        int lost = 0;
        for (const Acknowledged& booking : acknowledged) {
            if (onFile.contains(booking.name + u' ' + QString::number(booking.day) + u' ' +
                                QString::number(booking.time)))
                continue;
            ++lost;
            const bool replacedMeanwhile =
                std::any_of(replacements.begin(), replacements.end(), [&booking](const Replacement& r) {
                    return r.copied < booking.after && r.renamed > booking.before;
                });
            QVERIFY2(replacer == u"unlocked" && replacedMeanwhile,
                     qPrintable(QStringLiteral("%1 (%2 at %3) was acknowledged and is not in the file")
                                    .arg(booking.name)
                                    .arg(dayNumberToDateText(booking.day), minutesToTimeText(booking.time))));
        }
        qInfo("%zu replacements, %zu bookings acknowledged, %d of them lost with an older copy, %d refused",
              replacements.size(), acknowledged.size(), lost, refused);
    }

    // The name index orders by the byte each letter is stored as.
    void namesSortByTheirStoredBytes()
    {
        ClubFixture club;
        FileSet& files = club.open();
        for (const char16_t* name : {u"\u00C4BELS", u"\u0160KODA", u"ZAHN"})
            addMemberOf(files, TestClub::member(static_cast<qint16>(500 + files.memberCount()),
                                                QString::fromUtf16(name)));
        QStringList order;
        for (const NameEntry& entry : files.nameIndex())
            order << Cp1252::decode(entry.key).trimmed();
        // Z (0x5A) before \u0160 (0x8A) before \u00C4 (0xC4).
        const qsizetype zahn = order.indexOf(QStringLiteral("ZAHN"));
        const qsizetype skoda = order.indexOf(QString::fromUtf16(u"\u0160KODA"));
        const qsizetype abels = order.indexOf(QString::fromUtf16(u"\u00C4BELS"));
        QVERIFY(zahn >= 0 && skoda >= 0 && abels >= 0);
        QVERIFY(zahn < skoda);
        QVERIFY(skoda < abels);
    }
};

QTEST_GUILESS_MAIN(TestDataSafety)
#include "tst_datasafety.moc"
