/*
 * Drives the sales history from stored documents to exported text. The fixture plugs an article
 * lookup into the store and adds two contacts; each test then adds documents, describes its
 * selection in a SalesHistoryQuery and compares the rows that buildSalesHistory returns, one Dict
 * per listed line. The period check, word search, sums and export work on those finished rows and
 * not on the store, so the last test builds them once and reuses them. Quantities are in
 * hundredths of a piece and amounts in cents, so 200 is two pieces and 1190 is 11,90.
 */
#include "documents/SalesHistory.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "tests/documents/DocumentsFixture.h"

using namespace orv;
using namespace orv::test;

namespace {

// Paper (1) and ink (2) at 11,90 gross (19 %), and a bundle (3) holding two
// packs of paper, over documents of two customers.
class SalesHistoryTest : public DocumentsTest {
protected:
    SalesHistoryTest()
    {
        // The export test compares printed numbers such as "0,75" and "20,00", so the separator
        // and the locale are fixed here and don't depend on the machine.
        g.decimalSeparator = QStringLiteral(",");
        g.numberFormatter = QLocale(QLocale::German, QLocale::Germany);
        // Link n must stand at index n - 1, because the lookup below finds an article by position.
        for (qint64 link : {1, 2, 3}) {
            const Dict a = Dict::make();
            setDicLong(a, QStringLiteral("Link"), link);
            setDicStr(a, QStringLiteral("ArtklNr"), QStringLiteral("A%1").arg(link));
            articles.append(Value(a));
        }
        // Links outside 1 to 3 give an empty Dict; the text line with link 0 is such a case.
        store().articles.articleForLink = [this](qint64 link, const QString &) {
            return link >= 1 && link <= 3 ? articles.at(link - 1).toDict() : Dict();
        };
        addPerson(7, QStringLiteral("Kundin"));
        addPerson(8, QStringLiteral("Anderer"));
    }
    // The lookup captured this and reads the articles member, so it is replaced here, before that
    // member is destroyed.
    ~SalesHistoryTest() override { store().articles = FakturArticles(); }

    // Makes a new Dict on each call, so a test can add a discount or bundle members to one line
    // without changing another. The tax rate is in hundredths of a percent: 1900 is 19 %.
    static Dict lineOf(qint64 link, Quantity anzahl, Amount brutto = 1190, const char *name = "Papier")
    {
        const Dict l = Dict::make();
        setDicLong(l, line::kArtklLink, link);
        setDicLong(l, line::kAnzahl, anzahl);
        setDicLong(l, line::kBrutto, brutto);
        setDicLong(l, line::kEkNetto, 500);
        setDicLong(l, line::kMwst, 1900);
        setDicStr(l, line::kBezeich, QString::fromUtf8(name));
        return l;
    }
    // Adds a document with its lines in the given order and returns the index that fakt() and
    // faktDic() take. A date of 0 leaves it undated.
    qint64 doc(int kind, DayNumber made, QList<Dict> lines, qint64 personLink = 7, qint32 rechNr = 0)
    {
        // The count is read before the document is added, so each further document gets a higher
        // number: 10, 11, 12 in an empty store.
        const qint64 i = addDoc(kind, made, 10 + qint32(store().count()), rechNr);
        store().fakt(i).setFPersLink(qint32(personLink));
        setDicStr(store().faktDic(i), QStringLiteral("Name"),
                  personLink == 7 ? QStringLiteral("Kundin") : QStringLiteral("Anderer"));
        for (const Dict &l : lines)
            dicArray(store().faktDic(i), line::kLines).append(Value(l));
        return i;
    }
    // Takes one field out of every row in row order, so a single comparison checks the number of
    // rows, their order and their values.
    static QList<qint64> column(const Array &rows, const char *key)
    {
        QList<qint64> values;
        for (const Value &v : rows.items())
            values << dicLong(v.toDict(), QString::fromLatin1(key));
        return values;
    }
    static QList<Dict> dicts(const Array &rows)
    {
        QList<Dict> list;
        for (const Value &v : rows.items())
            list << v.toDict();
        return list;
    }

