#include "admin/admincommands.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "data/recordfile.h"
#include "data/records.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <cmath>

namespace {

class Checker
{
public:
    Checker(QTextStream& out) : m_out(out) {}

    void problem(const QString& file, const QString& text)
    {
        m_out << file << ": " << text << "\n";
        ++m_problems;
    }
    int problems() const { return m_problems; }

    // Opens a file read-only and reports its length; false when it cannot be read.
    bool open(RecordFile& file, const QString& path, int length)
    {
        const QString name = QFileInfo(path).fileName();
        if (!QFileInfo::exists(path)) {
            problem(name, QStringLiteral("missing (%1)").arg(path));
            return false;
        }
        if (const FileError error = file.open(path, length, RecordFile::Mode::ReadOnly)) {
            problem(name, QStringLiteral("cannot be read (%1)").arg(path));
            return false;
        }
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
};

// Calls visit(recordNumber, record) for every record of an open file; a read
// error is a problem of its own and ends the walk.
template <class Record, class Visit>
void forEachRecord(Checker& checker, const RecordFile& file, const QString& name, Visit visit)
{
    const qint64 count = file.count();
    for (qint64 n = 1; n <= count; ++n) {
        QByteArray bytes;
        if (const FileError error = file.read(n, bytes)) {
            checker.problem(
                name, QStringLiteral("record %1 cannot be read: %2").arg(n).arg(error.message().trimmed()));
            return;
        }
        visit(n, RecordCodec::decode<Record>(bytes));
    }
}

void checkMembers(Checker& checker, const QString& path)
{
    RecordFile file;
    if (!checker.open(file, path, MemberRecord::kLength))
        return;
    const QString name = QFileInfo(path).fileName();
    if (file.count() > FileSet::kMaxInt16Count)
        checker.problem(name,
                        QStringLiteral("%1 records, more than the program can count").arg(file.count()));
    QHash<qint16, qint64> firstWithCode;
    forEachRecord<MemberRecord>(checker, file, name, [&](qint64 n, const MemberRecord& member) {
        if (member.memberCode <= 0) {
            checker.problem(name, QStringLiteral("record %1 (%2) has member code %3")
                                      .arg(n)
                                      .arg(escapedText(trimBlanks(member.lastName)))
                                      .arg(member.memberCode));
            return;
        }
        if (!isMemberClass(member.memberClass))
            checker.problem(name,
                            QStringLiteral("record %1 has member class %2").arg(n).arg(member.memberClass));
        const auto it = firstWithCode.constFind(member.memberCode);
        if (it != firstWithCode.constEnd())
            checker.problem(name, QStringLiteral("records %1 and %2 share member code %3")
                                      .arg(*it)
                                      .arg(n)
                                      .arg(member.memberCode));
        else
            firstWithCode.insert(member.memberCode, n);
    });
}

void checkBookings(Checker& checker, const QString& path)
{
    RecordFile file;
    if (!checker.open(file, path, TeeTimeRecord::kLength))
        return;
    const QString name = QFileInfo(path).fileName();
    // The first active booking of each time of each day.
    QHash<QPair<qint32, qint16>, qint64> firstAtTime;
    forEachRecord<TeeTimeRecord>(checker, file, name, [&](qint64 n, const TeeTimeRecord& booking) {
        if (!dayNumberToDate(booking.day).isValid())
            checker.problem(name,
                            QStringLiteral("record %1 has day %2, which is no date").arg(n).arg(booking.day));
        if (booking.teeTime < 0 || booking.teeTime >= kMinutesPerDay)
            checker.problem(name, QStringLiteral("record %1 has tee time %2").arg(n).arg(booking.teeTime));
        if (booking.players < 1 || booking.players > 4)
            checker.problem(name, QStringLiteral("record %1 has %2 players").arg(n).arg(booking.players));
        if (booking.isCancelled())
            return;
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
        if (record.day <= 0)
            return;
        if (!dayNumberToDate(record.day).isValid())
            checker.problem(name,
                            QStringLiteral("record %1 has day %2, which is no date").arg(n).arg(record.day));
        for (int slot = 0; slot < RestrictionRecord::kSlots; ++slot) {
            const qint16 from = record.slotStart[static_cast<size_t>(slot)];
            const qint16 to = record.slotEnd[static_cast<size_t>(slot)];
            if (from < 0 || from > kMinutesPerDay || to < 0 || to > kMinutesPerDay)
                checker.problem(name, QStringLiteral("record %1, event %2 runs from %3 to %4 minutes")
                                          .arg(n)
                                          .arg(slot + 1)
                                          .arg(from)
                                          .arg(to));
        }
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
    const QString name = FileSet::kSettingsFile;
    for (int course : {1, 2}) {
        const CourseSettings& block = settings.course(course);
        const auto badTime = [](qint16 minutes) {
            return minutes < 0 || minutes >= kMinutesPerDay;
        };
        if (badTime(block.startTime) || badTime(block.endTime))
            checker.problem(name, QStringLiteral("course %1 runs from %2 to %3 minutes")
                                      .arg(course)
                                      .arg(block.startTime)
                                      .arg(block.endTime));
        if (!std::isfinite(block.teeInterval) || block.teeInterval > kMinutesPerDay)
            checker.problem(name,
                            QStringLiteral("course %1 has a tee interval of %2, which is not a number of "
                                           "minutes (it is read as 7.5)")
                                .arg(course)
                                .arg(static_cast<double>(block.teeInterval)));
    }
}

} // namespace

int runCheck(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList args = arguments;
    bool ok = true;
    const QString dir = takeDirOption(args, ok);
    if (!ok || !args.isEmpty()) {
        err << "Usage: brindlee-admin check [--dir PROGRAM_FOLDER]\n";
        return 2;
    }
    const QFileInfo dirInfo(dir);
    if (!dirInfo.isDir() || !dirInfo.isReadable()) {
        err << "brindlee-admin: " << dir << " is not a readable folder\n";
        return 2;
    }

    Checker checker(out);
    const QString settingsPath = QDir(dir).filePath(FileSet::kSettingsFile);
    SettingsRecord settings;
    RecordFile settingsFile;
    if (checker.open(settingsFile, settingsPath, SettingsRecord::kLength)) {
        if (settingsFile.count() != 1)
            checker.problem(
                FileSet::kSettingsFile,
                QStringLiteral("holds %1 records; it should hold exactly one").arg(settingsFile.count()));
        QByteArray bytes;
        if (const FileError error = settingsFile.read(1, bytes))
            checker.problem(FileSet::kSettingsFile,
                            QStringLiteral("cannot be read: %1").arg(error.message().trimmed()));
        settings = RecordCodec::decode<SettingsRecord>(bytes);
        checkSettings(checker, settings);
    }

    // The data files sit where the host directory setting points.
    QString dataDir = FileSet::dataDirectoryOf(settings.hostDirectory);
    if (!QDir::isAbsolutePath(dataDir))
        dataDir = QDir(dir).filePath(dataDir);
    if (!QFileInfo(dataDir).isDir()) {
        checker.problem(FileSet::kSettingsFile,
                        QStringLiteral("host directory %1 does not exist").arg(dataDir));
    } else {
        const QDir data(dataDir);
        checkMembers(checker, data.filePath(FileSet::kMembersFile));
        checkBookings(checker, data.filePath(FileSet::teeFileName(1)));
        checkBookings(checker, data.filePath(FileSet::teeFileName(2)));
        checkRestrictions(checker, data.filePath(FileSet::restrictionFileName(1)));
        checkRestrictions(checker, data.filePath(FileSet::restrictionFileName(2)));
        RecordFile carts;
        if (checker.open(carts, data.filePath(FileSet::kCartsFile), CartRecord::kLength) && carts.count() > 1)
            checker.problem(FileSet::kCartsFile,
                            QStringLiteral("holds %1 records; only the first is used").arg(carts.count()));
    }

    if (checker.problems() == 0)
        out << "No problems found in " << QDir(dir).absolutePath() << "\n";
    else
        out << checker.problems() << (checker.problems() == 1 ? " problem" : " problems") << " found\n";
    return checker.problems() == 0 ? 0 : 1;
}
