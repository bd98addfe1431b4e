#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

// Every system call the record files make goes through these few functions.
// On a file server each of them is a round trip, so their number per
// operation matters more than anything the local machine can time. The
// benchmark compiles this file a second time with BRINDLEE_COUNT_SYSTEM_CALLS
// and links that copy in place of the program's, so the program itself never
// carries the counting.
//
// Each function is the system call of the same name, retried on EINTR where
// the call can be interrupted.
namespace SystemCalls {

int openFile(const char* path, int flags, mode_t mode = 0);
int closeFile(int fd);
ssize_t readAt(int fd, void* buffer, size_t size, off_t offset);
ssize_t writeAt(int fd, const void* buffer, size_t size, off_t offset);
// pwritev2(2) with RWF_DSYNC: the write, on the disk when it returns, as if
// fdatasync followed, in one call (a file server's stable write).
ssize_t writeAtDurably(int fd, const void* buffer, size_t size, off_t offset);
// fdatasync(2): the data and what is needed to read it back (the size).
int flushData(int fd);
// fsync(2): everything, the file's metadata included (a new file, a folder).
int flushAll(int fd);
int truncateFile(int fd, off_t length);
// fcntl(2) with a lock command (F_OFD_SETLKW, F_SETLK, ...).
int lockFile(int fd, int command, struct flock* lock);
// statx(2) of a path, or with an empty path and AT_EMPTY_PATH of a descriptor.
int statFile(int dirFd, const char* path, int flags, unsigned int mask, struct statx* result);
int renameFile(const char* from, const char* to);
int linkFile(const char* existing, const char* newPath);
int unlinkFile(const char* path);
// fchmod(2): a new file given exactly the modes of the one it stands for,
// whatever the process's umask would leave of them.
int changeMode(int fd, mode_t mode);

#ifdef BRINDLEE_COUNT_SYSTEM_CALLS
// Calls made so far, by kind (the file set opens its two booking files at
// once, so the counters behind this are atomic).
struct Counts
{
    long long opens = 0; // open and close
    long long reads = 0;
    long long writes = 0; // writes and truncations
    long long flushes = 0;
    long long locks = 0; // taking and releasing a lock
    long long stats = 0;
    long long names = 0; // rename, link, unlink, and a file's modes
    long long total() const { return opens + reads + writes + flushes + locks + stats + names; }
};
Counts counts();
#endif

} // namespace SystemCalls
