/*
 * Drives warnNotConnected through the station roles, a fake clock and scripted boxes. True lets
 * the caller go on; false means a client lacks its server, whether or not a box was shown for it.
 */
#include "sync/SyncPass.h"

#include "core/Globals.h"
#include "core/net/SyncInterfaces.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
void network(qint64 role)
{
    // A fresh dictionary each time, so no setting from an earlier role carries over.
    prefs = Dict::make();
    setPrefLong(QStringLiteral("ClientServer"), role);
}
} // namespace

TEST(SyncMarks, WarnNotConnectedOnlyOnAClientWithoutItsServer)
{
    test::FakeClock clock;
    for (const qint64 role : {0, 1}) {
        network(role);
        EXPECT_TRUE(warnNotConnected(QStringLiteral("Rechnungsnummern")));
    }
    network(2);
    {
        test::TestPrompter boxes;
        boxes.expect(QStringLiteral("Dieser Rechner ist zurzeit nicht mit dem Server verbunden.||Rechnungsnummern "
                                    "könnten doppelt vergeben werden!"),
                     QStringLiteral("OK"));
        EXPECT_FALSE(warnNotConnected(QStringLiteral("Rechnungsnummern")));
        EXPECT_FALSE(warnNotConnected(QStringLiteral("Rechnungsnummern"))); // within 10 s: no second box
        clock.advanceSeconds(11);
        boxes.expect(QStringLiteral("Artikelnummern"), QStringLiteral("OK"));
        EXPECT_FALSE(warnNotConnected(QStringLiteral("Artikelnummern")));
        // An import asks for a number per record: one box for all of it,
        // however long it runs.
        for (int record = 0; record < 60; ++record) {
            // The 60 steps add up to 120 s, but no gap exceeds 2 s. That no third box comes shows
            // that the quiet time runs from the last question, not from the last box.
            clock.advanceSeconds(2);
            EXPECT_FALSE(warnNotConnected(QStringLiteral("Kundennummern")));
        }
        EXPECT_EQ(boxes.shown().size(), 2);
        // More than 10 s without a question ends the series, so the next one shows a box again.
        clock.advanceSeconds(11);
        boxes.expect(QStringLiteral("Kundennummern"), QStringLiteral("OK"));
        EXPECT_FALSE(warnNotConnected(QStringLiteral("Kundennummern")));
    }
    setPrefBool(QStringLiteral("WarnNotConnected"), false);
    EXPECT_TRUE(warnNotConnected(QStringLiteral("Rechnungsnummern")));
    struct Connected : SyncEndpoint {
        void startConnection() override {}
        void stopConnection() override {}
        qint64 connectedCount() const override { return 1; }
    } connected;
    syncServer = &connected;
    setPrefBool(QStringLiteral("WarnNotConnected"), true);
    EXPECT_TRUE(warnNotConnected(QStringLiteral("Rechnungsnummern")));
    // The endpoint is a local of this test, so the global pointer must not outlive it.
    syncServer = nullptr;
}
