#include "core/record/SyncMarks.h"
#include "core/record/Accessors.h"
#include "core/time/TimeBase.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(SyncMarks, AloneOnlyTheChangeTimeIsStamped)
{
    test::FakeClock clock;
    Dict rec = Dict::make();
    markChanged(rec, 0);
    EXPECT_EQ(dicDate(rec, QStringLiteral("ChangeTime")), nowDate());
    EXPECT_FALSE(hasSyncData(rec));
    dicIndexSet(rec, QStringLiteral("ChangeSet")).add(2);
    dicArray(rec, QStringLiteral("SyncArray")).append(Value(QStringLiteral("3")));
    EXPECT_TRUE(hasSyncData(rec));
    EXPECT_EQ(syncInfoText(rec), QStringLiteral("2 [3]"));
    clearSyncData(rec);
    EXPECT_FALSE(hasSyncData(rec));
    EXPECT_TRUE(dicHas(rec, QStringLiteral("ChangeTime")));
}
