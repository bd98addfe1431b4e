#pragma once

#include "data/records.h"

#include <QString>
#include <QStringList>
#include <vector>

class FileSet;
struct sqlite3;
struct sqlite3_stmt;

// The club's bookings in an SQLite table with an index on (course, day): the
// reference the record files are measured against. Only the benchmark uses it.
class SqlitePeer
{
public:
    SqlitePeer() = default;
    SqlitePeer(const SqlitePeer&) = delete;
    SqlitePeer& operator=(const SqlitePeer&) = delete;
    ~SqlitePeer();

    // Creates the database file. Commits are durable (WAL, synchronous=FULL),
    // as every record write of the program is flushed to disk.
    QString open(const QString& path);
    // Copies every booking of both courses in one transaction (record numbers
    // become `recno`), and every member's names and code.
    QString load(FileSet& files);

    // The bookings of one course and day, cancelled ones included (in the index's order, which is record
    // order).
    std::vector<TeeTimeRecord> bookingsOfDay(int course, qint32 day);
    // One booking in its own transaction, as the program appends one record.
    bool insert(int course, qint64 recordNumber, const TeeTimeRecord& booking);
    // The lookup lines of the members whose last name begins with `prefix`
    // (an indexed, case-sensitive LIKE), made as the program makes them.
    QStringList memberLookup(const QString& prefix);
    QString lastError() const;

private:
    bool exec(const char* sql);
    bool bind(sqlite3_stmt* statement, int course, qint64 recordNumber, const TeeTimeRecord& booking);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_dayQuery = nullptr;
    sqlite3_stmt* m_memberQuery = nullptr;
};
