#include "data/recordfile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileError errorFromErrno(int err, const QString& path)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EROFS:
        return FileError::wrongPath(path);
    case ENOSPC:
    case EDQUOT:
        return FileError::other(FileError::DiskFull, path);
    default:
        return FileError::other(FileError::DeviceIo, path);
    }
}

// Writes all of `size` bytes at `offset`; false with errno set when the disk
// refuses part of it.
bool writeAll(int fd, const char* data, qint64 size, qint64 offset)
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
        const ssize_t written = ::pwrite(fd, data, static_cast<size_t>(chunk), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (room >= 0)
            room -= written;
        data += written;
        size -= written;
        offset += written;
    }
    return true;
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
        const ssize_t got = ::pread(fd, data + done, static_cast<size_t>(size - done), offset + done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace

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
    m_length = recordLength;
    m_mode = mode;
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return FileError::wrongPath(path);
    int fd;
    do {
        fd = mode == Mode::ReadOnly ? ::open(native.constData(), O_RDONLY | O_CLOEXEC)
                                    : ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errorFromErrno(errno, path);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileError::wrongPath(path);
    }
    m_fd = fd;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    return {};
}

void RecordFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_lockDepth = 0;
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
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return errorFromErrno(errno, m_path);
    count = static_cast<qint64>(st.st_size) / m_length;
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
        return errorFromErrno(errno, m_path);
    return {};
}

FileError RecordFile::readRange(qint64 first, qint64 n, QByteArray& bytes) const
{
    bytes.clear();
    if (n <= 0)
        return {};
    if (m_fd < 0 || first < 1)
        return FileError::other(FileError::DeviceIo, m_path);
    bytes = QByteArray(n * m_length, Qt::Uninitialized);
    const qint64 done = readAll(m_fd, bytes.data(), bytes.size(), (first - 1) * m_length);
    if (done < 0) {
        bytes.clear();
        return errorFromErrno(errno, m_path);
    }
    bytes.truncate(done - done % m_length);
    return {};
}

bool RecordFile::isReplaced() const
{
    if (m_fd < 0)
        return false;
    struct stat st;
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return true; // renamed away and nothing in its place yet
    return st.st_dev != m_device || st.st_ino != m_inode;
}

RecordFile::Stamp RecordFile::stamp() const
{
    struct stat st;
    if (m_path.isEmpty() || ::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return {};
    return {static_cast<qint64>(st.st_size),
            static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + static_cast<qint64>(st.st_mtim.tv_nsec),
            static_cast<quint64>(st.st_ino)};
}

FileError RecordFile::reopen()
{
    return open(m_path, m_length, m_mode);
}

FileError RecordFile::checkWritable()
{
    if (m_fd < 0 || m_mode == Mode::ReadOnly)
        return FileError::other(FileError::PermissionDenied, m_path);
    // Records written now would go into the file another workstation put
    // aside (the ".bak" of a purge or restore), where nobody reads them.
    if (isReplaced())
        return FileError::replaced(m_path);
    return {};
}

FileError RecordFile::write(qint64 number, const QByteArray& bytes)
{
    if (number < 1 || bytes.size() != m_length)
        return FileError::other(FileError::DeviceIo, m_path);
    Lock lock(*this);
    if (lock.error())
        return lock.error();
    if (const FileError error = checkWritable())
        return error;
    if (!writeAll(m_fd, bytes.constData(), bytes.size(), (number - 1) * m_length))
        return errorFromErrno(errno, m_path);
    if (::fdatasync(m_fd) != 0 && errno != EINVAL)
        return errorFromErrno(errno, m_path);
    return {};
}

FileError RecordFile::append(const QByteArray& bytes, qint64& number)
{
    number = 0;
    if (bytes.size() != m_length)
        return FileError::other(FileError::DeviceIo, m_path);
    Lock lock(*this);
    if (lock.error())
        return lock.error();
    if (const FileError error = checkWritable())
        return error;
    qint64 count = 0;
    // A size that cannot be read must not become record 1.
    if (const FileError error = recordCount(count))
        return error;
    const qint64 offset = count * m_length;
    if (!writeAll(m_fd, bytes.constData(), bytes.size(), offset) ||
        (::fdatasync(m_fd) != 0 && errno != EINVAL)) {
        const FileError error = errorFromErrno(errno, m_path);
        // Half a record at the end would shift every later append; the file
        // goes back to its whole records.
        while (::ftruncate(m_fd, offset) != 0 && errno == EINTR) {
        }
        return error;
    }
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
    struct flock fl = {};
    fl.l_type = m_mode == Mode::ReadOnly ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    // Open-file-description locks belong to this descriptor, not to the whole
    // process, so closing another descriptor of the same file cannot drop them.
    int rc;
    do {
        rc = ::fcntl(m_fd, F_OFD_SETLKW, &fl);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 && errno == EINVAL) {
        do {
            rc = ::fcntl(m_fd, F_SETLKW, &fl);
        } while (rc != 0 && errno == EINTR);
    }
    if (rc != 0)
        return FileError::lockFailed(m_path);
    m_lockDepth = 1;
    return {};
}

void RecordFile::unlock()
{
    if (m_fd < 0 || m_lockDepth == 0 || --m_lockDepth > 0)
        return;
    struct flock fl = {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(m_fd, F_OFD_SETLK, &fl) != 0)
        ::fcntl(m_fd, F_SETLK, &fl);
}

RecordFile::Lock::Lock(RecordFile& file) : m_file(file), m_error(file.lock()) {}

RecordFile::Lock::~Lock()
{
    if (!m_error)
        m_file.unlock();
}
