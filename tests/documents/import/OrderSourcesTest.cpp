// One fixture per source imported into an empty firm: the contacts, the
// documents with their lines and sums, and a second import of the same
// file that makes nothing new.

#include "articles/ArtikelRecord.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/import/OrderImport.h"
#include "documents/import/OrderImportHooks.h"
#include "tests/documents/import/OrderImportFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPrompter.h"

#include <QFile>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::test;

namespace {

// The tests run an import through the fixture, then look up contacts and documents in the shared
// store and compare them with the orders in the imported file. Quantities are hundredths of a
// piece, so "×200" in a line summary means two pieces; amounts are in cents. The two helpers cover
// what several tests repeat: a second import of the same file, and a sales report built in memory.
// Both contain ASSERT checks, which end the helper but not the test that called it.
class OrderSources : public OrderImportTest {
protected:
    // The same file again: every order is refused as present, nothing is made.
    void expectSecondImportMakesNothing(const QString &file, int mode, qint64 format, const QStringList &orderIds)
    {
        // Both counts are taken before the import because the test may have made contacts itself,
        // such as a distributor. What matters is that the numbers stay the same, not what they
        // are.
        const qint64 documents = liveDocuments();
        const qsizetype contacts = contactCount();
        TestPrompter boxes;
        // The expected box is registered before the import, since it has to be answered while the
        // import runs.
        boxes.expect(QStringLiteral("Beim Import der Aufträge ist aufgefallen"), QStringLiteral("OK"));
        EXPECT_EQ(importFile(file, mode, format), 0);
        EXPECT_EQ(liveDocuments(), documents);
        EXPECT_EQ(contactCount(), contacts);
        // One box names every order present already.
        ASSERT_EQ(boxes.shown().size(), 1);
        // The shared box must name each order passed in, so a file with two orders, such as 50017
        // and 50018, needs both identifiers in the one text.
        for (const QString &id : orderIds)
            EXPECT_TRUE(
                boxes.shown().first().text.contains(QStringLiteral("Shop-ID ") + id + QStringLiteral(" ist in Faktur")))
                << qPrintable(boxes.shown().first().text);
    }
    // Takes the document's position in the store and the zero-based number of the line. Tests
    // check the line summary first, which tells them how many lines there are.
    Dict line(qint64 fPos, qsizetype n) { return linesOf(fPos).at(n).toDict(); }
    // The report written to a file and imported as a sales report, the box
    // of what the import noticed answered with OK.
    void importSalesReport(const QString &report, TestPrompter &boxes)
    {
        // The directory and the report in it are deleted when this helper returns, so the whole
        // import has to happen inside it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bericht.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(report.toUtf8());
        // Closing flushes the buffered text to disk. Without it the import could open a file that
        // is still empty or cut short.
        f.close();
        // Here the format is set as a preference, because importOrderFile is called directly and
        // takes no format argument. Format 2 selects the sales report, as in the SalesReport test.
        setPrefLong(QStringLiteral("OrderImportFormat"), 2);
        boxes.expect(QStringLiteral("Beim Import der Aufträge ist aufgefallen"), QStringLiteral("OK"));
        ASSERT_EQ(importOrderFile(state, path, kImportOrderFile), 0);
        // Finishing is a separate step after the import. The prompter belongs to the caller, so
        // the boxes shown up to here can still be examined once the helper has returned.
        finishOrderImport(state);
    }
};

} // namespace

