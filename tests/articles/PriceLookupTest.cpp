/*
 * Checks which price row of an article applies to a customer and quantity, and how the chosen
 * price is turned into net or gross, Euro or the second currency, and a line total. Small builders
 * make price rows, articles and contacts, and tables of cases run them through the sales and
 * purchase price functions. The last test covers rounding to given end digits. Amounts are in
 * hundredths, quantities in hundredths of a piece and VAT rates in hundredths of a percent.
 * Expected values often sit on a half, because the functions do not round halves alike.
 */
#include "articles/PriceLookup.h"
#include "contacts/ClPerson.h"
#include "core/record/PrefAccessors.h"
#include "tests/articles/ArticleFixtures.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

struct PriceLookupTest : ::testing::Test {
    void SetUp() override
    {
        test::freshArticleFirm();
        // One Euro is 1.08 of the second currency: 1000 in Euro becomes 1080, and 1080 goes back
        // to 1000.
        setPrefDouble(QStringLiteral("EuroFaktor"), 1.08);
    }
};

// Scale is the smallest quantity of the row in hundredths of a piece. Customer 0 makes a general
// row, a contact's Link a row for that contact, and kPriceGroupOff plus a group's link a row for
// the group.
Dict row(qint64 price, qint64 scale = 0, qint64 customer = 0, double discount = 0.0)
{
    const Dict r = Dict::make();
    setDicLong(r, artkey::kPreis, price);
    setDicLong(r, artkey::kAnzahl, scale);
    setDicLong(r, artkey::kKundenId, customer);
    setDicDouble(r, artkey::kVkRabatt, discount);
    return r;
}

// Rows are appended in the order given, and the position counts: the first five are the general
// prices, and rows for customers or groups follow from index 5. That is why some callers pad with
// zero rows. The array is a handle into the article, so appending to it changes the article
// without writing it back.
Dict priced(bool net, bool euro, std::initializer_list<Dict> rows, qint64 priceUnit = 0)
{
    const Dict a = test::article({{"MwstIdx", Value(qint64(2))}});
    setDicBool(a, artkey::kNetto, net);
    setDicBool(a, artkey::kEuro, euro);
    setDicLong(a, artkey::kPreiseinheit, priceUnit);
    const Array vk = dicArray(a, artkey::kVkArray);
    for (const Dict &r : rows)
        vk.append(Value(r));
    return a;
}

// A contact here is just a record with the keys the price lookup reads, so the article fixture
// serves to make it. The index set is a handle into the record as well, so adding groups to it is
// enough.
Dict contact(qint64 link, std::initializer_list<qint64> groups = {}, qint64 fixLevel = 0)
{
    const Dict c = test::article({{"Link", Value(link)}});
    const IndexSet set = dicIndexSet(c, QStringLiteral("GroupIdxSet"));
    for (qint64 gl : groups)
        set.add(quint64(gl));
    setDicLong(c, QStringLiteral("Fixpreis"), fixLevel);
    return c;
}

} // namespace

