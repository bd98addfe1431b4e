#include "sqlitepeer.h"

#include "data/fileset.h"
#include "data/recordcodec.h"
#include "members/memberlookup.h"

#include <QFile>
#include <sqlite3.h>

namespace {

const char* const kColumns =
    "course, recno, memberCode, memberClass, day, teeTime, players, sortKey, firstName, "
    "name1, status, carts, name2, name3, name4, card1, card2";

void bindText(sqlite3_stmt* statement, int column, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, column, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

qint16 column16(sqlite3_stmt* statement, int column)
{
    return static_cast<qint16>(sqlite3_column_int(statement, column));
}

} // namespace

SqlitePeer::~SqlitePeer()
{
    sqlite3_finalize(m_insert);
    sqlite3_finalize(m_dayQuery);
    sqlite3_finalize(m_memberQuery);
    sqlite3_close(m_db);
}

QString SqlitePeer::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no database");
}

bool SqlitePeer::exec(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString SqlitePeer::open(const QString& path)
{
    if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK)
        return lastError();
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") ||
        !exec("CREATE TABLE booking (course INTEGER, recno INTEGER, memberCode INTEGER, memberClass INTEGER, "
              "day INTEGER, teeTime INTEGER, players INTEGER, sortKey INTEGER, firstName TEXT, name1 TEXT, "
              "status TEXT, carts INTEGER, name2 TEXT, name3 TEXT, name4 TEXT, card1 TEXT, card2 TEXT)") ||
        !exec("CREATE TABLE member (lastName TEXT, firstName TEXT, code INTEGER)"))
        return lastError();
    const QByteArray insert =
        QByteArray("INSERT INTO booking (") + kColumns +
        ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)";
    const QByteArray query =
        QByteArray("SELECT ") + kColumns + " FROM booking WHERE course = ?1 AND day = ?2";
    if (sqlite3_prepare_v2(m_db, insert.constData(), -1, &m_insert, nullptr) != SQLITE_OK)
        return lastError();
    if (sqlite3_prepare_v2(m_db, query.constData(), -1, &m_dayQuery, nullptr) != SQLITE_OK)
        return lastError();
    return {};
}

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

QString SqlitePeer::load(FileSet& files)
{
    if (!exec("BEGIN"))
        return lastError();
    for (int course = 1; course <= 2; ++course) {
        const RecordFile& file = files.teeFile(course);
        const qint64 count = file.count();
        constexpr qint64 kChunk = 4096;
        for (qint64 first = 1; first <= count; first += kChunk) {
            QByteArray chunk;
            if (file.readRange(first, std::min(kChunk, count - first + 1), chunk))
                return QStringLiteral("the bookings of course %1 cannot be read").arg(course);
            for (qint64 i = 0; i * TeeTimeRecord::kLength < chunk.size(); ++i) {
                const auto booking = RecordCodec::decode<TeeTimeRecord>(
                    chunk.mid(i * TeeTimeRecord::kLength, TeeTimeRecord::kLength));
                if (!bind(m_insert, course, first + i, booking))
                    return lastError();
            }
        }
    }
    sqlite3_stmt* member = nullptr;
    if (sqlite3_prepare_v2(m_db, "INSERT INTO member (lastName, firstName, code) VALUES (?1, ?2, ?3)", -1,
                           &member, nullptr) != SQLITE_OK)
        return lastError();
    for (const CodeEntry& entry : files.codeIndex()) {
        MemberRecord record;
        if (files.readMember(entry.recordNumber, record))
            return QStringLiteral("member record %1 cannot be read").arg(entry.recordNumber);
        sqlite3_reset(member);
        bindText(member, 1, record.lastName);
        bindText(member, 2, record.firstName);
        sqlite3_bind_int(member, 3, record.memberCode);
        if (sqlite3_step(member) != SQLITE_DONE) {
            sqlite3_finalize(member);
            return lastError();
        }
    }
    sqlite3_finalize(member);
    // The indexes are built once after the load, as one would for a bulk import.
    if (!exec("COMMIT") || !exec("CREATE INDEX booking_course_day ON booking (course, day)") ||
        !exec("CREATE INDEX member_lastName ON member (lastName)") || !exec("ANALYZE") ||
        !exec("PRAGMA wal_checkpoint(TRUNCATE)"))
        return lastError();
    // Member names are searched case-sensitively, as the program does; so
    // LIKE can use the index on lastName.
    if (!exec("PRAGMA case_sensitive_like = ON") ||
        sqlite3_prepare_v2(m_db, "SELECT lastName, firstName, code FROM member WHERE lastName LIKE ?1", -1,
                           &m_memberQuery, nullptr) != SQLITE_OK)
        return lastError();
    return {};
}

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

bool SqlitePeer::insert(int course, qint64 recordNumber, const TeeTimeRecord& booking)
{
    return bind(m_insert, course, recordNumber, booking);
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
