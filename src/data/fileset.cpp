#include "data/fileset.h"

#include "data/conventions.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Bulk loads read this many records per system call.
constexpr qint64 kChunkRecords = 4096;

// Calls f(recordNumber, recordBytes) for records first..last, reading in chunks.
template <class F> void scanRecords(const RecordFile& file, qint64 first, qint64 last, F visit)
{
    const int length = file.recordLength();
    for (qint64 start = first; start <= last; start += kChunkRecords) {
        const qint64 n = std::min(kChunkRecords, last - start + 1);
        const QByteArray chunk = file.readRange(start, n);
        const qint64 got = chunk.size() / length;
        for (qint64 i = 0; i < n; ++i) {
            // A record the read did not return (the file shrank meanwhile) reads as zeros.
            static const QByteArray zeros(64 * 1024, '\0');
            const char* bytes = i < got ? chunk.constData() + i * length : zeros.constData();
            visit(start + i, bytes);
        }
    }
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

FileError FileSet::openFileSet(const QString& programDirectory)
{
    m_programDirectory = programDirectory;

    // 1-2. The settings file in the program directory, and its one record.
    if (const FileError error =
            m_settingsFile.open(QDir(programDirectory).filePath(kSettingsFile), SettingsRecord::kLength))
        return error;
    rereadSettings();

    // 3. The data directory.
    m_dataDirectory = dataDirectoryOf(m_settings.hostDirectory);
    if (!m_dataDirectory.isEmpty()) {
        const QFileInfo info(dataFilePath(QString()));
        if (!info.isDir())
            return FileError::wrongPath(info.filePath());
    }

    // 4-5. Members; an empty member file gets the guest member.
    if (const FileError error = m_members.open(dataFilePath(kMembersFile), MemberRecord::kLength))
        return error;
    if (m_members.count() > kMaxInt16Count)
        return FileError::other(FileError::Overflow, m_members.path());
    if (m_members.count() == 0) {
        // Every other field stays zero bytes.
        MemberRecord guest = RecordCodec::decode<MemberRecord>(QByteArray(MemberRecord::kLength, '\0'));
        guest.firstName = QStringLiteral("ALL");
        guest.lastName = QStringLiteral("GUESTS");
        guest.memberClass = 5;
        guest.memberCode = kGuestCode;
        if (const FileError error = m_members.write(1, RecordCodec::encode(guest)))
            return error;
        m_settings.guestNumber = kGuestCode;
        if (const FileError error = writeSettings())
            return error;
    }

    // 6. The remaining files, in order.
    if (const FileError error = m_tee[0].open(dataFilePath(teeFileName(1)), TeeTimeRecord::kLength))
        return error;
    if (const FileError error = m_tee[1].open(dataFilePath(teeFileName(2)), TeeTimeRecord::kLength))
        return error;
    if (const FileError error = m_carts.open(dataFilePath(kCartsFile), CartRecord::kLength))
        return error;
    if (const FileError error =
            m_restrictions[0].open(dataFilePath(restrictionFileName(1)), RestrictionRecord::kLength))
        return error;
    if (const FileError error =
            m_restrictions[1].open(dataFilePath(restrictionFileName(2)), RestrictionRecord::kLength))
        return error;

    // 7. Counts that must fit their 16-bit fields.
    for (const RecordFile* file : {&m_members, &m_restrictions[1], &m_restrictions[0]}) {
        if (file->count() > kMaxInt16Count)
            return FileError::other(FileError::Overflow, file->path());
    }

    // 8-9. Indexes.
    buildMemberIndexes();
    buildTeeIndex(1);
    buildTeeIndex(2);
    return {};
}

void FileSet::closeAll()
{
    m_settingsFile.close();
    m_members.close();
    for (RecordFile& visit : m_tee)
        visit.close();
    for (RecordFile& visit : m_restrictions)
        visit.close();
    m_carts.close();
}

// Settings ---------------------------------------------------------------------

FileError FileSet::writeSettings()
{
    return m_settingsFile.write(1, RecordCodec::encode(m_settings));
}

void FileSet::rereadSettings()
{
    m_settings = RecordCodec::decode<SettingsRecord>(m_settingsFile.read(1));
}

FileError FileSet::updateSettings(const std::function<void(SettingsRecord&)>& change)
{
    RecordFile::Lock lock(m_settingsFile);
    // Settings the program keeps only in memory until the next write (the
    // default tee times of a course never set) survive the fresh read.
    const CourseSettings course1 = m_settings.course1;
    const CourseSettings course2 = m_settings.course2;
    rereadSettings();
    for (int c : {1, 2}) {
        const CourseSettings& before = c == 1 ? course1 : course2;
        if (m_settings.course(c).startTime == 0 && before.startTime != 0) {
            m_settings.course(c).startTime = before.startTime;
            m_settings.course(c).endTime = before.endTime;
        }
    }
    change(m_settings);
    return writeSettings();
}

// Members ----------------------------------------------------------------------

MemberRecord FileSet::readMember(qint32 recordNumber) const
{
    return RecordCodec::decode<MemberRecord>(m_members.read(recordNumber));
}

FileError FileSet::writeMember(qint32 recordNumber, const MemberRecord& member)
{
    return m_members.write(recordNumber, RecordCodec::encode(member));
}

void FileSet::buildMemberIndexes()
{
    m_codeIndex.clear();
    m_nameIndex.clear();
    takeInMembers(1);
}

void FileSet::takeInMembers(qint64 fromRecord)
{
    const qint64 count = std::min(m_members.count(), kMaxInt16Count);
    if (count < fromRecord)
        return;
    m_codeIndex.reserve(static_cast<size_t>(count));
    m_nameIndex.reserve(static_cast<size_t>(count));
    scanRecords(m_members, fromRecord, count, [this](qint64 n, const char* bytes) {
        const auto number = static_cast<qint32>(n);
        m_codeIndex.push_back({number, RecordCodec::getI16(bytes + MemberRecord::kCodeOffset)});
        m_nameIndex.push_back(
            {number, Cp1252::decode(QByteArrayView(bytes + MemberRecord::kLastNameOffset, 5))});
    });
    sortCodeIndex(m_codeIndex);
    sortNameIndex(m_nameIndex);
}

std::optional<FileSet::FoundMember> FileSet::findMemberByCode(qint16 code) const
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
    const qint32 recordNumber = m_codeIndex[static_cast<size_t>(current - 1)].recordNumber;
    return FoundMember{recordNumber, readMember(recordNumber)};
}