// Preferences steer this import: they turn a colour into an article, a packaging into an article
// and a weight into parcels. They must all be set before the file is read. Order 50017 exercises
// the tables and the discount, order 50018 a plain private sale.
TEST_F(OrderSources, PrintShopExport)
{
    for (const char *nr : {"4711-R", "KART", "4712", "Fabrikabholung", "P10", "P20", "P31"})
        addArticle(QString::fromLatin1(nr), 500);
    // A two-level table: the ordered article number leads to a second table from colour to the
    // article really sold. Article 4711 in "Rot" therefore ends up as 4711-R, which the first line
    // of order 50017 shows.
    setPrefObject(QStringLiteral("ImportColourArticles"), Value([] {
                      const Dict colours = Dict::make();
                      const Dict base = Dict::make();
                      setDicStr(base, QStringLiteral("Rot"), QStringLiteral("4711-R"));
                      colours.insert(QStringLiteral("4711"), Value(base));
                      return colours;
                  }()));
    const Dict packaging = Dict::make();
    setDicStr(packaging, QStringLiteral("Karton"), QStringLiteral("KART"));
    setPrefObject(QStringLiteral("ImportPackagingArticles"), Value(packaging));
    const Array parcels = Array::make();
    // The rows ascend by weight, and the limits are chosen so that the remainder of 10.5 kg just
    // misses the 10 kg row and falls into the 20 kg one. The weights are text with a decimal
    // comma, so "31,5" must be read as 31.5.
    for (const auto &[kg, nr] : {std::pair{"10", "P10"}, {"20", "P20"}, {"31,5", "P31"}}) {
        const Dict row = Dict::make();
        setDicStr(row, QStringLiteral("Name"), QStringLiteral("DHL Paket"));
        setDicStr(row, QStringLiteral("Gewicht"), QString::fromLatin1(kg));
        setDicStr(row, QStringLiteral("ArtklNr"), QString::fromLatin1(nr));
        parcels.append(Value(row));
    }
    setPrefObject(QStringLiteral("ImportVersandTable"), Value(parcels));
    {
        // The inner scope ends this prompter before the helper at the end of the test sets up its
        // own. An ordered quantity of 0 leads to a warning, yet the import still returns 0 and
        // both documents are made.
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Faktur Entwurf: Artikel 4713 „“ hat Menge 0"), QStringLiteral("OK"));
        ASSERT_EQ(importFile(QStringLiteral("druckerei-bestellungen.xml"), kImportOrderFile, 1), 0);
    }
    ASSERT_EQ(liveDocuments(), 2);
    ASSERT_EQ(contactCount(), 2);

    const Dict firm = contactNamed(QStringLiteral("Krüger Werbetechnik GmbH"));
    ASSERT_TRUE(firm);
    EXPECT_EQ(getPersName1Raw(firm, 0), QStringLiteral("Krüger Werbetechnik GmbH"));
    // The contact person goes into the second name as surname, "<", first name, while the first
    // name field holds the company.
    EXPECT_EQ(getPersName2Raw(firm, 0), QStringLiteral("Krüger<Tobias"));
    EXPECT_TRUE(getPersAdrLong(firm, 0, QStringLiteral("IsFirma")));
    EXPECT_EQ(getPersStrasse(firm, 0), QStringLiteral("Hauptstraße 5"));
    EXPECT_EQ(getPersOrt(firm, 0), QStringLiteral("Bremen"));
    EXPECT_EQ(getPersLand(firm, 0), QStringLiteral("Deutschland"));
    EXPECT_EQ(getPersTitel(firm, 0), QStringLiteral("Herrn"));
    // Address entry 1 holds a second street, so the delivery address must not overwrite the main
    // one in entry 0.
    EXPECT_EQ(getPersStrasse(firm, 1), QStringLiteral("Lagerweg 12"));
    EXPECT_EQ(dicString(firm, QStringLiteral("ShopKdNr")), QStringLiteral("K-880"));

    const qint64 a = documentWithOrder(QStringLiteral("50017"));
    // A position below 0 means that no document carries this order number. The test has to stop
    // here, because the position is used to read the store in the checks that follow.
    ASSERT_GE(a, 0);
    EXPECT_EQ(store().fakt(a).fStatus(), kAuftrag);
    EXPECT_EQ(store().fakt(a).dateOld(kAuftrag), day(2026, 3, 2));
    EXPECT_EQ(store().fakt(a).fZahlartLink(), 1);
    EXPECT_TRUE(store().fakt(a).flag(kRabatt));
    EXPECT_DOUBLE_EQ(dicDouble(store().faktDic(a), QStringLiteral("RabProz")), 10.0);
    // 42 kg: a 31.5 kg parcel, then 10.5 kg in the first row that holds them.
    EXPECT_EQ(lineSummary(a), (QStringList{QStringLiteral("4711-R×200"), QStringLiteral("KART×200"),
                                           QStringLiteral("P31×100"), QStringLiteral("P20×100")}));
    EXPECT_EQ(dicArray(line(a, 0), QStringLiteral("PicArray")).count(), 2);
    EXPECT_EQ(dicString(store().faktDic(a), QStringLiteral("Remark")),
              QStringLiteral("Did2Aduru Shop Bestellung 50017"));
    EXPECT_EQ(dayNumberOfDate(dicDate(store().faktDic(a), QStringLiteral("FertigBisDate"))), day(2026, 3, 7));

    const qint64 b = documentWithOrder(QStringLiteral("50018"));
    ASSERT_GE(b, 0);
    EXPECT_EQ(lineSummary(b), (QStringList{QStringLiteral("4712×100"), QStringLiteral("Fabrikabholung×100")}));
    EXPECT_FALSE(store().fakt(b).flag(kNetto)); // a private customer pays VAT
    EXPECT_FALSE(store().fakt(b).flag(kRabatt));
    EXPECT_EQ(store().fakt(b).fZahlartLink(), 2);
    // Both articles were added at 500 cents and one piece of each is sold, which gives 1000.
    EXPECT_EQ(store().fakt(b).fSum_brutto(), 1000);

    expectSecondImportMakesNothing(QStringLiteral("druckerei-bestellungen.xml"), kImportOrderFile, 1,
                                   {QStringLiteral("50017"), QStringLiteral("50018")});
}

