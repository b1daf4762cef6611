#include "documents/SalesStatistics.h"
#include "contacts/ClPerson.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/DocumentsForArticles.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "tests/documents/DocumentsFixture.h"

using namespace orv;
using namespace orv::test;

namespace {

// One article sold at 11,90 gross (19 %) and bought at 5,00 net a piece,
// and one contact, over documents of March 2026.
class SalesStatisticsTest : public DocumentsTest {
protected:
    SalesStatisticsTest()
    {
        setDicLong(article, QStringLiteral("Link"), 1);
        articles.append(Value(article));
        store().articles.articleForLink = [this](qint64 link, const QString &) { return link == 1 ? article : Dict(); };
        store().articles.allArticles = [this] { return articles; };
        person = addPerson(7, QStringLiteral("Kundin"));
    }
    ~SalesStatisticsTest() override { store().articles = FakturArticles(); }

    static Dict lineOf(qint64 link, Quantity anzahl, int kind = line::kNormal)
    {
        const Dict l = Dict::make();
        setDicLong(l, line::kArtklLink, link);
        setDicLong(l, line::kAnzahl, anzahl);
        setDicLong(l, line::kBrutto, 1190);
        setDicLong(l, line::kEkNetto, 500);
        setDicLong(l, line::kMwst, 1900);
        setDicLong(l, line::kType, kind);
        return l;
    }
    qint64 doc(int kind, DayNumber made, QList<Dict> lines, qint64 personLink = 7)
    {
        const qint64 i = addDoc(kind, made);
        store().fakt(i).setFPersLink(qint32(personLink));
        for (const Dict &l : lines)
            dicArray(store().faktDic(i), line::kLines).append(Value(l));
        return i;
    }
    qint64 figure(const Dict &d, const char *key) { return dicLongLong(d, QString::fromUtf8(key)); }

    Array articles = Array::make();
    Dict article = Dict::make();
    Dict person;
    const DayNumber first = day(2026, 3, 1), last = day(2026, 3, 31);
};

} // namespace

// Invoices add, credit notes take away, the period's ends count, a document
// discount lowers the turnover; text rows, missing articles, deleted and
// out-of-period documents add nothing; a delivery note counts only when asked.
TEST_F(SalesStatisticsTest, FiguresOfAPeriod)
{
    const qint64 onLastDay = doc(kRechnung, last, {lineOf(1, 200)});
    doc(kGutschrift, first, {lineOf(1, 100)});
    doc(kRechnung, day(2026, 2, 28), {lineOf(1, 100)});
    const qint64 deleted = doc(kRechnung, day(2026, 3, 10), {lineOf(1, 100)});
    store().fakt(deleted).setDeleted(true);
    const qint64 discounted =
        doc(kRechnung, day(2026, 3, 5), {lineOf(1, 100), lineOf(1, 300, line::kTextRow), lineOf(99, 100)});
    store().fakt(discounted).setFlag(kRabatt, true);
    setDicDouble(store().faktDic(discounted), QStringLiteral("RabProz"), 10.0);
    doc(kLieferschein, day(2026, 3, 6), {lineOf(1, 100)}, 0);
    setDicLong(article, QStringLiteral("Umsatz"), 123456); // stale figures are cleared

    struct Case {
        const char *name;
        bool deliveryNotes;
        qint64 umsatz, gewinn, verkauft;
    };
    // Invoice: 23,80 gross, 20,00 net, 10,00 purchase; credit note: 11,90 back,
    // 5,00 profit back; discounted invoice: 10,71 gross, 9,00 net; delivery note: 11,90.
    for (const Case &c : {Case{"invoices and credit notes", false, 2261, 900, 200},
                          Case{"with delivery notes", true, 3451, 1400, 300}}) {
        SCOPED_TRACE(c.name);
        calcSalesStatistics(store(), true, first, last, c.deliveryNotes);
        EXPECT_EQ(figure(article, "Umsatz"), c.umsatz);
        EXPECT_EQ(figure(article, "Gewinn"), c.gewinn);
        EXPECT_EQ(figure(article, "Verkauft"), c.verkauft);
        EXPECT_EQ(figure(person, "Umsatz"), 2261);
        EXPECT_EQ(figure(person, "Gewinn"), 900);
        EXPECT_EQ(figure(person, "Käufe"), 1);
    }
    EXPECT_EQ(figure(store().faktDic(onLastDay), "Gewinn"), 1000);
    EXPECT_EQ(figure(store().faktDic(discounted), "Gewinn"), 400);
}

