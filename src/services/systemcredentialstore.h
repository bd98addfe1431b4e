#pragma once

#include "settings/credentials.h"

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

// Makes the desktop's store the one CredentialStore::current() answers with,
// for the rest of the run (a test's stand-in still goes before it).
void useDesktopCredentialStore();
