#pragma once

#include "data/records.h"

#include <QString>
#include <QStringList>
#include <optional>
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
    // become `recno`), every member's names, code and reservations made, and
    // the events of both courses.
    QString load(FileSet& files);
    // Opens a database load() filled (a copy of it), with the write-ahead log
    // where `wal`, otherwise the rollback journal, commits durable as above.
    QString openCopy(const QString& path, bool wal);
    // Copies the database load() filled at `from` to `to` for several desks:
    // with the rollback journal, and the indexes their changes look records up by.
    static QString copyForDesks(const QString& from, const QString& to);
    // Reads the schema of the database at `path` on a new connection, as a
    // desk's first query after it opens the database must.
    static QString openAndReadSchema(const QString& path);

    // The bookings of one course and day, cancelled ones included (in the index's order, which is record
    // order).
    std::vector<TeeTimeRecord> bookingsOfDay(int course, qint32 day);
    // The event record of a course and day, if it has one.
    std::optional<RestrictionRecord> eventOfDay(int course, qint32 day);
    // One booking in its own transaction, as the program appends one record.
    bool insert(int course, qint64 recordNumber, const TeeTimeRecord& booking);
    // A desk's save in one transaction: the day's bookings read to see that
    // the time is free (`taken` when it is not: nothing is written), the
    // booking inserted and its member's reservations counted.
    bool save(int course, qint64 recordNumber, const TeeTimeRecord& booking, bool& taken);
    // A cancellation in one transaction: the booking read, marked cancelled,
    // and its member's count taken down.
    bool cancel(int course, qint64 recordNumber);
    // One booking written over in its own transaction.
    bool rewrite(int course, qint64 recordNumber, const TeeTimeRecord& booking);
    // A random-order day's first build in one transaction: the day's active
    // bookings read in the order of their times and given the times from
    // `first` on, `interval` apart; each booking whose time changes is
    // written. The bookings written, or -1 on an error.
    int retimeDay(int course, qint32 day, double first, double interval);
    // Changes whenever another connection committed: what a desk asks to know
    // whether its sheet is still what the database holds. -1 on an error.
    qint64 dataVersion();
    // The lookup lines of the members whose last name begins with `prefix`
    // (an indexed, case-sensitive LIKE), made as the program makes them.
    QStringList memberLookup(const QString& prefix);
    QString lastError() const;

private:
    bool exec(const char* sql);
    QString prepareStatements();
    bool bind(sqlite3_stmt* statement, int course, qint64 recordNumber, const TeeTimeRecord& booking);
    bool countReservation(qint16 code, int delta);
    // Ends the transaction the way `done` says, and says `done`.
    bool finish(bool done);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_update = nullptr;
    sqlite3_stmt* m_dayQuery = nullptr;
    sqlite3_stmt* m_eventQuery = nullptr;
    sqlite3_stmt* m_memberQuery = nullptr;
    sqlite3_stmt* m_count = nullptr;
    sqlite3_stmt* m_bookingQuery = nullptr;
    sqlite3_stmt* m_cancel = nullptr;
    sqlite3_stmt* m_dataVersion = nullptr;
    sqlite3_stmt* m_retimeQuery = nullptr;
    sqlite3_stmt* m_retime = nullptr;
};
