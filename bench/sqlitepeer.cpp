/*
 * Mirrors the club's bookings, members and events into an SQLite database so the benchmark can
 * time the same operations against it. open() creates the bare tables and prepares only the
 * insert. load() fills every table in one transaction, adds indexes and then prepares all
 * statements. openCopy() reopens a filled file and prepares them all as well. Each operation
 * resets and rebinds a prepared statement before stepping it, and the operations that check before
 * they write (save, cancel, retimeDay) take the write lock with BEGIN IMMEDIATE and end through
 * finish().
 */
#include "sqlitepeer.h"

#include "data/fileset.h"
#include "data/recordcodec.h"
#include "members/memberlookup.h"

#include <QFile>
#include <sqlite3.h>

namespace {

// Column n of this list is parameter ?n in the insert and update and result column n-1 in the day
// query, so bind() and bookingsOfDay() both depend on this order.
const char* const kColumns =
    "course, recno, memberCode, memberClass, day, teeTime, players, sortKey, firstName, "
    "name1, status, carts, name2, name3, name4, card1, card2";

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
// this function returns; the explicit byte length means no terminator is needed.
void bindText(sqlite3_stmt* statement, int column, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, column, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// column_text is called before column_bytes so the byte count describes the UTF-8 form the pointer
// refers to.
QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

// Narrows an integer column with a plain cast for the record fields held as qint16.
qint16 column16(sqlite3_stmt* statement, int column)
{
    return static_cast<qint16>(sqlite3_column_int(statement, column));
}

} // namespace

// Every statement is finalized before the connection is closed, because SQLite does not fully
// close a connection that still has prepared statements. After open() only m_insert is set;
// finalizing the null ones does nothing.
SqlitePeer::~SqlitePeer()
{
    for (sqlite3_stmt* statement : {m_insert, m_update, m_dayQuery, m_eventQuery, m_memberQuery, m_count,
                                    m_bookingQuery, m_cancel, m_dataVersion, m_retimeQuery, m_retime})
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

// Falls back to a fixed text when no connection was ever opened.
QString SqlitePeer::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no database");
}

// Any error message stays on the connection for lastError() to read.
bool SqlitePeer::exec(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Indexes are left out here and added by load() after the bulk insert. Only the insert is
// prepared, because load() needs nothing else until it calls prepareStatements(). CREATE TABLE
// fails when the tables already exist, so the path must name a new database.
QString SqlitePeer::open(const QString& path)
{
    // SQLite usually sets m_db even when opening fails, which lets lastError() report why.
    if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK)
        return lastError();
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") ||
        !exec("CREATE TABLE booking (course INTEGER, recno INTEGER, memberCode INTEGER, memberClass INTEGER, "
              "day INTEGER, teeTime INTEGER, players INTEGER, sortKey INTEGER, firstName TEXT, name1 TEXT, "
              "status TEXT, carts INTEGER, name2 TEXT, name3 TEXT, name4 TEXT, card1 TEXT, card2 TEXT)") ||
        !exec(
            "CREATE TABLE member (lastName TEXT, firstName TEXT, code INTEGER, reservationsMade INTEGER)") ||
        !exec("CREATE TABLE event (course INTEGER, recno INTEGER, day INTEGER, record BLOB)"))
        return lastError();
    // ?1 and ?2 carry the course and the record number; ?3 to ?17 carry the record fields, in
    // bind()'s order.
    const QByteArray insert =
        QByteArray("INSERT INTO booking (") + kColumns +
        ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)";
    if (sqlite3_prepare_v2(m_db, insert.constData(), -1, &m_insert, nullptr) != SQLITE_OK)
        return lastError();
    return {};
}

// Expects a file that load() already filled: it creates nothing and goes straight to preparing the
// statements.
QString SqlitePeer::openCopy(const QString& path, bool wal)
{
    if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK)
        return lastError();
    if (!exec(wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE") ||
        !exec("PRAGMA synchronous=FULL"))
        return lastError();
    return prepareStatements();
}

