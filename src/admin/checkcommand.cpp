/*
 * Implements the check command, which reads a club's files one at a time rather than opening them
 * as a file set, so damaged files are still walked record by record. A Checker counts problems and
 * notes per file, prints the first few of each, and at the end sums up the rest. Each check
 * function opens one file through the Checker and visits its records with forEachRecord. run reads
 * the settings first, because they name the data folder and the guest number. It then reads the
 * members, whose codes the tee files and web passwords are matched against, and compares the
 * active bookings counted in both tee files with each member's count. Any problem gives exit code
 * 1; --repair-counts then reopens the files read-write to reset the counts.
 */
#include "admin/admincommands.h"
#include "data/clock.h"
#include "data/conventions.h"
#include "data/filereplacement.h"
#include "data/fileset.h"
#include "data/recordfile.h"
#include "data/records.h"
#include "data/showntext.h"
#include "maintenance/backup.h"
#include "maintenance/reservationcounts.h"
#include "teesheet/sheet.h"
#include "web/webpasswords.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSet>
#include <cmath>

namespace {

// A damaged file can hold a problem in every record (a sparse file of
// zeros); past this many the rest of a file's problems are only counted.
constexpr int kShownPerFile = 100;
// Notes are the same kind of thing over and over (a count after a purge).
constexpr int kShownNotesPerFile = 20;
// Records read per system call.
constexpr qint64 kChunkRecords = 4096;
// A booking holds from one to this many players, and from zero to this many carts.
constexpr int kMostPlayers = 4;
// The flag's name, shared by its declaration in the constructor and by the isSet() test in run.
const QString kRepairCounts = QStringLiteral("repair-counts");

// Collects the findings of one run. Problems decide the exit status and notes never do. Both are
// counted in full, but only the first kShownPerFile problems and the first kShownNotesPerFile
// notes of each file are printed.
class Checker
{
public:
    explicit Checker(QTextStream& out) : m_out(out) {}

    void problem(const QString& file, const QString& text)
    {
        ++m_problems;
        // A file is recorded on its first problem only, so the summary of hidden problems follows
        // the order in which files were first found faulty.
        if (!m_perFile.contains(file))
            m_files << file;
        // The count is raised before the comparison. The 101st problem of a file is therefore
        // counted but not printed, and sayWhatWasLeftOut later prints "and 1 more problem".
        if (++m_perFile[file] <= kShownPerFile)
            m_out << file << ": " << text << "\n";
    }
    // What is worth knowing but no fault of the files: it leaves the exit
    // status alone, so a nightly check fails only for a real problem.
    void note(const QString& file, const QString& text)
    {
        ++m_notes;
        if (!m_notesPerFile.contains(file))
            m_noteFiles << file;
        if (++m_notesPerFile[file] <= kShownNotesPerFile)
            m_out << "note: " << file << ": " << text << "\n";
    }
    int problems() const { return m_problems; }
    int notes() const { return m_notes; }
    // How many problems and notes of each file went unshown.
    void sayWhatWasLeftOut()
    {
        for (const QString& file : std::as_const(m_files)) {
            // value() is the full count, so subtracting the shown limit leaves the number hidden:
            // 130 problems give "and 30 more problems".
            const int hidden = m_perFile.value(file) - kShownPerFile;
            if (hidden > 0)
                m_out << "\u2026 and " << hidden << " more " << (hidden == 1 ? "problem" : "problems")
                      << " in " << file << "\n";
        }
        for (const QString& file : std::as_const(m_noteFiles)) {
            const int hidden = m_notesPerFile.value(file) - kShownNotesPerFile;
            if (hidden > 0)
                m_out << "\u2026 and " << hidden << " more " << (hidden == 1 ? "note" : "notes") << " on "
                      << file << "\n";
        }
    }

