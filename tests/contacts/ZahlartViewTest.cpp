#include "contacts/ZahlartView.h"

#include <gtest/gtest.h>

using namespace orv;

// Every reader of the cash discount gets the stored long: values beyond 16
// bits are not wrapped, and an absent key reads 0.
TEST(ZahlartView, CashDiscountReadsTheStoredHundredths)
{
    for (const qint64 stored : {qint64(0), qint64(200), qint64(-150), qint64(40000)}) {
        const Dict d = Dict::make();
        if (stored != 0)
            d.insert(zahlartkey::kSkontoProz, Value(stored));
        EXPECT_EQ(ZahlartView(d).skontoProz(), stored);
    }
}

// The setters write into the shared record and keep it sparse.
TEST(ZahlartView, SettersWriteTheSharedRecordSparsely)
{
    const Dict d = Dict::make();
    const ZahlartView z(d);
    z.setZahlfrist(14);
    z.setSkontofrist(8);
    z.setSkontoProz(250);
    z.setMahnfrist(10);
    EXPECT_EQ(d.value(QStringLiteral("Zahlfrist")).toLongLong(), 14);
    EXPECT_EQ(d.value(QStringLiteral("Skontofrist")).toLongLong(), 8);
    EXPECT_EQ(d.value(QStringLiteral("SkontoProz")).toLongLong(), 250);
    EXPECT_EQ(ZahlartView(d).mahnfrist(), 10);
    z.setSkontoProz(0);
    EXPECT_FALSE(d.contains(QStringLiteral("SkontoProz")));
}
