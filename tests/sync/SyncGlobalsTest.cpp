#include "sync/SyncGlobals.h"

#include "core/Globals.h"
#include "sync/ClBonjour.h"

#include <gtest/gtest.h>

using namespace orv;

// The peers are there only once the discovery runs; a reset drops them.
TEST(SyncGlobals, StartValuesAndReset)
{
    initGlobals();
    EXPECT_TRUE(syncG().bonjourPeers.isNull());

    ClBonjour bonjour;
    ASSERT_TRUE(bonjour.startBonjourServer());
    EXPECT_FALSE(syncG().bonjourPeers.isNull());

    resetProcessState();
    EXPECT_TRUE(syncG().bonjourPeers.isNull());
}
