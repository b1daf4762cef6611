// The rules between an order and its document: amounts read as decimals,
// the country table, what a VAT number may decide, the questions before a
// customer is made VAT-exempt or an inactive one is used, the shipping
// line and the check of the shop's total.

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/import/CountryTable.h"
#include "documents/import/ImportAmount.h"
#include "documents/import/OrderDocuments.h"
#include "documents/import/VatIdCheck.h"
#include "tests/documents/import/OrderImportFixture.h"
#include "tests/support/TestPrompter.h"

using namespace orv;
using namespace orv::test;

namespace {

// Builds orders as the dictionaries a parser would hand over and turns them into documents, so the
// rules are tested without any file format in between.
class OrderRules : public OrderImportTest {
protected:
    // A shop-service order of one BT-100 for Anna Weber.
    Dict order(const QString &id)
    {
        const Dict o = Dict::make();
        setDicStr(o, QStringLiteral("OrderId"), id);
        const Dict billing = Dict::make();
        setDicStr(billing, QStringLiteral("Name1"), QStringLiteral("Weber<Anna"));
        setDicStr(billing, QStringLiteral("Strasse"), QStringLiteral("Lindenallee 8"));
        setDicStr(billing, QStringLiteral("Ort"), QStringLiteral("Köln"));
        setDicStr(billing, QStringLiteral("E-Mail"), QStringLiteral("anna.weber@example.org"));
        o.insert(QStringLiteral("AdrDic"), Value(billing));
        // An empty delivery address, so the billing address is the only one with content.
        o.insert(QStringLiteral("LieferDic"), Value(Dict::make()));
        const Dict item = Dict::make();
        setDicStr(item, QStringLiteral("ArtklNr"), QStringLiteral("BT-100"));
        // Quantities and prices are given as text, since turning text into numbers is part of what
        // is being tested.
        setDicStr(item, QStringLiteral("ArtklAnzahl"), QStringLiteral("1"));
        const Array items = Array::make();
        items.append(Value(item));
        o.insert(QStringLiteral("ArtikelArray"), Value(items));
        return o;
    }
    // The source has to be in the state before the call, because the same order is treated
    // differently depending on the shop it comes from. No document becomes -1, as position 0 is a
    // valid document.
    qint64 make(const Dict &o, OrderSource source = OrderSource::ShopService)
    {
        state.source = source;
        return createDocumentFromOrder(state, o).value_or(-1);
    }
    // GoogleTest calls this after the constructor, so the article store is already in place.
    void SetUp() override
    {
        addArticle(QStringLiteral("BT-100"), 1190, QStringLiteral("BT-100"));
        addArticle(QStringLiteral("Versand"), 490);
    }
};

} // namespace

// Binary floating point would make 19.99 × 100 slightly less than 1999, and cutting that gives
// 1998. The two columns differ in a single case: "0,005" rounds up to 1 but is cut to 0.
TEST(ImportAmounts, DecimalTextsBecomeHundredthsWithoutBinaryRounding)
{
    const struct {
        const char *text;
        qint64 halfAway;
        std::optional<qint64> cut;
    } cases[] = {
        {"19.99", 1999, 1999},        {"19,99", 1999, 1999},     {"1.234,56", 123456, 123456},
        {"1,234.56", 123456, 123456}, {"100,004", 10000, 10000}, {"0,005", 1, 0},
        {"-3,5", -350, -350},         {" 42 ", 4200, 4200},      {"10,00 EUR", 1000, 1000},
        {"", -1, std::nullopt},       {"abc", -1, std::nullopt}, {"1234567890123456", -1, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseImportAmount(QString::fromUtf8(c.text)), c.halfAway);
        EXPECT_EQ(importHundredths(QString::fromUtf8(c.text), ImportRounding::Cut), c.cut);
    }
}