// Calls the XML import directly instead of going through a file import. Problems are therefore
// read from the state at the end, and no prompter is needed.
TEST_F(OrderSources, ShopServiceOrders)
{
    addArticle(QStringLiteral("BT-100"), 1480);
    addArticle(QStringLiteral("BT-200"), 3000);
    // The group has to exist before the import, as the new contact is expected to carry its index
    // 7.
    addGroup(7, QStringLiteral("Shopkunden"));
    ASSERT_TRUE(importShopServiceXml(state, contents(fixture(QStringLiteral("shopdienst-bestellungen.xml")))));
    ASSERT_EQ(liveDocuments(), 1);
    const Dict c = contactNamed(QStringLiteral("Weber & Söhne OHG"));
    ASSERT_TRUE(c);
    EXPECT_EQ(getPersName2Raw(c, 0), QStringLiteral("Weber<Anna"));
    EXPECT_TRUE(getPersAdrLong(c, 0, QStringLiteral("IsFirma")));
    EXPECT_EQ(getPersStrasse(c, 1), QStringLiteral("Hafenstraße 2"));
    EXPECT_EQ(dayNumberOfDate(*getPersGeburtstag(c, 0)), day(1978, 5, 21));
    EXPECT_EQ(dicString(c, QStringLiteral("Konto")), QStringLiteral("DE89370400440532013000"));
    EXPECT_EQ(dicString(c, QStringLiteral("MandatId")), QStringLiteral("M-2231-01"));
    EXPECT_EQ(dayNumberOfDate(dicDate(c, QStringLiteral("MandatDatum"))), day(2026, 3, 1));
    EXPECT_TRUE(dicIndexSet(c, QStringLiteral("GroupIdxSet")).contains(7));

    const qint64 d = documentWithOrder(QStringLiteral("1042"));
    ASSERT_GE(d, 0);
    EXPECT_EQ(store().fakt(d).dateOld(kAuftrag), day(2026, 3, 4));
    EXPECT_EQ(lineSummary(d), (QStringList{QStringLiteral("BT-100×300"), QStringLiteral("BT-200×100")}));
    // The line discount is in hundredths of a percent, so 1000 is 10 %. The sum checked below
    // follows from it: 3 × 14.80 is 44.40, 30.00 less 10 % is 27.00, together 71.40.
    EXPECT_EQ(dicLong(line(d, 1), line::kRabatt), 1000);
    EXPECT_EQ(dicString(store().faktDic(d), QStringLiteral("Remark")), QStringLiteral("Bitte vor 12 Uhr liefern"));
    // The shop's 71.40 is what the document adds up to: no warning came.
    EXPECT_EQ(store().fakt(d).fSum_brutto(), 7140);
    EXPECT_EQ(store().fakt(d).fZahlartLink(), 3);
    EXPECT_NE(dicLong(c, QStringLiteral("ZahlartLink")), 3); // the shop's choice stays with the order

    // A repeated order is not a failure of the import: the call still returns true, and the
    // refusal shows up as a problem in the state.
    EXPECT_TRUE(importShopServiceXml(state, contents(fixture(QStringLiteral("shopdienst-bestellungen.xml")))));
    EXPECT_EQ(liveDocuments(), 1);
    // The whole list is compared, so an additional problem of any kind would fail the test too.
    EXPECT_EQ(state.problems, QStringList{QStringLiteral("Shop-ID 1042 ist in Faktur Entwurf schon vorhanden")});
}