// Works on its own connection through a temporary SqlitePeer, whose destructor closes it on every
// return. QFile::copy does not overwrite, so an existing `to` fails at once. The added indexes
// serve the (course, recno) lookups of cancel, update and retime, the member code of
// countReservation, and the (course, day) lookup of eventOfDay. ANALYZE then lets the planner
// choose them.
QString SqlitePeer::copyForDesks(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        return QStringLiteral("%1 cannot be copied to %2").arg(from, to);
    SqlitePeer copy;
    if (sqlite3_open(QFile::encodeName(to).constData(), &copy.m_db) != SQLITE_OK ||
        !copy.exec("PRAGMA journal_mode=DELETE") ||
        !copy.exec("CREATE INDEX booking_course_recno ON booking (course, recno)") ||
        !copy.exec("CREATE INDEX member_code ON member (code)") ||
        !copy.exec("CREATE INDEX event_course_day ON event (course, day)") || !copy.exec("ANALYZE"))
        return copy.lastError();
    return {};
}

// Preparing a statement makes the new connection read the schema, and nothing is executed. The
// statement and connection are released on both paths, and an empty result means success.
QString SqlitePeer::openAndReadSchema(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    QString error;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT teeTime FROM booking WHERE course = ?1 AND day = ?2", -1, &statement,
                           nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return error;
}

// Each statement is finalized before it is prepared again, so running this after open() does not
// leak the insert open() prepared. On the first failure the loop stops: statements earlier in the
// list are already prepared, and later ones keep their earlier value.
QString SqlitePeer::prepareStatements()
{
    const QByteArray columns(kColumns);
    const QByteArray insert =
        "INSERT INTO booking (" + columns +
        ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)";
    // Keeps the insert's parameter numbers so one bind() serves both statements; ?1 and ?2 move
    // into the WHERE key.
    const QByteArray update =
        "UPDATE booking SET memberCode = ?3, memberClass = ?4, day = ?5, teeTime = ?6, players = ?7, "
        "sortKey = ?8, firstName = ?9, name1 = ?10, status = ?11, carts = ?12, name2 = ?13, name3 = ?14, "
        "name4 = ?15, card1 = ?16, card2 = ?17 WHERE course = ?1 AND recno = ?2";
    const QByteArray day = "SELECT " + columns + " FROM booking WHERE course = ?1 AND day = ?2";
    // Member names are searched case-sensitively, as the program does; so
    // LIKE can use the index on lastName.
    if (!exec("PRAGMA case_sensitive_like = ON"))
        return lastError();
    // Only the lowest recno of a course and day is returned as its event. The retime query skips
    // cancelled rows and breaks time ties by recno, so the order is stable.
    const std::pair<sqlite3_stmt**, QByteArray> statements[] = {
        {&m_insert, insert},
        {&m_update, update},
        {&m_dayQuery, day},
        {&m_eventQuery, "SELECT record FROM event WHERE course = ?1 AND day = ?2 ORDER BY recno LIMIT 1"},
        {&m_memberQuery, "SELECT lastName, firstName, code FROM member WHERE lastName LIKE ?1"},
        {&m_count, "UPDATE member SET reservationsMade = reservationsMade + ?2 WHERE code = ?1"},
        {&m_bookingQuery, "SELECT memberCode, status FROM booking WHERE course = ?1 AND recno = ?2"},
        {&m_cancel, "UPDATE booking SET status = 'C' WHERE course = ?1 AND recno = ?2"},
        {&m_dataVersion, "PRAGMA data_version"},
        {&m_retimeQuery,
         "SELECT teeTime, recno FROM booking WHERE course = ?1 AND day = ?2 AND status <> 'C' "
         "ORDER BY teeTime, recno"},
        {&m_retime, "UPDATE booking SET teeTime = ?1 WHERE course = ?2 AND recno = ?3"}};
    for (const auto& [statement, sql] : statements) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, statement, nullptr) != SQLITE_OK)
            return lastError();
    }
    return {};
}

