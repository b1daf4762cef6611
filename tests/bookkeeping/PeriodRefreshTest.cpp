/*
 * Checks that choosing a period, once installPeriodRefresh() has set its hook, recalculates the
 * booking list, the rule list and the account balances exactly once each.
 */
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClRegel.h"
#include "bookkeeping/Konten.h"
#include "core/Globals.h"
#include "core/time/Period.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(PeriodRefresh, ANewPeriodRecalculatesTheBookingListsAndBalances)
{
    prefs = Dict::make();
    ClBuchung::adr4c()->resetCounts();
    ClRegel::adr4c()->resetCounts();
    resetRecalcKontenCount();
    installPeriodRefresh();
    g.optionKey = true;
    EXPECT_TRUE(choosePeriod(nullptr, nullptr, nullptr, nullptr, false, false));
    EXPECT_EQ(ClBuchung::adr4c()->calcDispCount(), 1);
    EXPECT_EQ(ClRegel::adr4c()->calcDispCount(), 1);
    EXPECT_EQ(recalcKontenCount(), 1);
    // The hook outlives the test, so it is taken out for later ones.
    setPeriodRefresh(nullptr);
}
