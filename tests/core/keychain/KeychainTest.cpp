/*
 * Stores, reads, replaces and deletes passwords by service and account. The Keychain fixture needs
 * a real Secret Service on the session bus and skips its tests without one. The remaining tests do
 * without it: one passes empty names, the other puts MemorySecrets in the place of the store.
 * Errors are checked through the protocol, because a failed read returns only empty text.
 */
#include "core/crypto/Keychain.h"
#include "tests/support/MemorySecrets.h"
#include "tests/support/ProtocolCapture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <gtest/gtest.h>

using namespace orv;

namespace {

bool secretServiceRunning()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // The order matters: interface() is used only after the connection and the pointer are known
    // to be good. The query does not start the service; it tells only whether one is registered
    // now.
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
}

class Keychain : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!secretServiceRunning()) {
            // Run through with-secret-service.sh the tools must give us one.
            if (qEnvironmentVariableIsSet("ORV_EXPECT_SECRET_SERVICE"))
                FAIL() << "the private Secret Service did not start";
            // Skipping is right only on a machine without the service. In the private run a
            // missing service fails above, or a broken setup would pass unnoticed.
            GTEST_SKIP() << "no Secret Service on the session bus; the private run (Keychain.PrivateSecretService) "
                            "tests against a real one";
        }
    }
};

} // namespace

TEST_F(Keychain, StoreReadReplaceAndDelete)
{
    const QString service = QStringLiteral("Orvidan Test");
    setKeychainPassword(QStringLiteral("Geheim 1"), service, QStringLiteral("router"));
    EXPECT_EQ(getKeychainPassword(service, QStringLiteral("router")), QStringLiteral("Geheim 1"));
    // Storing again under the same service and account replaces the first password.
    setKeychainPassword(QStringLiteral("Geheim 2"), service, QStringLiteral("router"));
    EXPECT_EQ(getKeychainPassword(service, QStringLiteral("router")), QStringLiteral("Geheim 2"));

    // The capture starts here so that it holds only the entries from the deletion on. The single
    // error comes from the read that finds nothing; the deletion itself logs none.
    test::ProtocolCapture log;
    setKeychainPassword(QString(), service, QStringLiteral("router")); // deletes, adds none
    EXPECT_EQ(getKeychainPassword(service, QStringLiteral("router")), QString());
    EXPECT_EQ(log.entries(ProtocolKind::Error).size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("getKeychainPassword: Schlüsselbund Fehler:")));
}

TEST_F(Keychain, UnknownAccountGivesEmptyTextAndOneErrorEntry)
{
    test::ProtocolCapture log;
    EXPECT_EQ(getKeychainPassword(QStringLiteral("Orvidan Test"), QStringLiteral("unbekannt")), QString());
    EXPECT_EQ(log.entries(ProtocolKind::Error).size(), 1);
}

// This needs no fixture: an empty name ends the call before a lookup, which would have logged an
// error for an unknown entry.
TEST(KeychainArguments, EmptyServiceOrAccountDoNothing)
{
    test::ProtocolCapture log;
    setKeychainPassword(QStringLiteral("x"), QString(), QStringLiteral("a"));
    EXPECT_EQ(getKeychainPassword(QStringLiteral("s"), QString()), QString());
    EXPECT_TRUE(log.all().isEmpty());
}

// Without a secret store that takes it, a password lives in memory for the
// run only: read back in this run, never written anywhere else.
TEST(KeychainSession, RefusedPasswordIsKeptForTheRunOnly)
{
    test::MemorySecrets secrets;
    // The store now declines new items, so the password must end up in memory and items stays
    // empty.
    secrets.refuse = true;
    test::ProtocolCapture log;
    setKeychainPassword(QStringLiteral("Geheim"), QStringLiteral("Orvidan"), QStringLiteral("Router"));
    EXPECT_TRUE(secrets.items.isEmpty());
    EXPECT_EQ(getKeychainPassword(QStringLiteral("Orvidan"), QStringLiteral("Router")), QStringLiteral("Geheim"));
    secrets.refuse = false;
    setKeychainPassword(QStringLiteral("Neu"), QStringLiteral("Orvidan"), QStringLiteral("Router"));
    EXPECT_EQ(secrets.items.value(QStringLiteral("Orvidan/Router")), QStringLiteral("Neu"));
    // Deleting must clear the store's "Neu" and also the "Geheim" kept in memory earlier, or the
    // read below would bring the old one back.
    setKeychainPassword(QString(), QStringLiteral("Orvidan"), QStringLiteral("Router"));
    EXPECT_EQ(getKeychainPassword(QStringLiteral("Orvidan"), QStringLiteral("Router")), QString());
}