// A document with an invoice and a credit-note date counts once, as a credit
// note; with "CalcBestell" 1 only purchase orders count, at purchase prices.
TEST_F(SalesStatisticsTest, CreditNotesAndPurchaseOrders)
{
    const qint64 both = doc(kRechnung, day(2026, 3, 3), {lineOf(1, 100)});
    store().fakt(both).setDateOld(kGutschrift, day(2026, 3, 4));
    calcSalesStatistics(store(), false, first, last);
    EXPECT_EQ(figure(article, "Umsatz"), -1190);
    EXPECT_EQ(figure(article, "Gewinn"), -500);
    EXPECT_EQ(figure(person, "Käufe"), 0) << "contacts untouched without the flag";

    doc(kBestellung, day(2026, 3, 8), {lineOf(1, 200)});
    setPrefLong(QStringLiteral("CalcBestell"), 1);
    calcSalesStatistics(store(), true, first, last);
    // 10,00 purchase as the base: 8,40 net against 10,00 bought.
    EXPECT_EQ(figure(article, "Umsatz"), 1000);
    EXPECT_EQ(figure(article, "Gewinn"), -160);
    EXPECT_EQ(figure(person, "Käufe"), 1);
}

// What was sold to the contact last clicked in the contact list: its
// invoices and credit notes of any date, nobody else's, no draft.
TEST_F(SalesStatisticsTest, SalesToTheClickedContact)
{
    addPerson(8, QStringLiteral("Anderer"));
    doc(kRechnung, day(2020, 1, 1), {lineOf(1, 200)});
    doc(kGutschrift, day(2026, 3, 1), {lineOf(1, 100)});
    doc(kAngebot, day(2026, 3, 1), {lineOf(1, 500)});
    doc(kRechnung, day(2026, 3, 1), {lineOf(1, 700)}, 8);
    setDicLong(article, QStringLiteral("Verkauft"), 999);
    ClPerson::adr4c()->selPersLink = 7;
    DocumentsForArticles(&store()).calcArticleSales(true);
    EXPECT_EQ(figure(article, "Umsatz"), 2380 - 1190);
    EXPECT_EQ(figure(article, "Gewinn"), 1000 - 500);
    EXPECT_EQ(figure(article, "Verkauft"), 100);
    EXPECT_EQ(figure(person, "Käufe"), 0) << "the contact's own figures stay";
    ClPerson::adr4c()->selPersLink = 0;
}

