// The keychain answers in a nested event loop that lets socket events
// through: while it waits, no sync block may be handled.
#include "core/crypto/Keychain.h"
#include "core/net/SyncPause.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncSecretStore.h"
#include "tests/support/MemorySecrets.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Notes whether the sync was held at every question.
struct PauseWatch final : test::MemorySecrets {
    platform::SecretResult read(const QString &service, const QString &account) override
    {
        heldEvery = heldEvery && syncPaused();
        ++asked;
        return MemorySecrets::read(service, account);
    }
    platform::SecretResult write(const QString &service, const QString &account, const QString &password) override
    {
        heldEvery = heldEvery && syncPaused();
        ++asked;
        return MemorySecrets::write(service, account, password);
    }
    bool heldEvery = true;
    int asked = 0;
};

} // namespace

TEST(KeychainPause, EveryKeychainQuestionHoldsTheSync)
{
    PauseWatch keychain;
    setKeychainPassword(QStringLiteral("geheim"), QStringLiteral("Orvidan Test"), QStringLiteral("konto"));
    EXPECT_EQ(getKeychainPassword(QStringLiteral("Orvidan Test"), QStringLiteral("konto")), QStringLiteral("geheim"));
    SyncSecretStore &store = defaultSyncSecretStore();
    ASSERT_TRUE(store.writeSyncSecret(QStringLiteral("/firma/"), QByteArray(kSyncSecretBytes, '\x07')));
    EXPECT_EQ(store.readSyncSecret(QStringLiteral("/firma/")), QByteArray(kSyncSecretBytes, '\x07'));
    EXPECT_EQ(keychain.asked, 4);
    EXPECT_TRUE(keychain.heldEvery);
    EXPECT_FALSE(syncPaused());
}
