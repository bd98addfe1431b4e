#pragma once

#include <QString>

struct SettingsRecord;

// Where the password of the club's mail account is kept: the desktop's
// credential store when one answers, so the settings file never holds it in
// the clear. Tests install a stand-in that answers as a reachable or an
// unreachable store.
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

    // The store in use: the system's unless a test installed another.
    static CredentialStore& current();
    // Installs `store` (not owned); nullptr goes back to the system's.
    static void setCurrent(CredentialStore* store);
};

inline CredentialStore& credentialStore()
{
    return CredentialStore::current();
}

// The desktop's store (Secret Service, KWallet, ...) through QtKeychain. Each
// call waits for the store's answer; a store that does not answer within
// kTimeoutMs counts as unreachable.
class SystemCredentialStore : public CredentialStore
{
public:
    static constexpr int kTimeoutMs = 30000;
    static inline const QString kService = QStringLiteral("Brindlee");

    ReadResult read(const QString& key) override;
    Outcome write(const QString& key, const QString& secret) override;
    Outcome remove(const QString& key) override;
};

// The key a mail account's password is kept under: one entry per account, so
// a changed server or user name does not pick up another account's password.
QString mailPasswordKey(const QString& mailUserId, const QString& smtpServer);

// The mail account's password wherever it was kept: the settings record when
// it holds one (no store was reachable when it was saved), else the store.
// Empty when neither has it.
QString mailPassword(const SettingsRecord& settings, CredentialStore& store);
