#include "sharemount.h"

#include <QFile>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Waits up to `milliseconds` for the child to end; true when it has.
bool reaped(pid_t pid, int milliseconds)
{
    // Checks every 10 ms, so 5000 ms allows at most 501 tries; waitpid with WNOHANG returns 0
    // while the child still runs.
    for (int waited = 0; waited <= milliseconds; waited += 10) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return true;
        QThread::msleep(10);
    }
    return false;
}

} // namespace

QString shareStandInMissing()
{
#ifndef BRINDLEE_SHAREFS_PATH
    return QStringLiteral("brindlee-sharefs was not built (libfuse3-dev missing at configure time)");
#else
    // Opening the device read-write shows both that it exists and that this user may use it; the
    // descriptor is closed at once.
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("/dev/fuse: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return {};
#endif
}

ShareMount::~ShareMount()
{
    unmount();
}

QString ShareMount::mount(const QString& folder, const QString& mountPoint, int delayUs,
                          const QString& countsFile)
{
#ifndef BRINDLEE_SHAREFS_PATH
    Q_UNUSED(folder);
    Q_UNUSED(mountPoint);
    Q_UNUSED(delayUs);
    Q_UNUSED(countsFile);
    return shareStandInMissing();
#else
    if (const QString missing = shareStandInMissing(); !missing.isEmpty())
        return missing;
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    QByteArray words[] = {QByteArray(BRINDLEE_SHAREFS_PATH), QFile::encodeName(folder),
                          QFile::encodeName(mountPoint),     QByteArray("--delay-us"),
                          QByteArray::number(delayUs),       QByteArray("--counts"),
                          QFile::encodeName(countsFile)};
    // The pointers refer into the buffers of `words`, which stay alive until execv copies them in
    // the child.
    char* argv[std::size(words) + 1];
    for (std::size_t i = 0; i < std::size(words); ++i)
        argv[i] = words[i].data();
    argv[std::size(words)] = nullptr;
    const pid_t pid = ::fork();
    // dup2 gives the copies on stdout and stderr no close-on-exec, so they survive execv while the
    // original pipe ends close; 127 marks a failed execv.
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // "mounted" on its output, or its complaint and its end.
    QByteArray said;
    QByteArray complaint;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    // The parent's write ends must be closed first, or read would never return 0 when the child
    // exits. The loop stops at a newline on the output, at both pipes closed, or after 10 s of
    // silence.
    for (int open = 2; open > 0 && !said.contains('\n');) {
        if (::poll(fds, 2, 10000) <= 0)
            break;
        for (pollfd& p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[512];
            const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
            if (n <= 0) {
                p.fd = -1;
                --open;
                continue;
            }
            (p.fd == out[0] ? said : complaint).append(buffer, n);
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    // A failed fork leaves `complaint` empty, so the generic message is returned.
    if (pid < 0 || said != "mounted\n") {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            if (!reaped(pid, 5000)) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
        const QString why = QString::fromLocal8Bit(complaint).trimmed();
        return why.isEmpty() ? QStringLiteral("brindlee-sharefs did not mount") : why;
    }
    m_pid = pid;
    m_mountPoint = mountPoint;
    m_delayUs = delayUs;
    const int fd = ::open(QFile::encodeName(countsFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        void* mapped = ::mmap(nullptr, ShareCalls::kFileBytes, PROT_READ, MAP_SHARED, fd, 0);
        ::close(fd);
        if (mapped != MAP_FAILED)
            m_counts = static_cast<const ShareCalls::Counter*>(mapped);
    }
    if (!m_counts) {
        unmount();
        return QStringLiteral("the call counts of the stand-in cannot be read");
    }
    return {};
#endif
}

void ShareMount::unmount()
{
    if (m_counts)
        ::munmap(const_cast<ShareCalls::Counter*>(m_counts), ShareCalls::kFileBytes);
    m_counts = nullptr;
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // A child killed with SIGKILL cannot unmount itself, so MNT_DETACH detaches the mount point
    // lazily.
    if (!reaped(m_pid, 10000)) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
    }
    m_pid = -1;
}

ShareMount::Counts ShareMount::counts() const
{
    Counts counts{};
    // With no mapping, every count stays zero.
    for (std::size_t i = 0; m_counts && i < counts.size(); ++i)
        counts[i] = m_counts[i].load(std::memory_order_relaxed);
    return counts;
}

void ShareMount::settle() const
{
    // Quiet for three delays, or half a second at most.
    const int quiet = std::max(1000, 3 * m_delayUs);
    Counts last = counts();
    for (int waited = 0, still = 0; still < quiet && waited < 500000; waited += 250) {
        QThread::usleep(250);
        const Counts now = counts();
        still = now == last ? still + 250 : 0;
        last = now;
    }
}