    // Opens a file read-only and reports its length; false when it cannot be read.
    bool open(RecordFile& file, const QString& path, int length)
    {
        const QString name = QFileInfo(path).fileName();
        // A missing file is one problem, and false tells the caller to skip the file's checks.
        if (!QFileInfo::exists(path)) {
            problem(name, QStringLiteral("missing (%1)").arg(escapedText(path)));
            return false;
        }
        if (const FileError error = file.open(path, length, RecordFile::Mode::ReadOnly)) {
            problem(name, QStringLiteral("cannot be read (%1)").arg(escapedText(path)));
            return false;
        }
        // A trailing partial record is reported, but true is still returned so the caller walks
        // the whole records. A 250-byte file at record length 100 reports 50 bytes of a partial
        // record.
        const qint64 size = QFileInfo(path).size();
        if (size % length != 0)
            problem(name, QStringLiteral("length %1 is not a multiple of the record length %2 (%3 bytes of a "
                                         "partial record at the end)")
                              .arg(size)
                              .arg(length)
                              .arg(size % length));
        return true;
    }

private:
    QTextStream& m_out;
    int m_problems = 0;
    int m_notes = 0;
    QHash<QString, int> m_perFile;
    QStringList m_files; // in the order their first problem was found
    QHash<QString, int> m_notesPerFile;
    QStringList m_noteFiles;
};

// Calls visit(recordNumber, record) for every record of an open file, read in
// chunks; a read error is a problem of its own and ends the walk.
template <class Record, class Visit>
void forEachRecord(Checker& checker, const RecordFile& file, const QString& name, Visit visit)
{
    // Records are numbered from 1. Each pass reads up to kChunkRecords of them, and the last pass
    // reads only what remains: with 10000 records, passes start at 1, 4097 and 8193, and the last
    // one reads 10000 - 8193 + 1 = 1808.
    const qint64 count = file.count();
    const int length = file.recordLength();
    for (qint64 first = 1; first <= count; first += kChunkRecords) {
        QByteArray chunk;
        if (const FileError error =
                file.readRange(first, std::min(kChunkRecords, count - first + 1), chunk)) {
            checker.problem(
                name,
                QStringLiteral("record %1 cannot be read: %2").arg(first).arg(error.message().trimmed()));
            return;
        }
        // Only the whole records in what came back are decoded, numbered from first onward, even
        // if the read returned fewer than were asked for.
        const qint64 got = chunk.size() / length;
        for (qint64 i = 0; i < got; ++i)
            visit(first + i, RecordCodec::decode<Record>(chunk.mid(i * length, length)));
        // A chunk that holds no whole record ends the walk instead of moving on to the next range.
        if (got == 0)
            return;
    }
}

// trimBlanks drops the blanks around the stored field and escapedText renders it for the report
// line.
QString shownName(const QString& stored)
{
    return escapedText(trimBlanks(stored));
}

// A member as the checks of the other files need it.
struct MemberSeen
{
    QString name;
    // The member's stored count, later compared with the active bookings found under the member's
    // code.
    qint16 reservationsMade = 0;
};
using Members = QHash<qint16, MemberSeen>;

// Checks the member file; the members by code, for the checks of the
// bookings and the settings, or none when the file could not be read.
std::optional<Members> checkMembers(Checker& checker, const QString& path)
{
    RecordFile file;
    if (!checker.open(file, path, MemberRecord::kLength))
        return std::nullopt;
    const QString name = QFileInfo(path).fileName();
    // Having more records than FileSet::kMaxInt16Count is a problem in itself, but the walk still
    // checks every record.
    if (file.count() > FileSet::kMaxInt16Count)
        checker.problem(name,
                        QStringLiteral("%1 records, more than the program can count").arg(file.count()));
    // Maps each code to the first record that holds it, so a duplicate reports both record
    // numbers.
    QHash<qint16, qint64> firstWithCode;
    Members members;
    forEachRecord<MemberRecord>(checker, file, name, [&](qint64 n, const MemberRecord& member) {
        if (member.memberCode <= 0)
            checker.problem(name, QStringLiteral("record %1 (%2) has member code %3")
                                      .arg(n)
                                      .arg(shownName(member.lastName))
                                      .arg(member.memberCode));
        if (!isMemberClass(member.memberClass))
            checker.problem(name,
                            QStringLiteral("record %1 has member class %2").arg(n).arg(member.memberClass));
        // A code of 0 or below was already reported above, and it is kept out of the members, so
        // no booking is ever matched to it.
        if (member.memberCode <= 0)
            return;
        const auto it = firstWithCode.constFind(member.memberCode);
        if (it != firstWithCode.constEnd())
            checker.problem(name, QStringLiteral("records %1 and %2 share member code %3")
                                      .arg(*it)
                                      .arg(n)
                                      .arg(member.memberCode));
        else
            firstWithCode.insert(member.memberCode, n);
        // With duplicate codes, QHash::insert replaces the earlier entry, so the later record's
        // name and count are the ones kept.
        members.insert(member.memberCode, {shownName(member.lastName), member.reservationsMade});
    });
    // A readable but empty member file returns an empty set, which leaves every non-guest booking
    // unmatched. std::nullopt is returned only when the file could not be opened.
    return members;
}

// Checks a booking file; the active bookings of each member are added to `active`.
void checkBookings(Checker& checker, const QString& path, const std::optional<Members>& members,
                   qint16 guestNumber, qint32 today, QHash<qint16, int>& active)
{
    RecordFile file;
    if (!checker.open(file, path, TeeTimeRecord::kLength))
        return;
    const QString name = QFileInfo(path).fileName();
    // The first active booking of each time of each day.
    QHash<QPair<qint32, qint16>, qint64> firstAtTime;
    forEachRecord<TeeTimeRecord>(checker, file, name, [&](qint64 n, const TeeTimeRecord& booking) {
        // Each field is checked separately, so one bad record can produce several problems.
        if (!dayNumberToDate(booking.day).isValid())
            checker.problem(name,
                            QStringLiteral("record %1 has day %2, which is no date").arg(n).arg(booking.day));
        if (booking.teeTime < 0 || booking.teeTime >= kMinutesPerDay)
            checker.problem(name, QStringLiteral("record %1 has tee time %2").arg(n).arg(booking.teeTime));
        if (booking.players < 1 || booking.players > kMostPlayers)
            checker.problem(name, QStringLiteral("record %1 has %2 players").arg(n).arg(booking.players));
        if (booking.carts < 0 || booking.carts > kMostPlayers)
            checker.problem(name, QStringLiteral("record %1 has %2 carts").arg(n).arg(booking.carts));
        if (!booking.status.isKnown())
            checker.problem(name, QStringLiteral("record %1 has status \"%2\", which is neither active nor "
                                                 "cancelled")
                                      .arg(n)
                                      .arg(escapedText(booking.status.text)));
        // Bookings under the guest entry are the settings' concern (below).
        // The past bookings of members purged since are history; a coming
        // one is a tee time nobody holds.
        if (members && booking.memberCode != guestNumber && !members->contains(booking.memberCode)) {
            const QString text =
                QStringLiteral("record %1 (%2) is booked under member code %3, which no member has")
                    .arg(n)
                    .arg(dayNumberToDateText(booking.day))
                    .arg(booking.memberCode);
            // Only a booking that is still active and falls today or later is a problem. A past
            // booking, or a cancelled one on any day, is only a note.
            if (booking.day >= today && !booking.isCancelled())
                checker.problem(name, text);
            else
                checker.note(name, text);
        }
        // Cancelled bookings neither add to a member's active count nor clash with another booking
        // at the same time.
        if (booking.isCancelled())
            return;
        // The guest code is counted too, and checkReservationCounts skips it. The caller passes
        // the same hash for both tee files, so each member's total covers both courses.
        ++active[booking.memberCode];
        // Two active bookings on the same day and minute clash. firstAtTime is local to each file,
        // so the two courses never clash with each other.
        const auto key = qMakePair(booking.day, booking.teeTime);
        const auto it = firstAtTime.constFind(key);
        if (it != firstAtTime.constEnd())
            checker.problem(name, QStringLiteral("records %1 and %2 are both active at %3 on %4")
                                      .arg(*it)
                                      .arg(n)
                                      .arg(minutesToTimeText(booking.teeTime))
                                      .arg(dayNumberToDateText(booking.day)));
        else
            firstAtTime.insert(key, n);
    });
}

void checkRestrictions(Checker& checker, const QString& path)
{
    RecordFile file;
    if (!checker.open(file, path, RestrictionRecord::kLength))
        return;
    const QString name = QFileInfo(path).fileName();
    if (file.count() > FileSet::kMaxInt16Count)
        checker.problem(name,
                        QStringLiteral("%1 records, more than the program can count").arg(file.count()));
    QHash<qint32, qint64> firstWithDay;
    forEachRecord<RestrictionRecord>(checker, file, name, [&](qint64 n, const RestrictionRecord& record) {
        // A day of 0 or below marks an unused record. It is skipped with no check at all,
        // including the duplicate-day test.
        if (record.day <= 0)
            return;
        if (!dayNumberToDate(record.day).isValid())
            checker.problem(name,
                            QStringLiteral("record %1 has day %2, which is no date").arg(n).arg(record.day));
        for (int slot = 0; slot < RestrictionRecord::kSlots; ++slot) {
            const auto at = static_cast<size_t>(slot);
            const qint16 from = record.slotStart[at];
            const qint16 to = record.slotEnd[at];
            // Unlike tee times, these bounds include kMinutesPerDay itself, so an event may run up
            // to the very end of the day.
            if (from < 0 || from > kMinutesPerDay || to < 0 || to > kMinutesPerDay)
                checker.problem(name, QStringLiteral("record %1, event %2 runs from %3 to %4 minutes")
                                          .arg(n)
                                          .arg(slot + 1)
                                          .arg(from)
                                          .arg(to));
            // A slot without a start time is empty, whatever else it holds.
            if (from <= 0)
                continue;
            if (to < from)
                checker.problem(name, QStringLiteral("record %1, event %2 ends at %3, before it starts at %4")
                                          .arg(n)
                                          .arg(slot + 1)
                                          .arg(minutesToTimeText(to))
                                          .arg(minutesToTimeText(from)));
            if (record.slotPlayers[at] < 0)
                checker.problem(name, QStringLiteral("record %1, event %2 has %3 players")
                                          .arg(n)
                                          .arg(slot + 1)
                                          .arg(record.slotPlayers[at]));
            if (record.slotCarts[at] < 0)
                checker.problem(name, QStringLiteral("record %1, event %2 has %3 carts")
                                          .arg(n)
                                          .arg(slot + 1)
                                          .arg(record.slotCarts[at]));
        }
        // Duplicates are tested after the slots, so the slots of a record with a repeated day are
        // still checked.
        const auto it = firstWithDay.constFind(record.day);
        if (it != firstWithDay.constEnd())
            checker.problem(name, QStringLiteral("records %1 and %2 are both for %3; only the first is used")
                                      .arg(*it)
                                      .arg(n)
                                      .arg(dayNumberToDateText(record.day)));
        else
            firstWithDay.insert(record.day, n);
    });
}

void checkSettings(Checker& checker, const SettingsRecord& settings)
{
    // Settings problems are filed under the settings file's name, so they are counted and summed
    // up with that file's other problems.
    const QString name = FileSet::kSettingsFile;
    for (int course : {1, 2}) {
        const CourseSettings& block = settings.course(course);
        const auto badTime = [](qint16 minutes) {
            return minutes < 0 || minutes >= kMinutesPerDay;
        };
        // A start of 0 is a course never set; its end does not count.
        if (badTime(block.startTime) || badTime(block.endTime))
            checker.problem(name, QStringLiteral("course %1 runs from %2 to %3 minutes")
                                      .arg(course)
                                      .arg(block.startTime)
                                      .arg(block.endTime));
        else if (block.startTime != 0 && !hasUsableDay(block))
            checker.problem(name, QStringLiteral("course %1 starts at %2, not before its end at %3")
                                      .arg(course)
                                      .arg(minutesToTimeText(block.startTime))
                                      .arg(minutesToTimeText(block.endTime)));
        // isfinite rejects NaN and infinity, and the same message covers values larger than a
        // whole day.
        if (!std::isfinite(block.teeInterval) || block.teeInterval > kMinutesPerDay)
            checker.problem(name,
                            QStringLiteral("course %1 has a tee interval of %2, which is not a number of "
                                           "minutes (it is read as 7.5)")
                                .arg(course)
                                .arg(static_cast<double>(block.teeInterval)));
        else if (block.teeInterval < 0)
            checker.problem(name,
                            QStringLiteral("course %1 has a negative tee interval of %2 (it is read as 7.5)")
                                .arg(course)
                                .arg(static_cast<double>(block.teeInterval)));
    }
    // 0 is a club that never chose; drawn codes have 3 or 4 digits.
    if (settings.codeDigits != 0 && settings.codeDigits != 3 && settings.codeDigits != 4)
        checker.problem(
            name, QStringLiteral("member codes have %1 digits; they have 3 or 4").arg(settings.codeDigits));
}

void checkGuestNumber(Checker& checker, const SettingsRecord& settings, const Members& members)
{
    // A guest number that matches no member record is a problem. The caller runs this only when
    // both the settings and the member file were read.
    if (!members.contains(settings.guestNumber))
        checker.problem(FileSet::kSettingsFile,
                        QStringLiteral("guest number %1 is the code of no member").arg(settings.guestNumber));
}

// Each member's reservations made against the active bookings on file. They
// part by design after a purge of past tee times or a clearing of the
// statistics, and by a desk killed between a booking and its count: notes.
void checkReservationCounts(Checker& checker, const Members& members, const QHash<qint16, int>& active,
                            qint16 guestNumber)
{
    // The codes are sorted so the notes come out in code order rather than in hash order.
    QList<qint16> codes = members.keys();
    std::sort(codes.begin(), codes.end());
    for (qint16 code : std::as_const(codes)) {
        const MemberSeen& member = members.value(code);
        const int booked = active.value(code);
        // A member with no active booking counts as 0. For example, 2 reservations made with
        // nothing on file gives the note "2 reservations made and 0 active bookings".
        if (code == guestNumber || member.reservationsMade == booked)
            continue;
        checker.note(FileSet::kMembersFile,
                     QStringLiteral("member %1 (%2) has %3 reservations made and %4 active bookings; "
                                    "--repair-counts sets the count to the bookings")
                         .arg(code)
                         .arg(member.name)
                         .arg(member.reservationsMade)
                         .arg(booked));
    }
}

// The members' web passwords: whole records of hashes, kept from everyone but
// the club's own users, and no password of a code no member has (a new member
// given that code later could be signed in with it).
void checkWebPasswords(Checker& checker, const QString& path, const std::optional<Members>& members)
{
    const QFileInfo info(path);
    // The web password file is optional; when it is absent, nothing about it is checked.
    if (!info.exists())
        return;
    const QString name = info.fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        checker.problem(name, QStringLiteral("cannot be read (%1)").arg(escapedText(path)));
        return;
    }
    const QByteArray bytes = file.readAll();
    if (const QString fault = WebPasswords::fileFault(bytes); !fault.isEmpty())
        checker.problem(name, fault);
    // Only the others-read bit is tested; access by the group is not reported.
    if (info.permissions() & QFileDevice::ReadOther)
        checker.problem(name, QStringLiteral("can be read by every user of the computer"));
    // Without a readable member file the codes cannot be matched, so only the file's form and
    // permissions were checked.
    if (!members)
        return;
    for (const WebPasswords::StoredPassword& stored : WebPasswords::storedPasswords(bytes)) {
        // Entries whose hash is empty are passed over.
        if (!stored.hash.isEmpty() && !members->contains(stored.memberCode))
            checker.problem(name, QStringLiteral("holds a password for member code %1, which no member has")
                                      .arg(stored.memberCode));
    }
}

