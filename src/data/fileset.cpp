#include "data/fileset.h"

#include "data/conventions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// Bulk loads read this much per system call: ten years of a club open in 13
// reads (50 at 1 MiB), which on a file server are 13 round trips. Each side
// of the open has its own buffer, 8 MiB at the peak of the program's memory
// while the booking files are read.
constexpr qint64 kChunkBytes = 4 * 1024 * 1024;

enum class ChunkOrder { Forward, Backward };

// Calls visit(recordNumber, recordBytes) for records first..last, reading in
// chunks. Records a shorter file no longer holds are not visited. Chunks come
// in file order; within a chunk the records are visited first to last, or
// last to first: the kernel copies a chunk front to back, so when the read
// returns, the chunk's end is what this core's cache still holds, and a
// visit that needs only a few bytes of each record finds most of them there.
template <class Visit>
FileError scanRecords(const RecordFile& file, qint64 first, qint64 last, Visit visit,
                      ChunkOrder order = ChunkOrder::Forward)
{
    const int length = file.recordLength();
    const qint64 chunkRecords = std::max<qint64>(1, kChunkBytes / length);
    QByteArray chunk;
    for (qint64 start = first; start <= last; start += chunkRecords) {
        const qint64 wanted = std::min(chunkRecords, last - start + 1);
        if (const FileError error = file.readRange(start, wanted, chunk))
            return error;
        const qint64 got = chunk.size() / length;
        if (order == ChunkOrder::Forward) {
            for (qint64 i = 0; i < got; ++i)
                visit(start + i, chunk.constData() + i * length);
        } else {
            for (qint64 i = got - 1; i >= 0; --i)
                visit(start + i, chunk.constData() + i * length);
        }
        if (got < wanted)
            break;
    }
    return {};
}

// Whether anyone but the file's owner may read or write it.
bool isOpenToOthers(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return true;
    return (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

// File systems stamp a change with the tick of their clock (a jiffy; two
// seconds on FAT): a file changed this recently may change again without its
// stamp moving, so a stamp this young is not trusted to tell.
constexpr qint64 kStampSettleNs = 2'000'000'000;

bool isSettled(const RecordFile::Stamp& stamp)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    return stamp.size >= 0 && now - stamp.modifiedNs > kStampSettleNs;
}

template <class Record> FileError readRecord(const RecordFile& file, qint64 number, Record& record)
{
    QByteArray bytes;
    if (const FileError error = file.read(number, bytes))
        return error;
    record = RecordCodec::decode<Record>(bytes);
    return {};
}

} // namespace