// Two independent settings put the new contact into groups: a rule on the prefix of the customer
// number, and a list of groups that imported contacts join. The test checks that both take effect
// on one contact.
TEST_F(OrderSources, StratoExport)
{
    addArticle(QStringLiteral("G-100"), 1999, QStringLiteral("SAAT-01"));
    addArticle(QStringLiteral("G-200"), 800, QStringLiteral("DUENGER5"));
    // The shipping article exists on purpose. Without it, the missing shipping line would not show
    // that an amount of 0.00 is what keeps the line out.
    addArticle(QStringLiteral("Versand"), 490);
    const Dict strato = addGroup(8, QStringLiteral("Strato"));
    const Dict online = addGroup(9, QStringLiteral("Online"));
    const Array rules = Array::make();
    // The customer number ST-9001 starts with this prefix, so the contact belongs in group 8.
    // Group 9 comes from the other setting.
    const Dict rule = Dict::make();
    setDicStr(rule, QStringLiteral("Prefix"), QStringLiteral("ST-"));
    setDicStr(rule, QStringLiteral("Group"), QStringLiteral("Strato"));
    rules.append(Value(rule));
    setPrefObject(QStringLiteral("ImportGroupRules"), Value(rules));
    const Array joined = Array::make();
    joined.append(Value(QStringLiteral("Online")));
    setPrefObject(QStringLiteral("ImportContactGroups"), Value(joined));

    ASSERT_EQ(importFile(QStringLiteral("strato-bestellungen.xml"), kImportStrato), 0);
    ASSERT_EQ(liveDocuments(), 1);
    const Dict c = contactNamed(QStringLiteral("Gärtnerei Lindner"));
    ASSERT_TRUE(c);
    EXPECT_EQ(getPersName2Raw(c, 0), QStringLiteral("Lindner<Klaus"));
    EXPECT_EQ(dicString(c, QStringLiteral("Nr")), QStringLiteral("ST-9001"));
    const IndexSet groups = dicIndexSet(c, QStringLiteral("GroupIdxSet"));
    EXPECT_TRUE(groups.contains(8) && groups.contains(9));
    // The group keeps its own count of members, which has to rise along with the index set of the
    // contact.
    EXPECT_EQ(dicLong(online, QStringLiteral("Member")), 1);
    Q_UNUSED(strato);

    const qint64 d = documentWithOrder(QStringLiteral("77001"));
    ASSERT_GE(d, 0);
    EXPECT_EQ(store().fakt(d).dateOld(kAuftrag), day(2026, 3, 5));
    // Shipping 0.00 adds no line; the payment element that comes last wins.
    EXPECT_EQ(lineSummary(d), (QStringList{QStringLiteral("G-100×200"), QStringLiteral("G-200×100")}));
    EXPECT_EQ(dicLong(line(d, 0), line::kBrutto), 1999);
    EXPECT_EQ(store().fakt(d).fZahlartLink(), 2);
    // Unlike in the shop service import, the payment method of the order is also stored with the
    // contact here.
    EXPECT_EQ(dicLong(c, QStringLiteral("ZahlartLink")), 2);
    // The article prices alone would give 2 × 1999 + 800 = 4798, so a total taken from the article
    // records would fail this check.
    EXPECT_EQ(store().fakt(d).fSum_brutto(), 4760);

    expectSecondImportMakesNothing(QStringLiteral("strato-bestellungen.xml"), kImportStrato, 0,
                                   {QStringLiteral("77001")});
    EXPECT_EQ(dicLong(online, QStringLiteral("Member")), 1); // a known contact does not count twice
}

