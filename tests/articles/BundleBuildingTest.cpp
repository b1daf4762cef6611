/*
 * Checks how a bundle article is put together from member articles and repriced later, and how the
 * automatic target stock follows from past sales. The fixture starts each test with a fresh firm,
 * and priced() puts finished articles into the shared article store, where later steps look them
 * up by Link. Amounts are in hundredths of the currency and quantities in hundredths of a piece,
 * so 100 is one piece. The target stock test registers its own source of sales with a setter and
 * has to take it out again before it ends.
 */
#include "articles/BundleBuilding.h"
#include "articles/ArticleDocuments.h"
#include "articles/PriceLookup.h"
#include "articles/TargetStock.h"
#include "core/record/PrefAccessors.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

struct BundleBuilding : ::testing::Test {
    void SetUp() override { freshArticleFirm(); }
    // The record goes into the store first and gets its prices, weight and text afterwards through
    // the same handle. A weight of 0.0 is not written, so such an article has no Gewicht key. The
    // link index is cleared last because FakeSales finds articles by Link through that store.
    static Dict priced(qint64 link, const char *name, qint64 vatSlot, Amount vk1, Amount ek, double weight)
    {
        const Dict a = stored(article({{"Link", Value(link)},
                                       {"ArtklNr", Value(QString::number(link * 100))},
                                       {"ArtklBezeich", Value(QString::fromUtf8(name))},
                                       {"MwstIdx", Value(vatSlot)},
                                       {"Netto", Value(true)},
                                       {"Euro", Value(true)}}));
        setVkPreis(a, 0, vk1);
        setEkPreis(a, 0, 0, ek);
        if (weight != 0.0)
            setDicDouble(a, QStringLiteral("Gewicht"), weight);
        setArtklInfotext(a, 0, AttrString{QString::fromUtf8(name), {}});
        ClArtikel::adr4c()->clearLinkIndex();
        return a;
    }
    TestPrompter prompter;
};

} // namespace

TEST_F(BundleBuilding, ABundleSumsItsMembersAndKeepsTheFirstVatRate)
{
    const Dict hammer = priced(1, "Hammer", 2, 1000, 600, 0.5);
    const Dict nagel = priced(2, "Nägel", 2, 250, 100, 0.25);
    const Dict buch = priced(3, "Anleitung", 1, 500, 300, 0.0);
    // Hammer and Nägel use VAT slot 2 and Anleitung slot 1, so building the bundle has to raise
    // this notice. The check for no pending steps proves that it came.
    prompter.expect(QStringLiteral("mehr als einen Mwstsatz"), QStringLiteral("OK"));
    const Dict set = buildBundleFrom({hammer, nagel, buch});
    EXPECT_EQ(prompter.pendingSteps(), 0);

    ASSERT_TRUE(set);
    // Links 1 to 3 belong to the members, so the bundle needs a higher one of its own.
    EXPECT_GT(dicLong(set, artkey::kLink), 3);
    EXPECT_EQ(dicLong(set, artkey::kMwstIdx), 2);
    EXPECT_TRUE(dicBool(set, artkey::kNetto));
    // VK1 is 1000 + 250 + 500 and the purchase price 600 + 100 + 300. The weight is 0.5 + 0.25, as
    // the article without a weight adds nothing.
    EXPECT_EQ(getVkPreis(set, 0), 1750);
    EXPECT_EQ(getEkPreis(set, 0, 0), 1000);
    EXPECT_DOUBLE_EQ(dicDouble(set, QStringLiteral("Gewicht")), 0.75);
    EXPECT_EQ(getArtklInfotext(set, 0).text, QStringLiteral("Hammer\nNägel\nAnleitung"));
    const Array members = dicObject(set, artkey::kBundleArray).toArray();
    ASSERT_EQ(members.count(), 3);
    EXPECT_EQ(dicLong(members.at(1).toDict(), artkey::kArtklLink), 2);
    EXPECT_EQ(dicLong(members.at(1).toDict(), artkey::kAnzahl), 100);
    EXPECT_EQ(dicString(members.at(1).toDict(), artkey::kBezeich), QStringLiteral("Nägel"));
    // The search is by identity: the returned record itself must be in the store, not an equal
    // copy.
    EXPECT_GE(ClArtikel::adr4c()->data().indexOfIdentical(Value(set)), 0);

    // Recomputing after a member's price changed; the firm may keep VK1.
    setVkPreis(nagel, 0, 300);
    // The order matters: keep comes first while VK1 is still 1750. The second pass overwrites it
    // with 1000 + 300 + 500 = 1800, after which the old price could no longer be seen to be kept.
    for (const bool keep : {true, false}) {
        setPrefBool(QStringLiteral("BundleVkBehalten"), keep);
        recalcBundlePrices({set, hammer});
        EXPECT_EQ(getVkPreis(set, 0), keep ? 1750 : 1800) << keep;
        EXPECT_EQ(getEkPreis(set, 0, 0), 1000);
    }
    EXPECT_FALSE(dicHas(hammer, artkey::kBundleArray));
}

