#pragma once

#include "data/fileerror.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct statx;

// One headerless file of fixed-length records, numbered from 1. Files stay open
// for reading and writing, shared with other workstations.
//
// Every write replaces whole records under an exclusive lock on the file and
// reaches the disk before it returns; a lock that cannot be taken stops the
// write. Appends take the record count from the file length under the lock, so
// two workstations appending at once never write the same record number, and an
// append that fails part way is cut back to whole records.
//
// Another workstation may replace the file (a purge or a restore renames a new
// one over the name). The lock is always held on the file the name names: a
// lock taken on a file that was replaced meanwhile is moved to the new file
// before it is released on the old one, so a check made under the lock and the
// write after it go to the same file, and nothing is ever written into the one
// put aside.
class RecordFile
{
public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    enum class Mode { ReadWrite, ReadOnly };
    // Opens (creating an empty file when missing, unless read-only). On failure the file stays closed.
    [[nodiscard]] FileError open(const QString& path, int recordLength, Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const;
    bool isReadOnly() const { return m_mode == Mode::ReadOnly; }
    QString path() const { return m_path; }
    int recordLength() const { return m_length; }

    // Whole records in the file (a partial tail does not count); 0 when the
    // size cannot be read. For showing and looping; writes use recordCount().
    qint64 count() const;
    [[nodiscard]] FileError recordCount(qint64& count) const;
    // Whole records when the file was opened (or last opened again after a
    // replacement), without asking the file system again.
    qint64 openedCount() const { return m_length > 0 ? m_openedSize / m_length : 0; }

    // Record n (from 1). Missing bytes beyond the end read as zeros, as the
    // format promises; a failing read is an error, never a record of zeros.
    [[nodiscard]] FileError read(qint64 number, QByteArray& bytes) const;
    // Records first..first+n-1 in one read (bulk loading); whole records only.
    [[nodiscard]] FileError readRange(qint64 first, qint64 n, QByteArray& bytes) const;
    // Replaces record n with `bytes` (exactly one record) and flushes it to disk.
    [[nodiscard]] FileError write(qint64 number, const QByteArray& bytes);
    // Appends `bytes` at count + 1; `number` is the record written.
    [[nodiscard]] FileError append(const QByteArray& bytes, qint64& number);

    // Scattered records read with few system calls: records lying close
    // together come in one read, with the few between them, which are dropped.
    class Runs
    {
    public:
        // The bytes of record `number`, or nullptr when it was not asked for.
        const char* record(qint64 number) const;
        // The same, for changing the record before writeRuns(); marks its run for writing.
        char* recordForChange(qint64 number);
        int readCount() const { return static_cast<int>(m_runs.size()); }

    private:
        friend class RecordFile;
        struct Run
        {
            qint64 first = 0;
            qint64 count = 0;
            qsizetype offset = 0; // of the run's first record in m_bytes
            bool changed = false;
        };
        const Run* runOf(qint64 number) const;
        std::vector<Run> m_runs;
        QByteArray m_bytes;
        int m_recordLength = 0;
    };
    // Reads the records `numbers` (ascending). A number beyond the end of the
    // file is an error: the caller's index no longer matches the file.
    [[nodiscard]] FileError readRuns(const std::vector<qint64>& numbers, Runs& runs) const;
    // Writes back, under one lock and with one flush, the runs whose records
    // were changed: each record in them as it was read or changed, so every
    // record stays whole at every moment. The caller holds the lock since the
    // read, so the records it did not change are still what the file holds.
    [[nodiscard]] FileError writeRuns(const Runs& runs);

    // What the file's path names now: its size, its last change and which file
    // it is. A different stamp means another workstation wrote to it, grew it or
    // replaced it.
    struct Stamp
    {
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 statusChangedNs = 0; // also moves when a name is given to the file or taken from it
        quint64 inode = 0;
        quint32 links = 0; // its names: none once another file took its only one
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp() const;
    // The same of the file open here, asked of its descriptor: one call to a
    // file server, where a path costs a lookup as well. A file replaced since
    // shows a change too, as its name was taken from it (renamed over): fewer
    // names, and a new status change (within the file system's clock tick). A
    // file that could not be asked has the stamp of none.
    Stamp openStamp() const;

    // Opens the file the name names now, when another workstation replaced
    // this one (a purge or restore renamed it away); a lock held moves with it.
    // `count` and `stamp` (optional) receive the record count and the stamp of
    // the file open afterwards, from the same look where it was not replaced.
    [[nodiscard]] FileError followReplacement(qint64* count = nullptr, Stamp* stamp = nullptr);
    // Which file is open: a new number each time the name led to another file.
    quint64 generation() const { return m_generation; }

    // Holds the file's exclusive lock, for a check-then-write across
    // workstations. Locks nest within one process. When the name no longer
    // names the file open here, the lock is taken on the one it names, which
    // is opened in its place (generation() tells).
    class Lock
    {
    public:
        explicit Lock(RecordFile& file);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        // Why the lock could not be taken; nothing may be written then.
        const FileError& error() const { return m_error; }

    private:
        RecordFile& m_file;
        FileError m_error;
    };

    // Failures tests can make happen: locks refused (a file server without
    // byte-range locks), reads failing, a disk that fills up after so many
    // bytes, a file system without hard links.
    struct Faults
    {
        bool failLocks = false;
        QString failLocksOf; // only the files whose name this is (empty: all, when failLocks)
        bool failReads = false;
        qint64 writeRoom = -1; // bytes that still fit; -1 = no limit
        bool noHardLinks = false;
        // A read of scattered records that stalls (a slow disk or server):
        // called once the bytes are in, before they are handed on.
        std::function<void()> stallAfterRunsRead;
    };
    static Faults& faults();
    // Writes all of `size` bytes at `offset` of a descriptor, as the faults
    // above allow; false with errno set when the disk refuses part of it.
    static bool writeAllAt(int fd, const char* data, qint64 size, qint64 offset);

    // Which file a descriptor or a path leads to. Device and inode number
    // alone are not enough where a server frees a file's number while this
    // process still holds it open; the file's birth time, which the file
    // system sets when it creates a file and nobody can set afterwards, tells
    // a new file under a reused number apart. Where no birth time is kept,
    // device and inode compared with a file this process holds open are still
    // sound on a local disk, as a number is handed out again only once the
    // file is freed.
    struct Identity
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 bornSeconds = 0;
        quint32 bornNanoseconds = 0;
        bool hasBirthTime = false;
        bool sameFileAs(const Identity& other) const;
    };

private:
    FileError lock();
    void unlock();
    // The lock for rewriting records read before it was taken: refused where
    // the file is read-only or the lock had to move to a file that replaced it.
    FileError lockForRewrite(std::optional<Lock>& lock);
    static Stamp stampOf(const struct statx& st);
    // The identity and size of what the path names now; false with errno set.
    bool statPath(Identity& identity, qint64& size) const;
    void switchTo(int fd, const Identity& identity, qint64 size);
    FileError openReplacement(int& fd, Identity& identity, qint64& size) const;

    int m_fd = -1;
    QString m_path;
    QByteArray m_nativePath;
    int m_length = 0;
    Mode m_mode = Mode::ReadWrite;
    int m_lockDepth = 0;
    // The file size seen under the lock, kept by this process's own writes:
    // while the lock is held nobody else changes it. -1 when not known.
    qint64 m_lockedSize = -1;
    Identity m_identity;
    qint64 m_openedSize = 0;
    quint64 m_generation = 0;
};