// The text may be in any column, a code or a German name, and the second argument only chooses the
// column of the answer.
TEST(ImportCountries, TheTableAnswersInEveryColumn)
{
    EXPECT_EQ(countryFromText(QStringLiteral("AUT"), CountryColumn::Alpha2), QStringLiteral("AT"));
    EXPECT_EQ(countryFromText(QStringLiteral("Österreich"), CountryColumn::Alpha3), QStringLiteral("AUT"));
    EXPECT_EQ(countryFromText(QStringLiteral("GB"), CountryColumn::GermanName), QStringLiteral("Großbritanien"));
    const Dict address = Dict::make();
    setDicStr(address, QStringLiteral("Land"), QStringLiteral("Atlantis"));
    // An unknown country is reported and then returned unchanged, so the address keeps what the
    // customer wrote instead of losing its country.
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Land \"Atlantis\" ist nicht in der Länder-Tabelle"), QStringLiteral("OK"));
    EXPECT_EQ(countryFromName(address, CountryColumn::Alpha2), QStringLiteral("Atlantis"));
}

// Lower case and spaces are tolerated, a wrong build is not: the Austrian number lacks its U, XX
// is no member state, the short German one lacks digits, and one has no country code at all.
// Invalid is kept apart from Domestic because the log gives a different reason for each.
TEST(ImportVatIds, OnlyWellFormedNumbersOfOtherMemberStatesFreeAnOrder)
{
    EXPECT_EQ(vatIdKind(QStringLiteral("ATU12345678")), VatIdKind::OtherEu);
    EXPECT_EQ(vatIdKind(QStringLiteral("nl 123456789 B01")), VatIdKind::OtherEu);
    EXPECT_EQ(vatIdKind(QStringLiteral("DE123456789")), VatIdKind::Domestic);
    for (const char *bad : {"AT12345678", "XX123456789", "DE12345", "", "1234567890", "FR<script>"})
        EXPECT_EQ(vatIdKind(QString::fromLatin1(bad)), VatIdKind::Invalid) << bad;
}

TEST_F(OrderRules, AVatNumberFreesTheOrderOnlyWhenValidAndTheDocumentChargesWhatTheLogSays)
{
    QStringList messages;
    // The sink writes to the local list by reference, which is why it is removed again at the end
    // of the test.
    setMessageSink([&](const QString &text, MessageColor) { messages << text; });
    // 11,90 net and 4,90 shipping: a freed order keeps the shop's net
    // amounts without VAT; any other raises the item to 14,16 gross.
    const struct {
        const char *vatId;
        bool freed;
        Amount itemPrice;
        VatRate rate;
        Amount gross;
        const char *log;
    } cases[] = {
        {"ATU12345678", true, 1190, 0, 1680, "ohne Mehrwertsteuer wegen USt-IdNr. ATU12345678"},
        {"DE123456789", false, 1416, 1900, 1906, "ist deutsch – Auftrag mit Mehrwertsteuer angelegt"},
        {"AT-BITTE-FREI", false, 1416, 1900, 1906, "ist ungültig – Auftrag mit Mehrwertsteuer angelegt"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.vatId);
        messages.clear();
        // Each case gets its own order number, as the documents of the earlier cases are still in
        // the store.
        const Dict o = order(QString::number(5000 + n++));
        setDicStr(o, QStringLiteral("UmstId"), QString::fromLatin1(c.vatId));
        setDicStr(o, QStringLiteral("ImportVersand"), QStringLiteral("4.90"));
        // toDict() gives access to the very item the order holds, so the price set here arrives in
        // the order. It replaces the article's own price of the same figure, which is gross.
        setDicStr(dicArray(o, QStringLiteral("ArtikelArray")).at(0).toDict(), QStringLiteral("ArtklPreis"),
                  QStringLiteral("11,90"));
        const qint64 d = make(o);
        ASSERT_GE(d, 0);
        // Only a freed order becomes a net document; the remark names the VAT number in all three
        // cases.
        EXPECT_EQ(store().fakt(d).flag(kNetto), c.freed);
        EXPECT_TRUE(dicString(store().faktDic(d), QStringLiteral("Remark")).startsWith(QStringLiteral("USt-IdNr. ")));
        const Array lines = linesOf(d);
        // The item and the shipping; both are read by position below.
        ASSERT_EQ(lines.count(), 2);
        EXPECT_EQ(dicLong(lines.at(0).toDict(), line::kBrutto), c.itemPrice);
        EXPECT_EQ(dicLong(lines.at(0).toDict(), line::kMwst), c.rate);
        EXPECT_EQ(dicLong(lines.at(1).toDict(), line::kBrutto), 490);
        EXPECT_EQ(dicLong(lines.at(1).toDict(), line::kMwst), c.rate);
        EXPECT_EQ(store().fakt(d).fSum_brutto(), c.gross);
        // Shipping is given gross, so its net share is 490 / 1,19 = 411,76, rounded to 412. A
        // freed document has no VAT to take out, and its net and gross sums are equal.
        EXPECT_EQ(store().fakt(d).fSum_netto(), c.freed ? c.gross : 1190 + 412);
        EXPECT_TRUE(messages.join(u'\n').contains(QString::fromUtf8(c.log))) << messages.join(u'\n').toStdString();
    }
    setMessageSink(nullptr);
}

