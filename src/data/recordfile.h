#pragma once

#include "data/fileerror.h"

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// One headerless file of fixed-length records, numbered from 1. Files stay open
// for reading and writing, shared with other workstations.
//
// Every write replaces whole records under an exclusive lock on the file and
// reaches the disk before it returns; a lock that cannot be taken stops the
// write. Appends take the record count from the file length under the lock, so
// two workstations appending at once never write the same record number, and an
// append that fails part way is cut back to whole records.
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

    // Record n (from 1). Missing bytes beyond the end read as zeros, as the
    // format promises; a failing read is an error, never a record of zeros.
    [[nodiscard]] FileError read(qint64 number, QByteArray& bytes) const;
    // Records first..first+n-1 in one read (bulk loading); whole records only.
    [[nodiscard]] FileError readRange(qint64 first, qint64 n, QByteArray& bytes) const;
    // Replaces record n with `bytes` (exactly one record) and flushes it to disk.
    [[nodiscard]] FileError write(qint64 number, const QByteArray& bytes);
    // Appends `bytes` at count + 1; `number` is the record written.
    [[nodiscard]] FileError append(const QByteArray& bytes, qint64& number);

    // What the file's path names now: its size, its last change and which file
    // it is. A different stamp means another workstation wrote to it, grew it or
    // replaced it.
    struct Stamp
    {
        qint64 size = -1;
        qint64 modifiedNs = 0;
        quint64 inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp() const;

    // True when the file's path now names another file: another workstation
    // replaced it (a purge or restore renamed this one away).
    bool isReplaced() const;
    // Opens the path again, after it was replaced.
    [[nodiscard]] FileError reopen();

    // Holds the file's exclusive lock, for a check-then-write across
    // workstations. Locks nest within one process.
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
    // byte-range locks), reads failing, a disk that fills up after so many bytes.
    struct Faults
    {
        bool failLocks = false;
        QString failLocksOf; // only the files whose name this is (empty: all, when failLocks)
        bool failReads = false;
        qint64 writeRoom = -1; // bytes that still fit; -1 = no limit
    };
    static Faults& faults();

private:
    FileError lock();
    void unlock();
    FileError checkWritable();

    int m_fd = -1;
    QString m_path;
    int m_length = 0;
    Mode m_mode = Mode::ReadWrite;
    int m_lockDepth = 0;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