qint32 FileSet::addMember(const MemberRecord& member, FileError* error)
{
    RecordFile::Lock lock(m_members);
    // Members another workstation added since our last open are indexed first,
    // so record numbers in the index stay true.
    takeInMembers(static_cast<qint64>(m_codeIndex.size()) + 1);
    if (m_members.count() + 1 > kMaxInt16Count) {
        if (error)
            *error = FileError::other(FileError::Overflow, m_members.path());
        return 0;
    }
    const qint64 number = m_members.appendLocked(RecordCodec::encode(member), error);
    if (number == 0)
        return 0;
    m_codeIndex.push_back({static_cast<qint32>(number), member.memberCode});
    m_nameIndex.push_back({static_cast<qint32>(number), nameKey(member.lastName)});
    sortCodeIndex(m_codeIndex);
    sortNameIndex(m_nameIndex);
    return static_cast<qint32>(number);
}

FileError FileSet::rewriteMember(qint32 recordNumber, const MemberRecord& member, const QString& oldLastName,
                                 qint16 oldCode)
{
    if (const FileError error = writeMember(recordNumber, member))
        return error;
    if (member.lastName != oldLastName) {
        for (NameEntry& entry : m_nameIndex) {
            if (entry.recordNumber == recordNumber)
                entry.key = nameKey(member.lastName);
        }
        sortNameIndex(m_nameIndex);
    }
    if (member.memberCode != oldCode) {
        for (CodeEntry& entry : m_codeIndex) {
            if (entry.recordNumber == recordNumber)
                entry.code = member.memberCode;
        }
        sortCodeIndex(m_codeIndex);
    }
    return {};
}

// Bookings ---------------------------------------------------------------------

void FileSet::buildTeeIndex(int course)
{
    TeeIndex& index = m_teeIndex[slot(course)];
    index.clear();
    refreshTeeIndex(course);
}

bool FileSet::refreshTeeIndex(int course)
{
    TeeIndex& index = m_teeIndex[slot(course)];
    const RecordFile& file = m_tee[slot(course)];
    const qint64 count = file.count();
    auto known = static_cast<qint64>(index.size());
    if (count == known)
        return false;
    if (count < known) {
        // The file was rewritten elsewhere (a purge); start again.
        index.clear();
        known = 0;
    }
    index.reserve(static_cast<size_t>(count));
    scanRecords(file, known + 1, count, [&index](qint64 n, const char* bytes) {
        index.push_back({static_cast<qint32>(n), RecordCodec::getI32(bytes + TeeTimeRecord::kDayOffset)});
    });
    sortTeeIndex(index);
    return true;
}

TeeTimeRecord FileSet::readBooking(int course, qint32 recordNumber) const
{
    return RecordCodec::decode<TeeTimeRecord>(m_tee[slot(course)].read(recordNumber));
}

qint32 FileSet::appendBooking(int course, const TeeTimeRecord& booking, FileError* error)
{
    RecordFile::Lock lock(m_tee[slot(course)]);
    return appendBookingLocked(course, booking, error);
}

qint32 FileSet::appendBookingLocked(int course, const TeeTimeRecord& booking, FileError* error)
{
    refreshTeeIndex(course);
    const qint64 number = m_tee[slot(course)].appendLocked(RecordCodec::encode(booking), error);
    if (number == 0)
        return 0;
    TeeIndex& index = m_teeIndex[slot(course)];
    index.push_back({static_cast<qint32>(number), booking.day});
    sortTeeIndex(index);
    return static_cast<qint32>(number);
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

// Restricted times and carts --------------------------------------------------

RestrictionRecord FileSet::readRestriction(int course, qint32 recordNumber) const
{
    return RecordCodec::decode<RestrictionRecord>(m_restrictions[slot(course)].read(recordNumber));
}

std::optional<std::pair<qint32, RestrictionRecord>> FileSet::findRestrictionOfDay(int course,
                                                                                  qint32 day) const
{
    if (day <= 0)
        return std::nullopt;
    const RecordFile& file = m_restrictions[slot(course)];
    std::optional<qint32> found;
    scanRecords(file, 1, file.count(), [&](qint64 n, const char* bytes) {
        if (!found && RecordCodec::getI32(bytes + RestrictionRecord::kDayOffset) == day)
            found = static_cast<qint32>(n);
    });
    if (!found)
        return std::nullopt;
    return std::make_pair(*found, readRestriction(course, *found));
}

CartRecord FileSet::readCarts() const
{
    return RecordCodec::decode<CartRecord>(m_carts.read(1));
}

FileError FileSet::writeCarts(const CartRecord& record)
{
    return m_carts.write(1, RecordCodec::encode(record));
}
