/*
 * Keeps one fixed-length record per member in a record file of the data folder: the member code as
 * a little-endian int16, then a NUL-padded Argon2id hash string. The libsodium hashing and
 * checking run apart from the file. storedHash opens the file read-only and scans every record.
 * storeHash and forgetPasswords open it read-write, take the file's lock and read all records
 * afresh before they write a record in place or append one. givePassword checks the member against
 * the member file before setPassword hashes and stores, while storedPasswords and fileFault judge
 * the raw bytes of a file without opening it.
 */
#include "web/webpasswords.h"

#include "data/fileset.h"
#include "data/recordfile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <sodium.h>

namespace {

// A record: the member code (int16) and the hash text, zero-filled.
constexpr int kHashLength = crypto_pwhash_STRBYTES;
// Two bytes of code, then the hash field; recordOf writes at most kHashLength - 1 hash bytes, so
// the field always keeps a terminating zero.
constexpr int kRecordLength = 2 + kHashLength;

// libsodium must be initialised before any other call; the local static runs sodium_init once and
// keeps whether it worked, and a result of 1 (already initialised) counts as ready too.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads the first two bytes as little-endian whatever the host's byte order, so files are read the
// same on any machine.
qint16 codeOf(const QByteArray& record)
{
    return qFromLittleEndian<qint16>(record.constData());
}

// The hash text ends at the first NUL of its field, and a field with no NUL gives all kHashLength
// bytes; an all-zero field gives an empty hash, which the rest of this code treats as no password.
QByteArray hashOf(const QByteArray& record)
{
    QByteArray hash = record.mid(2, kHashLength);
    const qsizetype end = hash.indexOf('\0');
    return end < 0 ? hash : hash.left(end);
}

// Starts from a zero-filled record, so a short hash leaves zeros after it; an empty hash makes a
// record with the code kept and a blank field, which clears the member's password.
QByteArray recordOf(qint16 code, const QByteArray& hash)
{
    QByteArray record(kRecordLength, '\0');
    qToLittleEndian<qint16>(code, record.data());
    record.replace(2, qMin<qsizetype>(hash.size(), kHashLength - 1), hash.left(kHashLength - 1));
    return record;
}

// The record number holding `code`, 0 when none does.
FileError findRecord(const RecordFile& file, qint16 code, qint64& number, QByteArray& record)
{
    // number stays 0 and record untouched when no record holds the code.
    number = 0;
    qint64 count = 0;
    if (const FileError error = file.recordCount(count))
        return error;
    QByteArray all;
    // All records come in one range read rather than one read per record; an empty file skips the
    // read.
    if (count > 0) {
        if (const FileError error = file.readRange(1, count, all))
            return error;
    }
    // The loop does not stop at a match: if two records hold the same code, the last one is
    // reported, and storeHash overwrites that one.
    for (qint64 n = 1; n <= count; ++n) {
        const QByteArray candidate = all.mid((n - 1) * kRecordLength, kRecordLength);
        if (codeOf(candidate) == code) {
            number = n;
            record = candidate;
        }
    }
    return {};
}

// A hash that no password matches, checked when a member has none so a
// refusal costs the same either way.
const QByteArray& decoyHash()
{
    // Made once, on first use, with the same algorithm and limits as hashPassword, so verifying
    // against it costs what a real check costs; if hashing fails the decoy stays empty and
    // verifyPassword refuses without that work.
    static const QByteArray hash = [] {
        char out[crypto_pwhash_STRBYTES] = {};
        const char secret[] = "no member has this password";
        if (crypto_pwhash_str_alg(out, secret, sizeof secret - 1, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                  crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
            return QByteArray();
        return QByteArray(out);
    }();
    return hash;
}

FileError openPasswords(const FileSet& files, RecordFile& file, RecordFile::Mode mode)
{
    return file.open(files.dataFilePath(WebPasswords::kFileName), kRecordLength, mode);
}

} // namespace

namespace WebPasswords {

// Counts QString length, which is UTF-16 units: a password of seven characters, one of them
// outside the basic plane, counts 8 and passes the minimum.
QString passwordRefusal(const QString& password)
{
    if (password.size() < kMinLength || password.size() > kMaxLength)
        return QStringLiteral("A password has %1 to %2 characters.").arg(kMinLength).arg(kMaxLength);
    return QString();
}

// Hashes the UTF-8 bytes with Argon2id at libsodium's interactive limits, with a fresh random salt
// each time; the result is the NUL-terminated string form that crypto_pwhash_str_verify reads
// back, carrying its own parameters and salt.
QByteArray hashPassword(const QString& password)
{
    if (!sodiumReady())
        return QByteArray();
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str_alg(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return QByteArray();
    return QByteArray(hash);
}

bool verifyPassword(const QByteArray& hash, const QString& password)
{
    if (!sodiumReady())
        return false;
    // For an empty hash the decoy is verified all the same, so both paths do the Argon2id work;
    // `known` being false keeps the answer false whatever the decoy check returns.
    const bool known = !hash.isEmpty();
    const QByteArray& checked = known ? hash : decoyHash();
    if (checked.isEmpty())
        return false;
    const QByteArray utf8 = password.toUtf8();
    const bool matches = crypto_pwhash_str_verify(checked.constData(), utf8.constData(),
                                                  static_cast<unsigned long long>(utf8.size())) == 0;
    return known && matches;
}

FileError storedHash(const FileSet& files, qint16 memberCode, QByteArray& hash)
{
    // A missing file is no error: every member then simply has no password, and the file is not
    // created by reading.
    hash.clear();
    if (!QFileInfo::exists(files.dataFilePath(kFileName)))
        return {};
    RecordFile file;
    if (const FileError error = openPasswords(files, file, RecordFile::Mode::ReadOnly))
        return error;
    qint64 number = 0;
    QByteArray record;
    if (const FileError error = findRecord(file, memberCode, number, record))
        return error;
    if (number > 0)
        hash = hashOf(record);
    return {};
}

FileError storeHash(FileSet& files, qint16 memberCode, const QByteArray& hash)
{
    // An empty hash, or one too long to keep its terminating zero in the field, is refused before
    // the file is touched, with a device error naming the file.
    if (hash.isEmpty() || hash.size() >= kHashLength)
        return FileError::other(FileError::DeviceIo, files.dataFilePath(kFileName));
    RecordFile file;
    if (const FileError error = openPasswords(files, file, RecordFile::Mode::ReadWrite))
        return error;
    // The hashes are no one else's business: the club's workstations share
    // the folder by group, others get nothing.
    QFile::setPermissions(file.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    // The lock is held until return, and the record is looked up under it, so a writer that
    // appended meanwhile is seen before choosing between overwriting and appending.
    RecordFile::Lock lock(file);
    if (lock.error())
        return lock.error();
    qint64 number = 0;
    QByteArray record;
    if (const FileError error = findRecord(file, memberCode, number, record))
        return error;
    const QByteArray written = recordOf(memberCode, hash);
    // An existing record is overwritten in place; otherwise a new one is appended and its number
    // is not needed.
    if (number > 0)
        return file.write(number, written);
    qint64 appended = 0;
    return file.append(written, appended);
}

FileError setPassword(FileSet& files, qint16 memberCode, const QString& password)
{
    const QByteArray hash = hashPassword(password);
    // An empty hash means libsodium was not ready or hashing failed; it is reported as a device
    // error on the passwords file.
    if (hash.isEmpty())
        return FileError::other(FileError::DeviceIo, files.dataFilePath(kFileName));
    return storeHash(files, memberCode, hash);
}

GivenPassword givePassword(FileSet& files, qint16 memberCode, const QString& password)
{
    GivenPassword given;
    // The guest entry is refused before the member file is read at all.
    if (memberCode == files.settings().guestNumber) {
        given.refusal = QStringLiteral("The guest entry cannot book from home.");
        return given;
    }
    // The member file is refreshed before the search; a failure here returns the error with no
    // refusal set.
    if ((given.error = files.refreshMembers()))
        return given;
    const FileSet::MemberSearch found = files.findMemberByCode(memberCode);
    if ((given.error = found.error))
        return given;
    if (!found) {
        given.refusal = QStringLiteral("Membership Number Not Found");
        return given;
    }
    // The length is judged only after the member is found, so a short password for an unknown code
    // is refused for the code.
    given.refusal = passwordRefusal(password);
    if (given.refusal.isEmpty())
        given.error = setPassword(files, memberCode, password);
    return given;
}

FileError hasPassword(const FileSet& files, qint16 memberCode, bool& has)
{
    QByteArray hash;
    const FileError error = storedHash(files, memberCode, hash);
    // On a read error `has` is false as well as the error being returned.
    has = !error && !hash.isEmpty();
    return error;
}

FileError forgetPasswords(FileSet& files, const QList<qint16>& codes)
{
    // Nothing to do for an empty list or a missing file, and a missing file is not created.
    if (codes.isEmpty() || !QFileInfo::exists(files.dataFilePath(kFileName)))
        return {};
    RecordFile file;
    if (const FileError error = openPasswords(files, file, RecordFile::Mode::ReadWrite))
        return error;
    RecordFile::Lock lock(file);
    if (lock.error())
        return lock.error();
    qint64 count = 0;
    if (const FileError error = file.recordCount(count))
        return error;
    QByteArray all;
    if (count > 0) {
        if (const FileError error = file.readRange(1, count, all))
            return error;
    }
    for (qint64 n = 1; n <= count; ++n) {
        const QByteArray record = all.mid((n - 1) * kRecordLength, kRecordLength);
        const qint16 code = codeOf(record);
        // Every record holding a listed code is cleared, not just the first; records already blank
        // are not rewritten. A cleared record keeps its code and place, so record numbers do not
        // shift.
        if (!codes.contains(code) || hashOf(record).isEmpty())
            continue;
        if (const FileError error = file.write(n, recordOf(code, QByteArray())))
            return error;
    }
    return {};
}

std::vector<StoredPassword> storedPasswords(const QByteArray& bytes)
{
    std::vector<StoredPassword> stored;
    // Trailing bytes short of a whole record are skipped: two records plus 5 bytes give two
    // entries.
    for (qsizetype at = 0; at + kRecordLength <= bytes.size(); at += kRecordLength) {
        const QByteArray record = bytes.mid(at, kRecordLength);
        stored.push_back({codeOf(record), hashOf(record)});
    }
    return stored;
}

QString fileFault(const QByteArray& bytes)
{
    // Checked before any record is read, so a file cut in the middle of a record is named as such.
    if (bytes.size() % kRecordLength != 0)
        return QStringLiteral("it holds %1 bytes, which are not whole records of %2 bytes")
            .arg(bytes.size())
            .arg(kRecordLength);
    qsizetype number = 0;
    for (const StoredPassword& stored : storedPasswords(bytes)) {
        ++number;
        // Blank hashes pass as members without a password; any other must begin with the argon2id
        // prefix that hashPassword's algorithm writes. Records are numbered from 1 in the message.
        if (!stored.hash.isEmpty() && !stored.hash.startsWith("$argon2id$"))
            return QStringLiteral("record %1 holds no password hash").arg(number);
    }
    return QString();
}

} // namespace WebPasswords
