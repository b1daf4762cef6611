// The order import the way a user reaches it: the document list's action
// menu on the demo firm, a Strato export chosen in the open panel, and the
// customer, the order and its window that come of it.

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SystemStop.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPrompter.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// The tests run the order import from the document list's action menu and follow this one order
// into the stores. A ModalDriver, set up before the menu item is chosen, picks the file in the
// open panel, and documentWithOrderId() then finds the document by the shop's order number. The
// first test imports the export twice, the second calls the command that has no format, and the
// third sends a stop while an import waits on a question. The third derives its second file from
// this text by changing the order number, so that number must stay unique in it.
const QByteArray kStratoExport = R"(<?xml version="1.0" encoding="UTF-8"?>
<Orders><Order>
  <CustomerNumber>ST-4401</CustomerNumber><OrderNumber>88123</OrderNumber><GrandTotal>39.98</GrandTotal>
  <CreationDate>9. March 2026</CreationDate>
  <Addresses><BillingAddress><FirstName>Mira</FirstName><LastName>Ostendorf</LastName>
    <Street>Kanalstraße 4</Street><Zipcode>48143</Zipcode><City>Münster</City><EMail>mira@ostendorf.example</EMail>
  </BillingAddress></Addresses>
  <LineItems><LineItem><Id>IMP-TASSE</Id><Name>Tasse</Name><Quantity>2</Quantity><UnitPrice>19.99</UnitPrice></LineItem>
    <LineItemPayment><Name>Bankeinzug</Name></LineItemPayment></LineItems>
</Order></Orders>
)";

// Walks the store and passes over deleted documents; -1 means there is none with this id. The
// result is a position, not a lasting key: once the store is sorted it may point to another
// document, so look it up again.
qint64 documentWithOrderId(const QString &id)
{
    ClFaktur *store = ClFaktur::adr4c();
    for (qint64 i = 0; i < store->count(); ++i)
        if (!store->isDeleted(i) && dicString(store->faktDic(i), QStringLiteral("OrderId")) == id)
            return i;
    return -1;
}

} // namespace

TEST_F(AppTest, AStratoExportFromTheDocumentListBecomesACustomerAndAnOrder)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr);
    const Dict cup = newArtikelDic(Dict(), true, true);
    setDicStr(cup, artkey::kNr, QStringLiteral("T-1"));
    setDicStr(cup, artkey::kBezeich, QStringLiteral("Tasse"));
    setDicLong(cup, artkey::kMwstIdx, 2);
    setDicBool(cup, artkey::kEuro, true);
    // In cents, the 19.99 the export gives as UnitPrice.
    setVkPreis(cup, 0, 1999);
    // The same text as the LineItem's Id in the export, which ties the ordered item to this
    // article.
    setLiefString(cup, 0, artkey::kBestellNr, QStringLiteral("IMP-TASSE"));
    // The folder is deleted with this object, so it has to live until the second import has read
    // the file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("strato.xml"));
    put(file, kStratoExport);
    const qsizetype contacts = ClPerson::adr4c()->data().count();

    ModalDriver panel([&file](QWidget *modal) { ModalDriver::chooseFile(modal, file); });
    chooseContextMenu(list->listView(), 0, QStringLiteral("importStrato"));
    settle();
    ASSERT_TRUE(panel.acted());

    const qint64 d = documentWithOrderId(QStringLiteral("88123"));
    ASSERT_GE(d, 0);
    ClFaktur *store = ClFaktur::adr4c();
    EXPECT_EQ(store->fakt(d).fStatus(), kAuftrag);
    // Two cups at 19.99 make 39.98, the export's GrandTotal, held in cents.
    EXPECT_EQ(store->fakt(d).fSum_brutto(), 3998);
    EXPECT_EQ(ClPerson::adr4c()->data().count(), contacts + 1);
    const Dict customer = persDicForLink(store->fakt(d).fPersLink());
    // The raw name holds the last name first, parted from the first name by "<".
    EXPECT_EQ(getPersName1Raw(customer, 0), QStringLiteral("Ostendorf<Mira"));
    EXPECT_EQ(dicString(customer, QStringLiteral("Nr")), QStringLiteral("ST-4401"));
    // The order opened in its window, as an import of files does.
    auto *window = visibleWindow<ClFormular>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->viewedFaktDic().same(store->faktDic(documentWithOrderId(QStringLiteral("88123")))));
    // At the next timer step the order takes its place in the list's order.
    EXPECT_TRUE(QTest::qWaitFor([store] { return store->sortDelay == 0; }, 10000));
    settle();
    // Comparing each document with its neighbour is enough to show the whole store in order; equal
    // neighbours are allowed.
    for (qint64 i = 0; i + 1 < store->count(); ++i)
        EXPECT_LE(store->compareFaktur(store->fakt(i), store->fakt(i + 1)), 0) << "records " << i << " and " << i + 1;

    // The same export again: the order is there already.
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Shop-ID 88123 ist in Faktur"), QStringLiteral("OK"));
    ModalDriver again([&file](QWidget *modal) { ModalDriver::chooseFile(modal, file); });
    chooseContextMenu(list->listView(), 0, QStringLiteral("importStrato"));
    settle();
    // Still one more than at the start: the repeated export brought no second customer.
    EXPECT_EQ(ClPerson::adr4c()->data().count(), contacts + 1);
}