// Two years, invoices and credit notes of two customers, checked by hand:
// each year counts only its own documents, and a second run over the same
// period gives the same figures (nothing adds up across runs).
TEST_F(SalesStatisticsTest, TwoYearsOfInvoicesAndCreditNotes)
{
    const Dict other = addPerson(8, QStringLiteral("Zweite"));
    doc(kRechnung, day(2025, 1, 15), {lineOf(1, 300)});     // 35,70 gross, 30,00 net, 15,00 bought
    doc(kRechnung, day(2025, 12, 31), {lineOf(1, 100)}, 8); // 11,90 / 10,00 / 5,00
    doc(kGutschrift, day(2026, 1, 1), {lineOf(1, 100)});    // back: 11,90 / 10,00 / 5,00
    doc(kRechnung, day(2026, 6, 30), {lineOf(1, 200)}, 8);  // 23,80 / 20,00 / 10,00
    doc(kAngebot, day(2026, 6, 1), {lineOf(1, 900)});       // a quote counts nowhere
    struct Case {
        int year;
        qint64 umsatz, gewinn, verkauft;
        qint64 kundinUmsatz, kundinKaeufe, zweiteUmsatz, zweiteKaeufe;
    };
    for (const Case &c : {Case{2025, 4760, 2000, 400, 3570, 1, 1190, 1}, Case{2026, 1190, 500, 100, -1190, -1, 2380, 1},
                          Case{2025, 4760, 2000, 400, 3570, 1, 1190, 1}}) {
        SCOPED_TRACE(c.year);
        calcSalesStatistics(store(), true, day(c.year, 1, 1), day(c.year, 12, 31));
        EXPECT_EQ(figure(article, "Umsatz"), c.umsatz);
        EXPECT_EQ(figure(article, "Gewinn"), c.gewinn);
        EXPECT_EQ(figure(article, "Verkauft"), c.verkauft);
        EXPECT_EQ(figure(person, "Umsatz"), c.kundinUmsatz);
        EXPECT_EQ(figure(person, "Käufe"), c.kundinKaeufe);
        EXPECT_EQ(figure(other, "Umsatz"), c.zweiteUmsatz);
        EXPECT_EQ(figure(other, "Käufe"), c.zweiteKaeufe);
    }
}

// A document's profit is its net as the totals take it (each rate's gross
// sum to net) minus the purchase: without purchase prices it equals the
// net the list shows beside it, not the sum of each line's rounded net.
TEST_F(SalesStatisticsTest, ProfitWithoutPurchaseEqualsTheDocumentsNet)
{
    QList<Dict> lines;
    for (int i = 0; i < 3; ++i) {
        const Dict l = lineOf(1, 100);
        setDicLong(l, line::kBrutto, 10);
        setDicLong(l, line::kEkNetto, 0);
        lines << l;
    }
    const qint64 invoice = doc(kRechnung, first, lines);
    // 0,30 gross at 19 % is 0,25 net; each 0,10 alone would give 0,08.
    EXPECT_EQ(calcFakturProfit(store(), invoice, false, false, false), 25);
    EXPECT_EQ(calcFakturProfit(store(), invoice, false, false, true), -25);
}

// A net document's profit without purchase prices is the net its totals
// print: each line's net row (the unit gross's net times the quantity),
// also with a document discount and a commission. By hand, 11,90 gross at
// 19 % is 10,00 net a piece and 10,00 gross 8,40: 3 x 8,40 = 25,20 (the
// gross 30,00 would give 25,21); with 10 % discount 2,52 off, 22,68; a 5 %
// commission on 2 x 10,00 gives 21,00 (the gross 23,80 would give 20,00).
TEST_F(SalesStatisticsTest, ANetDocumentsProfitWithoutPurchaseIsItsPrintedNet)
{
    const auto line = [](Amount gross, Quantity quantity, double commission) {
        const Dict l = lineOf(1, quantity);
        setDicLong(l, line::kBrutto, gross);
        setDicLong(l, line::kEkNetto, 0);
        setDicDouble(l, line::kProvProz, commission);
        return l;
    };
    const struct {
        const char *name;
        Amount gross;
        Quantity quantity;
        double commission, discount;
        Amount profit;
    } cases[] = {
        {"rounded unit net", 1000, 300, 0.0, 0.0, 2520},
        {"document discount", 1000, 300, 0.0, 10.0, 2268},
        {"commission", 1190, 200, 5.0, 0.0, 2100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 invoice = doc(kRechnung, first, {line(c.gross, c.quantity, c.commission)});
        store().fakt(invoice).setFlag(kNetto, true);
        if (c.discount != 0.0) {
            store().fakt(invoice).setFlag(kRabatt, true);
            setDicDouble(store().faktDic(invoice), QStringLiteral("RabProz"), c.discount);
        }
        EXPECT_EQ(calcFakturProfit(store(), invoice, false, false, false), c.profit);
        EXPECT_EQ(calcFakturProfit(store(), invoice, false, false, true), -c.profit);
    }
}
