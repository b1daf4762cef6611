#include "modules/bundles/MixtureBundles.h"
#include "articles/ArticleBundles.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "core/record/Accessors.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

struct MixtureBundlesTest : ::testing::Test {
    void SetUp() override
    {
        freshArticleFirm();
        methanol = component("123", "Methanol", 200, 300, 50000, "Methanol");
        nitro = component("124", "Nitro", 1000, 1500, 4000, "Nitro");
        oil = component("125", "Rizinus", 500, 800, 20000, "Öl");
        synth = component("126", "Synthetiköl", 600, 900, 10000, "Synth.");
        dye = component("284", "Farbstoff", 100, 200, 500, "rot");
        for (const char *nr : {"285,5", "285,10", "285,H10", "285,1", "999,5"}) {
            const Dict a = newArtikelDic(Dict(), true, true);
            setDicStr(a, artkey::kNr, QString::fromLatin1(nr));
            setDicBool(a, artkey::kNetto, true);
            setVkPreis(a, 0, 300);
            setEkPreis(a, 0, 0, 100);
        }
        m.netPrices = true;
    }

    // A component article: net purchase and sale price a litre, stock in
    // hundredths. The purchase scales start at 1 piece, as a supplier's do,
    // and go down to 10 % less from 20 pieces.
    static Dict component(const char *nr, const char *name, Amount ek, Amount vk, Quantity stock, const char *info)
    {
        const Dict a = newArtikelDic(Dict(), true, true);
        setDicStr(a, artkey::kNr, QString::fromLatin1(nr));
        setDicStr(a, artkey::kBezeich, QString::fromUtf8(name));
        setDicBool(a, artkey::kNetto, true);
        setVkPreis(a, 0, vk);
        setEkPreis(a, 0, 0, ek);
        setEkPreis(a, 0, 1, ek * 9 / 10);
        const Array scales = dicArray(dicArray(a, artkey::kLiefArray).at(0).toDict(), artkey::kEkArray);
        setDicLong(scales.at(0).toDict(), artkey::kEkAnzahl, 1);
        setDicLong(scales.at(1).toDict(), artkey::kEkAnzahl, 20);
        setDicLong(a, artkey::kBestand, stock);
        setDicLong(a, artkey::kSollMan, 100);
        setArtklInfotext(a, 0, AttrString{QString::fromUtf8(info), {}});
        return a;
    }

    void use(int i, const Dict &a, double percent)
    {
        m.components[size_t(i)].article = a;
        m.components[size_t(i)].percent = percent;
        m.components[size_t(i)].purchase = mixturePurchase(a);
    }

    static qint64 memberQuantity(const Array &members, const Dict &article)
    {
        for (const Value &v : members.items())
            if (dicLong(v.toDict(), artkey::kArtklLink) == dicLong(article, artkey::kLink))
                return dicLong(v.toDict(), artkey::kAnzahl);
        return -1;
    }

    Dict methanol, nitro, oil, synth, dye;
    MixtureState m;
};

} // namespace

TEST_F(MixtureBundlesTest, FiveComponentsIntoThreeContainerSizes)
{
    use(0, methanol, 40);
    use(1, nitro, 20);
    use(2, oil, 0); // takes the rest
    use(3, synth, 10);
    use(4, dye, 1);
    m.prefix = QStringLiteral("M");
    const struct {
        int size;
        qint64 methanol, oil, dye;
        const char *number;
    } cases[] = {
        {0, 40, 29, 1, "M123,014020291001"},    // 1 l
        {2, 200, 145, 5, "M123,054020291001"},  // 5 l: 40 % are 2 l
        {3, 400, 290, 10, "M123,104020291001"}, // 10 l
    };
    for (const auto &c : cases) {
        const Array members = Array::make();
        m.vkx = 0;
        const QString info = fillBundleArray(m, members, c.size, true);
        EXPECT_DOUBLE_EQ(m.components[2].percent, 29.0);
        ASSERT_EQ(members.count(), 5);
        EXPECT_EQ(memberQuantity(members, methanol), c.methanol);
        EXPECT_EQ(memberQuantity(members, oil), c.oil);
        EXPECT_EQ(memberQuantity(members, dye), c.dye);
        EXPECT_EQ(m.articleNr[size_t(c.size)], QString::fromLatin1(c.number));
        EXPECT_EQ(info, QStringLiteral("MethanolNitroÖlSynth.rot"));
    }
    // The colouring ("284") stays out of the name.
    EXPECT_EQ(m.name, QStringLiteral(" l Kraftstoff, 40% Methanol, 20% Nitro, 29% Öl, 10% Synth."));
}

TEST_F(MixtureBundlesTest, ExtrasComeFromTheSmallestContainerThatHoldsTheMixture)
{
    use(0, methanol, 100);
    m.container = true;
    m.tap = true;
    const struct {
        int size;
        double litres;
        QStringList extras;
    } cases[] = {
        {2, 5, {"285,5", "285,H10"}},
        {kFreeSize, 7, {"285,10", "285,H10"}},
        {kFreeSize, 40, {}}, // no container holds it
        {0, 1, {"285,1"}},   // no tap on a litre
    };
    for (const auto &c : cases) {
        m.litres[size_t(c.size)] = c.litres;
        const Array members = Array::make();
        fillBundleArray(m, members, c.size, false);
        QStringList extras;
        for (qsizetype i = 1; i < members.count(); ++i)
            extras << dicString(artklDicForLink(dicLong(members.at(i).toDict(), artkey::kArtklLink)), artkey::kNr);
        EXPECT_EQ(extras, c.extras) << c.litres;
    }
}

