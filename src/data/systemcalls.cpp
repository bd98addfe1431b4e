/*
 * Sends each system call of the record files through one function, retrying the calls that can
 * report EINTR through retried. Only when BRINDLEE_COUNT_SYSTEM_CALLS is defined does each
 * function first add one to an atomic counter of its kind. The counters live in one function-local
 * static, so calls from every thread add to the same totals that counts() copies out.
 */
#include "data/systemcalls.h"

#include <cerrno>
#include <cstdio>
#include <sys/uio.h>
#include <unistd.h>

#ifdef BRINDLEE_COUNT_SYSTEM_CALLS
#include <atomic>
// With counting off, the macro expands to nothing, so each call site costs no more than the bare
// system call.
#define COUNT_CALL(kind) ++counters().kind
#else
#define COUNT_CALL(kind)
#endif

namespace SystemCalls {

namespace {

// Fits any call that returns a negative value on failure, int or ssize_t alike, through decltype.
// Any result other than a negative one with errno EINTR is returned at once, and errno then holds
// what the last attempt left.
template <class Call> auto retried(Call call)
{
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

} // namespace

#ifdef BRINDLEE_COUNT_SYSTEM_CALLS
namespace {

struct Counters
{
    std::atomic<long long> opens{0}, reads{0}, writes{0}, flushes{0}, locks{0}, stats{0}, names{0};
};

Counters& counters()
{
    static Counters calls;
    return calls;
}

} // namespace

Counts counts()
{
    const Counters& c = counters();
    // Each counter is loaded on its own, so a copy taken while other threads make calls need not
    // be from one instant.
    return {c.opens, c.reads, c.writes, c.flushes, c.locks, c.stats, c.names};
}
#endif

int openFile(const char* path, int flags, mode_t mode)
{
    COUNT_CALL(opens);
    return retried([&] { return ::open(path, flags, mode); });
}

int closeFile(int fd)
{
    // A close counts with the opens, as Counts lists them.
    COUNT_CALL(opens);
    // Not retried: after an interrupted close the descriptor is gone on Linux.
    return ::close(fd);
}

ssize_t readAt(int fd, void* buffer, size_t size, off_t offset)
{
    COUNT_CALL(reads);
    return retried([&] { return ::pread(fd, buffer, size, offset); });
}

ssize_t writeAt(int fd, const void* buffer, size_t size, off_t offset)
{
    COUNT_CALL(writes);
    return retried([&] { return ::pwrite(fd, buffer, size, offset); });
}

ssize_t writeAtDurably(int fd, const void* buffer, size_t size, off_t offset)
{
    COUNT_CALL(writes);
    // iovec's base pointer is not const; pwritev2 only reads through it here.
    iovec part = {const_cast<void*>(buffer), size};
    return retried([&] { return ::pwritev2(fd, &part, 1, offset, RWF_DSYNC); });
}

int flushData(int fd)
{
    COUNT_CALL(flushes);
    return retried([&] { return ::fdatasync(fd); });
}

int flushAll(int fd)
{
    COUNT_CALL(flushes);
    return retried([&] { return ::fsync(fd); });
}

int truncateFile(int fd, off_t length)
{
    // A truncation counts with the writes.
    COUNT_CALL(writes);
    return retried([&] { return ::ftruncate(fd, length); });
}

int lockFile(int fd, int command, struct flock* lock)
{
    COUNT_CALL(locks);
    return retried([&] { return ::fcntl(fd, command, lock); });
}

int statFile(int dirFd, const char* path, int flags, unsigned int mask, struct statx* result)
{
    COUNT_CALL(stats);
    return retried([&] { return ::statx(dirFd, path, flags, mask, result); });
}

int renameFile(const char* from, const char* to)
{
    COUNT_CALL(names);
    return ::rename(from, to);
}

int linkFile(const char* existing, const char* newPath)
{
    COUNT_CALL(names);
    return ::link(existing, newPath);
}

int unlinkFile(const char* path)
{
    COUNT_CALL(names);
    return ::unlink(path);
}

int changeMode(int fd, mode_t mode)
{
    COUNT_CALL(names);
    return retried([&] { return ::fchmod(fd, mode); });
}

} // namespace SystemCalls
