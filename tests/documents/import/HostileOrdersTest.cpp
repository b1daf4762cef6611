// Orders come from outside: XML that declares entities (one pointing at a
// local file, the billion laughs) is refused before anything of it is
// expanded, and an order cannot silently change a known customer's bank
// data.

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "core/record/Accessors.h"
#include "documents/import/ClImportBrackmorrantXML.h"
#include "documents/import/ClImportPramselXML.h"
#include "documents/import/ClImportStratoXML.h"
#include "documents/import/OrderImport.h"
#include "documents/import/OrderTextImports.h"
#include "tests/documents/import/OrderImportFixture.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPrompter.h"

#include <QTemporaryDir>
#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

// This text sits in the file the entities point at, so finding it in a message box or the log
// would mean the file had been opened and its contents passed on.
const QByteArray kSecret = QByteArrayLiteral("GEHEIM-Kennwort-4711");

// The document is built by a function rather than stored as text, because the path of the secret
// file is known only once the test has created its temporary directory.
struct HostileXml {
    const char *what;
    QByteArray (*document)(const QString &secretFile);
};

// The entity is used inside LastName, so a parser that resolved it would carry the file's text
// into the customer's name, and from there into messages.
QByteArray externalEntity(const QString &secretFile)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE Orders [ <!ENTITY geheim SYSTEM \"file://" + secretFile.toUtf8() +
           "\"> ]>\n<Orders><Order><OrderNumber>1</OrderNumber><Addresses><BillingAddress>"
           "<LastName>&geheim;</LastName></BillingAddress></Addresses></Order></Orders>";
}

// Each level refers ten times to the one below: l1 stands for 10 times "ha", l2 for 100, and l9
// for 10^9 copies or about two billion characters, from a DTD of roughly half a kilobyte. The
// refusal therefore has to come before expansion; a size check on the incoming bytes would notice
// nothing.
QByteArray billionLaughs(const QString &)
{
    QByteArray dtd = "<!ENTITY l0 \"ha\">";
    for (int i = 1; i <= 9; ++i)
        dtd += QByteArray("<!ENTITY l") + QByteArray::number(i) + " \"" +
               QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE Orders [" + dtd +
           "]>\n<Orders><Order><OrderNumber>2</OrderNumber><Addresses><BillingAddress><LastName>&l9;</LastName>"
           "</BillingAddress></Addresses></Order></Orders>";
}

// A parameter entity is used within the DTD itself, so %fern; would load the file before the first
// element is reached. The order below it contains no reference at all, which means a check of
// element text alone would let this document through.
QByteArray parameterEntity(const QString &secretFile)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE Orders [ <!ENTITY % fern SYSTEM \"file://" + secretFile.toUtf8() +
           "\"> %fern; ]>\n<Orders><Order><OrderNumber>3</OrderNumber></Order></Orders>";
}

// Without a DOCTYPE there is no declaration to object to; here the reference itself has to end the
// parse instead of being dropped or read as an empty last name. The path is unused, and the
// parameter is there only to fit the function pointer in HostileXml.
QByteArray undeclaredEntity(const QString &)
{
    return "<?xml version=\"1.0\"?>\n<Orders><Order><OrderNumber>4</OrderNumber><Addresses><BillingAddress>"
           "<LastName>&geheim;</LastName></BillingAddress></Addresses></Order></Orders>";
}

class HostileOrders : public OrderImportTest {};

} // namespace

TEST_F(HostileOrders, XmlThatDeclaresOrUsesEntitiesIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString secretFile = dir.filePath(QStringLiteral("geheim.txt"));
    // The file really exists and is readable, otherwise the checks for its text below would pass
    // simply because there was nothing to load.
    put(secretFile, kSecret);
    const HostileXml cases[] = {
        {"an external entity naming a local file", externalEntity},
        {"the billion laughs", billionLaughs},
        {"an external parameter entity", parameterEntity},
        {"a reference to an entity nobody declared", undeclaredEntity},
    };
    // Factories instead of finished parsers: every document gets a new one, so nothing left over
    // from a refused document can influence the next. Four documents and three parsers give twelve
    // runs.
    const std::function<std::unique_ptr<ClParseXMLBase>()> parsers[] = {
        [] { return std::make_unique<ClImportStratoXML>(); },
        [] { return std::make_unique<ClImportBrackmorrantXML>(); },
        [] { return std::make_unique<ClImportPramselXML>(); },
    };
    for (const HostileXml &c : cases) {
        for (const auto &make : parsers) {
            SCOPED_TRACE(c.what);
            // Log and prompter are created anew for each run, so the count of exactly one box
            // below belongs to this document and this parser alone.
            ProtocolCapture log;
            TestPrompter boxes;
            boxes.expect(QStringLiteral("Fehler "), QStringLiteral("OK"));
            int orders = 0;
            const std::unique_ptr<ClParseXMLBase> parser = make();
            // The handler is called with an order once it has been read; counting the calls shows
            // that not even a partial order was handed on before the refusal.
            EXPECT_FALSE(parser->parseXML(c.document(secretFile), [&orders](const Dict &) { ++orders; }));
            EXPECT_EQ(orders, 0);
            // ASSERT rather than EXPECT, since at(0) on the next line needs an entry to read.
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_TRUE(boxes.shown().at(0).rawText.startsWith(QStringLiteral("Fehler ")));
            // An error text that quotes the offending content could give the secret away even
            // though no order was imported, so both the boxes and the log are searched.
            for (const BoxRequest &box : boxes.shown())
                EXPECT_FALSE(box.rawText.contains(QString::fromLatin1(kSecret)));
            EXPECT_FALSE(log.contains(QString::fromLatin1(kSecret)));
        }
    }
    // The handler above only counts, so a document or contact found here would have been written
    // by a parser on its own.
    EXPECT_EQ(liveDocuments(), 0);
    EXPECT_EQ(contactCount(), 0);
}

