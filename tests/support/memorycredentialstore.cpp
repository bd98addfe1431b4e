/*
 * Keeps credentials in memory and makes itself the current store for its lifetime, then restores
 * the previous store. Every read, write and remove adds to the call count, even when unreachable.
 * With reachability off, each returns Unreachable without touching the stored secrets.
 */
#include "support/memorycredentialstore.h"

MemoryCredentialStore::MemoryCredentialStore(bool reachable)
    : m_previous(&CredentialStore::current()), m_reachable(reachable)
{
    CredentialStore::setCurrent(this);
}

MemoryCredentialStore::~MemoryCredentialStore()
{
    CredentialStore::setCurrent(m_previous);
}

CredentialStore::ReadResult MemoryCredentialStore::read(const QString& key)
{
    ++m_calls;
    if (!m_reachable)
        return {Outcome::Unreachable, {}};
    const auto found = m_secrets.constFind(key);
    if (found == m_secrets.cend())
        return {Outcome::NotFound, {}};
    return {Outcome::Done, *found};
}

CredentialStore::Outcome MemoryCredentialStore::write(const QString& key, const QString& secret)
{
    ++m_calls;
    if (!m_reachable)
        return Outcome::Unreachable;
    m_secrets.insert(key, secret);
    return Outcome::Done;
}

CredentialStore::Outcome MemoryCredentialStore::remove(const QString& key)
{
    ++m_calls;
    if (!m_reachable)
        return Outcome::Unreachable;
    // QHash::remove returns how many entries it dropped, so a key that was never written gives
    // NotFound.
    return m_secrets.remove(key) ? Outcome::Done : Outcome::NotFound;
}
