#pragma once

#include <QString>

struct SettingsRecord;

// Where the password of the club's mail account is kept: the desktop's
// credential store when one answers, so the settings file never holds it in
// the clear. The store itself is a desktop service (brindlee_services
// installs it at the program's start); tests install a stand-in that answers
// as a reachable or an unreachable store.
class CredentialStore
{
public:
    enum class Outcome {
        Done,
        NotFound,    // reachable, but it holds nothing under that key
        Unreachable, // no store answered (no Secret Service, access refused, ...)
    };
    struct ReadResult
    {
        Outcome outcome = Outcome::Unreachable;
        QString secret;
    };

    virtual ~CredentialStore() = default;

    virtual ReadResult read(const QString& key) = 0;
    virtual Outcome write(const QString& key, const QString& secret) = 0;
    virtual Outcome remove(const QString& key) = 0;

    // The store in use: the one installed last, or, where none was, a store
    // that is never reachable (the password then stays in the settings file).
    static CredentialStore& current();
    // Installs `store` (not owned); nullptr goes back to none.
    static void setCurrent(CredentialStore* store);
};

inline CredentialStore& credentialStore()
{
    return CredentialStore::current();
}

// The key a mail account's password is kept under: one entry per account, so
// a changed server or user name does not pick up another account's password.
QString mailPasswordKey(const QString& mailUserId, const QString& smtpServer);

// The mail account's password wherever it was kept: the settings record when
// it holds one (no store was reachable when it was saved), else the store.
// Empty when neither has it.
QString mailPassword(const SettingsRecord& settings, CredentialStore& store);