QString FileSet::dataDirectoryOf(const QString& hostDirectory)
{
    // Blanks and zero bytes mean "not set". (Unix paths begin with '/' or '.',
    // so the usual "sorts below 1" emptiness test cannot be used here.)
    QString dir = trimBlanks(hostDirectory);
    if (dir.isEmpty())
        return {};
    dir.replace(u'\\', u'/');
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

QString FileSet::dataFilePath(const QString& fileName) const
{
    const QString joined = m_dataDirectory + fileName;
    if (QDir::isAbsolutePath(joined))
        return joined;
    return QDir(m_programDirectory).filePath(joined);
}

FileError FileSet::openDataFile(RecordFile& file, const QString& name, int length)
{
    return file.open(dataFilePath(name), length,
                     m_access == Access::ReadOnly ? RecordFile::Mode::ReadOnly : RecordFile::Mode::ReadWrite);
}

FileError FileSet::openFileSet(const QString& programDirectory, Access access)
{
    m_programDirectory = programDirectory;
    m_access = access;

    // 1-2. The settings file in the program directory, and its one record.
    if (const FileError error = m_settingsFile.open(
            QDir(programDirectory).filePath(kSettingsFile), SettingsRecord::kLength,
            access == Access::ReadOnly ? RecordFile::Mode::ReadOnly : RecordFile::Mode::ReadWrite))
        return error;
    if (const FileError error = readRecord(m_settingsFile, 1, m_settings))
        return error;

    // 3. The data directory.
    m_dataDirectory = dataDirectoryOf(m_settings.hostDirectory);
    if (!m_dataDirectory.isEmpty()) {
        const QFileInfo info(dataFilePath(QString()));
        if (!info.isDir())
            return FileError::wrongPath(info.filePath());
    }

    // 4-5. Members; an empty member file gets the guest member.
    if (const FileError error = openDataFile(m_members, kMembersFile, MemberRecord::kLength))
        return error;
    if (m_members.openedCount() > kMaxInt16Count)
        return FileError::other(FileError::Overflow, m_members.path());
    if (m_members.openedCount() == 0 && access == Access::ReadWrite) {
        if (const FileError error = createGuestMember())
            return error;
    }

    // 6. The remaining files, in order.
    if (const FileError error = openDataFile(m_tee[0], teeFileName(1), TeeTimeRecord::kLength))
        return error;
    if (const FileError error = openDataFile(m_tee[1], teeFileName(2), TeeTimeRecord::kLength))
        return error;
    if (const FileError error = openDataFile(m_carts, kCartsFile, CartRecord::kLength))
        return error;
    if (const FileError error =
            openDataFile(m_restrictions[0], restrictionFileName(1), RestrictionRecord::kLength))
        return error;
    if (const FileError error =
            openDataFile(m_restrictions[1], restrictionFileName(2), RestrictionRecord::kLength))
        return error;

    // 7. Counts that must fit their 16-bit fields. The sizes are those seen a
    // moment ago at the open: what others append meanwhile is taken in later.
    for (const RecordFile* file : {&m_members, &m_restrictions[1], &m_restrictions[0]}) {
        if (file->openedCount() > kMaxInt16Count)
            return FileError::other(FileError::Overflow, file->path());
    }

    // 8-9. Indexes. Reading and sorting the booking indexes is most of the
    // open's work: the first course's file is read and its index sorted on a
    // second thread while this one does the second course's and the members.
    // Each side has its own file, index and read buffer; the open returns
    // once both are done, with the first course's error first.
    m_seenGenerations = {};
    for (TeeIndex& index : m_teeIndex)
        index.clear();
    FileError course1Error;
    const auto loadCourse1 = [this, &course1Error] {
        course1Error = readTeeEntries(1, 1, m_tee[0].openedCount());
        if (!course1Error)
            sortFreshTeeIndex(1);
    };
    std::optional<std::thread> worker;
    try {
        worker.emplace(loadCourse1);
    } catch (const std::system_error&) {
        loadCourse1(); // no thread to be had: one after the other
    }
    FileError error = readTeeEntries(2, 1, m_tee[1].openedCount());
    if (!error)
        error = buildMemberIndexes();
    if (!error)
        sortFreshTeeIndex(2);
    if (worker)
        worker->join();
    if (course1Error)
        return course1Error;
    if (error)
        return error;
    for (const RecordFile* file : {&m_settingsFile, &m_members, &m_tee[0], &m_tee[1], &m_restrictions[0],
                                   &m_restrictions[1], &m_carts})
        seenGeneration(*file) = file->generation();
    return {};
}

FileError FileSet::createGuestMember()
{
    RecordFile::Lock lock(m_members);
    if (lock.error())
        return lock.error();
    // Another workstation starting on the same new folder may have been first.
    if (m_members.count() > 0)
        return {};
    // Every other field stays zero bytes.
    MemberRecord guest = RecordCodec::decode<MemberRecord>(QByteArray(MemberRecord::kLength, '\0'));
    guest.firstName = QStringLiteral("ALL");
    guest.lastName = QStringLiteral("GUESTS");
    guest.memberClass = 5;
    guest.memberCode = kGuestCode;
    if (const FileError error = m_members.write(1, RecordCodec::encode(guest)))
        return error;
    return updateSettings([](SettingsRecord& settings) { settings.guestNumber = kGuestCode; });
}

void FileSet::closeAll()
{
    m_settingsFile.close();
    m_members.close();
    for (RecordFile& file : m_tee)
        file.close();
    for (RecordFile& file : m_restrictions)
        file.close();
    m_carts.close();
}

quint64& FileSet::seenGeneration(const RecordFile& file)
{
    const RecordFile* const files[] = {&m_settingsFile,    &m_members,         &m_tee[0], &m_tee[1],
                                       &m_restrictions[0], &m_restrictions[1], &m_carts};
    std::size_t i = 0;
    while (i + 1 < m_seenGenerations.size() && files[i] != &file)
        ++i;
    return m_seenGenerations[i];
}

FileError FileSet::reopenIfReplaced(RecordFile& file, bool& reopened, qint64* count, RecordFile::Stamp* stamp)
{
    reopened = false;
    if (!file.isOpen())
        return count ? file.recordCount(*count) : FileError{};
    // A lock taken meanwhile may have moved to the new file already.
    const FileError error = file.followReplacement(count, stamp);
    quint64& seen = seenGeneration(file);
    reopened = file.generation() != seen;
    seen = file.generation();
    return error;
}

// Settings ---------------------------------------------------------------------

FileError FileSet::writeSettings()
{
    const QByteArray record = RecordCodec::encode(m_settings);
    // The record holds the mail password when no credential store could. A
    // file others may read, or may have opened while they could, must never
    // receive it: it goes into a new file that only its owner ever could.
    if (!isEmptyText(m_settings.smtpPassword) && isOpenToOthers(m_settingsFile.path()))
        return replaceSettingsFile(record);
    return m_settingsFile.write(1, record);
}

FileError FileSet::replaceSettingsFile(const QByteArray& record)
{
    const QString path = m_settingsFile.path();
    const auto failure = [&path](int error) {
        return FileError::other(error == ENOSPC || error == EDQUOT  ? FileError::DiskFull
                                : error == EACCES || error == EPERM ? FileError::PermissionDenied
                                                                    : FileError::DeviceIo,
                                path);
    };
    // mkostemp creates the file for its owner alone (0600), before a byte is in it.
    QByteArray temporary = QFile::encodeName(path) + QByteArrayLiteral(".XXXXXX");
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failure(errno);
    bool written = ::write(fd, record.constData(), static_cast<size_t>(record.size())) == record.size() &&
                   ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.constData());
        return failure(error);
    }
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    // The file set reads the new file from its next read on, and every lock
    // taken on the settings file from now on is taken on it.
    return {};
}

