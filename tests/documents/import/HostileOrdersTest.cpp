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
#include "tests/documents/import/OrderImportFixture.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPrompter.h"

#include <QTemporaryDir>
#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kSecret = QByteArrayLiteral("GEHEIM-Kennwort-4711");

struct HostileXml {
    const char *what;
    QByteArray (*document)(const QString &secretFile);
};

QByteArray externalEntity(const QString &secretFile)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE Orders [ <!ENTITY geheim SYSTEM \"file://" + secretFile.toUtf8() +
           "\"> ]>\n<Orders><Order><OrderNumber>1</OrderNumber><Addresses><BillingAddress>"
           "<LastName>&geheim;</LastName></BillingAddress></Addresses></Order></Orders>";
}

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

QByteArray parameterEntity(const QString &secretFile)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE Orders [ <!ENTITY % fern SYSTEM \"file://" + secretFile.toUtf8() +
           "\"> %fern; ]>\n<Orders><Order><OrderNumber>3</OrderNumber></Order></Orders>";
}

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
    put(secretFile, kSecret);
    const HostileXml cases[] = {
        {"an external entity naming a local file", externalEntity},
        {"the billion laughs", billionLaughs},
        {"an external parameter entity", parameterEntity},
        {"a reference to an entity nobody declared", undeclaredEntity},
    };
    const std::function<std::unique_ptr<ClParseXMLBase>()> parsers[] = {
        [] { return std::make_unique<ClImportStratoXML>(); },
        [] { return std::make_unique<ClImportBrackmorrantXML>(); },
        [] { return std::make_unique<ClImportPramselXML>(); },
    };
    for (const HostileXml &c : cases) {
        for (const auto &make : parsers) {
            SCOPED_TRACE(c.what);
            ProtocolCapture log;
            TestPrompter boxes;
            boxes.expect(QStringLiteral("Fehler "), QStringLiteral("OK"));
            int orders = 0;
            const std::unique_ptr<ClParseXMLBase> parser = make();
            EXPECT_FALSE(parser->parseXML(c.document(secretFile), [&orders](const Dict &) { ++orders; }));
            EXPECT_EQ(orders, 0);
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_TRUE(boxes.shown().at(0).rawText.startsWith(QStringLiteral("Fehler ")));
            for (const BoxRequest &box : boxes.shown())
                EXPECT_FALSE(box.rawText.contains(QString::fromLatin1(kSecret)));
            EXPECT_FALSE(log.contains(QString::fromLatin1(kSecret)));
        }
    }
    EXPECT_EQ(liveDocuments(), 0);
    EXPECT_EQ(contactCount(), 0);
}

TEST_F(HostileOrders, OrdersCompletedBeforeABreakRemain)
{
    addArticle(QStringLiteral("BT-100"), 1480);
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Fehler "), QStringLiteral("OK"));
    const QByteArray xml = "<orders><order><id>9001</id><billTo><lastname>Kern</lastname><email>k@example.org</email>"
                           "</billTo><items><item><artNum>BT-100</artNum><quantity>1</quantity></item></items>"
                           "</order><order><id>9002</id><billTo><lastname>Zweit";
    EXPECT_FALSE(importShopServiceXml(state, xml));
    EXPECT_EQ(liveDocuments(), 1);
    EXPECT_GE(documentWithOrder(QStringLiteral("9001")), 0);
}

TEST_F(HostileOrders, AnotherIbanForAKnownCustomerIsAskedAndLogged)
{
    addArticle(QStringLiteral("BT-100"), 1480);
    addArticle(QStringLiteral("BT-200"), 3000);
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
        addGroup(7, QStringLiteral("Shopkunden"));
        const Dict known = addPerson(50, QStringLiteral("Weber & Söhne OHG"));
        setDicStr(persAdrEntry(known, 0), QStringLiteral("E-Mail"), QStringLiteral("anna.weber@weber-soehne.de"));
        setDicStr(known, QStringLiteral("Konto"), QStringLiteral("DE02120300000000202051"));
        setDicStr(known, QStringLiteral("MandatId"), QStringLiteral("M-ALT"));
        ProtocolCapture log;
        TestPrompter boxes;
        boxes.expect(QStringLiteral("andere Bankdaten als gespeichert"), QString::fromUtf8(c.answer));
        ASSERT_TRUE(importShopServiceXml(state, contents(fixture(QStringLiteral("shopdienst-bestellungen.xml")))));
        ASSERT_EQ(boxes.shown().size(), 1);
        const QString asked = boxes.shown().at(0).rawText;
        EXPECT_TRUE(asked.contains(QStringLiteral("Konto: DE02120300000000202051")) &&
                    asked.contains(QStringLiteral("Konto: DE89370400440532013000")))
            << qPrintable(asked);
        EXPECT_EQ(contactCount(), 1); // the known customer, no second one
        EXPECT_EQ(dicString(known, QStringLiteral("Konto")), QString::fromUtf8(c.kontoAfter));
        EXPECT_EQ(dicString(known, QStringLiteral("MandatId")), QString::fromUtf8(c.mandateAfter));
        EXPECT_TRUE(log.contains(QStringLiteral("Bankdaten von Weber & Söhne OHG")));
        // Start again from an empty firm for the next answer.
        ClPerson::adr4c()->setUp();
        ClFaktur::adr4c()->setUp();
        addNamedZahlart(3, QStringLiteral("Lastschrift"));
    }
}