TEST_F(PriceLookupTest, WhichRowWinsAndHowThePriceIsConverted)
{
    // Gross 10.00 from 0, 9.00 from 10 pieces, 0.00 from 50 (does not count),
    // a customer row at 0, two group rows.
    const Dict scaled = priced(false, true,
                               {row(1000), row(900, 1000), row(0, 5000), row(0), row(0), row(0, 0, 501),
                                row(800, 0, kPriceGroupOff + 7), row(750, 0, kPriceGroupOff + 8)});
    const Dict twoRows = priced(true, true, {row(1000), row(900, 0, 0, 5.0)});
    const Dict gross = priced(false, true, {row(1190)});
    const Dict net = priced(true, true, {row(1000)});
    const Dict perPiece = priced(true, true, {row(333)});
    const Dict unit100 = priced(true, true, {row(1250)}, 100);
    const Dict unit100Neg = priced(true, true, {row(-1250)}, 100);
    const Dict cheap = priced(true, true, {row(49)}, 100);
    const Dict second = priced(true, false, {row(1080)});

    // An empty handle tests as false and stands for no customer; the loop below then passes 0 as
    // the link.
    const Dict nobody;
    // This contact has a row of its own and is also in both groups, so it shows that the contact's
    // own row beats the group rows even at price 0.
    const Dict own = contact(501, {7, 8});
    const Dict inBoth = contact(502, {7, 8});
    const Dict inSeven = contact(504, {7});
    const Dict fix3 = contact(503, {}, 3);
    const Dict fix2 = contact(505, {}, 2);
    constexpr qint64 NQ = kNoQuantity;
    // The discount is preset to this marker, so a case that expects the marker shows that the
    // lookup left the output alone.
    constexpr double kMarker = kNoQuantityDouble;

    // NQ as qty asks for the stored price without multiplying, and rate -1 means the article's own
    // VAT rate. A quantity of 150 at 333 gives 499.5 and rounds to 500, but -499.5 rounds to -499,
    // so halves go upwards there. Dividing by a price unit rounds halves away from zero instead:
    // one piece at 1250 per 100 is 12.5 and gives 13, and -12.5 gives -13.
    const struct {
        const char *what;
        Dict article;
        Quantity scale;
        // With wantEuro and the article's own currency flag equal, EuroFaktor plays no part. Only
        // the last two cases differ in them, one dividing by 1.08 and one multiplying.
        bool wantEuro;
        qint64 qty;
        VatRate rate;
        Dict customer;
        bool wantNet;
        Amount expected;
        double discount;
    } cases[] = {
        {"scale 70 takes VK2, the zero VK3 does not count", scaled, 7000, true, NQ, -1, nobody, false, 900, kMarker},
        {"scale 1 takes VK1", scaled, 100, true, NQ, -1, nobody, false, 1000, kMarker},
        {"scale 0 takes VK1", scaled, 0, true, NQ, -1, nobody, false, 1000, kMarker},
        {"the scale's sign is ignored", scaled, -7000, true, NQ, -1, nobody, false, 900, kMarker},
        {"customer row at 0 wins", scaled, 7000, true, NQ, -1, own, false, 0, kMarker},
        {"two groups: the later row", scaled, 100, true, NQ, -1, inBoth, false, 750, kMarker},
        {"one group", scaled, 100, true, NQ, -1, inSeven, false, 800, kMarker},
        {"fixed level beyond the rows", twoRows, 100, true, NQ, -1, fix3, true, 0, 5.0},
        {"fixed level 2", twoRows, 100, true, NQ, -1, fix2, true, 900, 5.0},
        {"general row with discount", twoRows, 0, true, NQ, -1, nobody, true, 1000, kMarker},
        {"VAT-exempt customer of a gross article", gross, 0, true, NQ, 0, nobody, true, 1000, kMarker},
        {"own rate, net wanted", gross, 0, true, NQ, -1, nobody, true, 1000, kMarker},
        {"gross wanted from a gross article", gross, 0, true, NQ, 0, nobody, false, 1190, kMarker},
        {"net article stays net at rate 0", net, 0, true, NQ, 0, nobody, true, 1000, kMarker},
        {"net article, gross at own rate", net, 0, true, NQ, -1, nobody, false, 1190, kMarker},
        {"net article, gross at 7 %", net, 0, true, NQ, 700, nobody, false, 1070, kMarker},
        {"1.5 pieces", perPiece, 0, true, 150, -1, nobody, true, 500, kMarker},
        {"-1.5 pieces", perPiece, 0, true, -150, -1, nobody, true, -499, kMarker},
        {"price unit 100, total 1250", unit100, 0, true, 100, -1, nobody, true, 13, kMarker},
        {"price unit 100, total -1250", unit100Neg, 0, true, 100, -1, nobody, true, -13, kMarker},
        {"price unit 100, total 49", cheap, 0, true, 100, -1, nobody, true, 0, kMarker},
        {"price unit without quantity", unit100, 0, true, NQ, -1, nobody, true, 1250, kMarker},
        {"second currency into Euro", second, 0, true, NQ, -1, nobody, true, 1000, kMarker},
        {"Euro into the second currency", net, 0, false, NQ, -1, nobody, true, 1080, kMarker},
    };
    for (const auto &c : cases) {
        // Set anew for each case, so that a discount of 5.0 from one case cannot pass for the
        // result of the next.
        double discount = kMarker;
        EXPECT_EQ(calcVkPreisForContact(c.article, c.scale, c.wantEuro, c.qty, c.rate, c.customer,
                                        c.customer ? dicLong(c.customer, QStringLiteral("Link")) : 0, c.wantNet,
                                        &discount),
                  c.expected)
            << c.what;
        EXPECT_DOUBLE_EQ(discount, c.discount) << c.what;
    }
}