FileError FileSet::rereadSettings()
{
    bool reopened = false;
    if (const FileError error = reopenIfReplaced(m_settingsFile, reopened))
        return error;
    return readRecord(m_settingsFile, 1, m_settings);
}

FileError FileSet::updateSettings(const std::function<void(SettingsRecord&)>& change)
{
    RecordFile::Lock lock(m_settingsFile);
    if (lock.error())
        return lock.error();
    // Settings the program keeps only in memory until the next write (the
    // default tee times of a course never set) survive the fresh read.
    const CourseSettings course1 = m_settings.course1;
    const CourseSettings course2 = m_settings.course2;
    if (const FileError error = rereadSettings())
        return error;
    for (int course : {1, 2}) {
        const CourseSettings& before = course == 1 ? course1 : course2;
        if (m_settings.course(course).startTime == 0 && before.startTime != 0) {
            m_settings.course(course).startTime = before.startTime;
            m_settings.course(course).endTime = before.endTime;
        }
    }
    change(m_settings);
    return writeSettings();
}

// Members ----------------------------------------------------------------------

FileError FileSet::readMember(qint32 recordNumber, MemberRecord& member) const
{
    return readRecord(m_members, recordNumber, member);
}

FileError FileSet::buildMemberIndexes()
{
    m_codeIndex.clear();
    m_nameIndex.clear();
    m_memberNames.clear();
    m_membersStampSettled = false;
    bool reopened = false;
    qint64 count = 0;
    // Taken before the read, in the same look as the count: a write during
    // the read leaves the file newer than the stamp.
    RecordFile::Stamp stamp;
    if (const FileError error = reopenIfReplaced(m_members, reopened, &count, &stamp))
        return error;
    count = std::min(count, kMaxInt16Count);
    m_memberNames.reserve(static_cast<size_t>(count));
    const FileError error = scanRecords(m_members, 1, count, [&](qint64 n, const char* bytes) {
        noteMemberNames(static_cast<qint32>(n), bytes);
    });
    if (error) {
        m_memberNames.clear();
        return error;
    }
    indexMemberNames();
    m_membersStamp = stamp;
    m_membersStampSettled = isSettled(stamp);
    return {};
}

