#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The calls the file-server stand-in (brindlee-sharefs) answers, by kind, as
// it counts them in a small shared file: the stand-in adds, the benchmark
// reads. Each is one round trip to the server.
namespace ShareCalls {

enum Kind : std::size_t {
    Lookup,  // a name looked up in a folder (every path a call names)
    Getattr, // a file's size, times and identity
    Setattr, // size, mode or times changed
    Open,    // open, create, open a folder
    Read,
    Write,
    Fsync,   // fsync, fdatasync, a folder flushed
    Flush,   // each close of a descriptor
    Release, // the last close of an open file (sent without waiting)
    Lock,    // a record lock taken, tested or released
    Names,   // rename, link, unlink, mkdir, rmdir, symlink
    Readdir,
    Other, // statfs, readlink
    kKinds
};

inline constexpr std::array<const char*, kKinds> kNames = {"lookup",  "getattr", "setattr", "open",    "read",
                                                           "write",   "fsync",   "flush",   "release", "lock",
                                                           "rename+", "readdir", "other"};

// The shared file holds one counter per kind.
using Counter = std::atomic<std::uint64_t>;
static_assert(Counter::is_always_lock_free);
inline constexpr std::size_t kFileBytes = sizeof(Counter) * kKinds;

} // namespace ShareCalls
