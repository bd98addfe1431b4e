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

bool writeAll(int fd, const char* data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(size), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

} // namespace

RecordFile::~RecordFile()
{
    close();
}

FileError RecordFile::open(const QString& path, int recordLength, Mode mode)
{
    close();
    m_path = path;
    m_length = recordLength;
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
    return {};
}

void RecordFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool RecordFile::isOpen() const
{
    return m_fd >= 0;
}

qint64 RecordFile::count() const
{
    if (m_fd < 0 || m_length <= 0)
        return 0;
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return 0;
    return static_cast<qint64>(st.st_size) / m_length;
}

QByteArray RecordFile::read(qint64 number) const
{
    QByteArray bytes(m_length, '\0');
    if (m_fd < 0 || number < 1)
        return bytes;
    const qint64 offset = (number - 1) * m_length;
    qint64 done = 0;
    while (done < m_length) {
        const ssize_t n =
            ::pread(m_fd, bytes.data() + done, static_cast<size_t>(m_length - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    // Bytes past the end stay zero, as the record format promises.
    if (done < m_length)
        std::fill(bytes.begin() + done, bytes.end(), '\0');
    return bytes;
}

QByteArray RecordFile::readRange(qint64 first, qint64 n) const
{
    if (m_fd < 0 || first < 1 || n <= 0)
        return {};
    QByteArray bytes(n * m_length, Qt::Uninitialized);
    const qint64 offset = (first - 1) * m_length;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t r =
            ::pread(m_fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done), offset + done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        done += r;
    }
    bytes.truncate(done - done % m_length);
    return bytes;
}

FileError RecordFile::write(qint64 number, const QByteArray& bytes)
{
    if (m_fd < 0)
        return FileError::other(FileError::DeviceIo, m_path);
    if (number < 1 || bytes.size() != m_length)
        return FileError::other(FileError::DeviceIo, m_path);
    if (!writeAll(m_fd, bytes.constData(), bytes.size(), (number - 1) * m_length))
        return errorFromErrno(errno, m_path);
    if (::fdatasync(m_fd) != 0 && errno != EINVAL)
        return errorFromErrno(errno, m_path);
    return {};
}

qint64 RecordFile::append(const QByteArray& bytes, FileError* error)
{
    Lock lock(*this);
    return appendLocked(bytes, error);
}

qint64 RecordFile::appendLocked(const QByteArray& bytes, FileError* error)
{
    const qint64 number = count() + 1;
    const FileError result = write(number, bytes);
    if (error)
        *error = result;
    return result ? 0 : number;
}

bool RecordFile::lockExclusive()
{
    if (m_fd < 0)
        return false;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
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
    return rc == 0;
}

void RecordFile::unlock()
{
    if (m_fd < 0)
        return;
    struct flock fl = {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(m_fd, F_OFD_SETLK, &fl) != 0)
        ::fcntl(m_fd, F_SETLK, &fl);
}

RecordFile::Lock::Lock(RecordFile& file) : m_file(file)
{
    m_locked = m_file.lockExclusive();
}

RecordFile::Lock::~Lock()
{
    if (m_locked)
        m_file.unlock();
}
