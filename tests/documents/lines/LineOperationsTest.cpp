/*
 * Checks the functions that change a document's lines: quantity and interest arithmetic, moving
 * and copying lines, repricing, exchanging an article, the employee's commission, stock moves and
 * bundle prices. The two LineQuantities tests are pure arithmetic; the others run on one invoice
 * that the fixture creates with the euro flag set. Records are shared handles: a Dict returned by
 * addLine is the very entry in the document's line array, so a test can keep it, call the function
 * under test and read the result from it. Amounts, quantities and VAT rates are integers in
 * hundredths, so 1190 is 11,90 and 700 is 7 %.
 */
#include "documents/LineOperations.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "documents/FakturArticleStore.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "tests/documents/DocumentsFixture.h"
#include "tests/support/TestPrompter.h"

using namespace orv;
using namespace orv::test;

namespace {

// Documents over the real article store, as the program wires it.
class LineOperationsTest : public DocumentsTest {
protected:
    LineOperationsTest()
    {
        useRealArticleStore();
        doc = addDoc(kRechnung);
        store().fakt(doc).setFlag(kEuro, true);
    }
    ~LineOperationsTest() override { store().articles = FakturArticles(); }

    // The slot picks the VAT rate by index: the tests below get 7 % from slot 1 and 19 % from the
    // default slot 2. The price is gross.
    static Dict article(const QString &name, Amount gross, qint64 slot = 2)
    {
        const Dict a = newArtikelDic(Dict(), true, true);
        setDicStr(a, artkey::kBezeich, name);
        setDicLong(a, artkey::kMwstIdx, slot);
        setDicBool(a, artkey::kEuro, true);
        setVkPreis(a, 0, gross);
        return a;
    }
    // The quantity is 1,00. Without an article the line gets no link at all, which is what makes
    // it free text for recalcLinePrices.
    Dict addLine(const QString &text, const Dict &a = Dict())
    {
        const Dict l = Dict::make();
        setDicStr(l, line::kBezeich, text);
        setDicLong(l, line::kAnzahl, 100);
        if (a)
            setDicLong(l, line::kArtklLink, dicLong(a, artkey::kLink));
        lines().append(Value(l));
        return l;
    }
    Array lines() { return dicArray(store().faktDic(doc), line::kLines); }
    QStringList texts()
    {
        QStringList out;
        for (const Value &v : lines().items())
            out << dicString(v.toDict(), line::kBezeich);
        return out;
    }

    qint64 doc = -1;
};

} // namespace

TEST(LineQuantities, DayBasedLinesKeepQuantityTimesDays)
{
    struct Case {
        Quantity shown, days, stored;
    };
    // Both factors are in hundredths, so the product is divided by 100: 2,00 times 3,00 days is
    // 200 * 300 / 100 = 600. Zero days means the line is not day based, and the quantity passes
    // through unchanged in both directions.
    for (const Case &c : {Case{200, 300, 600}, Case{150, 0, 150}, Case{100, 50, 50}, Case{300, 200, 600}}) {
        EXPECT_EQ(storedLineQuantity(c.shown, c.days), c.stored) << c.shown << " " << c.days;
        EXPECT_EQ(shownLineQuantity(c.stored, c.days), c.shown) << c.shown << " " << c.days;
    }
}

TEST(LineQuantities, InterestIsComputedInIntegers)
{
    // Amount times rate times days, over 10000 * 365, cut towards zero: 123456 * 875 * 30 /
    // 3650000 is 887.87 and gives 887, and the negative amount gives -246 from -246.58. Rounding
    // to nearest would break both rows.
    struct Case {
        qint64 days;
        VatRate rate;
        Amount amount, interest;
    };
    // 73 days at 9 % on 1000,00: in doubles, left to right, this is 17,99.
    for (const Case &c : {Case{73, 900, 100000, 1800}, Case{365, 500, 20000, 1000}, Case{0, 900, 100000, 0},
                          Case{30, 875, 123456, 887}, Case{10, 900, -100000, -246}})
        EXPECT_EQ(interestAmount(c.days, c.rate, c.amount), c.interest) << c.days << " " << c.amount;
}