    Array articles = Array::make();
};

// Article mode: every line of the chosen article with its quantity and
// price (a credit note negative, the invoice number or else the document
// number), other articles and deleted documents left out; with the bundle
// members counted, the bundle line of marked paper joins as "(in Bundle ...)".
TEST_F(SalesHistoryTest, ArticleModeWithBundles)
{
    const Dict bundle = lineOf(3, 300, 5000, "Paket");
    const Dict member = lineOf(1, 200);
    // The members sit in an array inside the bundle's own line, not beside it among the document's
    // lines.
    dicArray(bundle, line::kBundle).append(Value(member));
    doc(kRechnung, day(2026, 3, 2), {lineOf(1, 200), lineOf(2, 100, 1190, "Tinte")}, 7, 4711);
    doc(kGutschrift, day(2026, 3, 3), {lineOf(1, 200, 1000)});
    doc(kRechnung, day(2026, 3, 4), {bundle}, 8);
    const qint64 gone = doc(kRechnung, day(2026, 3, 5), {lineOf(1, 900)});
    store().fakt(gone).setDeleted(true);

    SalesHistoryQuery query;
    query.articleLinks = {1};
    Array rows = buildSalesHistory(store(), query);
    // The credit note keeps its positive quantity; only its prices turn negative. 10,00 gross at
    // 19 % is 8,40 net, hence -840.
    EXPECT_EQ(column(rows, "Anzahl"), (QList<qint64>{200, 200}));
    EXPECT_EQ(column(rows, "Brutto"), (QList<qint64>{1190, -1000}));
    EXPECT_EQ(column(rows, "Netto"), (QList<qint64>{1000, -840}));
    EXPECT_EQ(column(rows, "RechNr").first(), 4711);
    EXPECT_EQ(column(rows, "FaktArt"), (QList<qint64>{kRechnung, kGutschrift}));
    EXPECT_EQ(dicString(rows.at(0).toDict(), QStringLiteral("ArtklNr")), QStringLiteral("A1"));
    EXPECT_EQ(dicString(rows.at(0).toDict(), QStringLiteral("PersName")), QStringLiteral("Kundin"));

    // The Dict from toDict() shares its data with the stored article, so the mark reaches the
    // article that the lookup returns.
    setDicBool(articles.at(0).toDict(), QStringLiteral("Mark"), true);
    query.addBundleMembers = true;
    rows = buildSalesHistory(store(), query);
    ASSERT_EQ(rows.count(), 3);
    const Dict inBundle = rows.at(2).toDict();
    EXPECT_EQ(dicString(inBundle, QStringLiteral("Artikel")), QStringLiteral("(in Bundle Paket)"));
    EXPECT_EQ(dicLong(inBundle, QStringLiteral("Anzahl")), 600) << "three bundles of two packs";
    EXPECT_EQ(dicLong(inBundle, QStringLiteral("PersLink")), 8);
}

// Customer mode: every line of the customer's documents, a text line
// without quantity too; the kind filter 4 takes invoices and all reminders,
// 5 only first reminders; a line and a document discount: 100,00 less 10 %
// less 5 % is 85,50; a purchase order counts its purchase price, negative.
TEST_F(SalesHistoryTest, CustomerModeKindsAndDiscounts)
{
    const Dict discounted = lineOf(2, 100, 10000, "Tinte");
    // This is the line's discount, in hundredths of a percent (1000 is 10 %). The document's
    // discount below needs the flag kRabatt and a plain percentage in "RabProz".
    setDicLong(discounted, line::kRabatt, 1000);
    const qint64 invoice = doc(kRechnung, day(2026, 3, 2), {discounted, lineOf(0, 0, 0, "Text")});
    store().fakt(invoice).setFlag(kRabatt, true);
    setDicDouble(store().faktDic(invoice), QStringLiteral("RabProz"), 5.0);
    doc(kErinnerung, day(2026, 3, 3), {lineOf(1, 100)});
    doc(kMahnung, day(2026, 3, 4), {lineOf(1, 100)});
    doc(kAngebot, day(2026, 3, 5), {lineOf(1, 100)});
    doc(kBestellung, day(2026, 3, 6), {lineOf(1, 100)});
    doc(kRechnung, day(2026, 3, 7), {lineOf(1, 100)}, 8);

    struct Case {
        qint64 filter;
        QList<qint64> kinds;
    };
    // The filter -1 lets every kind through. The invoice's kind appears twice because the invoice
    // has two lines, and the other customer's invoice must appear in no case.
    for (const Case &c :
         {Case{-1, {kRechnung, kRechnung, kErinnerung, kMahnung, kAngebot, kBestellung}},
          Case{kRechnung, {kRechnung, kRechnung, kErinnerung, kMahnung}}, Case{kErinnerung, {kErinnerung}}}) {
        SCOPED_TRACE(c.filter);
        SalesHistoryQuery query;
        query.customerLink = 7;
        query.kindFilter = c.filter;
        EXPECT_EQ(column(buildSalesHistory(store(), query), "FaktArt"), c.kinds);
    }
    SalesHistoryQuery query;
    query.customerLink = 7;
    const Array rows = buildSalesHistory(store(), query);
    EXPECT_EQ(column(rows, "Brutto").mid(0, 2), (QList<qint64>{8550, 0}));
    EXPECT_EQ(column(rows, "Anzahl").at(1), 0) << "the text line is listed";
    // Bought at 5,00 net: 5,95 gross, made negative.
    EXPECT_EQ(column(rows, "Brutto").last(), -595);
}

// The period takes both ends; undated rows only in a period from 0. The sums
// of 1,5 and 0,75 pieces, and the export's lines.
TEST_F(SalesHistoryTest, PeriodSumsAndExport)
{
    doc(kRechnung, day(2026, 3, 2), {lineOf(1, 150)}, 7, 12);
    doc(kRechnung, day(2026, 3, 31), {lineOf(1, 75, 2000)}, 7, 13);
    doc(kAngebot, 0, {lineOf(1, 100)});
    SalesHistoryQuery query;
    query.articleLinks = {1};
    const QList<Dict> rows = dicts(buildSalesHistory(store(), query));
    ASSERT_EQ(rows.size(), 3);
    // Counts the rows inside a period, so the three checks below differ only in their bounds: the
    // last one loses the row of 2 March and the undated quote.
    const auto shown = [&rows](DayNumber first, DayNumber last) {
        qsizetype n = 0;
        for (const Dict &r : rows)
            n += salesHistoryInPeriod(r, first, last) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(shown(0, kOpenEndDay), 3);
    EXPECT_EQ(shown(day(2026, 3, 2), day(2026, 3, 31)), 2);
    EXPECT_EQ(shown(day(2026, 3, 3), kOpenEndDay), 1);
    // Case doesn't matter and part of a word is enough: the first hit is in the article's name,
    // the second in the customer's.
    EXPECT_TRUE(salesHistoryWordMatch(rows.at(0), QStringLiteral("papier")));
    EXPECT_TRUE(salesHistoryWordMatch(rows.at(0), QStringLiteral("KUND")));
    EXPECT_FALSE(salesHistoryWordMatch(rows.at(0), QStringLiteral("Tinte")));

    // The first two rows are the invoices; the undated quote is left out of the sums and the
    // export.
    const SalesHistorySums sums = salesHistorySums(rows.mid(0, 2));
    EXPECT_EQ(sums.anzahl, 225);
    EXPECT_EQ(sums.brutto, 1785 + 1500); // 1,5 × 11,90 and 0,75 × 20,00
    EXPECT_EQ(sums.netto, 1500 + 1261);  // 1,5 × 10,00 and 0,75 × 16,81

    const QStringList lines = salesHistoryExportText(rows.mid(0, 2), store().formArtArray()).split(u'\n');
    EXPECT_EQ(lines.at(0), QStringLiteral("Datum\tArt\tNr.\tAnzahl\tBrutto\tNetto\tArtikel\tKunde"));
    // Index 0 is the heading, so index 2 is the second invoice. Its prices are those of one piece,
    // not multiplied by 0,75 as in the sums.
    EXPECT_EQ(lines.at(2), QStringLiteral("31.03.26\tRechnung\t13\t0,75\t20,00\t16,81\tPapier\tKundin"));
}

} // namespace
