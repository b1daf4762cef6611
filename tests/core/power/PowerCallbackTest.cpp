/*
 * Checks the answers to power messages: whether the system may sleep soon after a sync, and how
 * the network is stopped and started around sleep. The callback reads the time of the last sync
 * activity and sets the sleeping flag in g, so the tests prepare g before each message. A fake
 * clock drives the time and a recorder takes the place of the network services.
 */
#include "core/power/PowerCallback.h"
#include "core/Globals.h"
#include "core/net/SyncInterfaces.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ProtocolCapture.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
// One object serves both interfaces, so calls to either land in a single list and their order
// across the two can be compared.
struct Recorder : SyncEndpoint, DiscoveryService {
    QStringList calls;
    void startConnection() override { calls << QStringLiteral("startConnection"); }
    void stopConnection() override { calls << QStringLiteral("stopConnection"); }
    bool startBonjourServer() override
    {
        calls << QStringLiteral("startBonjour");
        return true;
    }
    bool stopBonjourServer() override
    {
        calls << QStringLiteral("stopBonjour");
        return true;
    }
    void reconnect() override {}
};
} // namespace

TEST(Power, SleepIsRefusedWithin300SecondsOfSync)
{
    test::FakeClock clock;
    g.protocol = true;
    test::ProtocolCapture log;
    const struct {
        // Exactly 300 seconds still refuses; 301 is the first age that allows sleep.
        qint64 ago;
        PowerAnswer answer;
    } cases[] = {
        {299, PowerAnswer::Deny},
        {300, PowerAnswer::Deny},
        {301, PowerAnswer::Allow},
    };
    for (const auto &c : cases) {
        g.lastSyncActivity = nowSeconds() - c.ago;
        EXPECT_EQ(powerCallback(PowerMessage::CanSystemSleep, nullptr), c.answer) << c.ago;
        EXPECT_EQ(sleepRefused(nowSeconds(), g.lastSyncActivity), c.answer == PowerAnswer::Deny);
    }
    // No recorded activity has to count as long ago.
    g.lastSyncActivity = 0;
    EXPECT_EQ(powerCallback(PowerMessage::CanSystemSleep, nullptr), PowerAnswer::Allow);
    // diff is the age minus 300: 299 gives -1 and 301 gives 1.
    EXPECT_TRUE(log.contains(QStringLiteral("CanSystemSleep? > Deny Sleep diff=-1")));
    EXPECT_TRUE(log.contains(QStringLiteral("CanSystemSleep? > Allow Sleep diff=1")));
}

TEST(Power, SleepAndWakeStopAndStartTheNetwork)
{
    test::FakeClock clock;
    Recorder r;
    syncServer = &r;
    const quint64 before = msTimer();
    powerCallback(PowerMessage::SystemWillSleep, &r);
    EXPECT_TRUE(g.sleeping);
    // The pause runs on the fake clock, so the difference is exact and the test need not wait.
    EXPECT_EQ(msTimer() - before, 2000u); // the pause before sleep
    powerCallback(PowerMessage::SystemHasPoweredOn, &r);
    EXPECT_FALSE(g.sleeping);
    // The connection goes first both when stopping and when starting.
    EXPECT_EQ(r.calls, (QStringList{QStringLiteral("stopConnection"), QStringLiteral("stopBonjour"),
                                    QStringLiteral("startConnection"), QStringLiteral("startBonjour")}));
    // An unknown message gets no answer, neither allow nor deny.
    EXPECT_EQ(powerCallback(PowerMessage(0x12345678), &r), PowerAnswer::None);
}