void FileSet::indexMemberNames()
{
    // In record order before the sort, as read from the file: the order the
    // sort leaves equal keys in is then a fresh build's, however the names
    // came in.
    CodeIndex codes;
    NameIndex names;
    codes.reserve(m_memberNames.size());
    names.reserve(m_memberNames.size());
    qint32 number = 0;
    for (const MemberNames& member : m_memberNames) {
        ++number;
        codes.push_back({number, member.code});
        names.push_back({number, QByteArray(member.lastName.data(), kNameKeyLength)});
    }
    sortCodeIndex(codes);
    sortNameIndex(names);
    m_codeIndex = std::move(codes);
    m_nameIndex = std::move(names);
}

void FileSet::noteMemberNames(qint32 recordNumber, const char* recordBytes)
{
    if (recordNumber < 1)
        return;
    const auto at = static_cast<std::size_t>(recordNumber - 1);
    if (m_memberNames.size() <= at)
        m_memberNames.resize(at + 1);
    MemberNames& names = m_memberNames[at];
    std::copy_n(recordBytes + MemberRecord::kLastNameOffset, names.lastName.size(), names.lastName.begin());
    std::copy_n(recordBytes + MemberRecord::kFirstNameOffset, names.firstName.size(),
                names.firstName.begin());
    names.code = RecordCodec::getI16(recordBytes + MemberRecord::kCodeOffset);
}

const MemberNames* FileSet::memberNames(qint32 recordNumber) const
{
    if (recordNumber < 1 || static_cast<std::size_t>(recordNumber) > m_memberNames.size())
        return nullptr;
    return &m_memberNames[static_cast<std::size_t>(recordNumber - 1)];
}

FileError FileSet::refreshMembers()
{
    bool reopened = false;
    qint64 count = 0;
    RecordFile::Stamp stamp;
    if (const FileError error = reopenIfReplaced(m_members, reopened, &count, &stamp))
        return error;
    // A rewrite elsewhere (a changed code or name, a reservation counted)
    // changes no length; only the file's stamp tells of it.
    if (!reopened && m_membersStampSettled && stamp == m_membersStamp)
        return {};
    if (reopened)
        return buildMemberIndexes();
    return takeInMemberChanges(count, stamp);
}

FileError FileSet::refreshMemberOfCode(qint16 code)
{
    return freshMemberOfCode(code).error;
}

FileSet::MemberSearch FileSet::freshMemberOfCode(qint16 code)
{
    // A member file written at every booking (the reservation counts) would
    // otherwise be read whole before every step. Codes are unique, so while
    // the record the index names still holds the code, that is the member,
    // whatever else changed; a replaced file, a new count or a record that
    // holds another code by now takes in the whole file.
    MemberSearch search;
    bool reopened = false;
    qint64 count = 0;
    if ((search.error = reopenIfReplaced(m_members, reopened, &count)))
        return search;
    if (!reopened && static_cast<std::size_t>(std::min(count, kMaxInt16Count)) == m_memberNames.size()) {
        search = findMemberByCode(code);
        if (search.error || search)
            return search;
    }
    if ((search.error = reopened ? buildMemberIndexes() : refreshMembers()))
        return search;
    return findMemberByCode(code);
}

