#pragma once

#include "data/fileerror.h"

#include <QByteArray>
#include <QString>

// One headerless file of fixed-length records, numbered from 1. Files stay open
// for reading and writing, shared with other workstations.
//
// Writes replace one whole record and reach the disk before they return.
// Appends are serialised across processes by an exclusive lock on the file:
// the count is taken from the file length under the lock, so two workstations
// appending at once never write the same record number.
class RecordFile
{
public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    enum class Mode { ReadWrite, ReadOnly };
    // Opens (creating an empty file when missing, unless read-only). On failure the file stays closed.
    FileError open(const QString& path, int recordLength, Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    int recordLength() const { return m_length; }

    // Whole records in the file; a partial tail does not count.
    qint64 count() const;

    // Record n (from 1). Beyond the end, or past a partial tail, the missing bytes read as zeros.
    QByteArray read(qint64 number) const;
    // Records first..first+n-1 in one read (for bulk loading); the result holds whole records only.
    QByteArray readRange(qint64 first, qint64 n) const;
    // Replaces record n with `bytes` (exactly one record) and flushes it to disk.
    FileError write(qint64 number, const QByteArray& bytes);
    // Appends `bytes` at count + 1 under the file lock; returns the record number written.
    qint64 append(const QByteArray& bytes, FileError* error = nullptr);

    // Holds the exclusive append lock of the file for a check-then-append.
    class Lock
    {
    public:
        explicit Lock(RecordFile& file);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        bool locked() const { return m_locked; }

    private:
        RecordFile& m_file;
        bool m_locked = false;
    };
    // Append while the caller already holds a Lock.
    qint64 appendLocked(const QByteArray& bytes, FileError* error = nullptr);

private:
    bool lockExclusive();
    void unlock();

    int m_fd = -1;
    QString m_path;
    int m_length = 0;
};
