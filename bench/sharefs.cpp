// brindlee-sharefs: a file server stand-in, for measuring the desk where a
// club keeps its files and for the shared-folder tests.
//
//   brindlee-sharefs FOLDER MOUNTPOINT [--delay-us N] [--counts FILE]
//
// Mounts FOLDER at MOUNTPOINT through FUSE. Every call the kernel sends waits
// N microseconds (a round trip to the server; 0 unless given) and is then done
// on FOLDER, so what the program asks of the mount is what it would ask of a
// server, and each ask costs what a network costs. The calls are counted by
// kind in FILE (ShareCalls in sharecalls.h).
//
// Nothing is kept on the client side between calls: no names, no attributes,
// no file contents (files are read and written through, as direct I/O). So
// every workstation that mounts FOLDER sees what every other one wrote, at
// once.
//
// Record locks (fcntl, both the process-owned and the open-file kind) are
// taken on FOLDER's files, so they hold between workstations that mount the
// same folder separately, as a server's locks do; a lock is let go where the
// kernel would let it go: at any close by its owner for a process-owned lock,
// at the last close of the open file for an open-file lock.
//
// It prints "mounted" once the mount is in place and unmounts on SIGTERM or
// SIGINT, or when the program that started it ends. Exit status 3: the mount
// could not be made (no /dev/fuse, no right to mount).

#define FUSE_USE_VERSION 312

#include "sharecalls.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fuse_lowlevel.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

long g_delayNs = 0;
ShareCalls::Counter* g_counts = nullptr;

// One file or folder of FOLDER the kernel knows, held by an O_PATH descriptor
// so that it stays the same file when it is renamed or replaced.
struct Inode
{
    int fd = -1;
    dev_t device = 0;
    ino_t number = 0;
    std::uint64_t lookups = 0;
};

Inode g_root;
std::mutex g_inodesMutex;
std::map<std::pair<dev_t, ino_t>, Inode*> g_inodes;

