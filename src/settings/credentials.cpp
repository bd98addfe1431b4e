/*
 * Keeps the installed CredentialStore in a global pointer, with a never-reachable store as
 * fallback. It also builds the key a mail password is stored under and looks that password up,
 * preferring a password kept in the settings record.
 */
#include "settings/credentials.h"

#include "data/conventions.h"
#include "data/records.h"

namespace {

CredentialStore* g_current = nullptr;

// Where no store was installed, none is reachable.
class NoCredentialStore : public CredentialStore
{
public:
    ReadResult read(const QString&) override { return {Outcome::Unreachable, QString()}; }
    Outcome write(const QString&, const QString&) override { return Outcome::Unreachable; }
    Outcome remove(const QString&) override { return Outcome::Unreachable; }
};

} // namespace

CredentialStore& CredentialStore::current()
{
    static NoCredentialStore none;
    // g_current is not owned; when it is null, the static fallback is returned, so the returned
    // reference is always valid.
    return g_current ? *g_current : none;
}

void CredentialStore::setCurrent(CredentialStore* store)
{
    g_current = store;
}

QString mailPasswordKey(const QString& mailUserId, const QString& smtpServer)
{
    // For example, user "u" on server "s" gives "smtp/u@s"; both parts are trimmed first.
    return QStringLiteral("smtp/") + trimBlanks(mailUserId) + u'@' + trimBlanks(smtpServer);
}

QString mailPassword(const SettingsRecord& settings, CredentialStore& store)
{
    const QString kept = trimBlanks(settings.smtpPassword);
    // A non-empty password in the settings wins, and the store is not asked.
    if (!kept.isEmpty())
        return kept;
    const CredentialStore::ReadResult found =
        store.read(mailPasswordKey(settings.mailUserId, settings.smtpServer));
    // NotFound and Unreachable both give an empty password.
    return found.outcome == CredentialStore::Outcome::Done ? found.secret : QString();
}
