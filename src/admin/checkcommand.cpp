#include "admin/admincommands.h"
#include "data/conventions.h"
#include "data/fileset.h"
#include "data/recordfile.h"
#include "data/records.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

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
    for (qint64 n = 1; n <= file.count(); ++n) {
        const auto member = RecordCodec::decode<MemberRecord>(file.read(n));
        if (member.memberCode <= 0) {
            checker.problem(name, QStringLiteral("record %1 (%2) has member code %3")
                                      .arg(n)
                                      .arg(trimBlanks(member.lastName))
                                      .arg(member.memberCode));
            continue;
        }
        const auto it = firstWithCode.constFind(member.memberCode);
        if (it != firstWithCode.constEnd())
            checker.problem(name, QStringLiteral("records %1 and %2 share member code %3")
                                      .arg(*it)
                                      .arg(n)
                                      .arg(member.memberCode));
        else
            firstWithCode.insert(member.memberCode, n);
    }
}

void checkBookings(Checker& checker, const QString& path)
{
    RecordFile file;
    if (!checker.open(file, path, TeeTimeRecord::kLength))
        return;
    const QString name = QFileInfo(path).fileName();
    for (qint64 n = 1; n <= file.count(); ++n) {
        const auto booking = RecordCodec::decode<TeeTimeRecord>(file.read(n));
        if (!dayNumberToDate(booking.day).isValid())
            checker.problem(name,
                            QStringLiteral("record %1 has day %2, which is no date").arg(n).arg(booking.day));
        if (booking.teeTime < 0 || booking.teeTime > 1440)
            checker.problem(name, QStringLiteral("record %1 has tee time %2").arg(n).arg(booking.teeTime));
        if (booking.players < 1 || booking.players > 4)
            checker.problem(name, QStringLiteral("record %1 has %2 players").arg(n).arg(booking.players));
    }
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
    for (qint64 n = 1; n <= file.count(); ++n) {
        const auto record = RecordCodec::decode<RestrictionRecord>(file.read(n));
        if (record.day <= 0)
            continue;
        const auto it = firstWithDay.constFind(record.day);
        if (it != firstWithDay.constEnd())
            checker.problem(name, QStringLiteral("records %1 and %2 are both for %3; only the first is used")
                                      .arg(*it)
                                      .arg(n)
                                      .arg(dayNumberToDateText(record.day)));
        else
            firstWithDay.insert(record.day, n);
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
        settings = RecordCodec::decode<SettingsRecord>(settingsFile.read(1));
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