TEST_F(OrderSources, MarketplaceReportWithQuotedFields)
{
    addArticle(QStringLiteral("BT-100"), 1480, QStringLiteral("BT-100"));
    addArticle(QStringLiteral("BT-200"), 3000, QStringLiteral("BT-200"));
    const Dict centre = addPerson(40, QStringLiteral("Versandzentrum Frankfurt"));
    // The reference FRA7 is placed on the address of a contact that exists already. The document
    // must then link to this contact 40, and the contact count must stay at 1.
    setDicStr(persAdrEntry(centre, 0), QStringLiteral("IhrZeichen"), QStringLiteral("FRA7"));
    ASSERT_EQ(importFile(QStringLiteral("marktplatz-bestellung.csv"), kImportMarketplace), 0);
    ASSERT_EQ(liveDocuments(), 1);
    EXPECT_EQ(contactCount(), 1);
    const qint64 d = documentWithOrder(QStringLiteral("302-55"));
    ASSERT_GE(d, 0);
    EXPECT_EQ(store().fakt(d).fPersLink(), 40);
    EXPECT_TRUE(store().fakt(d).flag(kNetto));
    // Quotes, commas and line breaks inside fields leave the columns in place:
    // the net prices 2.00 and 1.50 come from column 15, raised by 19 %.
    EXPECT_EQ(lineSummary(d), (QStringList{QStringLiteral("BT-100×1000"), QStringLiteral("BT-200×500")}));
    EXPECT_EQ(dicLong(line(d, 0), line::kBrutto), 238);
    // 1.50 × 1.19 is 1.785, which must round up to 179; cutting off the fraction would give 178.
    // The first price, 2.38, comes out even and would not reveal the difference.
    EXPECT_EQ(dicLong(line(d, 1), line::kBrutto), 179);

    expectSecondImportMakesNothing(QStringLiteral("marktplatz-bestellung.csv"), kImportMarketplace, 0,
                                   {QStringLiteral("302-55")});
}

// A sales report names no buyer. The document goes to the contact whose number equals the
// SalesReportKdNr preference, so that contact must be there before the import.
TEST_F(OrderSources, SalesReport)
{
    addArticle(QStringLiteral("BT-100"), 1480, QStringLiteral("BT-100"));
    addArticle(QStringLiteral("BT-200"), 3000, QStringLiteral("BT-200"));
    const Dict distributor = addPerson(41, QStringLiteral("Verlag Nord"));
    setDicStr(distributor, QStringLiteral("Nr"), QStringLiteral("70001"));
    setPrefObject(QStringLiteral("SalesReportKdNr"), Value(QStringLiteral("70001")));
    ASSERT_EQ(importFile(QStringLiteral("verkaufsbericht.txt"), kImportOrderFile, 2), 0);
    ASSERT_EQ(liveDocuments(), 1);
    // The order identifier is made by the import and not known beforehand, so the test takes the
    // only document by its position.
    const qint64 d = 0;
    EXPECT_TRUE(dicString(store().faktDic(d), QStringLiteral("OrderId")).startsWith(QStringLiteral("VB-")));
    EXPECT_EQ(store().fakt(d).fPersLink(), 41);
    // This test sets no SalesReportRabProz, and 55 % is what results. The test with decimal
    // quantities sets the preference to 0 to keep its sums free of a discount.
    EXPECT_DOUBLE_EQ(dicDouble(store().faktDic(d), QStringLiteral("RabProz")), 55.0);
    // Two sales at the same price add up; the correction part is left out;
    // the net 10,00 becomes 11,90 at 19 %.
    EXPECT_EQ(lineSummary(d), (QStringList{QStringLiteral("BT-100×700"), QStringLiteral("BT-200×200")}));
    EXPECT_EQ(dicLong(line(d, 0), line::kBrutto), 1190);
    EXPECT_EQ(dicLong(line(d, 1), line::kBrutto), 298);

    // The identifier is read back from the document. That the second import is refused shows that
    // the same report leads to the same identifier again.
    expectSecondImportMakesNothing(QStringLiteral("verkaufsbericht.txt"), kImportOrderFile, 2,
                                   {dicString(store().faktDic(d), QStringLiteral("OrderId"))});
}