// The same number that frees a shop-service order above does not free this one, since the billing
// address names only a person. The price is net and VAT is added: 10,00 becomes 11,90.
TEST_F(OrderRules, APrivatePrintShopOrderIsNotFreedByAForeignVatNumberAndSaysSo)
{
    QStringList messages;
    setMessageSink([&](const QString &text, MessageColor) { messages << text; });
    const Dict o = order(QStringLiteral("5100"));
    setDicStr(o, QStringLiteral("UmstId"), QStringLiteral("ATU12345678"));
    setDicStr(dicArray(o, QStringLiteral("ArtikelArray")).at(0).toDict(), QStringLiteral("ArtklPreis"),
              QStringLiteral("10.00"));
    const qint64 d = make(o, OrderSource::PrintShop);
    ASSERT_GE(d, 0);
    EXPECT_EQ(dicLong(linesOf(d).at(0).toDict(), line::kMwst), 1900);
    EXPECT_EQ(store().fakt(d).fSum_brutto(), 1190);
    EXPECT_TRUE(messages.join(u'\n').contains(QStringLiteral("Privatadresse – Auftrag mit Mehrwertsteuer")))
        << messages.join(u'\n').toStdString();
    setMessageSink(nullptr);
}

// The shop only claims the exemption; the answer decides whether it is stored with the customer,
// where it would also be there for later orders.
TEST_F(OrderRules, AShopsVatExemptionIsAskedBeforeTheCustomerKeepsIt)
{
    for (const auto &[answer, exempt] : {std::pair{"Mit Mehrwertsteuer", false}, {"Ohne Mehrwertsteuer", true}}) {
        // Without the reset, the second round would find the customer of the first, together with
        // the answer already given.
        ClPerson::adr4c()->setUp();
        const Dict o = order(exempt ? QStringLiteral("6001") : QStringLiteral("6000"));
        setDicStr(o, QStringLiteral("ImportOhneUmst"), QStringLiteral("1"));
        TestPrompter boxes;
        boxes.expect(QStringLiteral("von der Umsatzsteuer befreit"), QString::fromLatin1(answer));
        ASSERT_GE(make(o), 0);
        const Dict c = contactNamed(QStringLiteral("Weber<Anna"));
        ASSERT_TRUE(c);
        EXPECT_EQ(dicBool(c, QStringLiteral("NoMwst")), exempt);
    }
}