TEST_F(AppTest, TheOrderFileCommandWithoutAFormatSaysSo)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr);
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Fragen Sie nach einer Anpassung"), QStringLiteral("OK"));
    chooseContextMenu(list->listView(), 0, QStringLiteral("importAuftrag"));
    // Exactly one box, so the command ends with its message and asks nothing further.
    EXPECT_EQ(boxes.shown().size(), 1);
}

// An order import waits on its question about an inactive customer: the
// import ends first, and what it made is in the data files at the next
// start; nothing changed after the quit's save.
TEST_F(AppTest, StopWhileAnImportAsksKeepsWhatTheImportMade)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr);
    const Dict cup = newArtikelDic(Dict(), true, true);
    setDicStr(cup, artkey::kNr, QStringLiteral("T-1"));
    setDicStr(cup, artkey::kBezeich, QStringLiteral("Tasse"));
    setLiefString(cup, 0, artkey::kBestellNr, QStringLiteral("IMP-TASSE"));
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("strato1.xml"));
    const QString second = dir.filePath(QStringLiteral("strato2.xml"));
    put(first, kStratoExport);
    // replace() changes the array it is called on, so it works on a copy. Only the order number
    // differs: 88124 is a new order, but from the same customer ST-4401.
    put(second, QByteArray(kStratoExport).replace("88123", "88124"));
    {
        // This driver lives only in the inner block, so it is gone before the second import sets
        // up its own.
        ModalDriver panel([&first](QWidget *modal) { ModalDriver::chooseFile(modal, first); });
        chooseContextMenu(list->listView(), 0, QStringLiteral("importStrato"));
        settle();
    }
    const qint64 d = documentWithOrderId(QStringLiteral("88123"));
    ASSERT_GE(d, 0);
    const Dict customer = persDicForLink(ClFaktur::adr4c()->fakt(d).fPersLink());
    // Set after the first import, so that one runs through without a question and only the second
    // meets an inactive customer.
    setDicBool(customer, QStringLiteral("Inaktiv"), true);

    // A count is never negative, so -1 means that the terminate action has not run yet; the lambda
    // given to SystemStop relies on this.
    qint64 documentsAtTheEnd = -1;
    controller()->setTerminateAction([&] { documentsAtTheEnd = ClFaktur::adr4c()->count(); });
    {
        SystemStop stop([&] { return documentsAtTheEnd >= 0 ? 1 : 0; });
        ModalDriver panel([&second](QWidget *modal) { ModalDriver::chooseFile(modal, second); });
        // Has to be arranged before the menu item is chosen, as the box comes up in the course of
        // that call.
        stop.sendOnceABoxWaits(); // "Inaktiver Datensatz erkannt"
        chooseContextMenu(list->listView(), 0, QStringLiteral("importStrato"));
        ASSERT_TRUE(stop.endedInOrder(controller()));
        // Lets work that is still queued run, so that a document added late shows in the next
        // comparison.
        settle();
    }
    EXPECT_EQ(ClFaktur::adr4c()->count(), documentsAtTheEnd) << "a document came after the quit";
    // Whether the second order got in is left open; the test only demands that the answer is the
    // same after the restart.
    const bool imported = documentWithOrderId(QStringLiteral("88124")) >= 0;
    startAgain();
    // The store now holds what was read at the new start, so an equal count means the save matched
    // the state at the quit.
    EXPECT_EQ(ClFaktur::adr4c()->count(), documentsAtTheEnd);
    EXPECT_EQ(documentWithOrderId(QStringLiteral("88124")) >= 0, imported);
}
