#pragma once

#include "settings/credentials.h"

#include <QHash>

// A stand-in for the desktop's credential store. While it lives it is the
// current store; it keeps secrets in memory, or answers as a desktop with no
// reachable store at all.
class MemoryCredentialStore : public CredentialStore
{
public:
    explicit MemoryCredentialStore(bool reachable = true);
    ~MemoryCredentialStore() override;
    MemoryCredentialStore(const MemoryCredentialStore&) = delete;
    MemoryCredentialStore& operator=(const MemoryCredentialStore&) = delete;

    ReadResult read(const QString& key) override;
    Outcome write(const QString& key, const QString& secret) override;
    Outcome remove(const QString& key) override;

    void setReachable(bool reachable) { m_reachable = reachable; }
    const QHash<QString, QString>& secrets() const { return m_secrets; }
    int calls() const { return m_calls; }

private:
    CredentialStore* m_previous = nullptr;
    bool m_reachable;
    QHash<QString, QString> m_secrets;
    int m_calls = 0;
};