// The stored customer has the same name and e-mail address as the order, so the match is certain
// and only the inactive mark leads to the question.
TEST_F(OrderRules, AnInactiveCustomerIsUsedOnlyWhenActivated)
{
    const Dict old = addPerson(60, QStringLiteral("Weber<Anna"));
    setDicStr(persAdrEntry(old, 0), QStringLiteral("E-Mail"), QStringLiteral("anna.weber@example.org"));
    setDicBool(old, QStringLiteral("Inaktiv"), true);
    {
        // The inner block ends this prompter before the next one is created, so each answer
        // belongs to one order.
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Inaktiver Datensatz erkannt"), QStringLiteral("Neuen Kunden erstellen"));
        const qint64 d = make(order(QStringLiteral("7000")));
        EXPECT_NE(store().fakt(d).fPersLink(), 60);
        // The inactive contact stays in the store and a second one is added beside it.
        EXPECT_EQ(contactCount(), 2);
    }
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Inaktiver Datensatz erkannt"), QStringLiteral("Kunde aktivieren"));
    // The new contact found first would be taken: remove it for this case.
    ClPerson::adr4c()->removeRecord(ClPerson::adr4c()->data().at(1).toDict());
    const qint64 d = make(order(QStringLiteral("7001")));
    EXPECT_EQ(store().fakt(d).fPersLink(), 60);
    // Activating also clears the mark on the stored contact, so later orders are no longer asked
    // about.
    EXPECT_FALSE(dicBool(old, QStringLiteral("Inaktiv")));
}

// Shipping given as zero is still a statement by the shop. The shop service gets a second line for
// it, Strato only the item.
TEST_F(OrderRules, ShippingAtZeroAddsALineOnlyForTheShopService)
{
    for (const auto &[source, lines] : {std::pair{OrderSource::ShopService, 2}, {OrderSource::Strato, 1}}) {
        const Dict o = order(QString::number(8000 + lines));
        setDicStr(o, QStringLiteral("ImportVersand"), QStringLiteral("0.00"));
        const qint64 d = make(o, source);
        EXPECT_EQ(linesOf(d).count(), lines);
    }
}

TEST_F(OrderRules, TheShopTotalIsComparedInWholeHundredths)
{
    Dict o = order(QStringLiteral("9000"));
    // One decimal too many on purpose: cut to hundredths it equals the document's 11,90, while an
    // exact comparison would report a difference of 0,004.
    setDicStr(o, QStringLiteral("ImportGesammtsumme"), QStringLiteral("11.904"));
    qint64 d = make(o);
    EXPECT_EQ(store().fakt(d).fSum_brutto(), 1190); // cut to 11,90: no warning

    o = order(QStringLiteral("9001"));
    setDicStr(o, QStringLiteral("ImportGesammtsumme"), QStringLiteral("12.90"));
    setDicStr(o, QStringLiteral("Remark"), QStringLiteral("Geschenk"));
    d = make(o);
    // The list is not cleared between the two orders, so exactly one entry also shows that the
    // first order added none.
    ASSERT_EQ(state.problems.size(), 1);
    EXPECT_TRUE(state.problems.first().endsWith(QStringLiteral(": Summe € 11,90, im Shop € 12,90")))
        << qPrintable(state.problems.first());
    // The two totals are put in front of the customer's remark, which is kept behind the slash.
    EXPECT_EQ(dicString(store().faktDic(d), QStringLiteral("Remark")),
              QStringLiteral("OrVi: € 11,90 Shop: € 12,90 / Geschenk"));
}