FileError FileSet::takeInMemberChanges(qint64 count, const RecordFile::Stamp& stamp)
{
    // Written since the indexes were built, or a stamp too young to tell: the
    // whole file is read again, but the indexes are built again only when
    // what they hold changed. Most writes count a reservation (this
    // workstation's own, at every booking), which no index holds.
    count = std::min(count, kMaxInt16Count);
    if (static_cast<std::size_t>(count) != m_memberNames.size())
        return buildMemberIndexes();
    bool changed = false;
    const FileError error = scanRecords(m_members, 1, count, [&](qint64 n, const char* bytes) {
        const MemberNames& known = m_memberNames[static_cast<std::size_t>(n - 1)];
        if (RecordCodec::getI16(bytes + MemberRecord::kCodeOffset) != known.code ||
            !std::equal(known.lastName.begin(), known.lastName.end(),
                        bytes + MemberRecord::kLastNameOffset) ||
            !std::equal(known.firstName.begin(), known.firstName.end(),
                        bytes + MemberRecord::kFirstNameOffset)) {
            noteMemberNames(static_cast<qint32>(n), bytes);
            changed = true;
        }
    });
    if (error) {
        // Names taken in without their indexes would hide the change from
        // the next look: that one builds everything again.
        m_memberNames.clear();
        m_membersStampSettled = false;
        return error;
    }
    if (changed)
        indexMemberNames();
    // The stamp was taken before the read, so a write during it leaves the
    // file newer than the stamp and is read at the next refresh.
    m_membersStamp = stamp;
    m_membersStampSettled = isSettled(stamp);
    return {};
}

std::optional<qint32> FileSet::recordOfCode(qint16 code) const
{
    qint64 low = 1;
    qint64 high = static_cast<qint64>(m_codeIndex.size());
    qint64 current = 0;
    while (high >= low) {
        const qint64 middle = (low + high) / 2;
        current = middle;
        const qint16 entryCode = m_codeIndex[static_cast<size_t>(middle - 1)].code;
        if (entryCode == code)
            break;
        if (entryCode > code)
            high = middle - 1;
        else
            low = middle + 1;
    }
    if (current == 0 || m_codeIndex[static_cast<size_t>(current - 1)].code != code)
        return std::nullopt;
    return m_codeIndex[static_cast<size_t>(current - 1)].recordNumber;
}

FileSet::MemberSearch FileSet::findMemberByCode(qint16 code) const
{
    MemberSearch search;
    const std::optional<qint32> recordNumber = recordOfCode(code);
    if (!recordNumber)
        return search;
    FoundMember found{*recordNumber, {}};
    search.error = readMember(*recordNumber, found.record);
    // The record may hold another code by now (changed at another
    // workstation): it is no longer the member with this code.
    if (!search.error && found.record.memberCode == code)
        search.member = found;
    return search;
}

FileSet::AddedMember FileSet::addMember(const MemberRecord& member)
{
    AddedMember added;
    RecordFile::Lock lock(m_members);
    if (lock.error()) {
        added.error = lock.error();
        return added;
    }
    // Every code another workstation gave away, added or changed, counts as
    // taken, and record numbers stay true.
    if ((added.error = buildMemberIndexes()))
        return added;
    if (recordOfCode(member.memberCode)) {
        added.codeInUse = true;
        return added;
    }
    if (m_members.count() + 1 > kMaxInt16Count) {
        added.error = FileError::other(FileError::Overflow, m_members.path());
        return added;
    }
    qint64 number = 0;
    if ((added.error = m_members.append(RecordCodec::encode(member), number)))
        return added;
    added.recordNumber = static_cast<qint32>(number);
    noteMemberNames(added.recordNumber, RecordCodec::encode(member).constData());
    indexMemberNames();
    return added;
}