TEST_F(LineOperationsTest, MovingLinesKeepsTheirOrderBeforeTheTarget)
{
    struct Case {
        QList<qint64> moved;
        qint64 target;
        QStringList order;
    };
    // The target is an index into the list as it was before the move, and -1 means the end. Moved
    // lines keep their document order whatever order the indexes come in, hence the same result
    // for {0, 2} and {2, 0}. With {4} onto 4 no staying line follows, so the line goes back to the
    // end.
    const QList<Case> cases = {
        {{0, 2}, 4, {"1", "3", "0", "2", "4"}},
        {{2, 0}, 4, {"1", "3", "0", "2", "4"}},
        {{3}, 0, {"3", "0", "1", "2", "4"}},
        {{1}, -1, {"0", "2", "3", "4", "1"}},
        {{1, 2}, 2, {"0", "1", "2", "3", "4"}}, // onto a moved line: before the next that stays
        {{4}, 4, {"0", "1", "2", "3", "4"}},
    };
    for (const Case &c : cases) {
        lines().clear();
        for (int i = 0; i < 5; ++i)
            addLine(QString::number(i));
        const Dict first = lines().at(0).toDict();
        moveLinesBefore(store(), doc, c.moved, c.target);
        EXPECT_EQ(texts(), c.order) << c.target;
        // The lines stay the same records.
        EXPECT_GE(lines().indexOfIdentical(Value(first)), 0);
    }
    EXPECT_TRUE(store().listChanged());
}

TEST_F(LineOperationsTest, CopiesAreDeepAndGoBeforeTheTarget)
{
    for (const char *t : {"a", "b", "c"})
        addLine(QString::fromLatin1(t));
    // A line copied onto itself is doubled in place.
    EXPECT_EQ(insertLineCopies(store(), doc, {lines().at(1).toDict()}, 1), 1);
    EXPECT_EQ(texts(), (QStringList{"a", "b", "b", "c"}));
    // Equal texts would also pass if the same record stood in the array twice; then editing one
    // line would change the other.
    EXPECT_FALSE(lines().at(1).toDict().same(lines().at(2).toDict()));
    // Several, in the order given, at the end.
    insertLineCopies(store(), doc, {lines().at(3).toDict(), lines().at(0).toDict()}, -1);
    // Unlike moveLinesBefore, which restores document order, copies follow the order of the
    // argument: "c" from index 3 comes before "a" from index 0.
    EXPECT_EQ(texts(), (QStringList{"a", "b", "b", "c", "c", "a"}));
}

TEST_F(LineOperationsTest, RepricingTakesTheArticlesCurrentValues)
{
    const Dict a = article(QStringLiteral("Schraube"), 1190, 1);
    const Dict l = addLine(QStringLiteral("Schraube"), a);
    // Price, rate and the manual flag are all deliberately out of step with the article, so each
    // one shows whether repricing replaced it. A price entered by hand is not protected: it is
    // overwritten and its flag cleared.
    setDicLong(l, line::kBrutto, 999);
    setDicLong(l, line::kMwst, 1900);
    setDicLong(l, line::kRabatt, 500);
    setDicBool(l, line::kManuell, true);
    const Dict free = addLine(QStringLiteral("Freitext"));
    setDicLong(free, line::kBrutto, 4711);
    recalcLinePrices(store(), doc);
    EXPECT_EQ(dicLongLong(l, line::kBrutto), 1190);
    EXPECT_EQ(dicLong(l, line::kMwst), 700);
    EXPECT_EQ(dicLong(l, line::kRabatt), 500); // the discount stays
    EXPECT_FALSE(dicBool(l, line::kManuell));
    EXPECT_EQ(dicLongLong(free, line::kBrutto), 4711); // no article, left alone

    // A VAT-exempt customer gets neither VAT nor a gross price.
    const Dict customer = addPerson(9, QStringLiteral("Export<Ltd"));
    setDicBool(customer, QStringLiteral("NoMwst"), true);
    // The exemption is found through the document's contact link, so the link has to be set before
    // repricing. The net price still uses the article's own 7 %, 1190 / 1.07 = 1112, although the
    // line's rate becomes 0.
    store().fakt(doc).setFPersLink(9);
    recalcLinePrices(store(), doc);
    EXPECT_EQ(dicLong(l, line::kMwst), 0);
    EXPECT_EQ(dicLongLong(l, line::kBrutto), 1112); // 11,90 net of 7 %
}

