#pragma once
// Where a station keeps the firm's sync secret: the user's secret store
// (the keychain), by firm. Never in a data file or the preferences. Tests
// give each station a store in memory.

#include <QByteArray>
#include <QString>

namespace orv {

class SyncSecretStore {
public:
    virtual ~SyncSecretStore() = default;
    // The secret of the firm, or the empty array when there is none.
    virtual QByteArray readSyncSecret(const QString &firm) = 0;
    // Keeps (or, with an empty secret, forgets) the secret; false on failure.
    virtual bool writeSyncSecret(const QString &firm, const QByteArray &secret) = 0;
};

// The keychain: service "Orvidan Netzwerkabgleich", the firm's data folder as account.
SyncSecretStore &keychainSyncSecretStore();
// The store a new station takes: the keychain unless a test put another in
// its place (nullptr: the keychain again).
SyncSecretStore &defaultSyncSecretStore();
void setDefaultSyncSecretStore(SyncSecretStore *store);

class MemorySyncSecretStore final : public SyncSecretStore {
public:
    QByteArray readSyncSecret(const QString &) override { return secret; }
    bool writeSyncSecret(const QString &, const QByteArray &s) override
    {
        secret = s;
        return true;
    }
    QByteArray secret;
};

} // namespace orv