FileError FileSet::rewriteMember(qint32 recordNumber, const MemberRecord& member)
{
    const QByteArray encoded = RecordCodec::encode(member);
    if (const FileError error = m_members.write(recordNumber, encoded))
        return error;
    const MemberNames* before = memberNames(recordNumber);
    const bool reindex = !before || before->code != member.memberCode ||
                         !std::equal(before->lastName.begin(), before->lastName.begin() + kNameKeyLength,
                                     encoded.constData() + MemberRecord::kLastNameOffset);
    noteMemberNames(recordNumber, encoded.constData());
    if (reindex)
        indexMemberNames();
    return {};
}

FileError FileSet::countReservation(qint16 code, int delta)
{
    if (code == m_settings.guestNumber)
        return {};
    RecordFile::Lock lock(m_members);
    if (lock.error())
        return lock.error();
    // Only this member's record is needed: the file is read whole only when
    // that record no longer holds the code (the index names another record
    // by now). Reading the record under the lock gives the count as it is:
    // another desk may be counting for the same member, or saving his data.
    const MemberSearch found = freshMemberOfCode(code);
    if (found.error || !found)
        return found.error;
    MemberRecord member = found->record;
    member.reservationsMade = static_cast<qint16>(member.reservationsMade + delta);
    return m_members.write(found->recordNumber, RecordCodec::encode(member));
}

FileError FileSet::resetReservationCounts()
{
    // A member file another workstation replaced is opened again first, so
    // the counts are cleared in the file everyone reads now.
    if (const FileError error = refreshMembers())
        return error;
    RecordFile::Lock lock(m_members);
    if (lock.error())
        return lock.error();
    qint64 count = 0;
    if (const FileError error = m_members.recordCount(count))
        return error;
    FileError written;
    const FileError read = scanRecords(m_members, 1, count, [&](qint64 n, const char* bytes) {
        // A record already at 0 is not written again: the file comes out the same.
        if (written || RecordCodec::getI16(bytes + MemberRecord::kReservationsOffset) == 0)
            return;
        QByteArray record(bytes, MemberRecord::kLength);
        RecordCodec::putI16(record.data() + MemberRecord::kReservationsOffset, 0);
        written = m_members.write(n, record);
    });
    if (read)
        return read;
    return written;
}

// Bookings ---------------------------------------------------------------------

FileError FileSet::buildTeeIndex(int course)
{
    m_teeIndex[slot(course)].clear();
    return refreshTeeIndex(course);
}

FileError FileSet::readTeeEntries(int course, qint64 from, qint64 count)
{
    TeeIndex& index = m_teeIndex[slot(course)];
    if (count < from)
        return {};
    const std::size_t known = index.size();
    // Entry k of the new ones is record from + k; a file that has become
    // shorter meanwhile leaves the end unread.
    index.resize(known + static_cast<std::size_t>(count - from + 1));
    TeeEntry* const fromEntry = index.data() + known;
    qint64 read = from - 1;
    const FileError error = scanRecords(
        m_tee[slot(course)], from, count,
        [fromEntry, from, &read](qint64 n, const char* bytes) {
            fromEntry[n - from] = {static_cast<qint32>(n),
                                   RecordCodec::getI32(bytes + TeeTimeRecord::kDayOffset)};
            read = std::max(read, n);
        },
        ChunkOrder::Backward);
    index.resize(error ? known : known + static_cast<std::size_t>(read - from + 1));
    return error;
}

FileError FileSet::loadTeeIndex(int course, qint64 from, qint64 count)
{
    TeeIndex& index = m_teeIndex[slot(course)];
    const std::size_t known = index.size();
    if (const FileError error = readTeeEntries(course, from, count))
        return error;
    // The entries known before are in order; only the new ones and those of
    // later days move.
    if (known == 0 && from == 1)
        sortFreshTeeIndex(course);
    else
        sortTeeIndex(index, known);
    return {};
}