TEST_F(LineOperationsTest, ReplacingTheArticleKeepsPriceAndQuantity)
{
    const Dict old = article(QStringLiteral("Alt"), 500);
    const Dict neu = article(QStringLiteral("Neu"), 900);
    setDicLong(neu, artkey::kType, 5);
    setArtklInfotext(neu, 0, AttrString{QStringLiteral("Info neu"), {}});
    // Each pass appends a fresh line, since the first replacement has already changed the link of
    // the earlier one. The new article costs 900, so a price of 500 afterwards shows that it was
    // not taken over.
    for (const bool withTexts : {false, true}) {
        const Dict l = addLine(QStringLiteral("Alt"), old);
        setDicLong(l, line::kBrutto, 500);
        replaceLineArticle(l, neu, withTexts);
        EXPECT_EQ(dicLong(l, line::kArtklLink), dicLong(neu, artkey::kLink));
        EXPECT_EQ(dicLong(l, line::kType), 5);
        EXPECT_EQ(dicLongLong(l, line::kBrutto), 500);
        EXPECT_EQ(dicLongLong(l, line::kAnzahl), 100);
        EXPECT_EQ(dicString(l, line::kBezeich), withTexts ? QStringLiteral("Neu") : QStringLiteral("Alt"));
        EXPECT_EQ(dicAttrString(l, line::kText).text, withTexts ? QStringLiteral("Info neu") : QString());
    }
}

TEST_F(LineOperationsTest, TheEmployeeSetsSignAndCommission)
{
    const Dict employee = addPerson(12, QStringLiteral("Vogt<Jan"));
    setDicDouble(employee, QStringLiteral("ProvisionProz"), 2.5);
    // The sign is read from the person's first address entry, not from the person record itself.
    setDicStr(faktcontacts::persAdrEntry(employee, 0), QStringLiteral("IhrZeichen"), QStringLiteral("JV"));
    const Dict l = addLine(QStringLiteral("Beratung"));
    setDocumentEmployee(store(), doc, 12);
    const Dict d = store().faktDic(doc);
    EXPECT_EQ(dicLong(d, QStringLiteral("Mitarbeiter")), 12);
    EXPECT_EQ(dicString(d, QStringLiteral("FaktUnsZeichen")), QStringLiteral("JV"));
    EXPECT_DOUBLE_EQ(dicDouble(l, line::kProvProz), 2.5);
    // None: the lines keep what they have.
    setDocumentEmployee(store(), doc, 0);
    // d was fetched before the second call and still shows its effect, because it is the
    // document's live record.
    EXPECT_EQ(dicLong(d, QStringLiteral("Mitarbeiter")), 0);
    EXPECT_DOUBLE_EQ(dicDouble(l, line::kProvProz), 2.5);
}