// A statement that has already run must be reset before it can be rebound. Returns true only when
// the single step runs to completion, which is the normal result for both INSERT and UPDATE.
bool SqlitePeer::bind(sqlite3_stmt* s, int course, qint64 recordNumber, const TeeTimeRecord& b)
{
    sqlite3_reset(s);
    sqlite3_bind_int(s, 1, course);
    sqlite3_bind_int64(s, 2, recordNumber);
    sqlite3_bind_int(s, 3, b.memberCode);
    sqlite3_bind_int(s, 4, b.memberClass);
    sqlite3_bind_int(s, 5, b.day);
    sqlite3_bind_int(s, 6, b.teeTime);
    sqlite3_bind_int(s, 7, b.players);
    sqlite3_bind_int(s, 8, b.sortKey);
    bindText(s, 9, b.firstName);
    bindText(s, 10, b.name1);
    bindText(s, 11, b.status.text);
    sqlite3_bind_int(s, 12, b.carts);
    bindText(s, 13, b.name2);
    bindText(s, 14, b.name3);
    bindText(s, 15, b.name4);
    bindText(s, 16, b.card1);
    bindText(s, 17, b.card2);
    return sqlite3_step(s) == SQLITE_DONE;
}

// Everything is inserted in one transaction so the rows are committed together rather than one by
// one. Bookings are numbered from 1 in file order. After the commit, a TRUNCATE checkpoint moves
// the write-ahead log into the main file, so a plain copy of that file (copyForDesks) holds all
// the data.
QString SqlitePeer::load(FileSet& files)
{
    if (!exec("BEGIN"))
        return lastError();
    for (int course = 1; course <= 2; ++course) {
        const RecordFile& file = files.teeFile(course);
        const qint64 count = file.count();
        // Example: with 10000 records, chunks start at 1, 4097 and 8193, and the last one reads
        // min(4096, 10000 - 8193 + 1) = 1808 records.
        constexpr qint64 kChunk = 4096;
        for (qint64 first = 1; first <= count; first += kChunk) {
            QByteArray chunk;
            // A true result from readRange is treated as a failed read.
            if (file.readRange(first, std::min(kChunk, count - first + 1), chunk))
                return QStringLiteral("the bookings of course %1 cannot be read").arg(course);
            // Record i of the chunk starting at 4097 is stored as recno 4097 + i.
            for (qint64 i = 0; i * TeeTimeRecord::kLength < chunk.size(); ++i) {
                const auto booking = RecordCodec::decode<TeeTimeRecord>(
                    chunk.mid(i * TeeTimeRecord::kLength, TeeTimeRecord::kLength));
                if (!bind(m_insert, course, first + i, booking))
                    return lastError();
            }
        }
    }
    sqlite3_stmt* member = nullptr;
    if (sqlite3_prepare_v2(m_db,
                           "INSERT INTO member (lastName, firstName, code, reservationsMade) "
                           "VALUES (?1, ?2, ?3, ?4)",
                           -1, &member, nullptr) != SQLITE_OK)
        return lastError();
    // Members are inserted in the order of the code index, one full member record read per entry.
    for (const CodeEntry& entry : files.codeIndex()) {
        MemberRecord record;
        if (files.readMember(entry.recordNumber, record))
            return QStringLiteral("member record %1 cannot be read").arg(entry.recordNumber);
        sqlite3_reset(member);
        bindText(member, 1, record.lastName);
        bindText(member, 2, record.firstName);
        sqlite3_bind_int(member, 3, record.memberCode);
        sqlite3_bind_int(member, 4, record.reservationsMade);
        if (sqlite3_step(member) != SQLITE_DONE) {
            sqlite3_finalize(member);
            return lastError();
        }
    }
    sqlite3_finalize(member);
    sqlite3_stmt* event = nullptr;
    if (sqlite3_prepare_v2(m_db, "INSERT INTO event (course, recno, day, record) VALUES (?1, ?2, ?3, ?4)", -1,
                           &event, nullptr) != SQLITE_OK)
        return lastError();
    // The callback cannot return a failure, so the step results are gathered here. The step runs
    // before the &&, so every record is still tried after one fails, but the flag stays false.
    bool eventsStored = true;
    for (int course = 1; course <= 2; ++course) {
        const FileError error = files.forEachRestriction(course, [&](qint32 number,
                                                                     const RestrictionRecord& record) {
            const QByteArray bytes = RecordCodec::encode(record);
            sqlite3_reset(event);
            sqlite3_bind_int(event, 1, course);
            sqlite3_bind_int(event, 2, number);
            sqlite3_bind_int(event, 3, record.day);
            sqlite3_bind_blob(event, 4, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            eventsStored = sqlite3_step(event) == SQLITE_DONE && eventsStored;
        });
        if (error || !eventsStored) {
            sqlite3_finalize(event);
            return error ? QStringLiteral("the events of course %1 cannot be read").arg(course) : lastError();
        }
    }
    sqlite3_finalize(event);
    // The indexes are built once after the load, as one would for a bulk import.
    if (!exec("COMMIT") || !exec("CREATE INDEX booking_course_day ON booking (course, day)") ||
        !exec("CREATE INDEX member_lastName ON member (lastName)") || !exec("ANALYZE") ||
        !exec("PRAGMA wal_checkpoint(TRUNCATE)"))
        return lastError();
    return prepareStatements();
}

// Course and recno (columns 0 and 1) are not copied into the record. The loop stops at the first
// result that is not a row, so an error returns the rows read so far.
std::vector<TeeTimeRecord> SqlitePeer::bookingsOfDay(int course, qint32 day)
{
    std::vector<TeeTimeRecord> found;
    sqlite3_stmt* s = m_dayQuery;
    sqlite3_reset(s);
    sqlite3_bind_int(s, 1, course);
    sqlite3_bind_int(s, 2, day);
    while (sqlite3_step(s) == SQLITE_ROW) {
        TeeTimeRecord b;
        b.memberCode = column16(s, 2);
        b.memberClass = column16(s, 3);
        // The day is read at full width, unlike the 16-bit fields.
        b.day = sqlite3_column_int(s, 4);
        b.teeTime = column16(s, 5);
        b.players = column16(s, 6);
        b.sortKey = column16(s, 7);
        b.firstName = columnText(s, 8);
        b.name1 = columnText(s, 9);
        b.status.text = columnText(s, 10);
        b.carts = column16(s, 11);
        b.name2 = columnText(s, 12);
        b.name3 = columnText(s, 13);
        b.name4 = columnText(s, 14);
        b.card1 = columnText(s, 15);
        b.card2 = columnText(s, 16);
        found.push_back(std::move(b));
    }
    return found;
}

std::optional<RestrictionRecord> SqlitePeer::eventOfDay(int course, qint32 day)
{
    sqlite3_stmt* s = m_eventQuery;
    sqlite3_reset(s);
    sqlite3_bind_int(s, 1, course);
    sqlite3_bind_int(s, 2, day);
    if (sqlite3_step(s) != SQLITE_ROW)
        return std::nullopt;
    // The blob pointer stops being valid at the reset, so its bytes are copied first.
    const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
    // A statement left on its row would keep its read transaction, and its lock, open.
    sqlite3_reset(s);
    return RecordCodec::decode<RestrictionRecord>(bytes);
}

// With no open transaction, SQLite commits the statement on its own.
bool SqlitePeer::insert(int course, qint64 recordNumber, const TeeTimeRecord& booking)
{
    return bind(m_insert, course, recordNumber, booking);
}

// With done false the rollback's result is ignored and false is returned. With done true the
// COMMIT's result is returned, so a failed commit also reports false.
bool SqlitePeer::finish(bool done)
{
    if (!done) {
        exec("ROLLBACK");
        return false;
    }
    return exec("COMMIT");
}

// A code that matches no member row updates nothing, yet the step still ends SQLITE_DONE and this
// returns true.
bool SqlitePeer::countReservation(qint16 code, int delta)
{
    sqlite3_reset(m_count);
    sqlite3_bind_int(m_count, 1, code);
    sqlite3_bind_int(m_count, 2, delta);
    return sqlite3_step(m_count) == SQLITE_DONE;
}

// Returns false only when the transaction cannot start or the insert, count or commit fails. A
// taken time is a successful call that writes nothing.
bool SqlitePeer::save(int course, qint64 recordNumber, const TeeTimeRecord& booking, bool& taken)
{
    taken = false;
    // The write lock from the start: the check and the insert are one step
    // for every other desk.
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    // Cancelled bookings do not block a time. Example: a cancelled booking at 480 leaves 480 free.
    for (const TeeTimeRecord& other : bookingsOfDay(course, booking.day))
        taken = taken || (!other.isCancelled() && other.teeTime == booking.teeTime);
    if (taken) {
        exec("ROLLBACK");
        return true;
    }
    return finish(bind(m_insert, course, recordNumber, booking) && countReservation(booking.memberCode, 1));
}

// A missing booking rolls back and returns false. One already cancelled commits with nothing
// written, so cancelling twice lowers the member's count only once.
bool SqlitePeer::cancel(int course, qint64 recordNumber)
{
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    sqlite3_stmt* s = m_bookingQuery;
    sqlite3_reset(s);
    sqlite3_bind_int(s, 1, course);
    sqlite3_bind_int64(s, 2, recordNumber);
    if (sqlite3_step(s) != SQLITE_ROW)
        return finish(false);
    const qint16 code = column16(s, 0);
    const bool cancelled = columnText(s, 1) == u"C";
    // The query is reset before the update runs so it no longer holds its row.
    sqlite3_reset(s);
    if (cancelled)
        return finish(true);
    sqlite3_reset(m_cancel);
    sqlite3_bind_int(m_cancel, 1, course);
    sqlite3_bind_int64(m_cancel, 2, recordNumber);
    return finish(sqlite3_step(m_cancel) == SQLITE_DONE && countReservation(code, -1));
}

bool SqlitePeer::rewrite(int course, qint64 recordNumber, const TeeTimeRecord& booking)
{
    return bind(m_update, course, recordNumber, booking);
}

// Example: first 480 and interval 7.5 give 480.1, 487.6 and 495.1, which truncate to 480, 487 and
// 495. The 0.1 keeps a sum that lands just under a whole number from dropping to the one below.
int SqlitePeer::retimeDay(int course, qint32 day, double first, double interval)
{
    if (!exec("BEGIN IMMEDIATE"))
        return -1;
    std::vector<std::pair<qint16, qint64>> listed; // time, record number
    sqlite3_stmt* s = m_retimeQuery;
    sqlite3_reset(s);
    sqlite3_bind_int(s, 1, course);
    sqlite3_bind_int(s, 2, day);
    // Every row is collected before any update, so the query has finished before teeTime values
    // change under it.
    while (sqlite3_step(s) == SQLITE_ROW)
        listed.emplace_back(column16(s, 0), sqlite3_column_int64(s, 1));
    int written = 0;
    for (std::size_t k = 0; k < listed.size(); ++k) {
        const auto time = static_cast<qint16>(first + double(k) * interval + 0.1);
        // A booking already at its new time is neither written nor counted.
        if (listed[k].first == time)
            continue;
        sqlite3_reset(m_retime);
        sqlite3_bind_int(m_retime, 1, time);
        sqlite3_bind_int(m_retime, 2, course);
        sqlite3_bind_int64(m_retime, 3, listed[k].second);
        if (sqlite3_step(m_retime) != SQLITE_DONE) {
            finish(false);
            return -1;
        }
        ++written;
    }
    return finish(true) ? written : -1;
}

// Reset after reading so no statement stays active on the connection between calls.
qint64 SqlitePeer::dataVersion()
{
    sqlite3_reset(m_dataVersion);
    if (sqlite3_step(m_dataVersion) != SQLITE_ROW)
        return -1;
    const qint64 version = sqlite3_column_int64(m_dataVersion, 0);
    sqlite3_reset(m_dataVersion);
    return version;
}

QStringList SqlitePeer::memberLookup(const QString& prefix)
{
    QStringList lines;
    sqlite3_stmt* s = m_memberQuery;
    sqlite3_reset(s);
    bindText(s, 1, prefix + u'%');
    while (sqlite3_step(s) == SQLITE_ROW) {
        MemberRecord member;
        member.lastName = columnText(s, 0);
        member.firstName = columnText(s, 1);
        member.memberCode = column16(s, 2);
        lines.append(memberLookupLine(member));
    }
    return lines;
}