// A descriptor of a file on which the record locks of one owner are taken
// (open-file locks, so each owner's locks are its own, in this process and
// against other mounts of the folder).
struct LockHolder
{
    int fd = -1;
    std::uint64_t id = 0;
    ~LockHolder()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// An open file or folder.
struct Handle
{
    int fd = -1;
    DIR* dir = nullptr;
    off_t dirOffset = 0;
    struct dirent* dirEntry = nullptr;
    std::vector<std::uint64_t> holders; // lock holders taken through this handle
};

std::mutex g_locksMutex;
std::map<std::pair<Inode*, std::uint64_t>, std::shared_ptr<LockHolder>> g_holders;
std::uint64_t g_nextHolderId = 1;

Inode* inodeOf(fuse_ino_t ino)
{
    return ino == FUSE_ROOT_ID ? &g_root : reinterpret_cast<Inode*>(ino);
}

Handle* handleOf(const fuse_file_info* fi)
{
    return reinterpret_cast<Handle*>(fi->fh);
}

std::string procPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// The round trip: every call is counted and waits before it is done.
void call(ShareCalls::Kind kind)
{
    if (g_counts)
        g_counts[kind].fetch_add(1, std::memory_order_relaxed);
    if (g_delayNs <= 0)
        return;
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += g_delayNs;
    until.tv_sec += until.tv_nsec / 1000000000;
    until.tv_nsec %= 1000000000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void replyErrno(fuse_req_t req, int err)
{
    fuse_reply_err(req, err);
}

// Nothing is cached: the kernel asks again at every use.
fuse_entry_param entryOf(Inode* inode, const struct stat& st)
{
    fuse_entry_param e = {};
    e.ino = reinterpret_cast<fuse_ino_t>(inode);
    e.attr = st;
    e.attr_timeout = 0;
    e.entry_timeout = 0;
    return e;
}

// Looks `name` up in `parent`; the inode's lookup count goes up by one.
int lookUp(Inode* parent, const char* name, fuse_entry_param& e)
{
    const int fd = ::openat(parent->fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st;
    if (::fstatat(fd, "", &st, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    Inode* inode = nullptr;
    {
        std::lock_guard guard(g_inodesMutex);
        auto found = g_inodes.find({st.st_dev, st.st_ino});
        if (found != g_inodes.end()) {
            inode = found->second;
            ++inode->lookups;
        } else {
            inode = new Inode;
            inode->fd = fd;
            inode->device = st.st_dev;
            inode->number = st.st_ino;
            inode->lookups = 1;
            g_inodes[{st.st_dev, st.st_ino}] = inode;
        }
    }
    if (inode->fd != fd)
        ::close(fd);
    e = entryOf(inode, st);
    return 0;
}

void replyEntry(fuse_req_t req, Inode* parent, const char* name)
{
    fuse_entry_param e;
    if (const int err = lookUp(parent, name, e))
        return replyErrno(req, err);
    fuse_reply_entry(req, &e);
}

void forgetInode(fuse_ino_t ino, std::uint64_t n)
{
    Inode* inode = inodeOf(ino);
    if (inode == &g_root)
        return;
    std::lock_guard guard(g_inodesMutex);
    if (inode->lookups > n) {
        inode->lookups -= n;
        return;
    }
    g_inodes.erase({inode->device, inode->number});
    ::close(inode->fd);
    delete inode;
}

void opInit(void*, fuse_conn_info* conn)
{
    // Locks go to the server; flock() stays with each client.
    if (conn->capable & FUSE_CAP_POSIX_LOCKS)
        conn->want |= FUSE_CAP_POSIX_LOCKS;
    conn->want &= ~FUSE_CAP_FLOCK_LOCKS;
    conn->want &= ~FUSE_CAP_WRITEBACK_CACHE;
    conn->want &= ~FUSE_CAP_READDIRPLUS;
}

void opLookup(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    call(ShareCalls::Lookup);
    replyEntry(req, inodeOf(parent), name);
}

void opForget(fuse_req_t req, fuse_ino_t ino, std::uint64_t n)
{
    forgetInode(ino, n);
    fuse_reply_none(req);
}

void opForgetMulti(fuse_req_t req, size_t count, fuse_forget_data* forgets)
{
    for (size_t i = 0; i < count; ++i)
        forgetInode(forgets[i].ino, forgets[i].nlookup);
    fuse_reply_none(req);
}

int statOf(Inode* inode, const fuse_file_info* fi, struct stat& st)
{
    const int r = fi && handleOf(fi)->fd >= 0
                      ? ::fstat(handleOf(fi)->fd, &st)
                      : ::fstatat(inode->fd, "", &st, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW);
    return r == 0 ? 0 : errno;
}

void opGetattr(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi)
{
    call(ShareCalls::Getattr);
    struct stat st;
    if (const int err = statOf(inodeOf(ino), fi, st))
        return replyErrno(req, err);
    fuse_reply_attr(req, &st, 0);
}

void opSetattr(fuse_req_t req, fuse_ino_t ino, struct stat* attr, int toSet, fuse_file_info* fi)
{
    call(ShareCalls::Setattr);
    Inode* inode = inodeOf(ino);
    const int fd = fi ? handleOf(fi)->fd : -1;
    const std::string path = procPath(inode->fd);
    int r = 0;
    if (toSet & FUSE_SET_ATTR_MODE)
        r = fd >= 0 ? ::fchmod(fd, attr->st_mode) : ::chmod(path.c_str(), attr->st_mode);
    if (r == 0 && (toSet & (FUSE_SET_ATTR_UID | FUSE_SET_ATTR_GID))) {
        const uid_t uid = (toSet & FUSE_SET_ATTR_UID) ? attr->st_uid : static_cast<uid_t>(-1);
        const gid_t gid = (toSet & FUSE_SET_ATTR_GID) ? attr->st_gid : static_cast<gid_t>(-1);
        r = ::fchownat(inode->fd, "", uid, gid, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW);
    }
    if (r == 0 && (toSet & FUSE_SET_ATTR_SIZE))
        r = fd >= 0 ? ::ftruncate(fd, attr->st_size) : ::truncate(path.c_str(), attr->st_size);
    if (r == 0 && (toSet & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME))) {
        struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
        if (toSet & FUSE_SET_ATTR_ATIME_NOW)
            times[0].tv_nsec = UTIME_NOW;
        else if (toSet & FUSE_SET_ATTR_ATIME)
            times[0] = attr->st_atim;
        if (toSet & FUSE_SET_ATTR_MTIME_NOW)
            times[1].tv_nsec = UTIME_NOW;
        else if (toSet & FUSE_SET_ATTR_MTIME)
            times[1] = attr->st_mtim;
        r = fd >= 0 ? ::futimens(fd, times) : ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    if (r != 0)
        return replyErrno(req, errno);
    struct stat st;
    if (const int err = statOf(inode, fi, st))
        return replyErrno(req, err);
    fuse_reply_attr(req, &st, 0);
}

void opReadlink(fuse_req_t req, fuse_ino_t ino)
{
    call(ShareCalls::Other);
    char target[PATH_MAX + 1];
    const ssize_t n = ::readlinkat(inodeOf(ino)->fd, "", target, sizeof target - 1);
    if (n < 0)
        return replyErrno(req, errno);
    target[n] = '\0';
    fuse_reply_readlink(req, target);
}

void opMkdir(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode)
{
    call(ShareCalls::Names);
    if (::mkdirat(inodeOf(parent)->fd, name, mode) != 0)
        return replyErrno(req, errno);
    replyEntry(req, inodeOf(parent), name);
}

void opSymlink(fuse_req_t req, const char* target, fuse_ino_t parent, const char* name)
{
    call(ShareCalls::Names);
    if (::symlinkat(target, inodeOf(parent)->fd, name) != 0)
        return replyErrno(req, errno);
    replyEntry(req, inodeOf(parent), name);
}

void opUnlink(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    call(ShareCalls::Names);
    fuse_reply_err(req, ::unlinkat(inodeOf(parent)->fd, name, 0) == 0 ? 0 : errno);
}

void opRmdir(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    call(ShareCalls::Names);
    fuse_reply_err(req, ::unlinkat(inodeOf(parent)->fd, name, AT_REMOVEDIR) == 0 ? 0 : errno);
}

void opRename(fuse_req_t req, fuse_ino_t parent, const char* name, fuse_ino_t newParent, const char* newName,
              unsigned int flags)
{
    call(ShareCalls::Names);
    const int r = ::renameat2(inodeOf(parent)->fd, name, inodeOf(newParent)->fd, newName, flags);
    fuse_reply_err(req, r == 0 ? 0 : errno);
}

void opLink(fuse_req_t req, fuse_ino_t ino, fuse_ino_t newParent, const char* newName)
{
    call(ShareCalls::Names);
    const std::string path = procPath(inodeOf(ino)->fd);
    if (::linkat(AT_FDCWD, path.c_str(), inodeOf(newParent)->fd, newName, AT_SYMLINK_FOLLOW) != 0)
        return replyErrno(req, errno);
    replyEntry(req, inodeOf(newParent), newName);
}

void opOpen(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi)
{
    call(ShareCalls::Open);
    Inode* inode = inodeOf(ino);
    const int fd = ::open(procPath(inode->fd).c_str(), (fi->flags & ~O_NOFOLLOW) | O_CLOEXEC);
    if (fd < 0)
        return replyErrno(req, errno);
    auto* handle = new Handle;
    handle->fd = fd;
    fi->fh = reinterpret_cast<std::uint64_t>(handle);
    fi->direct_io = 1;
    if (fuse_reply_open(req, fi) != 0) {
        ::close(fd);
        delete handle;
    }
}

void opCreate(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode, fuse_file_info* fi)
{
    call(ShareCalls::Open);
    const int fd =
        ::openat(inodeOf(parent)->fd, name, ((fi->flags | O_CREAT) & ~O_NOFOLLOW) | O_CLOEXEC, mode);
    if (fd < 0)
        return replyErrno(req, errno);
    fuse_entry_param e;
    if (const int err = lookUp(inodeOf(parent), name, e)) {
        ::close(fd);
        return replyErrno(req, err);
    }
    auto* handle = new Handle;
    handle->fd = fd;
    fi->fh = reinterpret_cast<std::uint64_t>(handle);
    fi->direct_io = 1;
    if (fuse_reply_create(req, &e, fi) != 0) {
        ::close(fd);
        delete handle;
    }
}

void opRead(fuse_req_t req, fuse_ino_t, size_t size, off_t offset, fuse_file_info* fi)
{
    call(ShareCalls::Read);
    fuse_bufvec buffers = {};
    buffers.count = 1;
    buffers.buf[0].size = size;
    buffers.buf[0].flags = static_cast<fuse_buf_flags>(FUSE_BUF_IS_FD | FUSE_BUF_FD_SEEK);
    buffers.buf[0].fd = handleOf(fi)->fd;
    buffers.buf[0].pos = offset;
    fuse_reply_data(req, &buffers, FUSE_BUF_SPLICE_MOVE);
}

void opWrite(fuse_req_t req, fuse_ino_t, const char* data, size_t size, off_t offset, fuse_file_info* fi)
{
    call(ShareCalls::Write);
    // A write the caller asked to be on the disk when it returns (O_DSYNC,
    // RWF_DSYNC) is, in the same call: a server's stable write.
    const int sync = (fi->flags & O_SYNC) == O_SYNC ? RWF_SYNC : (fi->flags & O_DSYNC) ? RWF_DSYNC : 0;
    iovec part = {const_cast<char*>(data), size};
    const ssize_t n = ::pwritev2(handleOf(fi)->fd, &part, 1, offset, sync);
    if (n < 0)
        return replyErrno(req, errno);
    fuse_reply_write(req, static_cast<size_t>(n));
}

// The locks of `owner` on `inode` end (a process-owned lock at any close by its process).
void dropHolder(Inode* inode, std::uint64_t owner)
{
    std::lock_guard guard(g_locksMutex);
    g_holders.erase({inode, owner});
}

void opFlush(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi)
{
    call(ShareCalls::Flush);
    dropHolder(inodeOf(ino), fi->lock_owner);
    fuse_reply_err(req, 0);
}

void opRelease(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi)
{
    call(ShareCalls::Release);
    Handle* handle = handleOf(fi);
    {
        // Open-file locks end with the last close of the file they were taken through.
        std::lock_guard guard(g_locksMutex);
        Inode* inode = inodeOf(ino);
        for (auto it = g_holders.begin(); it != g_holders.end();) {
            const bool taken = it->first.first == inode &&
                               std::find(handle->holders.begin(), handle->holders.end(), it->second->id) !=
                                   handle->holders.end();
            it = taken ? g_holders.erase(it) : std::next(it);
        }
    }
    ::close(handle->fd);
    delete handle;
    fuse_reply_err(req, 0);
}

void opFsync(fuse_req_t req, fuse_ino_t, int dataOnly, fuse_file_info* fi)
{
    call(ShareCalls::Fsync);
    const int fd = handleOf(fi)->fd;
    fuse_reply_err(req, (dataOnly ? ::fdatasync(fd) : ::fsync(fd)) == 0 ? 0 : errno);
}

void opOpendir(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi)
{
    call(ShareCalls::Open);
    const int fd = ::openat(inodeOf(ino)->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return replyErrno(req, errno);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int err = errno;
        ::close(fd);
        return replyErrno(req, err);
    }
    auto* handle = new Handle;
    handle->dir = dir;
    fi->fh = reinterpret_cast<std::uint64_t>(handle);
    if (fuse_reply_open(req, fi) != 0) {
        ::closedir(dir);
        delete handle;
    }
}

void opReaddir(fuse_req_t req, fuse_ino_t, size_t size, off_t offset, fuse_file_info* fi)
{
    call(ShareCalls::Readdir);
    Handle* handle = handleOf(fi);
    if (offset != handle->dirOffset) {
        ::seekdir(handle->dir, offset);
        handle->dirEntry = nullptr;
        handle->dirOffset = offset;
    }
    std::vector<char> buffer(size);
    size_t used = 0;
    for (;;) {
        if (!handle->dirEntry) {
            errno = 0;
            handle->dirEntry = ::readdir(handle->dir);
            if (!handle->dirEntry) {
                if (errno && used == 0)
                    return replyErrno(req, errno);
                break;
            }
        }
        struct stat st = {};
        st.st_ino = handle->dirEntry->d_ino;
        st.st_mode = static_cast<mode_t>(handle->dirEntry->d_type) << 12;
        const off_t next = handle->dirEntry->d_off;
        const size_t entry =
            fuse_add_direntry(req, buffer.data() + used, size - used, handle->dirEntry->d_name, &st, next);
        if (entry > size - used)
            break;
        used += entry;
        handle->dirEntry = nullptr;
        handle->dirOffset = next;
    }
    fuse_reply_buf(req, buffer.data(), used);
}

void opReleasedir(fuse_req_t req, fuse_ino_t, fuse_file_info* fi)
{
    call(ShareCalls::Release);
    Handle* handle = handleOf(fi);
    ::closedir(handle->dir);
    delete handle;
    fuse_reply_err(req, 0);
}

void opFsyncdir(fuse_req_t req, fuse_ino_t, int dataOnly, fuse_file_info* fi)
{
    call(ShareCalls::Fsync);
    const int fd = ::dirfd(handleOf(fi)->dir);
    fuse_reply_err(req, (dataOnly ? ::fdatasync(fd) : ::fsync(fd)) == 0 ? 0 : errno);
}

void opStatfs(fuse_req_t req, fuse_ino_t ino)
{
    call(ShareCalls::Other);
    struct statvfs st;
    if (::fstatvfs(inodeOf(ino)->fd, &st) != 0)
        return replyErrno(req, errno);
    fuse_reply_statfs(req, &st);
}

// The lock holder of `owner` on the file open as `handle`; made (a new open of
// the same file) when `make` and there is none.
std::shared_ptr<LockHolder> holderOf(Inode* inode, Handle* handle, std::uint64_t owner, bool make)
{
    std::lock_guard guard(g_locksMutex);
    auto found = g_holders.find({inode, owner});
    if (found != g_holders.end()) {
        if (std::find(handle->holders.begin(), handle->holders.end(), found->second->id) ==
            handle->holders.end())
            handle->holders.push_back(found->second->id);
        return found->second;
    }
    if (!make)
        return nullptr;
    const int access = ::fcntl(handle->fd, F_GETFL) & O_ACCMODE;
    auto holder = std::make_shared<LockHolder>();
    holder->fd = ::open(procPath(handle->fd).c_str(), access | O_CLOEXEC);
    if (holder->fd < 0)
        return nullptr;
    holder->id = g_nextHolderId++;
    handle->holders.push_back(holder->id);
    g_holders[{inode, owner}] = holder;
    return holder;
}

void opGetlk(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi, struct flock* lock)
{
    call(ShareCalls::Lock);
    Handle* handle = handleOf(fi);
    std::shared_ptr<LockHolder> holder = holderOf(inodeOf(ino), handle, fi->lock_owner, false);
    // Without locks of its own, the owner's test is made from a fresh open.
    LockHolder fresh;
    if (!holder) {
        fresh.fd =
            ::open(procPath(handle->fd).c_str(), (::fcntl(handle->fd, F_GETFL) & O_ACCMODE) | O_CLOEXEC);
        if (fresh.fd < 0)
            return replyErrno(req, errno);
    }
    struct flock test = *lock;
    test.l_pid = 0;
    if (::fcntl(holder ? holder->fd : fresh.fd, F_OFD_GETLK, &test) != 0)
        return replyErrno(req, errno);
    fuse_reply_lock(req, &test);
}

// Wakes a thread waiting for a lock now and then, so that it sees whether the
// waiting process was interrupted meanwhile.
void wakeUp(int) {}

struct WaitWaker
{
    timer_t timer = {};
    bool made = false;
    WaitWaker()
    {
        sigevent event = {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGUSR2;
        event._sigev_un._tid = ::gettid();
        made = timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
    }
    ~WaitWaker()
    {
        if (made)
            timer_delete(timer);
    }
    void arm(bool on)
    {
        if (!made)
            return;
        itimerspec every = {};
        if (on)
            every.it_interval.tv_nsec = every.it_value.tv_nsec = 50 * 1000 * 1000;
        timer_settime(timer, 0, &every, nullptr);
    }
};

void opSetlk(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi, struct flock* lock, int sleep)
{
    call(ShareCalls::Lock);
    Inode* inode = inodeOf(ino);
    std::shared_ptr<LockHolder> holder =
        holderOf(inode, handleOf(fi), fi->lock_owner, lock->l_type != F_UNLCK);
    if (!holder)
        return replyErrno(req, lock->l_type == F_UNLCK ? 0 : errno);
    struct flock wanted = *lock;
    wanted.l_pid = 0;
    if (!sleep)
        return replyErrno(req, ::fcntl(holder->fd, F_OFD_SETLK, &wanted) == 0 ? 0 : errno);
    thread_local WaitWaker waker;
    waker.arm(true);
    int err = 0;
    while (::fcntl(holder->fd, F_OFD_SETLKW, &wanted) != 0) {
        if (errno != EINTR || fuse_req_interrupted(req)) {
            err = errno;
            break;
        }
    }
    waker.arm(false);
    replyErrno(req, err);
}

fuse_lowlevel_ops operations()
{
    fuse_lowlevel_ops ops = {};
    ops.init = opInit;
    ops.lookup = opLookup;
    ops.forget = opForget;
    ops.forget_multi = opForgetMulti;
    ops.getattr = opGetattr;
    ops.setattr = opSetattr;
    ops.readlink = opReadlink;
    ops.mkdir = opMkdir;
    ops.symlink = opSymlink;
    ops.unlink = opUnlink;
    ops.rmdir = opRmdir;
    ops.rename = opRename;
    ops.link = opLink;
    ops.open = opOpen;
    ops.create = opCreate;
    ops.read = opRead;
    ops.write = opWrite;
    ops.flush = opFlush;
    ops.release = opRelease;
    ops.fsync = opFsync;
    ops.opendir = opOpendir;
    ops.readdir = opReaddir;
    ops.releasedir = opReleasedir;
    ops.fsyncdir = opFsyncdir;
    ops.statfs = opStatfs;
    ops.getlk = opGetlk;
    ops.setlk = opSetlk;
    return ops;
}

int usage()
{
    std::fprintf(stderr, "usage: brindlee-sharefs FOLDER MOUNTPOINT [--delay-us N] [--counts FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const char* folder = argv[1];
    const char* mountPoint = argv[2];
    const char* countsPath = nullptr;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--delay-us") == 0 && i + 1 < argc)
            g_delayNs = std::atol(argv[++i]) * 1000;
        else if (std::strcmp(argv[i], "--counts") == 0 && i + 1 < argc)
            countsPath = argv[++i];
        else
            return usage();
    }
    g_root.fd = ::open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (g_root.fd < 0) {
        std::fprintf(stderr, "brindlee-sharefs: %s: %s\n", folder, std::strerror(errno));
        return 1;
    }
    if (countsPath) {
        const int fd = ::open(countsPath, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        void* mapped = MAP_FAILED;
        if (fd >= 0 && ::ftruncate(fd, ShareCalls::kFileBytes) == 0)
            mapped = ::mmap(nullptr, ShareCalls::kFileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mapped == MAP_FAILED) {
            std::fprintf(stderr, "brindlee-sharefs: %s: %s\n", countsPath, std::strerror(errno));
            return 1;
        }
        ::close(fd);
        g_counts = new (mapped) ShareCalls::Counter[ShareCalls::kKinds]();
    }
    // The mount goes with the program that made it, however that one ends.
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        return 1;
    // The delays are short: the timer slack would otherwise add 50 us to each.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    struct sigaction wake = {};
    wake.sa_handler = wakeUp; // no SA_RESTART: a waiting fcntl returns
    sigaction(SIGUSR2, &wake, nullptr);

    std::vector<char*> args = {argv[0], const_cast<char*>("-o"),
                               const_cast<char*>("fsname=brindlee-share,subtype=brindlee-share")};
    fuse_args fuseArgs = {static_cast<int>(args.size()), args.data(), 0};
    const fuse_lowlevel_ops ops = operations();
    fuse_session* session = fuse_session_new(&fuseArgs, &ops, sizeof ops, nullptr);
    if (!session)
        return 3;
    if (fuse_set_signal_handlers(session) != 0) {
        fuse_session_destroy(session);
        return 1;
    }
    if (fuse_session_mount(session, mountPoint) != 0) {
        fuse_remove_signal_handlers(session);
        fuse_session_destroy(session);
        return 3;
    }
    std::printf("mounted\n");
    std::fflush(stdout);
    fuse_loop_config* config = fuse_loop_cfg_create();
    // A thread waits for each lock a client waits for: never run out of them.
    fuse_loop_cfg_set_max_threads(config, 256);
    fuse_loop_cfg_set_idle_threads(config, 16);
    const int result = fuse_session_loop_mt(session, config);
    fuse_loop_cfg_destroy(config);
    fuse_session_unmount(session);
    fuse_remove_signal_handlers(session);
    fuse_session_destroy(session);
    return result < 0 ? 1 : 0;
}