TEST_F(LineOperationsTest, StockMovesAskBeforeMovingTwice)
{
    const Dict a = article(QStringLiteral("Lampe"), 1000);
    setDicLong(a, artkey::kBestand, 1000);
    setDicLong(a, artkey::kSollMan, 500);
    const Dict l = addLine(QStringLiteral("Lampe"), a);
    setDicLong(l, line::kAnzahl, 300);
    // No box is expected yet: the first subtraction must go through without a question. It takes
    // 3,00 from 10,00 and sets kLagerSub, which the next call finds.
    TestPrompter boxes;
    EXPECT_TRUE(subtractDocumentStock(store(), doc));
    EXPECT_EQ(dicLongLong(a, artkey::kBestand), 700);
    EXPECT_TRUE(store().fakt(doc).flag(kLagerSub));
    boxes.expect(QStringLiteral("schon vom Lagerbestand abgezogen"), QStringLiteral("Abbrechen"));
    EXPECT_FALSE(subtractDocumentStock(store(), doc));
    EXPECT_EQ(dicLongLong(a, artkey::kBestand), 700);
    // Confirming really moves the stock a second time, 700 - 300 = 400; the flag only leads to the
    // question and does not block the move.
    boxes.expect(QStringLiteral("schon vom Lagerbestand abgezogen"), QStringLiteral("Abziehen"));
    EXPECT_TRUE(subtractDocumentStock(store(), doc));
    EXPECT_EQ(dicLongLong(a, artkey::kBestand), 400);

    // Adding after a subtraction asks nothing, and brings back one line quantity, 400 + 300 = 700.
    // Only a second addition in a row asks.
    EXPECT_TRUE(addDocumentStock(store(), doc));
    EXPECT_EQ(dicLongLong(a, artkey::kBestand), 700);
    boxes.expect(QStringLiteral("schon zum Lagerbestand hinzugefügt"), QStringLiteral("Abbrechen"));
    EXPECT_FALSE(addDocumentStock(store(), doc));
    EXPECT_EQ(dicLongLong(a, artkey::kBestand), 700);
    EXPECT_EQ(boxes.pendingSteps(), 0);
}

TEST_F(LineOperationsTest, BundleLinePricesFollowTheirMembers)
{
    const Dict m1 = article(QStringLiteral("Rahmen"), 11900);
    const Dict m2 = article(QStringLiteral("Sattel"), 2380);
    // Only the first member has a purchase price; the second adds nothing, so the bundle's
    // purchase sum stays 5000.
    setEkPreis(m1, 0, 0, 5000);
    const Dict bundle = article(QStringLiteral("Rad"), 0);
    const Dict l = addLine(QStringLiteral("Rad"), bundle);
    const Array members = Array::make();
    for (const auto &[m, qty] : {std::pair{m1, 100}, std::pair{m2, 200}}) {
        const Dict row = Dict::make();
        setDicLong(row, artkey::kArtklLink, dicLong(m, artkey::kLink));
        setDicLong(row, artkey::kAnzahl, qty);
        members.append(Value(row));
    }
    // The member rows hang on the line, not on the bundle article, and name their articles by
    // link; prices are looked up when the sums are applied.
    setDicObject(l, line::kBundle, Value(members));
    // Without an old sum the line takes the members' sum as its price: 11900 * 1 + 2380 * 2 =
    // 16660.
    ASSERT_TRUE(applyBundleSums(store(), doc, l, std::nullopt));
    EXPECT_EQ(dicLongLong(l, line::kBrutto), 16660);
    EXPECT_EQ(dicLongLong(l, line::kEkNetto), 5000);
    // Scaled: the old price in the proportion of the new sum to the old one.
    setDicLong(l, line::kBrutto, 10000);
    // 8330 is the old sum and 16660 the new one, so the price doubles from 10000 to 20000. A price
    // that was set apart from the sum thus keeps its proportion.
    ASSERT_TRUE(applyBundleSums(store(), doc, l, Amount(8330)));
    EXPECT_EQ(dicLongLong(l, line::kBrutto), 20000);
    // A net document makes the net sum gross at the bundle's rate.
    store().fakt(doc).setFlag(kNetto, true);
    // The members' net prices are 10000 and 2 * 2000, together 14000, and 19 % on top gives 16660
    // again. Leaving the net sum as it is would give 14000.
    ASSERT_TRUE(applyBundleSums(store(), doc, l, std::nullopt));
    EXPECT_EQ(dicLongLong(l, line::kBrutto), 16660);
}