TEST_F(HostileOrders, OrdersCompletedBeforeABreakRemain)
{
    addArticle(QStringLiteral("BT-100"), 1480);
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Fehler "), QStringLiteral("OK"));
    // Order 9001 is closed and complete, while the text stops in the middle of the last name of
    // order 9002. The import reports failure for the file as a whole, yet the first order had
    // already been turned into a document and must stay; the second must leave none.
    const QByteArray xml = "<orders><order><id>9001</id><billTo><lastname>Kern</lastname><email>k@example.org</email>"
                           "</billTo><items><item><artNum>BT-100</artNum><quantity>1</quantity></item></items>"
                           "</order><order><id>9002</id><billTo><lastname>Zweit";
    EXPECT_FALSE(importShopServiceXml(state, xml));
    EXPECT_EQ(liveDocuments(), 1);
    // The helper returns a position and -1 for no match, so 0 is a valid hit.
    EXPECT_GE(documentWithOrder(QStringLiteral("9001")), 0);
}

TEST_F(HostileOrders, AnotherIbanForAKnownCustomerIsAskedAndLogged)
{
    addArticle(QStringLiteral("BT-100"), 1480);
    addArticle(QStringLiteral("BT-200"), 3000);
    // Account and mandate are expected to move together: keeping the old data leaves both as they
    // were, taking the new data replaces both. A new account beside the old mandate would be a
    // mixture that neither side has agreed to.
    const struct {
        const char *answer;
        const char *kontoAfter;
        const char *mandateAfter;
    } cases[] = {
        {"Alte behalten", "DE02120300000000202051", "M-ALT"},
        {"Neue übernehmen", "DE89370400440532013000", "M-2231-01"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // Group and customer are set up inside the loop because the contact store is reset at the
        // end of each round.
        addGroup(7, QStringLiteral("Shopkunden"));
        const Dict known = addPerson(50, QStringLiteral("Weber & Söhne OHG"));
        setDicStr(persAdrEntry(known, 0), QStringLiteral("E-Mail"), QStringLiteral("anna.weber@weber-soehne.de"));
        setDicStr(known, QStringLiteral("Konto"), QStringLiteral("DE02120300000000202051"));
        setDicStr(known, QStringLiteral("MandatId"), QStringLiteral("M-ALT"));
        ProtocolCapture log;
        TestPrompter boxes;
        boxes.expect(QStringLiteral("andere Bankdaten als gespeichert"), QString::fromUtf8(c.answer));
        ASSERT_TRUE(importShopServiceXml(state, contents(fixture(QStringLiteral("shopdienst-bestellungen.xml")))));
        // One question for the account and the mandate together, not one for each.
        ASSERT_EQ(boxes.shown().size(), 1);
        const QString asked = boxes.shown().at(0).rawText;
        // Both accounts have to be in the question, the stored one and the one from the order, or
        // the user could not compare them before answering.
        EXPECT_TRUE(asked.contains(QStringLiteral("Konto: DE02120300000000202051")) &&
                    asked.contains(QStringLiteral("Konto: DE89370400440532013000")))
            << qPrintable(asked);
        EXPECT_EQ(contactCount(), 1); // the known customer, no second one
        EXPECT_EQ(dicString(known, QStringLiteral("Konto")), QString::fromUtf8(c.kontoAfter));
        EXPECT_EQ(dicString(known, QStringLiteral("MandatId")), QString::fromUtf8(c.mandateAfter));
        // Expected for either answer, so a refused change leaves a trace in the log as well.
        EXPECT_TRUE(log.contains(QStringLiteral("Bankdaten von Weber & Söhne OHG")));
        // Start again from an empty firm for the next answer.
        ClPerson::adr4c()->setUp();
        ClFaktur::adr4c()->setUp();
        // The fixture's constructor adds the payment methods once per test, not once per round, so
        // this one is added again after the reset.
        addNamedZahlart(3, QStringLiteral("Lastschrift"));
    }
}

// A text of an order longer than a contact or a document may keep (a last
// name of megabytes) refuses that order, named by its line; the order
// beside it comes in, and a value right at the limit is taken. The
// remark holds a free text.
TEST_F(HostileOrders, OverlongTextsRefuseTheirOrderByItsLine)
{
    addArticle(QStringLiteral("BT-100"), 1480);
    // Each order takes up three lines: the id, the billing address, then the comment with the
    // items. The line numbers expected below depend on these breaks.
    const auto order = [](const char *id, const QByteArray &last, const QByteArray &comment) {
        return "<order><id>" + QByteArray(id) + "</id>\n<billTo><lastname>" + last +
               "</lastname><email>k@example.org</email></billTo>\n<comment>" + comment +
               "</comment><items><item><artNum>BT-100</artNum><quantity>1</quantity></item></items></order>\n";
    };
    const QByteArray xml = "<orders>\n" + order("9001", QByteArray(3 * 1024 * 1024, 'x'), "kurz") +
                           order("9002", QByteArray(1000, 'k'), QByteArray(5000, 'b')) +
                           order("9003", "Kern", QByteArray(64'001, 'b')) + "</orders>";
    // A refused order does not make the import fail; the refusals are found in state.problems
    // instead.
    EXPECT_TRUE(importShopServiceXml(state, xml));
    EXPECT_EQ(liveDocuments(), 1);
    EXPECT_GE(documentWithOrder(QStringLiteral("9002")), 0);
    EXPECT_EQ(contactCount(), 1) << "a name right at the limit is taken";
    EXPECT_EQ(state.problems,
              (QStringList{QStringLiteral("Zeile 3: Auftrag 9001 nicht importiert: lastname „xxxxxxxxxxxxxxxxxxxx…“ "
                                          "hat 3.145.728 Zeichen, höchstens 1.000"),
                           QStringLiteral("Zeile 10: Auftrag 9003 nicht importiert: comment „bbbbbbbbbbbbbbbbbbbb…“ "
                                          "hat 64.001 Zeichen, höchstens 64.000")}));
}

// A document nested far deeper than any order export is refused at the
// line where it goes too deep, at once; a file read to its end without an
// order in it is said rather than passed over.
TEST_F(HostileOrders, DeepNestingIsRefusedAndAFileWithoutOrdersIsSaid)
{
    QByteArray deep = "<Orders><Order><OrderNumber>1</OrderNumber>\n";
    for (int i = 0; i < 100'000; ++i)
        deep += "<a>";
    TestPrompter boxes;
    boxes.expect(QStringLiteral("tiefer als 64 Ebenen"), QStringLiteral("OK"));
    int orders = 0;
    EXPECT_FALSE(ClImportStratoXML().parseXML(deep, [&orders](const Dict &) { ++orders; }));
    EXPECT_EQ(orders, 0);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().at(0).rawText.contains(QStringLiteral("in Zeile 2"))) << qPrintable(boxes.shown().at(0).rawText);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kunden.xml"));
    // Well-formed XML without any entity, so nothing but the missing order can be the reason for
    // the message.
    put(path, "<?xml version=\"1.0\"?>\n<Customers><Customer><Name>Kern</Name></Customer></Customers>");
    EXPECT_EQ(importOrderFile(state, path, kImportStrato), 0);
    EXPECT_EQ(state.problems,
              QStringList{QStringLiteral("Die Datei „kunden.xml“ enthält keinen Auftrag, der gelesen werden kann.")});
    EXPECT_EQ(liveDocuments(), 0);
}

// A line of a marketplace or sales report with a field longer than a text
// may be is left out and named; the lines around it are read.
TEST_F(HostileOrders, OverlongFieldsOfReportLinesAreLeftOutByTheirLine)
{
    // One character over the limit of 1,000.
    const QString big(1001, u'y');
    const QString csv = QStringLiteral("302-55,,FRA7,,BT-100,,,Rad,,,2,,,,2.00\n"
                                       "302-55,,FRA7,,BT-200,,,%1,,,1,,,,1.50\n"
                                       "302-55,,FRA7,,BT-300,,,Licht,,,1,,,,3.00\n")
                            .arg(big);
    const std::optional<Dict> marketplace = readShopCsv(state, csv);
    ASSERT_TRUE(marketplace);
    EXPECT_EQ(dicArray(*marketplace, QStringLiteral("ArtikelArray")).count(), 2);
    const QString tsv = QStringLiteral("Datum der Transaktion\tEAN\tNr\tName\tPreis\t\tMenge\n"
                                       "1.3.2026\t4001\tBT-100\tRad\t2,00\t\t1\n"
                                       "1.3.2026\t4002\tBT-200\t%1\t1,50\t\t1\n")
                            .arg(big);
    const std::optional<Dict> sales = readSalesReport(state, tsv);
    ASSERT_TRUE(sales);
    EXPECT_EQ(dicArray(*sales, QStringLiteral("ArtikelArray")).count(), 1);
    const QString why = QStringLiteral("Feld %1 „yyyyyyyyyyyyyyyyyyyy…“ hat 1.001 Zeichen, höchstens 1.000");
    // Both readers add to the same list, so the entries stand in the order of the two calls.
    EXPECT_EQ(state.problems, (QStringList{QStringLiteral("Zeile 2 nicht importiert: ") + why.arg(8),
                                           QStringLiteral("Zeile 3 nicht importiert: ") + why.arg(4)}));
}