TEST_F(PriceLookupTest, CustomersAreFoundByLink)
{
    // calcVkPreis gets only a link and has to find the contact in the person store, which
    // therefore needs one first.
    const Array people = Array::make();
    people.append(Value(contact(501, {7})));
    ClPerson::adr4c()->setData(people);
    const Dict a = priced(true, true, {row(1000), row(0), row(0), row(0), row(0), row(800, 0, kPriceGroupOff + 7)});
    EXPECT_EQ(calcVkPreis(a, 0, true, kNoQuantity, -1, 501, true), 800);
    // An unknown link and the link -1 are no error: both fall back to the general price.
    EXPECT_EQ(calcVkPreis(a, 0, true, kNoQuantity, -1, 777, true), 1000);
    EXPECT_EQ(calcVkPreis(a, 0, true, kNoQuantity, -1, -1, true), 1000);
    // The person store outlives the test, so contact 501 is removed from it.
    ClPerson::adr4c()->setData(Array::make());
}

TEST_F(PriceLookupTest, PurchasePrices)
{
    const Dict a = test::article({{"MwstIdx", Value(qint64(2))}});
    setDicBool(a, artkey::kEuro, true);
    // Supplier row 0 gets two scales, row 1 a price stored as gross, and row 2 a price that holds
    // for 10 pieces. The setEkPreis calls come first because they make the rows that are then
    // changed through their handles.
    setEkPreis(a, 0, 0, 500);
    setEkPreis(a, 0, 1, 450);
    const Array ek = dicArray(dicArray(a, artkey::kLiefArray).at(0).toDict(), artkey::kEkArray);
    // Purchase scales are kept in whole pieces, while the scale passed to the lookup is in
    // hundredths. So 250 is 2.5 pieces and stays on the 1-piece row, and 300 reaches the row from
    // 3.
    setDicLong(ek.at(0).toDict(), artkey::kEkAnzahl, 1);
    setDicLong(ek.at(1).toDict(), artkey::kEkAnzahl, 3);
    setEkPreis(a, 1, 0, 595);
    setLiefSaveEkBrutto(a, 1, true);
    setEkPreis(a, 2, 0, 500);
    setLiefLong(a, 2, artkey::kLiefPE, 10);

    const struct {
        qsizetype row;
        qint64 scale;
        double pieces;
        Amount netto, brutto;
    } cases[] = {
        {0, 250, kNoQuantityDouble, 500, 595}, // 2.5 pieces: the 1-piece row
        {0, 300, kNoQuantityDouble, 450, 536}, // 3 pieces
        {0, -100, kNoQuantityDouble, 0, 0},    // a negative scale finds no row
        {0, kNoQuantity, kNoQuantityDouble, 500, 595},
        {0, kNoQuantity, 2.5, 1250, 1487},   // 595 × 2.5 = 1487.5 cut
        {1, 0, kNoQuantityDouble, 500, 595}, // stored gross
        {2, 0, 3.0, 150, 179},               // per 10 pieces, halves away from zero
        {3, 0, kNoQuantityDouble, 0, 0},     // no such supplier row
    };
    // Gross starts from the unit price: 450 at 19 % is 535.5 and becomes 536. For 3 pieces at 595
    // per 10, 178.5 becomes 179.
    for (const auto &c : cases) {
        EXPECT_EQ(calcEkNetto(a, true, c.row, c.scale, c.pieces), c.netto) << c.row << " " << c.scale;
        EXPECT_EQ(calcEkBrutto(a, true, c.row, c.scale, c.pieces), c.brutto) << c.row << " " << c.scale;
    }
    // Negative row: the current supplier row.
    setDicLong(a, artkey::kAktLiefPos, 1);
    EXPECT_EQ(calcEkNetto(a, true, -1, kNoQuantity, kNoQuantityDouble), 500);
    setPrefDouble(QStringLiteral("EuroFaktor"), 1.08);
    EXPECT_EQ(calcEkBrutto(a, false, 0, kNoQuantity, kNoQuantityDouble), 643); // 595 × 1.08

    // The factor divides the amount, and the fraction is dropped for both signs: 1000 / 3 gives
    // 333 and -1000 / 3 gives -333. A factor of 0 leaves the amount as it is. It is set on
    // supplier row 1, which kAktLiefPos made the current one above.
    for (const auto &[factor, amount, expected] : {std::tuple{2.5, 1000, 400}, std::tuple{3.0, 1000, 333},
                                                   std::tuple{3.0, -1000, -333}, std::tuple{0.0, 1000, 1000}}) {
        setLiefDouble(a, 1, artkey::kLiefFaktor, factor);
        EXPECT_EQ(applyLiefFaktor(a, amount), expected) << factor;
    }
}

