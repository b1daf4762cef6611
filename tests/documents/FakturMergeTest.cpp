// Merging documents into a new one, and the receivables over the open
// documents.

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturArticleStore.h"
#include "documents/FakturKinds.h"
#include "documents/FakturMerge.h"
#include "documents/FormArtklDic.h"
#include "documents/LinePrices.h"
#include "documents/Receivables.h"
#include "tests/documents/DocumentsFixture.h"

namespace orv::test {
namespace {

class FakturMergeTest : public DocumentsTest {
protected:
    FakturMergeTest()
    {
        useRealArticleStore();
    }
    ~FakturMergeTest() override { store().articles = FakturArticles(); }

    // A line of the article text at the gross price and quantity.
    static void addLine(const Dict &doc, const QString &text, Amount gross, Quantity quantity)
    {
        const Dict l = Dict::make();
        setDicStr(l, line::kBezeich, text);
        setDicLong(l, line::kBrutto, gross);
        setDicLong(l, line::kAnzahl, quantity);
        setDicLong(l, line::kMwst, 1900);
        dicArray(doc, line::kLines).append(Value(l));
    }
    Amount linesTotal(qint64 i)
    {
        Amount sum = 0;
        for (const Value &v : dicArray(store().faktDic(i), line::kLines).items())
            sum += lineAmount(v.toDict(), store().fakt(i), store().faktDic(i), false);
        return sum;
    }
    QStringList texts(qint64 i)
    {
        QStringList out;
        for (const Value &v : dicArray(store().faktDic(i), line::kLines).items())
            out << dicString(v.toDict(), line::kBezeich);
        return out;
    }
};

TEST_F(FakturMergeTest, TwoInvoicesOfOneContactBecomeOneWithHeadings)
{
    addPerson(7, QStringLiteral("Anna Meier"));
    const qint64 a = addDoc(kLieferschein, day(2026, 3, 1), 11);
    const qint64 b = addDoc(kLieferschein, day(2026, 3, 2), 12);
    for (const qint64 i : {a, b}) {
        store().fakt(i).setFPersLink(7);
        store().fakt(i).setFlag(kEuro, true);
    }
    addLine(store().faktDic(a), QStringLiteral("Lampe"), 11900, 200);
    addLine(store().faktDic(b), QStringLiteral("Kabel"), 595, 300);
    addLine(store().faktDic(b), QStringLiteral("Stecker"), 238, 100);
    store().fakt(a).setFlag(kLagerSub, true); // only one had its stock moved

    MergeHeadings headings;
    headings.use = true;
    headings.texts = conflateTexts();
    headings.expand = [this](const QString &text, qint64 fPos) {
        return QString(text).replace(QStringLiteral("<FNR>"), QString::number(store().fakt(fPos).fFakt_nr()));
    };
    EXPECT_EQ(headings.texts, (QStringList{QStringLiteral(" "), QStringLiteral("<FART> Nr. <FNR> vom <FDATUM>"),
                                           QStringLiteral(" ")}));
    const qint64 merged = mergeFakturen(store(), {a, b}, headings);
    ASSERT_GE(merged, 0);
    EXPECT_EQ(texts(merged),
              (QStringList{QStringLiteral(" "), QStringLiteral("<FART> Nr. 11 vom <FDATUM>"), QStringLiteral(" "),
                           QStringLiteral("Lampe"), QStringLiteral(" "), QStringLiteral("<FART> Nr. 12 vom <FDATUM>"),
                           QStringLiteral(" "), QStringLiteral("Kabel"), QStringLiteral("Stecker")}));
    // The headings are text lines of the separator article, made once.
    const Dict separator = findArtklByNr(QStringLiteral("Trennfeld"), false);
    ASSERT_TRUE(separator);
    EXPECT_EQ(dicLong(separator, artkey::kType), line::kTextRow);
    const Dict heading = dicArray(store().faktDic(merged), line::kLines).at(1).toDict();
    EXPECT_EQ(dicLong(heading, line::kType), line::kTextRow);
    EXPECT_FALSE(lineCarriesAmount(heading));
    // Lines and totals are the sum of the merged documents.
    EXPECT_EQ(linesTotal(merged), linesTotal(a) + linesTotal(b));
    EXPECT_EQ(linesTotal(merged), 23800 + 1785 + 238);
    // The contact of the last one; stock flags only where every one had them.
    EXPECT_EQ(store().fakt(merged).fPersLink(), 7);
    EXPECT_FALSE(store().fakt(merged).flag(kLagerSub));
    EXPECT_EQ(dicArray(store().faktDic(a), line::kLines).count(), 1) << "the merged documents stay as they were";

    // Without headings, and without any marked document: an empty new one.
    const qint64 plain = mergeFakturen(store(), {a}, MergeHeadings{});
    EXPECT_EQ(texts(plain), QStringList{QStringLiteral("Lampe")});
    EXPECT_TRUE(store().fakt(plain).flag(kLagerSub));
    const qint64 empty = mergeFakturen(store(), {}, MergeHeadings{});
    EXPECT_EQ(dicArray(store().faktDic(empty), line::kLines).count(), 0);
    EXPECT_EQ(store().fakt(empty).fPersLink(), 0);
    int separators = 0;
    for (const Value &v : ClArtikel::adr4c()->data().items())
        separators += dicString(v.toDict(), artkey::kNr) == QLatin1String("Trennfeld") ? 1 : 0;
    EXPECT_EQ(separators, 1);
}

TEST_F(FakturMergeTest, ReceivablesOverTheOpenDocuments)
{
    const auto doc = [&](int kind, Amount net, Amount gross) {
        const qint64 i = addDoc(kind, day(2026, 3, 1), 1);
        store().fakt(i).setFSum_netto(net);
        store().fakt(i).setFSum_brutto(gross);
        store().fakt(i).setFlag(kEuro, true);
        return i;
    };
    // Only purchase orders: the firm owes, the difference is negative.
    doc(kBestellung, 1000, 1190);
    Receivables r = calcReceivables(store());
    EXPECT_EQ(r.differenz().netto, -1000);
    EXPECT_EQ(r.verbindlichkeiten().brutto, -1190);

    doc(kLieferschein, 100, 119);
    doc(kRechnung, 2000, 2380);
    doc(kMahnung, 300, 357);
    doc(kGutschrift, 50, 60);
    doc(kAngebot, 9999, 9999); // not counted
    store().fakt(doc(kRechnung, 7000, 8330)).setFlag(kErledigt, true);
    store().fakt(doc(kRechnung, 7000, 8330)).setDeleted(true);
    r = calcReceivables(store());
    EXPECT_EQ(r.forderungen().netto, 2400);
    EXPECT_EQ(r.forderungen().brutto, 2856);
    EXPECT_EQ(r.gutschriften.brutto, -60);
    EXPECT_EQ(r.verbindlichkeiten().netto, -1050);
    EXPECT_EQ(r.differenz().netto, 1350);

    // A reminder copied from an open invoice asks for that invoice's money,
    // which the invoice counts already; a reminder of its own counts.
    const qint64 invoice = doc(kRechnung, 500, 595);
    setDicLong(store().faktDic(doc(kErinnerung, 500, 595)), QStringLiteral("SourceLink"),
               store().fakt(invoice).f_link());
    const Receivables withCopy = calcReceivables(store());
    EXPECT_EQ(withCopy.mahnungen.brutto, r.mahnungen.brutto);
    EXPECT_EQ(withCopy.forderungen().brutto, r.forderungen().brutto + 595);

    // A down payment received is no longer owed: invoice 1/26 of
    // 1.327,95 (net 1.115,92 at 19 %) with 500,00 paid adds 827,95, net
    // 1.115,92 less the payment's 420,17 = 695,75, as the list's "Offen".
    const qint64 paidOn = doc(kRechnung, 111592, 132795);
    ClFaktur::setMwstBrutto(store().faktDic(paidOn), 2, 132795);
    const Dict payment = Dict::make();
    setDicLong(payment, QStringLiteral("Betrag"), 50000);
    dicArray(store().faktDic(paidOn), QStringLiteral("AnzahlungArray")).append(Value(payment));
    const Receivables withDown = calcReceivables(store());
    EXPECT_EQ(withDown.rechnungen.brutto - withCopy.rechnungen.brutto, 82795);
    EXPECT_EQ(withDown.rechnungen.netto - withCopy.rechnungen.netto, 69575);

    // A delivery note an invoice was made from, by copy or by merge, is
    // owed through that invoice, settled or not; one without is owed itself.
    const struct {
        const char *what;
        bool merged, invoiceDone;
        Amount counted; // of the delivery note's 1.998,20
    } notes[] = {
        {"copied, invoice open", false, false, 0},
        {"copied, invoice settled", false, true, 0},
        {"merged, invoice settled", true, true, 0},
        {"no invoice made of it", false, false, 199820},
    };
    for (const auto &c : notes) {
        const Amount before = calcReceivables(store()).lieferscheine.brutto;
        const qint64 note = doc(kLieferschein, 167920, 199820);
        const qint32 noteLink = store().fakt(note).f_link();
        if (c.counted == 0) {
            const qint64 made = doc(kRechnung, 167920, 199820);
            const Dict d = store().faktDic(made);
            if (c.merged)
                dicArray(d, QStringLiteral("SourceLinkArray")).append(Value(qint64(noteLink)));
            else
                setDicLong(d, QStringLiteral("SourceLink"), noteLink);
            store().fakt(made).setFlag(kErledigt, c.invoiceDone);
        }
        EXPECT_EQ(calcReceivables(store()).lieferscheine.brutto - before, c.counted) << c.what;
    }
}

} // namespace
} // namespace orv::test