// A report of 300 articles nobody has: one box lists them (the first 15,
// the rest in the message window), not 300 boxes; the sales of one EAN at
// one price still add up with an index instead of a search per line.
TEST_F(OrderSources, ManyUnknownArticlesGiveOneBox)
{
    const Dict distributor = addPerson(41, QStringLiteral("Verlag Nord"));
    setDicStr(distributor, QStringLiteral("Nr"), QStringLiteral("70001"));
    setPrefObject(QStringLiteral("SalesReportKdNr"), Value(QStringLiteral("70001")));
    addArticle(QStringLiteral("BT-100"), 1480, QStringLiteral("4006381333931"));
    QString report = QStringLiteral("Datum der Transaktion\tEAN\tArtikelnummer\tTitel\tPreis\tWaehrung\tMenge\n");
    // The counter is padded to six digits and fills all three places, so 7 gives the EAN 9000007
    // and the number X-000007. No two of these lines share an article.
    for (int i = 0; i < 300; ++i)
        report += QStringLiteral("02.03.2026\t9%1\tX-%1\tTitel %1\t1,00\tEUR\t1\n").arg(i, 6, 10, QChar(u'0'));
    // Four sales of two pieces at one price must merge into a single line of 8 pieces, which is
    // the 800 expected below.
    for (int i = 0; i < 4; ++i)
        report += QStringLiteral("03.03.2026\t4006381333931\tBT-100\tBleistift\t10,00\tEUR\t2\n");
    TestPrompter boxes;
    importSalesReport(report, boxes);
    // An ASSERT that fails in the helper returns from the helper alone. Without this check the
    // test would go on with an import that did not take place.
    if (HasFatalFailure())
        return;
    ASSERT_EQ(boxes.shown().size(), 1);
    // Of the 300 unknown articles 15 are listed by name, which leaves 285 for the closing remark.
    EXPECT_TRUE(boxes.shown().first().text.contains(QStringLiteral("und 285 weitere")))
        << qPrintable(boxes.shown().first().text);
    ASSERT_EQ(liveDocuments(), 1);
    EXPECT_EQ(lineSummary(0), QStringList{QStringLiteral("BT-100×800")});
}

// Sales of one article at one price add up to the exact quantity, decimals
// and all; a quantity with more decimals than hundredths is not hidden in
// a sum but refused by its own line. Net 4,00 is 4,76 gross at 19 %.
TEST_F(OrderSources, SalesWithDecimalQuantitiesAddUpExactly)
{
    // The merged quantity is in hundredths: 1,5 and 2,25 make 375. BT-3 mixes a decimal comma with
    // a decimal point and still has to give 175. For BT-4 the 1,005 is refused, so the 2 pieces
    // alone remain as 200.
    const struct {
        const char *number;
        QStringList quantities;
        Quantity merged;
    } cases[] = {
        {"BT-1", {"1,5", "2,25"}, 375},
        {"BT-2", {"3,0", "4"}, 700},
        {"BT-3", {"0,5", "1.25"}, 175},
        {"BT-4", {"2", "1,005"}, 200},
    };
    const Dict distributor = addPerson(41, QStringLiteral("Verlag Nord"));
    setDicStr(distributor, QStringLiteral("Nr"), QStringLiteral("70001"));
    setPrefObject(QStringLiteral("SalesReportKdNr"), Value(QStringLiteral("70001")));
    // With a discount the totals at the end would no longer be quantity times price.
    setPrefDouble(QStringLiteral("SalesReportRabProz"), 0.0);
    QString report = QStringLiteral("Datum der Transaktion\tEAN\tArtikelnummer\tTitel\tPreis\tWaehrung\tMenge\n");
    QStringList expected;
    Quantity pieces = 0;
    for (const auto &c : cases) {
        const QString number = QString::fromLatin1(c.number);
        addArticle(number, 476, number);
        for (const QString &quantity : c.quantities)
            report += QStringLiteral("02.03.2026\t%1\t%1\tTitel\t4,00\tEUR\t%2\n").arg(number, quantity);
        expected << QStringLiteral("%1×%2").arg(number).arg(c.merged);
        // Counts hundredths as well: 375 + 700 + 175 + 200 is 1450. The totals divide by 100
        // again, giving 1450 × 476 / 100 = 6902 gross and 5800 net.
        pieces += c.merged;
    }
    TestPrompter boxes;
    importSalesReport(report, boxes);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(liveDocuments(), 1);
    EXPECT_EQ(lineSummary(0), expected) << lineSummary(0).join(u' ').toStdString();
    EXPECT_EQ(store().fakt(0).fSum_brutto(), pieces * 476 / 100);
    EXPECT_EQ(store().fakt(0).fSum_netto(), pieces * 400 / 100);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().first().text.contains(QStringLiteral("Menge „1,005“ hat mehr als zwei Nachkommastellen")))
        << qPrintable(boxes.shown().first().text);
}

