/*
 * Keeps the firm's sync secret in the platform's secret store, as a pairing code rather than raw
 * bytes. Writing turns the secret into a code and reading parses it back; both hand the code to
 * registerSecret. A replaceable default pointer decides which store is given out, with the
 * keychain as fallback.
 */
#include "sync/SyncSecretStore.h"

#include "core/log/Protocol.h"
#include "core/log/SecretMask.h"
#include "core/net/SyncPause.h"
#include "platform/SecretStore.h"
#include "sync/SyncCrypto.h"

namespace orv {

namespace {

const QString kService = QStringLiteral("Orvidan Netzwerkabgleich");

// The secret store answers in a nested event loop: no block is handled meanwhile.
class KeychainStore final : public SyncSecretStore {
public:
    QByteArray readSyncSecret(const QString &firm) override
    {
        SyncPauseGuard hold;
        const platform::SecretResult r = platform::readSecret(kService, firm);
        if (!r.ok) {
            // A missing entry is an ordinary answer and stays out of the protocol; the result is
            // the empty array either way.
            if (!r.notFound)
                protocolError("Sync-Schlüssel: Schlüsselbund Fehler: %ld (%@)", qint64(r.code), r.message);
            return {};
        }
        // Registered before parsing, so even an entry that is no pairing code is covered.
        registerSecret(r.password);
        const std::optional<QByteArray> secret = parsePairingCode(r.password);
        if (!secret)
            protocolError("Sync-Schlüssel: der Eintrag im Schlüsselbund ist kein Kopplungscode");
        return secret.value_or(QByteArray());
    }
    bool writeSyncSecret(const QString &firm, const QByteArray &secret) override
    {
        SyncPauseGuard hold;
        if (secret.isEmpty()) {
            const platform::SecretResult r = platform::deleteSecret(kService, firm);
            // Forgetting an entry that does not exist counts as success.
            return r.ok || r.notFound;
        }
        const QString code = pairingCode(secret);
        registerSecret(code);
        const platform::SecretResult r = platform::writeSecret(kService, firm, code);
        if (!r.ok)
            protocolError("Sync-Schlüssel: Schlüsselbund Fehler: %ld (%@)", qint64(r.code), r.message);
        return r.ok;
    }
};

} // namespace

SyncSecretStore &keychainSyncSecretStore()
{
    static KeychainStore store;
    return store;
}

namespace {
SyncSecretStore *defaultStore = nullptr;
} // namespace

SyncSecretStore &defaultSyncSecretStore() { return defaultStore ? *defaultStore : keychainSyncSecretStore(); }

// The pointer is not owned: the store must live as long as it is the default.
void setDefaultSyncSecretStore(SyncSecretStore *store) { defaultStore = store; }

} // namespace orv
