#include "admin/outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Links are followed no deeper than the system itself follows them.
constexpr int kMaxLinkDepth = 40;

// The reason a system call failed, in the words a person at a shell expects.
QString reasonOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("disk full");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case EROFS:
        return QStringLiteral("read-only file system");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("no such folder");
    case EFBIG:
        return QStringLiteral("file too large");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Flushes a folder, so a rename in it survives a crash.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

OutputFile::OutputFile(const QString& path, Kind kind) : m_path(path), m_kind(std::move(kind)) {}

QString OutputFile::resolvedPath(const QString& path)
{
    QFileInfo info(QDir::current().absoluteFilePath(path));
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        if (info.exists())
            return info.canonicalFilePath();
        if (!info.isSymLink()) {
            const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
            if (folder.isEmpty() || !QFileInfo(folder).isDir())
                return {};
            return QDir(folder).filePath(info.fileName());
        }
        // A link to a file not there yet: writing through it would create
        // the file where it points.
        info = QFileInfo(info.symLinkTarget());
    }
    return {};
}

std::optional<QString> OutputFile::refusal(const QStringList& clubFolders) const
{
    const QString target = resolvedPath(m_path);
    if (target.isEmpty())
        return QStringLiteral("no such folder");
    const QFileInfo info(target);
    for (const QString& folder : clubFolders) {
        const QString club = QFileInfo(folder).canonicalFilePath();
        if (!club.isEmpty() && info.absolutePath() == club)
            return QStringLiteral("it is in the club's folder %1, whose files only Brindlee writes")
                .arg(club);
    }
    if (!info.exists())
        return std::nullopt;
    if (info.isDir())
        return QStringLiteral("it is a folder");
    // Only a file of our own kind is replaced; /proc/version, a device or a
    // data file copied elsewhere is left as it is.
    QFile existing(target);
    if (!info.isFile() || !existing.open(QIODevice::ReadOnly) ||
        existing.read(m_kind.magic.size()) != m_kind.magic)
        return QStringLiteral("it exists and is not a %1 file").arg(m_kind.name);
    return std::nullopt;
}

std::optional<QString> OutputFile::write(const QByteArray& bytes) const
{
    const QString target = resolvedPath(m_path);
    if (target.isEmpty())
        return QStringLiteral("no such folder");
    const QFileInfo info(target);
    QByteArray temporary = QFile::encodeName(QDir(info.absolutePath()).filePath(u'.' + info.fileName())) +
                           QByteArrayLiteral(".XXXXXX");
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return reasonOf(errno);
    // Readable as any new file of the user's would be; mkostemp made it private.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0 && ::fchmod(fd, 0666 & ~mask) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.constData());
        return reasonOf(error);
    }
    syncFolder(info.absolutePath());
    return std::nullopt;
}