TEST_F(MixtureBundlesTest, PricesFromComponentsOrFromAMargin)
{
    // 40 % of 1 l at 30,85 a litre: 12,34 becomes 12,40.
    use(0, methanol, 40);
    m.components[0].priceTag = 3085;
    use(2, oil, 0);
    m.components[2].priceTag = 0; // "Ohne Berechnung"
    calcVk(m);
    EXPECT_EQ(m.salePrice[0], 1240);
    EXPECT_EQ(m.ekLiter[0], 80 + 300); // 0,4 l at 2,00 and 0,6 l at 5,00

    // A purchase sum of 8,00 and 20 % margin give 10,00 net.
    m.ekLiter[0] = 800;
    m.margin = 2000;
    setGewinnProz(m);
    EXPECT_EQ(m.salePrice[0], 1000);
    EXPECT_EQ(m.profitText[0], QStringLiteral("€ 2,00 = 20 %"));
    // Gross without the net-price box.
    m.netPrices = false;
    setGewinnProz(m);
    EXPECT_EQ(m.salePrice[0], 1190);

    // A margin of 100 % or more takes the component prices again; a sale
    // price of 0 shows no percentage.
    m.netPrices = true;
    m.margin = 10000;
    m.components[0].priceTag = 0;
    setGewinnProz(m);
    EXPECT_EQ(m.salePrice[0], 0);
    EXPECT_EQ(m.profitText[0], QStringLiteral("€ -3,80"));
}

// The sizes priced from the components' purchase prices of one litre and
// a margin on the sale price, gross at 19 %. By hand: 2,80 and 1,90 a
// litre at 40 % and 60 % cost 2,26 a litre; 25 % margin makes 1 l net
// 3,01 (2,26 / 0,75, cut), gross 3,58; 3 l 6,78 → 9,04 → 10,76; 5 l 11,30
// → 15,06 → 17,92; 10 l 22,60 → 30,13 → 35,85; 20 l 45,20 → 60,26 →
// 71,71; 30 l 67,80 → 90,40 → 107,58.
TEST_F(MixtureBundlesTest, TheMarginPricesEachSizeFromThePurchasePrices)
{
    const Dict paper = component("1000", "Kopierpapier", 280, 450, 4000, "Papier");
    const Dict envelopes = component("1010", "Umschläge", 190, 320, 2500, "Umschläge");
    EXPECT_EQ(mixturePurchase(paper), 280);
    EXPECT_EQ(mixturePurchase(envelopes), 190);
    use(0, paper, 40);
    use(1, envelopes, 60);
    m.netPrices = false;
    calcVk(m);
    m.margin = 2500;
    setGewinnProz(m);
    const struct {
        int size;
        Amount purchase, sale;
    } cases[] = {{0, 226, 358}, {1, 678, 1076}, {2, 1130, 1792}, {3, 2260, 3585}, {4, 4520, 7171}, {5, 6780, 10758}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(m.ekLiter[size_t(c.size)], c.purchase);
        EXPECT_EQ(m.salePrice[size_t(c.size)], c.sale);
    }
}

TEST_F(MixtureBundlesTest, BundlesTakePriceAndStockFromTheirMembers)
{
    use(0, methanol, 40);
    use(1, nitro, 20);
    use(2, oil, 0);
    m.prefix = QStringLiteral("M");
    calcVk(m);
    m.create[2] = true;
    m.create[3] = true;
    const QList<Dict> made = createMixtureBundles(m);
    ASSERT_EQ(made.size(), 2);
    const Dict five = made.at(0);
    EXPECT_EQ(dicString(five, artkey::kNr), QStringLiteral("M123,05402040"));
    EXPECT_EQ(dicString(five, artkey::kBezeich), QStringLiteral("5 l Kraftstoff, 40% Methanol, 20% Nitro, 40% Öl"));
    EXPECT_EQ(getVkPreis(five, 0), m.salePrice[2]);
    EXPECT_EQ(getEkPreis(five, 0, 0), 200 * 2 + 1000 * 1 + 500 * 2); // litres at their purchase prices
    // The bundle's sale value is its members' fixed prices: 2 l at 3,00, 1 l at 15,00, 2 l at 8,00.
    EXPECT_EQ(calcBundleSumme(five, true, true, 0.0, -1, false).sale, 600 + 1500 + 1600);
    EXPECT_EQ(getVkPreis(five, 0), 3700);
    // Stock: 40 l of nitro make eight 5-litre cans, four of 10 litres.
    EXPECT_EQ(calcBundleBestand(five), 40);
    EXPECT_EQ(calcBundleBestand(made.at(1)), 20);
    EXPECT_TRUE(dicBool(five, artkey::kNetto));

    // The same numbers again: made all the same, with a warning.
    TestPrompter prompter;
    prompter.expect(QStringLiteral("Artikelnummer M123,05402040 existiert schon! Bitte ändern"), QStringLiteral("OK"));
    m.create[3] = false;
    EXPECT_EQ(createMixtureBundles(m).size(), 1);
}
