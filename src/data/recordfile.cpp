#include "data/recordfile.h"

#include "data/systemcalls.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>

namespace {

// Records this close together are read in one piece with the ones between
// them: a system call costs more than the bytes, locally and on a file server.
constexpr qint64 kRunGapBytes = 16 * 1024;
// A name that keeps leading to yet another file is given up on after this many
// steps; the write is then refused as if the file had just been replaced.
constexpr int kFollowSteps = 16;

constexpr unsigned int kIdentityMask = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_BTIME;
constexpr unsigned int kStampMask = STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_INO | STATX_NLINK;

RecordFile::Identity identityOf(const struct statx& st)
{
    RecordFile::Identity identity;
    identity.device = (quint64(st.stx_dev_major) << 32) | st.stx_dev_minor;
    identity.inode = st.stx_ino;
    identity.hasBirthTime = (st.stx_mask & STATX_BTIME) != 0;
    if (identity.hasBirthTime) {
        identity.bornSeconds = st.stx_btime.tv_sec;
        identity.bornNanoseconds = st.stx_btime.tv_nsec;
    }
    return identity;
}

// The identity and size of an open descriptor; false with errno set, or
// EISDIR for anything but a plain file.
bool statDescriptor(int fd, RecordFile::Identity& identity, qint64& size)
{
    struct statx st;
    if (SystemCalls::statFile(fd, "", AT_EMPTY_PATH, kIdentityMask, &st) != 0)
        return false;
    if (!S_ISREG(st.stx_mode)) {
        errno = EISDIR;
        return false;
    }
    identity = identityOf(st);
    size = static_cast<qint64>(st.stx_size);
    return true;
}

bool setLock(int fd, short type)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    // Open-file-description locks belong to this descriptor, not to the whole
    // process, so closing another descriptor of the same file cannot drop them.
    const int command = type == F_UNLCK ? F_OFD_SETLK : F_OFD_SETLKW;
    if (SystemCalls::lockFile(fd, command, &fl) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    return SystemCalls::lockFile(fd, type == F_UNLCK ? F_SETLK : F_SETLKW, &fl) == 0;
}

// Reads up to `size` bytes at `offset`; returns the bytes read (short at the
// end of the file), or -1 with errno set.
qint64 readAll(int fd, char* data, qint64 size, qint64 offset)
{
    if (RecordFile::faults().failReads) {
        errno = EIO;
        return -1;
    }
    qint64 done = 0;
    while (done < size) {
        const ssize_t got =
            SystemCalls::readAt(fd, data + done, static_cast<size_t>(size - done), offset + done);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace

RecordFile::Stamp RecordFile::stampOf(const struct statx& st)
{
    const auto ns = [](const struct statx_timestamp& t) {
        return static_cast<qint64>(t.tv_sec) * 1000000000 + static_cast<qint64>(t.tv_nsec);
    };
    return {static_cast<qint64>(st.stx_size), ns(st.stx_mtime), ns(st.stx_ctime),
            static_cast<quint64>(st.stx_ino), st.stx_nlink};
}

bool RecordFile::Identity::sameFileAs(const Identity& other) const
{
    if (device != other.device || inode != other.inode)
        return false;
    if (hasBirthTime && other.hasBirthTime)
        return bornSeconds == other.bornSeconds && bornNanoseconds == other.bornNanoseconds;
    return true;
}

namespace {

// Writes all of `size` bytes at `offset` with `write` (a positioned write),
// as the faults allow; false with errno set when the disk refuses part of it.
template <class Write> bool writeAllWith(Write write, int fd, const char* data, qint64 size, qint64 offset)
{
    qint64& room = RecordFile::faults().writeRoom;
    while (size > 0) {
        qint64 chunk = size;
        if (room >= 0) {
            if (room == 0) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, room);
        }
        const ssize_t written = write(fd, data, static_cast<size_t>(chunk), offset);
        if (written < 0)
            return false;
        if (room >= 0)
            room -= written;
        data += written;
        size -= written;
        offset += written;
    }
    return true;
}

// Writes all of `size` bytes at `offset` and returns once they are on the
// disk. Where the system takes the flush with the write it is one call, which
// a file server answers in one round trip; elsewhere a write and a flush.
bool writeDurably(int fd, const char* data, qint64 size, qint64 offset)
{
    static std::atomic<bool> flushSeparately{false};
    if (!flushSeparately.load(std::memory_order_relaxed)) {
        if (writeAllWith(SystemCalls::writeAtDurably, fd, data, size, offset))
            return true;
        // A system without the flag (EOPNOTSUPP), or a file that cannot be
        // flushed (EINVAL, which the separate flush lets pass): written again
        // the other way, the same bytes at the same place.
        if (errno != EOPNOTSUPP && errno != EINVAL)
            return false;
        if (errno == EOPNOTSUPP)
            flushSeparately.store(true, std::memory_order_relaxed);
    }
    return RecordFile::writeAllAt(fd, data, size, offset) &&
           (SystemCalls::flushData(fd) == 0 || errno == EINVAL);
}

} // namespace

bool RecordFile::writeAllAt(int fd, const char* data, qint64 size, qint64 offset)
{
    return writeAllWith(SystemCalls::writeAt, fd, data, size, offset);
}

RecordFile::Faults& RecordFile::faults()
{
    static Faults faults;
    return faults;
}

RecordFile::~RecordFile()
{
    close();
}

FileError RecordFile::open(const QString& path, int recordLength, Mode mode)
{
    close();
    m_path = path;
    m_nativePath = QFile::encodeName(path);
    m_length = recordLength;
    m_mode = mode;
    if (m_nativePath.isEmpty())
        return FileError::wrongPath(path);
    const int fd = mode == Mode::ReadOnly
                       ? SystemCalls::openFile(m_nativePath.constData(), O_RDONLY | O_CLOEXEC)
                       : SystemCalls::openFile(m_nativePath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
    if (fd < 0)
        return FileError::fromErrno(errno, path);
    Identity identity;
    qint64 size = 0;
    if (!statDescriptor(fd, identity, size)) {
        const int err = errno;
        SystemCalls::closeFile(fd);
        return err == EISDIR ? FileError::wrongPath(path) : FileError::fromErrno(err, path);
    }
    switchTo(fd, identity, size);
    return {};
}

void RecordFile::switchTo(int fd, const Identity& identity, qint64 size)
{
    // Closing the old descriptor lets go of its lock; the caller holds the new one's.
    if (m_fd >= 0)
        SystemCalls::closeFile(m_fd);
    m_fd = fd;
    m_identity = identity;
    m_openedSize = size;
    ++m_generation;
}

void RecordFile::close()
{
    if (m_fd >= 0)
        SystemCalls::closeFile(m_fd);
    m_fd = -1;
    m_lockDepth = 0;
    m_lockedSize = -1;
}

bool RecordFile::isOpen() const
{
    return m_fd >= 0;
}

FileError RecordFile::recordCount(qint64& count) const
{
    count = 0;
    if (m_fd < 0 || m_length <= 0)
        return FileError::other(FileError::DeviceIo, m_path);
    if (m_lockDepth > 0 && m_lockedSize >= 0) {
        count = m_lockedSize / m_length;
        return {};
    }
    Identity identity;
    qint64 size = 0;
    if (!statDescriptor(m_fd, identity, size))
        return FileError::fromErrno(errno, m_path);
    count = size / m_length;
    return {};
}

qint64 RecordFile::count() const
{
    qint64 records = 0;
    if (recordCount(records))
        return 0;
    return records;
}

FileError RecordFile::read(qint64 number, QByteArray& bytes) const
{
    bytes = QByteArray(m_length, '\0');
    if (m_fd < 0 || number < 1)
        return FileError::other(FileError::DeviceIo, m_path);
    // Bytes past the end stay zero, as the record format promises.
    if (readAll(m_fd, bytes.data(), m_length, (number - 1) * m_length) < 0)
        return FileError::fromErrno(errno, m_path);
    return {};
}

FileError RecordFile::readRange(qint64 first, qint64 n, QByteArray& bytes) const
{
    if (n <= 0 || m_fd < 0 || first < 1) {
        bytes.clear();
        return n <= 0 ? FileError{} : FileError::other(FileError::DeviceIo, m_path);
    }
    // A buffer read into again is reused: fresh memory costs more than the copy.
    bytes.resize(n * m_length);
    const qint64 done = readAll(m_fd, bytes.data(), bytes.size(), (first - 1) * m_length);
    if (done < 0) {
        bytes.clear();
        return FileError::fromErrno(errno, m_path);
    }
    bytes.truncate(done - done % m_length);
    return {};
}

const RecordFile::Runs::Run* RecordFile::Runs::runOf(qint64 number) const
{
    auto after = std::upper_bound(m_runs.begin(), m_runs.end(), number,
                                  [](qint64 n, const Run& run) { return n < run.first; });
    if (after == m_runs.begin())
        return nullptr;
    const Run& run = *(after - 1);
    return number < run.first + run.count ? &run : nullptr;
}

const char* RecordFile::Runs::record(qint64 number) const
{
    const Run* run = runOf(number);
    if (!run)
        return nullptr;
    return m_bytes.constData() + run->offset + (number - run->first) * m_recordLength;
}

char* RecordFile::Runs::recordForChange(qint64 number)
{
    Run* run = const_cast<Run*>(runOf(number));
    if (!run)
        return nullptr;
    run->changed = true;
    return m_bytes.data() + run->offset + (number - run->first) * m_recordLength;
}

FileError RecordFile::readRuns(const std::vector<qint64>& numbers, Runs& runs) const
{
    runs.m_runs.clear();
    runs.m_bytes.clear();
    runs.m_recordLength = m_length;
    if (numbers.empty())
        return {};
    if (m_fd < 0 || numbers.front() < 1)
        return FileError::other(FileError::DeviceIo, m_path);
    const qint64 maxGap = kRunGapBytes / m_length;
    qsizetype total = 0;
    for (const qint64 number : numbers) {
        Runs::Run* last = runs.m_runs.empty() ? nullptr : &runs.m_runs.back();
        if (last && number - (last->first + last->count) <= maxGap) {
            const qint64 grown = number - last->first + 1;
            total += (grown - last->count) * m_length;
            last->count = grown;
            continue;
        }
        runs.m_runs.push_back({number, 1, total, false});
        total += m_length;
    }
    runs.m_bytes = QByteArray(total, Qt::Uninitialized);
    for (const Runs::Run& run : runs.m_runs) {
        const qint64 size = run.count * m_length;
        const qint64 got = readAll(m_fd, runs.m_bytes.data() + run.offset, size, (run.first - 1) * m_length);
        if (got < 0) {
            runs.m_runs.clear();
            return FileError::fromErrno(errno, m_path);
        }
        // Every run ends with a record asked for: a short read means the
        // file no longer holds it.
        if (got < size) {
            runs.m_runs.clear();
            return FileError::other(FileError::BadRecordNumber, m_path);
        }
    }
    if (faults().stallAfterRunsRead)
        faults().stallAfterRunsRead();
    return {};
}

FileError RecordFile::lockForRewrite(std::optional<Lock>& lock)
{
    if (m_mode == Mode::ReadOnly)
        return FileError::other(FileError::PermissionDenied, m_path);
    const quint64 generation = m_generation;
    lock.emplace(*this);
    if (lock->error())
        return lock->error();
    // A record number belongs to the file it was read from; in the file that
    // replaced it (a purge renumbers) it may be another booking.
    if (m_generation != generation)
        return FileError::replaced(m_path);
    return {};
}

FileError RecordFile::writeRuns(const Runs& runs)
{
    std::optional<Lock> lock;
    if (const FileError error = lockForRewrite(lock))
        return error;
    bool written = false;
    for (const Runs::Run& run : runs.m_runs) {
        if (!run.changed)
            continue;
        const qint64 offset = (run.first - 1) * m_length;
        const qint64 size = run.count * m_length;
        if (!writeAllAt(m_fd, runs.m_bytes.constData() + run.offset, size, offset))
            return FileError::fromErrno(errno, m_path);
        m_lockedSize = std::max(m_lockedSize, offset + size);
        written = true;
    }
    if (written && SystemCalls::flushData(m_fd) != 0 && errno != EINVAL)
        return FileError::fromErrno(errno, m_path);
    return {};
}

bool RecordFile::statPath(Identity& identity, qint64& size) const
{
    struct statx st;
    if (SystemCalls::statFile(AT_FDCWD, m_nativePath.constData(), 0, kIdentityMask, &st) != 0)
        return false;
    identity = identityOf(st);
    size = static_cast<qint64>(st.stx_size);
    return true;
}

RecordFile::Stamp RecordFile::stamp() const
{
    struct statx st;
    if (m_nativePath.isEmpty() ||
        SystemCalls::statFile(AT_FDCWD, m_nativePath.constData(), 0, kStampMask, &st) != 0)
        return {};
    return stampOf(st);
}

RecordFile::Stamp RecordFile::openStamp() const
{
    struct statx st;
    if (m_fd < 0 || SystemCalls::statFile(m_fd, "", AT_EMPTY_PATH, kStampMask, &st) != 0)
        return {};
    return stampOf(st);
}

FileError RecordFile::openReplacement(int& fd, Identity& identity, qint64& size) const
{
    // The new file is never created here: a name that leads nowhere for a
    // moment (a replacement done by other means) must not get an empty file
    // that the replacement then puts aside with whatever was written into it.
    fd = SystemCalls::openFile(m_nativePath.constData(),
                               (m_mode == Mode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? FileError::replaced(m_path) : FileError::fromErrno(errno, m_path);
    if (!statDescriptor(fd, identity, size)) {
        const int err = errno;
        SystemCalls::closeFile(fd);
        return FileError::fromErrno(err, m_path);
    }
    return {};
}

FileError RecordFile::followReplacement(qint64* count, Stamp* stamp)
{
    if (m_fd < 0)
        return FileError::other(FileError::DeviceIo, m_path);
    const auto answer = [&]() -> FileError {
        if (stamp)
            *stamp = this->stamp();
        return count ? recordCount(*count) : FileError{};
    };
    // The lock was taken on the file the name named, and a replacement takes
    // the same lock first: nothing can have replaced it since.
    if (m_lockDepth > 0)
        return answer();
    struct statx st;
    if (SystemCalls::statFile(AT_FDCWD, m_nativePath.constData(), 0, kIdentityMask | kStampMask, &st) != 0) {
        // Nothing under the name for a moment: the file open here is still
        // the last one there was.
        if (errno == ENOENT)
            return answer();
        return FileError::fromErrno(errno, m_path);
    }
    if (identityOf(st).sameFileAs(m_identity)) {
        if (count)
            *count = static_cast<qint64>(st.stx_size) / m_length;
        if (stamp)
            *stamp = stampOf(st);
        return {};
    }
    int fd = -1;
    Identity identity;
    qint64 size = 0;
    if (const FileError error = openReplacement(fd, identity, size))
        return error;
    switchTo(fd, identity, size);
    return answer();
}

FileError RecordFile::write(qint64 number, const QByteArray& bytes)
{
    if (number < 1 || bytes.size() != m_length)
        return FileError::other(FileError::DeviceIo, m_path);
    std::optional<Lock> lock;
    if (const FileError error = lockForRewrite(lock))
        return error;
    const qint64 offset = (number - 1) * m_length;
    if (!writeDurably(m_fd, bytes.constData(), bytes.size(), offset)) {
        // How far the file reaches now is asked of it again under the lock.
        m_lockedSize = -1;
        return FileError::fromErrno(errno, m_path);
    }
    m_lockedSize = std::max(m_lockedSize, offset + m_length);
    return {};
}

FileError RecordFile::append(const QByteArray& bytes, qint64& number)
{
    number = 0;
    if (bytes.size() != m_length)
        return FileError::other(FileError::DeviceIo, m_path);
    if (m_mode == Mode::ReadOnly)
        return FileError::other(FileError::PermissionDenied, m_path);
    // An append goes to the end of whatever file the name names now.
    Lock lock(*this);
    if (lock.error())
        return lock.error();
    qint64 count = 0;
    // A size that cannot be read must not become record 1.
    if (const FileError error = recordCount(count))
        return error;
    const qint64 offset = count * m_length;
    if (!writeDurably(m_fd, bytes.constData(), bytes.size(), offset)) {
        const FileError error = FileError::fromErrno(errno, m_path);
        // Half a record at the end would shift every later append; the file
        // goes back to its whole records.
        m_lockedSize = SystemCalls::truncateFile(m_fd, offset) == 0 ? offset : -1;
        return error;
    }
    m_lockedSize = offset + m_length;
    number = count + 1;
    return {};
}

FileError RecordFile::lock()
{
    if (m_fd < 0)
        return FileError::other(FileError::DeviceIo, m_path);
    if (m_lockDepth > 0) {
        ++m_lockDepth;
        return {};
    }
    if (faults().failLocks &&
        (faults().failLocksOf.isEmpty() || m_path.endsWith(u'/' + faults().failLocksOf)))
        return FileError::lockFailed(m_path);
    const short type = m_mode == Mode::ReadOnly ? F_RDLCK : F_WRLCK;
    if (!setLock(m_fd, type))
        return FileError::lockFailed(m_path);
    // The lock counts only on the file the name names; one taken on a file
    // replaced meanwhile moves to the new one.
    for (int step = 0; step < kFollowSteps; ++step) {
        Identity named;
        qint64 size = 0;
        if (!statPath(named, size)) {
            const int err = errno;
            setLock(m_fd, F_UNLCK);
            return err == ENOENT ? FileError::replaced(m_path) : FileError::fromErrno(err, m_path);
        }
        if (named.sameFileAs(m_identity)) {
            m_lockDepth = 1;
            m_lockedSize = size;
            return {};
        }
        int fd = -1;
        Identity identity;
        if (const FileError error = openReplacement(fd, identity, size)) {
            setLock(m_fd, F_UNLCK);
            return error;
        }
        if (!setLock(fd, type)) {
            SystemCalls::closeFile(fd);
            setLock(m_fd, F_UNLCK);
            return FileError::lockFailed(m_path);
        }
        switchTo(fd, identity, size);
    }
    setLock(m_fd, F_UNLCK);
    return FileError::replaced(m_path);
}

void RecordFile::unlock()
{
    if (m_fd < 0 || m_lockDepth == 0 || --m_lockDepth > 0)
        return;
    m_lockedSize = -1;
    setLock(m_fd, F_UNLCK);
}

RecordFile::Lock::Lock(RecordFile& file) : m_file(file), m_error(file.lock()) {}

RecordFile::Lock::~Lock()
{
    if (!m_error)
        m_file.unlock();
}
