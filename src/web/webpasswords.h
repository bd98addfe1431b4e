#pragma once

#include "data/fileerror.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <vector>

class FileSet;

// The members' passwords for booking from home, kept in a file of their own
// in the data folder ("Webpass.txt": one record per member, the member code
// and an Argon2id hash), so the member file's format stays as it is. A member
// without a record, or with a blank hash, has no web access.
namespace WebPasswords {

inline const QString kFileName = QStringLiteral("Webpass.txt");

// Passwords shorter than this are refused; longer than kMaxLength too (the
// hash takes any length, but a form field has a limit).
constexpr int kMinLength = 8;
constexpr int kMaxLength = 128;

// Why a new password is not taken; empty when it is.
QString passwordRefusal(const QString& password);

// The Argon2id work, apart from the file: it takes tens of milliseconds and
// tens of MiB, and touches nothing else, so it may run on any thread.
//
// The hash of `password` to store; empty when it could not be made.
QByteArray hashPassword(const QString& password);
// Whether `password` matches `hash`. An empty hash (a member without a
// password) is refused after the same work as a wrong password, so the
// answer's time tells nothing.
bool verifyPassword(const QByteArray& hash, const QString& password);

// The file part. The hash stored for `memberCode`; empty when he has none.
[[nodiscard]] FileError storedHash(const FileSet& files, qint16 memberCode, QByteArray& hash);
// Stores `hash` (from hashPassword) for `memberCode`, replacing any earlier
// one, under the file's lock on a fresh read.
[[nodiscard]] FileError storeHash(FileSet& files, qint16 memberCode, const QByteArray& hash);

// Hashes `password` and stores it for `memberCode`.
[[nodiscard]] FileError setPassword(FileSet& files, qint16 memberCode, const QString& password);

// What the desk and brindlee-admin say when they give a member a password:
// refused (a member not on file, the guest entry, a password too short or too
// long; nothing was written), failed in the files, or done.
struct [[nodiscard]] GivenPassword
{
    QString refusal;
    FileError error;
    bool done() const { return refusal.isEmpty() && !error; }
};
GivenPassword givePassword(FileSet& files, qint16 memberCode, const QString& password);

// Whether the member has a password at all.
[[nodiscard]] FileError hasPassword(const FileSet& files, qint16 memberCode, bool& has);

// Takes the passwords of `codes` away (the member purge: a code given to a
// new member later must not sign in with a purged member's password), under
// the file's lock on a fresh read.
[[nodiscard]] FileError forgetPasswords(FileSet& files, const QList<qint16>& codes);

// The records of a passwords file as its bytes hold them (whole records
// only), for the checks of a backup before it is restored and of `check`.
struct StoredPassword
{
    qint16 memberCode = 0;
    QByteArray hash;
};
std::vector<StoredPassword> storedPasswords(const QByteArray& bytes);
// Why the bytes are no passwords file (not whole records, or a record whose
// hash is none hashPassword() makes); empty when they are one.
QString fileFault(const QByteArray& bytes);

} // namespace WebPasswords
