/*
 * Saves the club's files to a backup folder and restores them from one. clubFiles lists each file,
 * where it lives and whether it must be present. copyFileSet is the entry point: it runs save or
 * restore, then always reopens the file set and emits the settings and reopen notices. save copies
 * each working file, read under its lock, and may skip a file when a failure offers to go on and
 * the caller agrees. restore reads and checks every backup file before changing anything. It then
 * copies each replaced file into a "Before restore" folder and writes a mark that stays until
 * every file is replaced. interruptedRestore reads that mark back.
 */
#include "maintenance/backup.h"

#include "data/conventions.h"
#include "data/filereplacement.h"
#include "data/fileset.h"
#include "data/recordcodec.h"
#include "data/records.h"
#include "data/showntext.h"
#include "data/systemcalls.h"
#include "web/webpasswords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace Backup {

namespace {

using Condition = CopyFailure::Condition;

// A backup folder may be a medium that cannot be written (a disc): it is read
// without opening it for writing or locking it.
FileError readWholeFile(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    // The file is opened only for reading, with no lock, as the comment above requires.
    const int fd = SystemCalls::openFile(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FileError::fromErrno(errno, path);
    char buffer[1 << 16];
    for (;;) {
        // Each read starts at the offset equal to the bytes gathered so far, in 64 KiB pieces,
        // until a read returns 0 at end of file.
        const ssize_t got = SystemCalls::readAt(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (got < 0) {
            // errno is saved before closeFile, which could change it.
            const int err = errno;
            SystemCalls::closeFile(fd);
            return FileError::fromErrno(err, path);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    SystemCalls::closeFile(fd);
    return {};
}

// The working file, read under its lock so that no record is caught half
// written by another workstation.
FileError readWorkingFile(const QString& path, QByteArray& bytes)
{
    FileReplacement current(path);
    // A lock failure returns before anything is read.
    if (const FileError error = current.lock())
        return error;
    return current.readCurrent(bytes);
}

std::optional<mode_t> modesOf(const QString& path)
{
    struct statx st;
    if (SystemCalls::statFile(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_MODE, &st) != 0)
        return std::nullopt;
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type. A
    // regular file of 0100644 gives 0644. A path that cannot be examined gives nullopt.
    return mode_t(st.stx_mode & 07777);
}

Condition conditionOf(const FileError& error)
{
    // A lock that failed counts as "in use" whatever its errno is.
    if (error.kind == FileError::Kind::LockFailed)
        return Condition::FileInUse;
    switch (error.systemError) {
    case ENOENT:
    case ENOTDIR:
        return Condition::PathNotFound;
    case ENXIO:
    case ENODEV:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
        return Condition::DeviceUnavailable;
    case ENOMEDIUM:
    case EAGAIN:
        return Condition::DiskNotReady;
    // Refused access, a read-only file system and a busy file all fall under FileInUse and get its
    // message.
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
        return Condition::FileInUse;
    default:
        return Condition::Other;
    }
}

bool isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

CopyFailure readFailure(const QString& name, const FileError& error)
{
    // A missing source is NoFile, which does not offer to go on. conditionOf alone would give
    // PathNotFound, which does.
    return {error.systemError == ENOENT ? Condition::NoFile : conditionOf(error), name, error, {}};
}

// What a record file of `length`-byte records must hold: whole records.
QString wholeRecordsFault(const QByteArray& bytes, int length)
{
    // Zero bytes count as whole records. For example, 250 bytes of 100-byte records give "it holds
    // 250 bytes, which are not whole records of 100 bytes".
    if (bytes.size() % length == 0)
        return {};
    return QStringLiteral("it holds %1 bytes, which are not whole records of %2 bytes")
        .arg(bytes.size())
        .arg(length);
}

// The first fault of each record, found by `fault`; empty when every record is sound.
template <class Record, class Fault>
QString firstRecordFault(const QByteArray& bytes, Record (*decodeOne)(const char*), Fault fault)
{
    // The length is checked before any record is decoded, so decodeOne never reads past the end.
    if (QString whole = wholeRecordsFault(bytes, Record::kLength); !whole.isEmpty())
        return whole;
    const qsizetype records = bytes.size() / Record::kLength;
    for (qsizetype i = 0; i < records; ++i) {
        // Records are numbered from 1 in the message. A bad class in the third record, for
        // example, gives "record 3 has member class …". Checking stops at the first fault.
        const QString found = fault(decodeOne(bytes.constData() + i * Record::kLength));
        if (!found.isEmpty())
            return QStringLiteral("record %1 %2").arg(i + 1).arg(found);
    }
    return {};
}

bool isTimeOfDay(int minutes)
{
    // A time of day is counted in minutes from midnight, 0 up to kMinutesPerDay - 1.
    return minutes >= 0 && minutes < kMinutesPerDay;
}

// Why the bytes of the club file `name` are not what a club file of that name
// holds; empty when they are. Every record is read as the program reads it:
// a file of another kind, or of no kind, fails at its length or its first
// record.
QString clubFileFault(const QString& name, const QByteArray& bytes)
{
    if (name == FileSet::kSettingsFile) {
        // A club that never saved its settings has an empty file, read as zeros.
        if (bytes.isEmpty())
            return {};
        if (bytes.size() != SettingsRecord::kLength)
            return QStringLiteral("it holds %1 bytes; the settings are one record of %2 bytes")
                .arg(bytes.size())
                .arg(SettingsRecord::kLength);
        const SettingsRecord settings = RecordCodec::decode<SettingsRecord>(bytes);
        for (int course : {1, 2}) {
            const CourseSettings& block = settings.course(course);
            // Both course blocks are checked. The tee interval must be a finite number, which
            // rules out NaN and infinity read from raw bytes, and must lie from 0 up to a full day
            // inclusive.
            if (!isTimeOfDay(block.startTime) || !isTimeOfDay(block.endTime) ||
                !std::isfinite(block.teeInterval) || block.teeInterval < 0 ||
                block.teeInterval > kMinutesPerDay)
                return QStringLiteral("the times of course %1 are no times of a day").arg(course);
        }
        return {};
    }
    // Only each member's class is checked.
    if (name == FileSet::kMembersFile)
        return firstRecordFault(
            bytes, &RecordCodec::decodeMarks<MemberRecord>, [](const MemberRecord& member) {
                return isMemberClass(member.memberClass)
                           ? QString()
                           : QStringLiteral("has member class %1").arg(member.memberClass);
            });
    // The same checks apply to the tee files of both courses, in this order: date first, then
    // time, then status. Each record reports the first check it fails.
    if (name == FileSet::teeFileName(1) || name == FileSet::teeFileName(2))
        return firstRecordFault(
            bytes, &RecordCodec::decodeMarks<TeeTimeRecord>, [](const TeeTimeRecord& booking) {
                if (!dayNumberToDate(booking.day).isValid())
                    return QStringLiteral("has day %1, which is no date").arg(booking.day);
                if (!isTimeOfDay(booking.teeTime))
                    return QStringLiteral("has tee time %1").arg(booking.teeTime);
                if (!booking.status.isKnown())
                    return QStringLiteral("is neither active nor cancelled");
                return QString();
            });
    if (name == FileSet::restrictionFileName(1) || name == FileSet::restrictionFileName(2))
        return firstRecordFault(
            bytes, &RecordCodec::decode<RestrictionRecord>, [](const RestrictionRecord& record) {
                // A day of 0 or less is accepted without being checked as a date.
                return record.day <= 0 || dayNumberToDate(record.day).isValid()
                           ? QString()
                           : QStringLiteral("has day %1, which is no date").arg(record.day);
            });
    // Cart records are only checked for whole length.
    if (name == FileSet::kCartsFile)
        return wholeRecordsFault(bytes, CartRecord::kLength);
    if (name == WebPasswords::kFileName)
        return WebPasswords::fileFault(bytes);
    // Any name not matched above passes unchecked.
    return {};
}

// A folder beside the data files, named for the moment, for the files a
// restore replaces: 0, or the errno of the failure.
int makeKeptFolder(const FileSet& files, QString& path)
{
    // The folder sits in the data folder, the folder of the members file.
    const QDir data(QFileInfo(files.dataFilePath(FileSet::kMembersFile)).absolutePath());
    const QString stem = QStringLiteral("Before restore ") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    for (int attempt = 0; attempt < 100; ++attempt) {
        // When the name is taken, " (2)" up to " (100)" are tried in turn. Attempt 1 gives " (2)".
        const QString name = attempt == 0 ? stem : stem + QStringLiteral(" (%1)").arg(attempt + 1);
        path = data.filePath(name);
        // `path` keeps the last name tried even on failure, so the caller can report it.
        if (::mkdir(QFile::encodeName(path).constData(), folderModeFor(files)) == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    // All 100 names were already taken.
    return EEXIST;
}

QStringList markPaths(const QString& programDirectory, const QString& dataDirectory)
{
    // A mark goes into the program folder, and also into the data folder unless both resolve to
    // the same absolute path. The mark is then written only once.
    QStringList paths{QDir(programDirectory).filePath(kRestoreMark)};
    const QString inData = QDir(dataDirectory).filePath(kRestoreMark);
    if (QFileInfo(inData).absoluteFilePath() != QFileInfo(paths.constFirst()).absoluteFilePath())
        paths << inData;
    return paths;
}

QString dataDirectoryOf(const FileSet& files)
{
    return QFileInfo(files.dataFilePath(FileSet::kMembersFile)).absolutePath();
}

FileError writeMarks(const QStringList& paths, const InterruptedRestore& restore)
{
    // Each line starts with a prefix ("from ", "kept ", "started ") that interruptedRestore
    // matches when it reads the mark back.
    const QByteArray text = "A restore of the club's files was started and has not ended.\n"
                            "from " +
                            restore.folder.toUtf8() + "\nkept " + restore.keptFolder.toUtf8() + "\nstarted " +
                            restore.started.toString(Qt::ISODate).toUtf8() + "\n";
    for (const QString& path : paths) {
        // Writing stops at the first mark that fails. Marks already written stay in place.
        if (const FileError error = replaceFile(path, text, QString(), 0644))
            return error;
    }
    return {};
}

void removeMarks(const QStringList& paths)
{
    for (const QString& path : paths) {
        // A failed removal is ignored.
        SystemCalls::unlinkFile(QFile::encodeName(path).constData());
        // After the removal, the folder itself is opened and passed to flushAll, because removing
        // a file changes its folder's entries.
        const int folder =
            SystemCalls::openFile(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            SystemCalls::flushAll(folder);
            SystemCalls::closeFile(folder);
        }
    }
}

CopyOutcome save(FileSet& files, const QString& folder, const GoOnQuestion& goOn)
{
    CopyOutcome outcome;
    const QDir backupFolder(folder);
    // Files are copied in clubFiles order, each to the same name in the backup folder.
    for (const ClubFile& file : clubFiles()) {
        const QString from = workingPath(files, file.name);
        const QString to = backupFolder.filePath(file.name);
        // A club without web passwords has no file of them: nothing to save.
        if (!file.required && !isFile(from))
            continue;
        std::optional<CopyFailure> failure;
        QByteArray bytes;
        if (!isFile(from)) {
            failure = CopyFailure{Condition::NoFile, file.name, FileError::fromErrno(ENOENT, from), {}};
        } else if (!QFileInfo(QFileInfo(to).absolutePath()).isDir()) {
            failure = CopyFailure{Condition::PathNotFound, file.name, FileError::fromErrno(ENOENT, to), {}};
        } else if (const FileError error = readWorkingFile(from, bytes)) {
            failure = readFailure(file.name, error);
        } else if (const FileError written = replaceFile(to, bytes, QString(), modesOf(from))) {
            failure = CopyFailure{conditionOf(written), file.name, written, {}};
        }
        if (!failure) {
            outcome.copied << to;
            continue;
        }
        // The question is asked only for a failure that offers to go on, and only when a
        // GoOnQuestion was given. A yes skips the file and copying continues.
        if (failure->offersToGoOn() && goOn && goOn(*failure)) {
            outcome.skipped << file.name;
            continue;
        }
        outcome.stoppedBy = failure;
        // declinedToGoOn is true only when the question could have been asked, so it was asked and
        // answered no. A stop on any other failure leaves it false.
        outcome.declinedToGoOn = failure->offersToGoOn() && goOn;
        return outcome;
    }
    // completed is set only after every listed file was copied or skipped.
    outcome.completed = true;
    return outcome;
}

struct Restored
{
    QString name;
    QString to;
    QByteArray bytes;
    std::optional<mode_t> mode;
};

CopyOutcome restore(FileSet& files, const QString& folder)
{
    CopyOutcome outcome;
    const QDir backupFolder(folder);
    // Everything is read and checked first: a backup that is not whole stops
    // here, before any file of the club has changed.
    std::vector<Restored> restoring;
    for (const ClubFile& file : clubFiles()) {
        const QString from = backupFolder.filePath(file.name);
        if (!isFile(from)) {
            if (!file.required)
                continue;
            outcome.stoppedBy =
                CopyFailure{Condition::NoFile, file.name, FileError::fromErrno(ENOENT, from), {}};
            return outcome;
        }
        // The working file takes the modes of the backup file.
        Restored one{file.name, workingPath(files, file.name), {}, modesOf(from)};
        if (const FileError error = readWholeFile(from, one.bytes)) {
            outcome.stoppedBy = readFailure(file.name, error);
            return outcome;
        }
        if (const QString fault = clubFileFault(file.name, one.bytes); !fault.isEmpty()) {
            outcome.stoppedBy = CopyFailure{Condition::NotAClubFile, file.name, FileError{}, fault};
            // The error carries the backup file's path, which message() shows with the reason.
            outcome.stoppedBy->error.path = from;
            return outcome;
        }
        restoring.push_back(std::move(one));
    }

    // A restore that stopped part way is run again into the folder that keeps
    // what the first run replaced: the files it holds are the club's before
    // the restore, and stay so.
    const QStringList marks = markPaths(files.programDirectory(), dataDirectoryOf(files));
    // The folder's absolute path is compared with the "from" line of an earlier mark. A rerun from
    // the same folder, whose kept folder still exists, reuses that kept folder and its start time.
    InterruptedRestore underway{QFileInfo(folder).absoluteFilePath(), {}, QDateTime::currentDateTime()};
    const std::optional<InterruptedRestore> earlier = interruptedRestore(files);
    if (earlier && earlier->folder == underway.folder && QFileInfo(earlier->keptFolder).isDir()) {
        underway.keptFolder = earlier->keptFolder;
        underway.started = earlier->started;
    } else if (const int failed = makeKeptFolder(files, underway.keptFolder)) {
        const FileError error = FileError::fromErrno(failed, underway.keptFolder);
        // Every required file passed the checks above, so `restoring` has at least one entry.
        outcome.stoppedBy = CopyFailure{conditionOf(error), restoring.front().name, error, {}};
        return outcome;
    }
    outcome.keptFolder = underway.keptFolder;
    // The marks are written before any club file changes. A failure here stops with nothing
    // replaced.
    if (const FileError error = writeMarks(marks, underway)) {
        outcome.stoppedBy = CopyFailure{conditionOf(error), kRestoreMark, error, {}};
        return outcome;
    }

    // The set is closed only now, after every check has passed.
    files.closeAll();
    const QDir kept(underway.keptFolder);
    for (const Restored& file : restoring) {
        const QString keep = kept.filePath(file.name);
        // A name the kept folder already holds is passed with no keep path. The copy kept by an
        // earlier run therefore stays, and the restored file is not written over it.
        const FileError error =
            replaceFile(file.to, file.bytes, QFileInfo::exists(keep) ? QString() : keep, file.mode);
        if (error) {
            // The mark stays: the next start says the restore stopped here.
            outcome.stoppedBy = CopyFailure{conditionOf(error), file.name, error, {}};
            return outcome;
        }
        outcome.copied << file.to;
    }
    // The marks are removed only after every file has been replaced.
    removeMarks(marks);
    outcome.completed = true;
    return outcome;
}

} // namespace

const std::vector<ClubFile>& clubFiles()
{
    // The order here is the order of saving and restoring. Only the settings file lives in the
    // program folder, and only the last two may be absent.
    static const std::vector<ClubFile> files = {
        {FileSet::kMembersFile, Place::DataFolder, true},
        {FileSet::kSettingsFile, Place::ProgramFolder, true},
        {FileSet::teeFileName(1), Place::DataFolder, true},
        {FileSet::restrictionFileName(1), Place::DataFolder, true},
        {FileSet::teeFileName(2), Place::DataFolder, true},
        {FileSet::restrictionFileName(2), Place::DataFolder, true},
        // Each day's carts, and the members' passwords for booking from home:
        // backups made before they were taken in hold neither.
        {FileSet::kCartsFile, Place::DataFolder, false},
        {WebPasswords::kFileName, Place::DataFolder, false},
    };
    return files;
}

QStringList fileNames()
{
    QStringList names;
    for (const ClubFile& file : clubFiles())
        names << file.name;
    return names;
}

QString workingPath(const FileSet& files, const QString& fileName)
{
    // A listed program-folder file resolves against the program folder. Every other name, listed
    // or not, goes through dataFilePath.
    for (const ClubFile& file : clubFiles()) {
        if (file.name == fileName && file.place == Place::ProgramFolder)
            return QDir(files.programDirectory()).filePath(fileName);
    }
    return files.dataFilePath(fileName);
}

bool isClubFolder(const FileSet& files, const QString& folder)
{
    // canonicalFilePath is empty for a folder that does not exist, so such a folder is never a
    // club folder. Symbolic links are resolved, so a link to the data folder counts as a club
    // folder.
    const QString target = QFileInfo(folder).canonicalFilePath();
    if (target.isEmpty())
        return false;
    for (const QString& club : {files.programDirectory(), files.dataFilePath(QString())}) {
        if (QFileInfo(club).canonicalFilePath() == target)
            return true;
    }
    return false;
}

// The fixed texts stand for the conditions. NotAClubFile adds the backup path and the reason found
// by clubFileFault.
QString CopyFailure::message() const
{
    switch (condition) {
    case Condition::NoFile:
        return QStringLiteral("No File to Copy");
    case Condition::DeviceUnavailable:
        return QStringLiteral("Device Unavailable! Continue? ");
    case Condition::DiskNotReady:
        return QStringLiteral("Disk Not Ready! Continue?");
    case Condition::FileInUse:
        return QStringLiteral("File Networked. Exit Other Program!");
    case Condition::PathNotFound:
        return QStringLiteral("Drive Unavailable! Continue?");
    case Condition::NotAClubFile:
        return QStringLiteral(
                   "%1 of the backup (%2) is not a club file of that name: %3. Nothing was restored.")
            .arg(fileName, escapedText(error.path), reason);
    case Condition::Other:
        break;
    }
    // A full disk or a failing device must not end in "Done" with a file left
    // behind unsaid: the copy stops and says which file and why.
    return QStringLiteral("%1 could not be copied (%2): %3")
        .arg(fileName, escapedText(error.path),
             error.systemError != 0 ? QString::fromLocal8Bit(std::strerror(error.systemError))
                                    : error.message());
}

bool CopyFailure::offersToGoOn() const
{
    // Only these three conditions let save ask whether to go on. NoFile, FileInUse, NotAClubFile
    // and Other always stop.
    return condition == Condition::DeviceUnavailable || condition == Condition::DiskNotReady ||
           condition == Condition::PathNotFound;
}

CopyOutcome copyFileSet(FileSet& files, Direction direction, const QString& folder, const GoOnQuestion& goOn)
{
    // The program folder and the access are read before anything is closed, so the set reopens the
    // same way it was open.
    const QString programDirectory = files.programDirectory();
    const FileSet::Access access =
        files.isReadOnly() ? FileSet::Access::ReadOnly : FileSet::Access::ReadWrite;
    CopyOutcome outcome;
    if (direction == Direction::Save) {
        // Save runs with the set closed. Restore closes it itself, and only after its checks.
        files.closeAll();
        outcome = save(files, folder, goOn);
    } else {
        outcome = restore(files, folder);
    }
    // The set is open again whatever happened: a restore refused before its
    // first file closed nothing, and one that stopped part way still leaves
    // a club to work on, which the mark says is part restored.
    files.closeAll();
    outcome.reopenError = files.openFileSet(programDirectory, access);
    emit files.notices().settingsChanged();
    emit files.notices().filesReopened();
    return outcome;
}

// Lists the club files present in `folder`. `made` is the newest modification time among them, and
// stays invalid when none is present.
BackupContents contentsOf(const QString& folder)
{
    BackupContents contents;
    const QDir dir(folder);
    for (const QString& name : fileNames()) {
        const QFileInfo file(dir.filePath(name));
        if (!file.isFile())
            continue;
        contents.files << name;
        if (!contents.made.isValid() || file.lastModified() > contents.made)
            contents.made = file.lastModified();
    }
    return contents;
}

// The owner always gets full access. Group or others get read and search access only when every
// working file whose modes can be read grants them read. For example, files of 0644 and 0640 leave
// only S_IRGRP, which gives 0750.
mode_t folderModeFor(const FileSet& files)
{
    mode_t readable = S_IRGRP | S_IROTH;
    for (const QString& name : fileNames()) {
        if (const std::optional<mode_t> modes = modesOf(workingPath(files, name)))
            readable &= *modes;
    }
    mode_t mode = S_IRWXU;
    if (readable & S_IRGRP)
        mode |= S_IRGRP | S_IXGRP;
    if (readable & S_IROTH)
        mode |= S_IROTH | S_IXOTH;
    return mode;
}

std::optional<InterruptedRestore> interruptedRestore(const QString& programDirectory,
                                                     const QString& dataDirectory)
{
    // The program folder's mark is tried first, and the first mark that opens is the one read.
    for (const QString& path : markPaths(programDirectory, dataDirectory)) {
        QFile mark(path);
        if (!mark.open(QIODevice::ReadOnly))
            continue;
        InterruptedRestore found;
        // Lines are matched by their prefix. A line that is missing leaves its field empty, or
        // `started` invalid.
        for (const QByteArray& line : mark.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (text.startsWith(u"from "))
                found.folder = text.mid(5);
            else if (text.startsWith(u"kept "))
                found.keptFolder = text.mid(5);
            else if (text.startsWith(u"started "))
                found.started = QDateTime::fromString(text.mid(8), Qt::ISODate);
        }
        // A mark that opens yields a result even when none of its lines matched. nullopt means no
        // mark could be opened.
        return found;
    }
    return std::nullopt;
}

std::optional<InterruptedRestore> interruptedRestore(const FileSet& files)
{
    return interruptedRestore(files.programDirectory(), dataDirectoryOf(files));
}

} // namespace Backup