// What a killed replacement leaves beside a file, and a restore that did not end.
void checkLeftovers(Checker& checker, const QString& programDirectory, const QString& dataDirectory)
{
    if (const std::optional<Backup::InterruptedRestore> restore =
            Backup::interruptedRestore(programDirectory, dataDirectory))
        checker.problem(
            Backup::kRestoreMark,
            QStringLiteral("a restore from %1, started %2, did not end: the files may be partly "
                           "restored; run 'brindlee-admin restore' from that folder again (the files "
                           "it replaced are kept in %3)")
                .arg(escapedText(restore->folder), restore->started.toString(Qt::ISODate),
                     escapedText(restore->keptFolder)));
    // Each club file is checked for leftovers in the folder it lives in, either the program folder
    // or the data folder.
    for (const Backup::ClubFile& club : Backup::clubFiles()) {
        const QString folder = club.place == Backup::Place::ProgramFolder ? programDirectory : dataDirectory;
        for (const QString& leftover : leftoverFilesOf(QDir(folder).filePath(club.name)))
            checker.note(club.name, QStringLiteral("%1 is left from a replacement that did not end; the next "
                                                   "replacement of the file removes it")
                                        .arg(escapedText(leftover)));
    }
}

// Declares only the repair flag and a club folder that is named but not opened. run opens the
// files by hand, one at a time.
class CheckCommand : public AdminCommand
{
public:
    CheckCommand()
        : AdminCommand(QStringLiteral("check"),
                       QStringLiteral("check the data files of a program folder without changing them; exits "
                                      "1 when problems are found. Notes (the past bookings of members purged "
                                      "since, counts of reservations that differ from the bookings on file) "
                                      "leave the exit status 0"))
    {
        takeFlag(kRepairCounts,
                 QStringLiteral("then set each member's reservations made to the active bookings on file, "
                                "under the member file's lock (run it when no desk books)"));
        // The files are read one by one, so a damaged club is checked too.
        takeClubFolder(ClubAccess::FolderOnly);
    }

protected:
    int run(QTextStream& out, QTextStream& err) override
    {
        const QString dir = clubFolder();
        const QFileInfo dirInfo(dir);
        // An unreadable folder is wrong use (exit 2) rather than a problem found, and nothing is
        // checked.
        if (!dirInfo.isDir() || !dirInfo.isReadable()) {
            err << "brindlee-admin: " << escapedText(dir) << " is not a readable folder\n";
            return 2;
        }

        Checker checker(out);
        const QString settingsPath = QDir(dir).filePath(FileSet::kSettingsFile);
        SettingsRecord settings;
        RecordFile settingsFile;
        // When the settings cannot be read, settings stays default-constructed, and the data
        // folder below is derived from its default host directory.
        const bool settingsRead = checker.open(settingsFile, settingsPath, SettingsRecord::kLength);
        if (settingsRead) {
            // A wrong record count is reported, but the first record is still read and checked.
            if (settingsFile.count() != 1)
                checker.problem(
                    FileSet::kSettingsFile,
                    QStringLiteral("holds %1 records; it should hold exactly one").arg(settingsFile.count()));
            QByteArray bytes;
            // Even when this read fails, whatever bytes came back are decoded and checked.
            if (const FileError error = settingsFile.read(1, bytes))
                checker.problem(FileSet::kSettingsFile,
                                QStringLiteral("cannot be read: %1").arg(error.message().trimmed()));
            settings = RecordCodec::decode<SettingsRecord>(bytes);
            checkSettings(checker, settings);
        }

        // The data files sit where the host directory setting points.
        QString dataDir = FileSet::dataDirectoryOf(settings.hostDirectory);
        // A relative host directory is resolved against the program folder, not the current
        // directory.
        if (!QDir::isAbsolutePath(dataDir))
            dataDir = QDir(dir).filePath(dataDir);
        // Without the data folder none of the data files can be checked, so only the settings
        // findings are reported.
        if (!QFileInfo(dataDir).isDir()) {
            checker.problem(FileSet::kSettingsFile,
                            QStringLiteral("host directory %1 does not exist").arg(escapedText(dataDir)));
        } else {
            const QDir data(dataDir);
            const std::optional<Members> members =
                checkMembers(checker, data.filePath(FileSet::kMembersFile));
            if (settingsRead && members)
                checkGuestNumber(checker, settings, *members);
            const QDate date = Clock::currentDate();
            // Today separates coming bookings, where an unmatched code is a problem, from past
            // ones, where it is a note.
            const qint32 today = makeDayNumber(date.year(), date.month(), date.day());
            // Filled by both tee files before the counts are compared.
            QHash<qint16, int> active;
            checkBookings(checker, data.filePath(FileSet::teeFileName(1)), members, settings.guestNumber,
                          today, active);
            checkBookings(checker, data.filePath(FileSet::teeFileName(2)), members, settings.guestNumber,
                          today, active);
            if (members)
                checkReservationCounts(checker, *members, active, settings.guestNumber);
            checkWebPasswords(checker, data.filePath(WebPasswords::kFileName), members);
            // Looks for leftovers in both the program folder and the data folder.
            checkLeftovers(checker, dir, dataDir);
            checkRestrictions(checker, data.filePath(FileSet::restrictionFileName(1)));
            checkRestrictions(checker, data.filePath(FileSet::restrictionFileName(2)));
            RecordFile carts;
            // open() reports a missing carts file itself; extra records are reported only when the
            // file opened.
            if (checker.open(carts, data.filePath(FileSet::kCartsFile), CartRecord::kLength) &&
                carts.count() > 1)
                checker.problem(
                    FileSet::kCartsFile,
                    QStringLiteral("holds %1 records; only the first is used").arg(carts.count()));
        }

        // The lines about hidden findings come before the totals line.
        checker.sayWhatWasLeftOut();
        const QString notes = checker.notes() == 0 ? QString()
                                                   : QStringLiteral(" (%1 %2)")
                                                         .arg(checker.notes())
                                                         .arg(checker.notes() == 1 ? QStringLiteral("note")
                                                                                   : QStringLiteral("notes"));
        if (checker.problems() == 0)
            out << "No problems found in " << escapedText(QDir(dir).absolutePath()) << notes << "\n";
        else
            out << checker.problems() << (checker.problems() == 1 ? " problem" : " problems") << " found"
                << notes << "\n";
        // Notes never change the exit status; any problem makes it 1.
        const int found = checker.problems() == 0 ? 0 : 1;
        if (!isSet(kRepairCounts))
            return found;
        // The repair runs even when problems were found. The worse of the two codes is returned,
        // so a clean check followed by a failed repair still exits 1.
        return std::max(found, repairCounts(dir, out, err));
    }

private:
    static int repairCounts(const QString& dir, QTextStream& out, QTextStream& err)
    {
        FileSet files;
        // The files are opened read-write as a full file set only now, after all the read-only
        // checks. A club that cannot be opened this way cannot have its counts repaired.
        if (const FileError error = files.openFileSet(dir, FileSet::Access::ReadWrite)) {
            err << "brindlee-admin: cannot open the data files to repair the counts: "
                << trimBlanks(error.message()) << " (" << escapedText(error.path) << ")\n";
            return 1;
        }
        // Changes made before any error are still listed and counted below, ahead of the error
        // message.
        const ReservationCounts::Repair repaired = ReservationCounts::repair(files);
        for (const ReservationCounts::Change& change : repaired.changes)
            out << "member " << change.memberCode << " (" << escapedText(change.name)
                << "): reservations made " << change.was << " -> " << change.now << "\n";
        out << repaired.changes.size() << (repaired.changes.size() == 1 ? " count" : " counts")
            << " repaired\n";
        if (repaired.error) {
            err << "brindlee-admin: the repair stopped: " << trimBlanks(repaired.error.message()) << " ("
                << escapedText(repaired.error.path) << ")\n";
            return 1;
        }
        return 0;
    }
};

} // namespace

std::unique_ptr<AdminCommand> makeCheckCommand()
{
    return std::make_unique<CheckCommand>();
}