// Quantities, prices and discounts beyond what a line holds would overflow
// the document's sums: such items are left out and listed; negative ones
// are taken and listed, as are values with more decimals than hundredths
// hold (never rounded or cut); the document's totals are the kept lines' sums.
TEST_F(OrderRules, ValuesBeyondTheLimitsAreLeftOutAndNegativeOnesListed)
{
    const Dict o = order(QStringLiteral("9100"));
    const Array items = dicArray(o, QStringLiteral("ArtikelArray"));
    // In the third row quantity and price are each accepted and only their product, about 10^12,
    // goes too far, so checking the single values would not be enough. A bad quantity or price
    // costs the whole item, a bad discount only the discount.
    const struct {
        const char *quantity, *price, *discount;
    } rows[] = {
        {"999999999999999", "999999999999999,99", ""}, // quantity beyond
        {"9999999", "9999999999,99", ""},              // price beyond
        {"9999999", "99999,99", ""},                   // the product beyond
        {"-2", "10,00", ""},                           // negative quantity: taken
        {"1", "-5,00", ""},                            // negative price: taken
        {"1", "10,00", "5000000"},                     // discount beyond: taken without
        {"1,005", "10,00", ""},                        // a quantity it would round: left out
        {"1", "10,00", "10,555"},                      // a discount it would cut: taken without
    };
    // This empties the order's own list, removing the one BT-100 that order() put there.
    items.clear();
    for (const auto &r : rows) {
        const Dict item = Dict::make();
        setDicStr(item, QStringLiteral("ArtklNr"), QStringLiteral("BT-100"));
        setDicStr(item, QStringLiteral("ArtklAnzahl"), QString::fromLatin1(r.quantity));
        setDicStr(item, QStringLiteral("ArtklPreis"), QString::fromLatin1(r.price));
        setDicStr(item, QStringLiteral("FormArtklRabatt"), QString::fromLatin1(r.discount));
        items.append(Value(item));
    }
    // A discount on the whole document, far beyond any sum; it too is listed and not applied.
    setDicStr(o, QStringLiteral("ImportRabattBetrag"), QStringLiteral("999999999999999"));
    // The shipping of a shop-service order beyond the limit is left out too.
    const Dict shipped = order(QStringLiteral("9101"));
    setDicStr(shipped, QStringLiteral("ImportVersand"), QStringLiteral("999999999999999"));
    const qint64 s = make(shipped);
    ASSERT_GE(s, 0);
    // Only the item is left; unlike shipping at zero, shipping beyond the limit adds no line.
    EXPECT_EQ(linesOf(s).count(), 1);
    ASSERT_EQ(state.problems.size(), 1);
    EXPECT_TRUE(state.problems.first().contains(QStringLiteral("Versand „999999999999999“ liegt über")))
        << qPrintable(state.problems.first());
    // Cleared so that the texts searched below come from the order with the eight rows alone.
    state.problems.clear();
    // Marks the prices as gross. Without it a print-shop price is net and 10,00 would become
    // 11,90, as in the test above.
    setDicStr(o, QStringLiteral("ImportBrutto"), QStringLiteral("10,00"));
    const qint64 d = make(o, OrderSource::PrintShop);
    ASSERT_GE(d, 0);
    // Rows four, five, six and eight remain: both negative ones and the two whose discount was
    // dropped.
    EXPECT_EQ(linesOf(d).count(), 4);
    // In hundredths: -2 × 10,00, then -5,00, then twice 10,00 at full price, together -500. A
    // discount wrongly applied or an item wrongly kept would change this sum.
    EXPECT_EQ(store().fakt(d).fSum_brutto(), -2000 - 500 + 1000 + 1000);
    const QString problems = state.problems.join(u'\n');
    for (const char *said :
         {"Menge „999999999999999“ liegt über", "Preis „9999999999,99“ liegt über", "Menge × Preis liegt über",
          "negative Menge „-2“", "negativer Preis „-5,00“", "Rabatt „5000000“ liegt nicht zwischen 0 und 100",
          "Rabatt „999999999999999“", "Menge „1,005“ hat mehr als zwei Nachkommastellen – nicht übernommen",
          "Rabatt „10,555“ hat mehr als zwei Nachkommastellen – ohne Rabatt übernommen"})
        EXPECT_TRUE(problems.contains(QString::fromUtf8(said))) << said << "\n" << qPrintable(problems);
    // The refused discount must not leave the document marked as discounted either.
    EXPECT_FALSE(store().fakt(d).flag(kRabatt));
}