// A cancel (the button, or a stop by the system) between two orders of an
// XML file keeps the order made before and reads no further.
TEST_F(OrderSources, ACancelBetweenTwoOrdersKeepsTheFirst)
{
    setPrefLong(QStringLiteral("OrderImportFormat"), 1);
    bool firstMade = false; // the stop comes once the first document is complete
    OrderImportHooks &hooks = orderImportHooks();
    // The capture copies the present hook before the new one replaces it; calling the hook through
    // the global object instead would make it call itself without end. The flag is set after the
    // totals are calculated, so the stop cannot come earlier.
    hooks.calcTotals = [calc = hooks.calcTotals, &firstMade](qint64 fPos) {
        calc(fPos);
        firstMade = true;
    };
    // Returning false from the progress callback asks the import to stop.
    state.progress = [&firstMade](qint64, qint64) { return !firstMade; };
    TestPrompter boxes;
    // A cancelled run still returns 0; the cancelled flag in the state is what tells it apart from
    // a complete one.
    ASSERT_EQ(importOrderFile(state, fixture(QStringLiteral("druckerei-bestellungen.xml")), kImportOrderFile), 0);
    EXPECT_TRUE(state.cancelled);
    EXPECT_EQ(liveDocuments(), 1);
    EXPECT_EQ(state.documentsMade, 1);
}

// A cancel or a stop while an order's lines are made (a report of thousands
// of sales is one order) ends the run there: the order in work leaves no
// document, neither a part of it nor the whole.
TEST_F(OrderSources, ACancelWhileTheDocumentIsMadeLeavesNoPartOfIt)
{
    addArticle(QStringLiteral("BT-100"), 1480, QStringLiteral("BT-100"));
    addArticle(QStringLiteral("BT-200"), 3000, QStringLiteral("BT-200"));
    const Dict distributor = addPerson(41, QStringLiteral("Verlag Nord"));
    setDicStr(distributor, QStringLiteral("Nr"), QStringLiteral("70001"));
    setPrefObject(QStringLiteral("SalesReportKdNr"), Value(QStringLiteral("70001")));
    setPrefLong(QStringLiteral("OrderImportFormat"), 2);
    // Progress is allowed while the store holds no live document. The first call after the
    // document has been created therefore asks for the stop, while its lines are still being made.
    state.progress = [this](qint64, qint64) { return liveDocuments() == 0; };
    TestPrompter boxes;
    ASSERT_EQ(importOrderFile(state, fixture(QStringLiteral("verkaufsbericht.txt")), kImportOrderFile), 0);
    EXPECT_TRUE(state.cancelled);
    EXPECT_EQ(liveDocuments(), 0);
    // The store itself is counted in addition to the live documents, so a document left behind in
    // a deleted state would be noticed as well.
    EXPECT_EQ(store().count(), 0);
    EXPECT_EQ(state.documentsMade, 0);
    EXPECT_TRUE(state.madeIndexes.isEmpty());

    // The next run takes the report whole.
    state = OrderImportState();
    // The new state has neither the progress callback nor the cancelled flag of the first run.
    // With the old callback this run would stop at the same place again.
    ASSERT_EQ(importOrderFile(state, fixture(QStringLiteral("verkaufsbericht.txt")), kImportOrderFile), 0);
    ASSERT_EQ(liveDocuments(), 1);
    EXPECT_EQ(lineSummary(0), (QStringList{QStringLiteral("BT-100×700"), QStringLiteral("BT-200×200")}));
}
