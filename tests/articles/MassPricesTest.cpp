#include "articles/MassPrices.h"
#include "core/Globals.h"
#include "tests/articles/ArticleFixtures.h"

#include <QList>
#include <gtest/gtest.h>

using namespace orv;

namespace {

class MassPricesTest : public ::testing::Test {
protected:
    void SetUp() override { test::freshArticleFirm(); }

    // A gross-priced article at 19 % with the given VK rows.
    static Dict priced(QList<Amount> vk)
    {
        const Dict a = test::article({});
        setDicLong(a, artkey::kMwstIdx, 2);
        setDicBool(a, artkey::kEuro, true);
        for (qsizetype i = 0; i < vk.size(); ++i)
            setVkPreis(a, i, vk.at(i));
        return a;
    }
};

} // namespace

// The mass change multiplies (the quotient cut towards zero) or adds, from
// the row's own price or VK1, may round to end digits and reaches the
// purchase prices only when asked.
TEST_F(MassPricesTest, ChangePrices)
{
    struct Case {
        const char *name;
        PriceChange change;
        Amount vk1, vk2, ek;
    };
    auto change = [](int basis, bool add, qint64 percent, Amount amount, bool ek) {
        PriceChange c;
        c.basis = basis;
        c.vkRows = {true, true, false, false, false};
        c.add = add;
        c.percent = percent;
        c.amount = amount;
        c.ek = ek;
        return c;
    };
    PriceChange rounded = change(PriceChange::OwnPrice, false, 500, 0, false);
    rounded.round = true;
    rounded.direction = EndRounding::Up;
    rounded.endDigits = QStringLiteral("99");
    const QList<Case> cases = {
        {"plus 10 %", change(PriceChange::OwnPrice, false, 1000, 0, false), 1099, 0, 500},
        {"minus 10 %", change(PriceChange::OwnPrice, false, -1000, 0, false), 900, 0, 500},
        {"from VK1, purchase too", change(PriceChange::Vk1, false, 1000, 0, true), 1099, 1099, 923},
        {"add -1,00 to a missing row", change(PriceChange::OwnPrice, true, 0, -100, true), 899, -100, 400},
        {"plus 5 %, rounded up to 99; no price made", rounded, 1099, 0, 500},
        // The purchase price of one piece, 5,00, plus 10 %.
        {"from the purchase price", change(PriceChange::PurchasePrice, false, 1000, 0, false), 550, 550, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Dict a = priced({999});
        setEkPreis(a, 0, 0, 500);
        // The supplier's scales start at 1 piece.
        setDicLong(dicArray(dicArray(a, artkey::kLiefArray).at(0).toDict(), artkey::kEkArray).at(0).toDict(),
                   artkey::kEkAnzahl, 1);
        changePrices({a}, c.change);
        EXPECT_EQ(getVkPreis(a, 0), c.vk1);
        EXPECT_EQ(getVkPreis(a, 1), c.vk2);
        EXPECT_EQ(getEkPreis(a, 0, 0), c.ek);
    }
}

// The extra discount fills the five general rows first, keeps one row per
// target (a second discount replaces it) and names it in the user's figures.
TEST_F(MassPricesTest, ZusatzRabattKeepsOneRowPerTarget)
{
    const Dict a = priced({1000, 2000});
    const QString separator = g.decimalSeparator;
    g.decimalSeparator = QStringLiteral(",");
    applyZusatzRabatt({a}, 42, 1, 12.5);
    g.decimalSeparator = separator;
    const Array rows = dicArray(a, artkey::kVkArray);
    ASSERT_EQ(rows.count(), 6);
    const Dict row = rows.at(5).toDict();
    EXPECT_EQ(dicLong(row, artkey::kKundenId), 42);
    EXPECT_EQ(dicLong(row, artkey::kPreis), 1750);
    EXPECT_EQ(dicString(row, QStringLiteral("Name")), QStringLiteral("12,5% Rabatt auf VK2"));

    applyZusatzRabatt({a}, kPriceGroupOff + 3, 0, 10);
    applyZusatzRabatt({a}, 42, 0, 50);
    ASSERT_EQ(rows.count(), 7);
    EXPECT_EQ(dicLong(rows.at(5).toDict(), artkey::kPreis), 500);
    EXPECT_EQ(dicLong(rows.at(6).toDict(), artkey::kKundenId), kPriceGroupOff + 3);
    EXPECT_EQ(dicLong(rows.at(6).toDict(), artkey::kPreis), 900);
}

// Stock 2,5 at 4,00 net purchase and 11,90 gross VK1: 10,00 purchase and
// 29,75 / 25,00 sale value. Unmarked, deleted, empty and negative stock add
// nothing; negative stock raises the notice.
TEST_F(MassPricesTest, StockValue)
{
    const Array list = Array::make();
    auto add = [&list](Quantity stock, bool mark, bool deleted) {
        const Dict a = priced({1190});
        setEkPreis(a, 0, 0, 400);
        setDicLong(a, artkey::kBestand, stock);
        setDicBool(a, QStringLiteral("Mark"), mark);
        setDicBool(a, artkey::kDeleted, deleted);
        list.append(Value(a));
    };
    add(250, true, false);
    add(250, false, false);
    add(250, true, true);
    add(0, true, false);
    StockValue v = stockValue(list);
    EXPECT_EQ(v.ekNetto, 1000);
    EXPECT_EQ(v.ekBrutto, 1190);
    EXPECT_EQ(v.vkBrutto, 2975);
    EXPECT_EQ(v.vkNetto, 2500);
    EXPECT_FALSE(v.negative);

    add(-100, true, false);
    v = stockValue(list);
    EXPECT_EQ(v.ekNetto, 1000);
    EXPECT_TRUE(v.negative);
}