void FileSet::sortFreshTeeIndex(int course)
{
    TeeIndex& index = m_teeIndex[slot(course)];
    const QString& path = m_tee[slot(course)].path();
    if (m_savedTeeOrder.restore(path, index))
        return;
    sortTeeIndex(index);
    m_savedTeeOrder.save(path, index);
}

FileError FileSet::refreshTeeIndex(int course)
{
    TeeIndex& index = m_teeIndex[slot(course)];
    bool reopened = false;
    qint64 count = 0;
    if (const FileError error = reopenIfReplaced(m_tee[slot(course)], reopened, &count))
        return error;
    const auto known = static_cast<qint64>(index.size());
    if (count == known && !reopened)
        return {};
    if (count < known || reopened) {
        // The file was rewritten elsewhere (a purge, a restore); start again.
        index.clear();
        return loadTeeIndex(course, 1, count);
    }
    return loadTeeIndex(course, known + 1, count);
}

FileError FileSet::readBooking(int course, qint32 recordNumber, TeeTimeRecord& booking) const
{
    return readRecord(m_tee[slot(course)], recordNumber, booking);
}

FileError FileSet::appendBooking(int course, const TeeTimeRecord& booking, qint32& recordNumber)
{
    recordNumber = 0;
    RecordFile& file = m_tee[slot(course)];
    RecordFile::Lock lock(file);
    if (lock.error())
        return lock.error();
    if (const FileError error = refreshTeeIndex(course))
        return error;
    qint64 number = 0;
    if (const FileError error = file.append(RecordCodec::encode(booking), number))
        return error;
    recordNumber = static_cast<qint32>(number);
    TeeIndex& index = m_teeIndex[slot(course)];
    index.push_back({recordNumber, booking.day});
    sortTeeIndex(index, index.size() - 1);
    return {};
}

FileError FileSet::rewriteBooking(int course, qint32 recordNumber, const TeeTimeRecord& booking)
{
    return m_tee[slot(course)].write(recordNumber, RecordCodec::encode(booking));
}

std::vector<qint32> FileSet::bookingsOfDay(int course, qint32 day) const
{
    std::vector<qint32> numbers;
    const auto [first, last] = dayRange(m_teeIndex[slot(course)], day);
    for (auto it = first; it != last; ++it)
        numbers.push_back(it->recordNumber);
    return numbers;
}

FileError FileSet::readBookingsOfDay(int course, qint32 day, DayBookings& bookings,
                                     CancelledBookings cancelled) const
{
    bookings.bookings.clear();
    const auto [first, last] = dayRange(m_teeIndex[slot(course)], day);
    std::vector<qint64> numbers;
    numbers.reserve(static_cast<std::size_t>(last - first));
    for (auto it = first; it != last; ++it)
        numbers.push_back(it->recordNumber);
    std::sort(numbers.begin(), numbers.end());
    if (const FileError error = m_tee[slot(course)].readRuns(numbers, bookings.read))
        return error;
    bookings.bookings.reserve(numbers.size());
    for (auto it = first; it != last; ++it) {
        const char* bytes = bookings.read.record(it->recordNumber);
        const bool marksOnly = cancelled == CancelledBookings::MarksOnly && TeeTimeRecord::isCancelled(bytes);
        bookings.bookings.push_back({it->recordNumber, marksOnly
                                                           ? RecordCodec::decodeMarks<TeeTimeRecord>(bytes)
                                                           : RecordCodec::decode<TeeTimeRecord>(bytes)});
    }
    return {};
}

FileError FileSet::rewriteBookingsOfDay(int course, DayBookings& day, const std::vector<std::size_t>& changed)
{
    for (const std::size_t i : changed) {
        const DayBooking& entry = day.bookings.at(i);
        char* bytes = day.read.recordForChange(entry.recordNumber);
        if (!bytes)
            return FileError::other(FileError::BadRecordNumber, m_tee[slot(course)].path());
        const QByteArray encoded = RecordCodec::encode(entry.booking);
        std::copy(encoded.cbegin(), encoded.cend(), bytes);
    }
    return m_tee[slot(course)].writeRuns(day.read);
}

