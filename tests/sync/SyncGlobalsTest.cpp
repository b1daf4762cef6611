#include "sync/SyncGlobals.h"

#include "core/Globals.h"
#include "sync/ClBonjour.h"
#include "tests/sync/FakeDiscovery.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

// The peers are there only once the discovery runs; a reset drops them.
TEST(SyncGlobals, StartValuesAndReset)
{
    initGlobals();
    EXPECT_TRUE(syncG().bonjourPeers.isNull());

    FakeDiscoveryNet net;
    ClBonjour bonjour(std::make_unique<FakeDiscoveryBackend>(net, QStringLiteral("10.0.0.2")));
    ASSERT_TRUE(bonjour.startBonjourServer());
    EXPECT_FALSE(syncG().bonjourPeers.isNull());

    resetProcessState();
    EXPECT_TRUE(syncG().bonjourPeers.isNull());
}
