#include "data/filereplacement.h"

#include "data/systemcalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>

namespace {

// A name beside `path` that nothing has: `path` with ".new-" and a random tail.
QByteArray freshName(const QString& path)
{
    return QFile::encodeName(path) + ".new-" +
           QByteArray::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFull, 36);
}

// Creates a file under a fresh name beside `near`, with exactly `mode`; -1
// with errno set.
int createBeside(const QString& near, mode_t mode, QByteArray& created)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = freshName(near);
        const int fd =
            SystemCalls::openFile(created.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd >= 0 && SystemCalls::changeMode(fd, mode) != 0) {
            const int err = errno;
            SystemCalls::closeFile(fd);
            SystemCalls::unlinkFile(created.constData());
            errno = err;
            return -1;
        }
        return fd;
    }
    return -1;
}

// Removes what killed replacements of `path` left beside it. Called under
// the file's lock: a replacement running now holds that lock, so every
// temporary file found is one nobody will rename any more.
void removeLeftovers(const QString& path)
{
    for (const QString& leftover : leftoverFilesOf(path))
        SystemCalls::unlinkFile(QFile::encodeName(leftover).constData());
}

// Writes `bytes` into a new file beside `near` and makes it durable; the
// file's name in `created`, empty when it failed (errno set).
bool writeNewFile(const QString& near, mode_t mode, const QByteArray& bytes, QByteArray& created)
{
    const int fd = createBeside(near, mode, created);
    if (fd < 0) {
        created.clear();
        return false;
    }
    const bool written =
        RecordFile::writeAllAt(fd, bytes.constData(), bytes.size(), 0) && SystemCalls::flushAll(fd) == 0;
    const int err = errno;
    SystemCalls::closeFile(fd);
    if (!written) {
        SystemCalls::unlinkFile(created.constData());
        created.clear();
        errno = err;
    }
    return written;
}

// Makes the names in a folder durable: a rename is on disk only then.
bool flushFolder(const QString& folder)
{
    const int fd =
        SystemCalls::openFile(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = SystemCalls::flushAll(fd) == 0 || errno == EINVAL;
    SystemCalls::closeFile(fd);
    return flushed;
}

bool linksUnsupported(int err)
{
    return err == EPERM || err == EOPNOTSUPP || err == EXDEV || err == EMLINK || err == ENOSYS;
}

} // namespace

FileReplacement::FileReplacement(const QString& path) : m_path(path) {}

FileReplacement::~FileReplacement()
{
    // Letting go of the lock: workstations waiting for it then find the name
    // leading to the new file.
    m_lock.reset();
    m_current.close();
}

FileError FileReplacement::lock()
{
    if (m_locked)
        return {};
    struct statx st;
    if (SystemCalls::statFile(AT_FDCWD, QFile::encodeName(m_path).constData(), 0, STATX_TYPE, &st) != 0) {
        if (errno != ENOENT)
            return FileError::fromErrno(errno, m_path);
        m_locked = true;
        m_exists = false;
        return {};
    }
    // Opened with records of one byte: the replacement sees the file as bytes.
    if (const FileError error = m_current.open(m_path, 1))
        return error;
    // Held until the replacement is done, after the rename.
    m_lock.emplace(m_current);
    if (const FileError error = m_lock->error()) {
        m_lock.reset();
        return error;
    }
    m_locked = true;
    m_exists = true;
    return {};
}

FileError FileReplacement::readCurrent(QByteArray& bytes) const
{
    bytes.clear();
    if (!m_exists)
        return {};
    qint64 size = 0;
    if (const FileError error = m_current.recordCount(size))
        return error;
    return m_current.readRange(1, size, bytes);
}

FileError FileReplacement::commit(const QByteArray& bytes, const QString& backupPath,
                                  std::optional<mode_t> givenMode)
{
    if (const FileError error = lock())
        return error;
    const QString folder = QFileInfo(m_path).absolutePath();
    mode_t mode = 0664;
    struct statx st;
    if (givenMode)
        mode = *givenMode & 07777;
    else if (m_exists &&
             SystemCalls::statFile(AT_FDCWD, QFile::encodeName(m_path).constData(), 0, STATX_MODE, &st) == 0)
        mode = st.stx_mode & 07777; // a file holding a secret stays readable by its owner only
    if (m_exists) {
        removeLeftovers(m_path);
        if (!backupPath.isEmpty())
            removeLeftovers(backupPath);
    }

    QByteArray created;
    if (!writeNewFile(m_path, mode, bytes, created))
        return FileError::fromErrno(errno, m_path);
    const auto giveUp = [&created](int err, const QString& path) {
        SystemCalls::unlinkFile(created.constData());
        return FileError::fromErrno(err, path);
    };

    if (!backupPath.isEmpty() && m_exists) {
        QByteArray backup;
        bool linked = false;
        if (!RecordFile::faults().noHardLinks) {
            for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
                backup = freshName(backupPath);
                linked =
                    SystemCalls::linkFile(QFile::encodeName(m_path).constData(), backup.constData()) == 0;
                if (!linked && errno != EEXIST)
                    break;
            }
        }
        if (!linked) {
            if (!RecordFile::faults().noHardLinks && !linksUnsupported(errno))
                return giveUp(errno, backupPath);
            // No hard links here: the backup is a copy, on disk before anything is renamed.
            QByteArray old;
            if (const FileError error = readCurrent(old)) {
                SystemCalls::unlinkFile(created.constData());
                return error;
            }
            if (!writeNewFile(backupPath, mode, old, backup))
                return giveUp(errno, backupPath);
        }
        if (SystemCalls::renameFile(backup.constData(), QFile::encodeName(backupPath).constData()) != 0) {
            const int err = errno;
            SystemCalls::unlinkFile(backup.constData());
            return giveUp(err, backupPath);
        }
    }

    if (SystemCalls::renameFile(created.constData(), QFile::encodeName(m_path).constData()) != 0)
        return giveUp(errno, m_path);
    if (!flushFolder(folder))
        return FileError::fromErrno(errno, folder);
    const QString backupFolder = QFileInfo(backupPath).absolutePath();
    if (!backupPath.isEmpty() && backupFolder != folder && !flushFolder(backupFolder))
        return FileError::fromErrno(errno, backupFolder);
    return {};
}

FileError replaceFile(const QString& path, const QByteArray& bytes, const QString& backupPath,
                      std::optional<mode_t> mode)
{
    FileReplacement replacement(path);
    return replacement.commit(bytes, backupPath, mode);
}

QStringList leftoverFilesOf(const QString& path)
{
    const QFileInfo file(path);
    const QString prefix = file.fileName() + QStringLiteral(".new-");
    QStringList found;
    const QDir folder = file.absoluteDir();
    for (const QString& name : folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        // Only the names freshName() gives: the random tail is letters and digits.
        const QStringView tail = QStringView(name).mid(prefix.size());
        if (!tail.isEmpty() && std::all_of(tail.begin(), tail.end(),
                                           [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }))
            found << folder.filePath(name);
    }
    return found;
}
