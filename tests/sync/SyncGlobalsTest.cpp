#include "sync/SyncGlobals.h"

#include "core/Globals.h"
#include "sync/ClBonjour.h"

#include <gtest/gtest.h>

using namespace orv;

// The connection list is there from the start; the peers only once the
// discovery runs; a reset brings both back.
TEST(SyncGlobals, StartValuesAndReset)
{
    initGlobals();
    EXPECT_FALSE(syncG().connections.isNull());
    EXPECT_EQ(syncG().connections.count(), 0);
    EXPECT_TRUE(syncG().bonjourPeers.isNull());

    ClBonjour bonjour;
    ASSERT_TRUE(bonjour.startBonjourServer());
    EXPECT_FALSE(syncG().bonjourPeers.isNull());
    syncG().connections.append(Value(qint64(1)));

    resetProcessState();
    EXPECT_TRUE(syncG().bonjourPeers.isNull());
    EXPECT_EQ(syncG().connections.count(), 0);
}
