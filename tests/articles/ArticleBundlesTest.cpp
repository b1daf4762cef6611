#include "articles/ArticleBundles.h"
#include "articles/PriceLookup.h"
#include "tests/articles/ArticleFixtures.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

struct ArticleBundles : ::testing::Test {
    void SetUp() override { freshArticleFirm(); }

    // A stored member with a net VK1, a stock and a target stock (hundredths).
    static Dict member(qint64 link, qint64 vk1, qint64 stock, qint64 soll, double weight = 0.0, bool noRabatt = false)
    {
        const Dict a = stored(article({{"Link", Value(link)}, {"MwstIdx", Value(qint64(2))}}));
        setDicBool(a, artkey::kNetto, true);
        setVkPreis(a, 0, vk1);
        setDicLong(a, artkey::kBestand, stock);
        setDicLong(a, artkey::kSollMan, soll);
        setDicDouble(a, QStringLiteral("Gewicht"), weight);
        setDicBool(a, QStringLiteral("NoRabatt"), noRabatt);
        ClArtikel::adr4c()->clearLinkIndex();
        return a;
    }
    static Dict bundle(qint64 link, std::initializer_list<std::pair<qint64, qint64>> members, qint64 soll = 100)
    {
        const Dict b = stored(article({{"Link", Value(link)}, {"MwstIdx", Value(qint64(2))}}));
        setDicLong(b, artkey::kSollMan, soll);
        const Array rows = dicArray(b, artkey::kBundleArray);
        for (const auto &[memberLink, q] : members) {
            const Dict r = Dict::make();
            setDicLong(r, artkey::kArtklLink, memberLink);
            setDicLong(r, artkey::kAnzahl, q);
            rows.append(Value(r));
        }
        ClArtikel::adr4c()->clearLinkIndex();
        return b;
    }
};

} // namespace

TEST_F(ArticleBundles, StockFollowsTheStockKeptMembers)
{
    const struct {
        qint64 stockA, sollA, stockB, sollB;
        qint64 expected;
    } cases[] = {
        {700, 100, 200, 100, 2},                 // 2 x A (7), 1 x B (2)
        {700, 100, 200, 0, 3},                   // B not stock-kept
        {700, 0, 200, 0, kUnlimitedBundleStock}, // nothing limits
        {100, 100, 900, 100, 0},                 // half a bundle is none
    };
    for (const auto &c : cases) {
        freshArticleFirm();
        member(1, 0, c.stockA, c.sollA);
        member(2, 0, c.stockB, c.sollB);
        const Dict b = bundle(10, {{1, 200}, {2, 100}, {99, 100}}); // member 99 is gone
        EXPECT_EQ(calcBundleBestand(b), c.expected) << c.stockA << " " << c.sollB;
        calcAllBundleBestand();
        EXPECT_EQ(dicLong(b, artkey::kBestand), 100 * c.expected);
    }
    // A bundle that is not stock-kept gets no computed stock.
    const Dict unkept = bundle(11, {{1, 100}}, 0);
    calcAllBundleBestand();
    EXPECT_FALSE(dicHas(unkept, artkey::kBestand));
}

TEST_F(ArticleBundles, SumsOfMembersWithFixedPricesDiscountAndWeight)
{
    member(1, 1000, 0, 0, 1.5);
    member(2, 400, 0, 0, 0.0, true);
    const Dict b = bundle(10, {{1, 250}, {2, 100}});
    // Fixed piece price 10,00 x 2,5 = 25,00 net, 29,75 gross at 19 %.
    setDicLong(dicObject(b, artkey::kBundleArray).toArray().at(0).toDict(), QStringLiteral("ArtklVK"), 1000);
    const struct {
        bool net;
        double discount;
        Amount sale;
    } cases[] = {
        {true, 0.0, 2500 + 400},
        {false, 0.0, 2975 + grossFromNet(400, 1900)},
        {true, 10.0, 2250 + 400}, // the member with "NoRabatt" keeps its value
    };
    for (const auto &c : cases) {
        const BundleSums s = calcBundleSumme(b, true, c.net, c.discount, -1, false);
        EXPECT_EQ(s.sale, c.sale) << c.net << " " << c.discount;
        EXPECT_DOUBLE_EQ(s.weight, 2.5 * 1.5);
    }
    // Writing back gives the member rows without a fixed price their piece price.
    calcBundleSumme(b, true, true, 0.0, -1, true);
    EXPECT_EQ(dicLong(dicObject(b, artkey::kBundleArray).toArray().at(1).toDict(), QStringLiteral("ArtklVK")), 400);
}

TEST_F(ArticleBundles, ABundleNeverContainsItself)
{
    member(1, 0, 0, 0);
    bundle(10, {{1, 100}});
    bundle(20, {{10, 100}});
    bundle(30, {{20, 100}});
    EXPECT_TRUE(bundleWouldContainItself(10, 10));
    EXPECT_TRUE(bundleWouldContainItself(10, 20)); // 20 holds 10
    EXPECT_TRUE(bundleWouldContainItself(10, 30)); // through 20
    EXPECT_FALSE(bundleWouldContainItself(30, 10));
    EXPECT_FALSE(bundleWouldContainItself(10, 1));
    EXPECT_FALSE(bundleWouldContainItself(10, 404));
    // A cycle already in the data ends the search instead of recursing forever.
    const Dict r = Dict::make();
    setDicLong(r, artkey::kArtklLink, 30);
    dicArray(ClArtikel::adr4c()->dic4sortLink(10), artkey::kBundleArray).append(Value(r));
    member(2, 0, 0, 0);
    EXPECT_TRUE(bundleWouldContainItself(30, 10));
    EXPECT_TRUE(bundleWouldContainItself(1, 10));
    EXPECT_FALSE(bundleWouldContainItself(2, 10));
}
