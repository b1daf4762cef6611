/*
 * Prices single document lines built in memory and compares the sale price, purchase price and
 * discounted line amount with figures worked out by hand. Amounts are whole hundredths, quantities
 * hundredths of a piece and VAT rates hundredths of a percent, so 1000, 500 and 1900 mean 10.00, 5
 * pieces and 19 %. The price functions need nothing but the line and the EuroFaktor preference,
 * set to 2.0 wherever currencies mix. lineAmount also reads the document's flags and its discount,
 * so its tests add a document first.
 */
#include "documents/LinePrices.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FormArtklDic.h"
#include "tests/documents/DocumentsFixture.h"

#include <QList>

using namespace orv;
using namespace orv::test;

namespace {

// A pe of 0 means the price is for one piece; otherwise brutto is the price of pe pieces.
struct LineSpec {
    Amount brutto = 0;
    qint64 pe = 0;
    VatRate mwst = 0;
    bool secondCurrency = false;
};

// The quantity is left out because the price functions take it as an argument; tests of lineAmount
// must set kAnzahl themselves.
Dict makeLine(const LineSpec &s)
{
    const Dict l = Dict::make();
    setDicLong(l, line::kBrutto, s.brutto);
    setDicLong(l, line::kPEVk, s.pe);
    setDicLong(l, line::kMwst, s.mwst);
    setDicLong(l, line::kCurrency, s.secondCurrency ? 1 : 0);
    return l;
}

} // namespace