FileSet::SheetStamp FileSet::sheetStamp(int course) const
{
    // Asked of the open files: an open sheet looks every few seconds, and on a
    // file server a path would cost a lookup besides. A file replaced
    // meanwhile shows as changed too, and the build that follows opens the
    // new one.
    return {m_tee[slot(course)].openStamp(), m_restrictions[slot(course)].openStamp(),
            m_settingsFile.openStamp()};
}

// Restricted times and carts --------------------------------------------------

FileError FileSet::readRestriction(int course, qint32 recordNumber, RestrictionRecord& record) const
{
    return readRecord(m_restrictions[slot(course)], recordNumber, record);
}

FileError FileSet::findRestrictionOfDay(int course, qint32 day, std::optional<RestrictionOfDay>& found)
{
    found.reset();
    if (day <= 0)
        return {};
    RecordFile& file = m_restrictions[slot(course)];
    bool reopened = false;
    qint64 count = 0;
    if (const FileError error = reopenIfReplaced(file, reopened, &count))
        return error;
    return scanRecords(file, 1, count, [&](qint64 n, const char* bytes) {
        if (!found && RecordCodec::getI32(bytes + RestrictionRecord::kDayOffset) == day)
            found = RestrictionOfDay{static_cast<qint32>(n), RecordCodec::decode<RestrictionRecord>(bytes)};
    });
}

FileError FileSet::forEachRestriction(int course,
                                      const std::function<void(qint32, const RestrictionRecord&)>& visit)
{
    RecordFile& file = m_restrictions[slot(course)];
    bool reopened = false;
    if (const FileError error = reopenIfReplaced(file, reopened))
        return error;
    qint64 count = 0;
    if (const FileError error = file.recordCount(count))
        return error;
    return scanRecords(file, 1, count, [&visit](qint64 n, const char* bytes) {
        visit(static_cast<qint32>(n),
              RecordCodec::decode<RestrictionRecord>(QByteArray(bytes, RestrictionRecord::kLength)));
    });
}

FileError FileSet::appendRestriction(int course, const RestrictionRecord& record, qint32& recordNumber)
{
    recordNumber = 0;
    RecordFile& file = m_restrictions[slot(course)];
    RecordFile::Lock lock(file);
    if (lock.error())
        return lock.error();
    qint64 count = 0;
    if (const FileError error = file.recordCount(count))
        return error;
    // The record counts are 16-bit numbers: a record beyond them could never be read again.
    if (count + 1 > kMaxInt16Count)
        return FileError::other(FileError::Overflow, file.path());
    qint64 number = 0;
    if (const FileError error = file.append(RecordCodec::encode(record), number))
        return error;
    recordNumber = static_cast<qint32>(number);
    return {};
}

FileError FileSet::rewriteRestriction(int course, qint32 recordNumber, const RestrictionRecord& record)
{
    return m_restrictions[slot(course)].write(recordNumber, RecordCodec::encode(record));
}

FileError FileSet::writeRestrictionOfDay(int course, const std::optional<RestrictionOfDay>& found,
                                         const RestrictionRecord& record)
{
    if (found)
        return rewriteRestriction(course, found->recordNumber, record);
    qint32 recordNumber = 0;
    return appendRestriction(course, record, recordNumber);
}

FileError FileSet::readCarts(CartRecord& carts)
{
    bool reopened = false;
    if (const FileError error = reopenIfReplaced(m_carts, reopened))
        return error;
    return readRecord(m_carts, 1, carts);
}

FileError FileSet::writeCarts(const CartRecord& carts)
{
    return m_carts.write(1, RecordCodec::encode(carts));
}