namespace {

// Sales of the documents handed to the target stock: quantity per article
// Link on an invoice day.
struct FakeSales : ArticleDocuments {
    struct Sale {
        qint64 day;
        qint64 link;
        qint64 quantity;
    };
    QList<Sale> sales;
    bool hasFrontDocument() const override { return false; }
    bool frontDocumentIsDraft() const override { return false; }
    int insertArticle(const Dict &) override { return -1; }
    void recalcOrderedQuantities() override {}
    void calcArticleSales(bool) override {}
    // The window is half open: a sale on the start day counts, one on the end day does not.
    // Quantities are added to what kSollAuto already holds, so the totals are right only if the
    // caller has removed the values of an earlier run.
    void addTargetStockSales(qint64 start, qint64 end) override
    {
        for (const Sale &s : sales)
            if (s.day >= start && s.day < end) {
                const Dict a = ClArtikel::adr4c()->dic4sortLink(s.link);
                setDicLong(a, artkey::kSollAuto, dicLong(a, artkey::kSollAuto) + s.quantity);
            }
    }
};

} // namespace

TEST_F(BundleBuilding, TargetStockWindowsAndMonthlyAverage)
{
    const qint64 t = 1000;
    // With day 1000 as today, intervals 1 to 5 look back 14, 30, 60, 90 and 90 days. Intervals 6
    // and 7 begin 365 days back, at 635, and span 30 and 90 days. Interval 0 takes everything from
    // day 0. Only the two 90-day windows marked true are averaged per month.
    const struct {
        qint64 interval, start, end;
        bool average;
    } windows[] = {{1, 986, 1000, false}, {2, 970, 1000, false}, {3, 940, 1000, false}, {4, 910, 1000, false},
                   {5, 910, 1000, true},  {6, 635, 665, false},  {7, 635, 725, true},   {0, 0, 1000, false}};
    for (const auto &w : windows) {
        const SollWindow got = sollWindow(w.interval, t);
        EXPECT_EQ(got.start, w.start) << w.interval;
        EXPECT_EQ(got.end, w.end) << w.interval;
        EXPECT_EQ(got.monthlyAverage, w.average) << w.interval;
    }
    EXPECT_EQ(sollWindow(6, 100).start, 0); // no day before the first

    const Dict viel = priced(1, "Viel", 2, 100, 0, 0.0);
    const Dict wenig = priced(2, "Wenig", 2, 100, 0, 0.0);
    const Dict heute = priced(3, "Heute", 2, 100, 0, 0.0);
    setDicLong(heute, artkey::kSollAuto, 700); // from an earlier run
    FakeSales documents;
    const qint64 today = todayDayNumber();
    documents.sales = {{today - 10, 1, 1000}, {today - 40, 2, 100}, {today, 3, 500}};
    setArticleDocuments(&documents);
    // Interval 5 divides by three months and rounds up to whole pieces: 1000 / 3 = 333.3 becomes
    // 400 and 100 / 3 becomes 100. The sale 40 days back is outside the 14 days of interval 1 but
    // inside the 60 days of interval 3.
    const struct {
        qint64 interval, viel, wenig;
    } cases[] = {{5, 400, 100}, {1, 1000, 0}, {3, 1000, 100}};
    for (const auto &c : cases) {
        setPrefLong(QStringLiteral("SollIntervall"), c.interval);
        calcSollAuto();
        EXPECT_EQ(dicLong(viel, artkey::kSollAuto), c.viel) << c.interval;
        EXPECT_EQ(dicLong(wenig, artkey::kSollAuto), c.wenig) << c.interval;
        EXPECT_FALSE(dicHas(heute, artkey::kSollAuto)) << c.interval; // today's sale does not count yet
    }
    // The registered source is a local object, so the pointer must be reset before it goes out of
    // scope.
    setArticleDocuments(nullptr);
}