// The sale price of a quantity: truncated without a price unit, rounded half
// away from zero on both signs when divided by one; the second currency is
// converted into the document's before any rounding.
TEST_F(DocumentsTest, SalePriceOfAQuantity)
{
    setPrefDouble(QStringLiteral("EuroFaktor"), 2.0);
    struct Case {
        const char *name;
        LineSpec line;
        bool wantEuro;
        Quantity qty;
        Amount gross, net;
    };
    // Without a unit 3.33 × 1.5 gives 499.5, cut to 499; with unit 100, 10.10 × 5 / 100 gives
    // 50.5, rounded to 51. "Euro in second currency" pins the order of steps: 333 × 2 × 1.5 is
    // 999, while cutting to 499 before converting would give 998.
    const QList<Case> cases = {
        {"unit 100, 5 pieces", {1000, 100, 0}, true, 500, 50, 50},
        {"unit 100, whole unit", {1000, 100, 0}, true, line::kWholeUnit, 1000, 1000},
        {"no unit truncates", {333, 0, 0}, true, 150, 499, 499},
        {"half away, positive", {1010, 100, 0}, true, 500, 51, 51},
        {"half away, negative", {-1010, 100, 0}, true, 500, -51, -51},
        {"second currency in Euro", {333, 0, 0, true}, true, 150, 250, 250},
        {"Euro in second currency", {333, 0, 0}, false, 150, 999, 999},
        {"net after conversion", {1190, 0, 1900, true}, true, 100, 595, 500},
        {"net with unit 10", {1190, 10, 1900}, true, 1500, 1785, 1500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Dict l = makeLine(c.line);
        EXPECT_EQ(lineVkBrutto(l, c.wantEuro, c.qty), c.gross);
        EXPECT_EQ(lineVkNetto(l, c.wantEuro, c.qty), c.net);
    }
}

// The optional last argument receives the price of one piece in whole currency units, unrounded
// and independent of the quantity: 10.00 per 100 pieces is 0.1, although the returned amount stays
// in hundredths.
TEST_F(DocumentsTest, PricePerPieceOfAPriceUnit)
{
    const Dict l = makeLine({1000, 100, 0});
    double perPiece = 0;
    EXPECT_EQ(lineVkBrutto(l, true, 500, &perPiece), 50);
    EXPECT_DOUBLE_EQ(perPiece, 0.1);
    const Dict single = makeLine({1250, 0, 0});
    EXPECT_EQ(lineVkBrutto(single, true, 200, &perPiece), 2500);
    EXPECT_DOUBLE_EQ(perPiece, 12.5);
}

// The purchase price is stored net or gross: the other form is taken at the
// line's rate before the currency step, with the purchase price unit.
TEST_F(DocumentsTest, PurchasePriceNetAndGross)
{
    setPrefDouble(QStringLiteral("EuroFaktor"), 2.0);
    struct Case {
        const char *name;
        Amount ek;
        bool savedGross;
        qint64 pe;
        bool secondCurrency;
        Quantity qty;
        Amount net, gross;
    };
    // With unit 100 and 2.5 pieces the net is 1000 × 2.5 / 100 = 25, and the gross 1190 × 2.5 /
    // 100 = 29.75, rounded to 30. Taking VAT from the rounded net would give 29.75 here too, so
    // both forms round up alike.
    const QList<Case> cases = {
        {"stored net", 1000, false, 0, false, 100, 1000, 1190},
        {"stored gross", 1190, true, 0, false, 100, 1000, 1190},
        {"unit 100", 1000, false, 100, false, 250, 25, 30},
        {"second currency", 1000, false, 0, true, 100, 500, 595},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Dict l = Dict::make();
        setDicLong(l, line::kEkNetto, c.ek);
        setDicBool(l, line::kSaveEkBrutto, c.savedGross);
        setDicLong(l, line::kPEEk, c.pe);
        setDicLong(l, line::kMwst, 1900);
        setDicLong(l, line::kCurrency, c.secondCurrency ? 1 : 0);
        EXPECT_EQ(lineEkNetto(l, true, c.qty), c.net);
        EXPECT_EQ(lineEkBrutto(l, true, c.qty), c.gross);
    }
}

// The one line amount: line discount, commission except on print-job lines,
// document discount unless the line is exempt; text rows and sub-totals
// never count, even with a price.
TEST_F(DocumentsTest, LineAmountWithDiscountsAndCommission)
{
    const qint64 i = addDoc(4);
    FaktStruct &r = store().fakt(i);
    const Dict d = store().faktDic(i);
    setDicDouble(d, QStringLiteral("RabProz"), 10.0);
    struct Case {
        const char *name;
        qint64 kind;
        qint64 rabatt;
        double prov;
        bool docDiscount, exempt;
        Amount amount;
    };
    // Two pieces at 10.00 make 2000. "All three" takes 10 % off (1800), adds 10 % commission
    // (1980) and takes off the document's 10 % (1782). The line discount is in hundredths of a
    // percent, commission and document discount in percent.
    const QList<Case> cases = {
        {"plain", line::kNormal, 0, 0, false, false, 2000},
        {"text row", line::kTextRow, 0, 0, false, false, 0},
        {"sub-total", line::kSubTotal, 0, 0, true, false, 0},
        {"line discount 15 %", line::kNormal, 1500, 0, false, false, 1700},
        {"commission 5 %", line::kService, 0, 5.0, false, false, 2100},
        {"no commission on print jobs", line::kPrintJobInkjet, 0, 5.0, false, false, 2000},
        {"document discount", line::kNormal, 0, 0, true, false, 1800},
        {"exempt from document discount", line::kNormal, 0, 0, true, true, 2000},
        {"all three", line::kNormal, 1000, 10.0, true, false, 1782},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Dict l = makeLine({1000, 0, 0});
        setDicLong(l, line::kAnzahl, 200);
        setDicLong(l, line::kType, c.kind);
        setDicLong(l, line::kRabatt, c.rabatt);
        setDicDouble(l, line::kProvProz, c.prov);
        setDicBool(l, line::kNoRabatt, c.exempt);
        // RabProz stays at 10 in every case; the kRabatt bit alone decides whether it applies, and
        // the document's other bits are kept.
        r.setF_bit(c.docDiscount ? r.f_bit() | kRabatt : r.f_bit() & ~kRabatt);
        EXPECT_EQ(lineAmount(l, r, d, false), c.amount);
    }
}

// The commission raises the amount exactly and cuts: 1,00 € + 15 % is
// 1,15 €, where a binary product lies just below.
TEST_F(DocumentsTest, CommissionIsExactInHundredths)
{
    const Dict l = Dict::make();
    setDicDouble(l, line::kProvProz, 15.0);
    EXPECT_EQ(lineDiscountAndCommission(l, 100), 115);
    EXPECT_EQ(lineDiscountAndCommission(l, -100), -115);
    for (const qint64 rate : {250, 500, 750, 1000, 1250, 1500, 1750, 2000}) {
        setDicDouble(l, line::kProvProz, double(rate) / 100.0);
        for (Amount a = 1; a <= 5000; ++a) {
            const Amount got = lineDiscountAndCommission(l, a);
            // got is a × (1 + rate / 10000) cut: got ≤ exact < got + 1.
            const qint64 exact = a * (10000 + rate);
            // Integers keep the check itself free of binary error: for 100 at 15 % exact is
            // 1150000, so 115 passes and 114 fails. The bounds describe a cut only for positive
            // amounts, which is why the loop starts at 1.
            ASSERT_TRUE(got * 10000 <= exact && exact < (got + 1) * 10000) << a << " at " << rate;
        }
    }
}

// Three pieces at 23.80 are 7140 in the second currency. A Euro document halves that to 3570
// gross, or 3000 net at 19 %; without kEuro the document shares the line's currency and nothing is
// converted.
TEST_F(DocumentsTest, LineAmountNetInTheDocumentsCurrency)
{
    setPrefDouble(QStringLiteral("EuroFaktor"), 2.0);
    const qint64 i = addDoc(4);
    FaktStruct &r = store().fakt(i);
    const Dict l = makeLine({2380, 0, 1900, true});
    setDicLong(l, line::kAnzahl, 300);
    r.setF_bit(r.f_bit() | kEuro);
    EXPECT_EQ(lineAmount(l, r, store().faktDic(i), true), 3000);
    EXPECT_EQ(lineAmount(l, r, store().faktDic(i), false), 3570);
    r.setF_bit(r.f_bit() & ~kEuro);
    EXPECT_EQ(lineAmount(l, r, store().faktDic(i), false), 7140);
}