TEST_F(PriceLookupTest, NetAndGrossOfARow)
{
    const Dict gross = priced(false, true, {row(1190)});
    const Dict net = priced(true, false, {row(1000)});
    EXPECT_EQ(getVkNetto(gross, 0, true), 1000);
    EXPECT_EQ(getVkBrutto(gross, 0, true), 1190);
    EXPECT_EQ(getVkNetto(net, 0, false), 1000);
    EXPECT_EQ(getVkBrutto(net, 0, false), 1190);
    EXPECT_EQ(getVkNetto(net, 0, true), 926); // 10.00 of the second currency in Euro
    // The article has one price row, so asking for index 3 gives 0.
    EXPECT_EQ(getVkNetto(net, 3, true), 0);
}

TEST_F(PriceLookupTest, RoundingToEndDigits)
{
    using M = EndRounding;
    // The result is a price whose last digits, as many as stated, equal end. From 1234 the
    // candidates are 1199 and 1299. Nearest takes 1199, which is 35 away, while 1250 is 49 from
    // 1299 and 51 from 1199 and goes up. A price that already ends so stays. Negative prices stay
    // too, and so does 50 when rounding down, since no price of 0 or more below it ends in 99.
    const struct {
        M mode;
        Amount price;
        qint64 end;
        int digits;
        Amount expected;
    } cases[] = {
        {M::Up, 1234, 99, 2, 1299},
        {M::Down, 1234, 99, 2, 1199},
        {M::Nearest, 1234, 99, 2, 1199},
        {M::Nearest, 1250, 99, 2, 1299},
        {M::Up, 0, 99, 2, 99},
        {M::Up, -1234, 99, 2, -1234},
        {M::Nearest, 1299, 99, 2, 1299},
        {M::Down, 50, 99, 2, 50},
        {M::Up, 12345, 9, 1, 12349},
        {M::Nearest, 12341, 9, 1, 12339},
        {M::Nearest, 12346, 9, 1, 12349},
        {M::Up, 5, 90, 2, 90},
        {M::Up, 1299, 99, 2, 1299},
        {M::Up, 1200, 0, 2, 1200},
        {M::Up, 1201, 0, 2, 1300},
    };
    for (const auto &c : cases)
        EXPECT_EQ(roundEndziffern(c.mode, c.price, c.end, c.digits), c.expected)
            << int(c.mode) << " " << c.price << " " << c.end;
}
