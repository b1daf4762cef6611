// An import says its records are in: on the demo firm, which saves by
// hand, each import through its list's action menu (the separator question
// answered, the file chosen in the open panel; the address book's cards
// all taken) is still there when the program is killed right after it and
// started again.

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "controller/ClOrVi.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "framework/ui/ClBase.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QTemporaryDir>
#include <functional>
#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

// Compares the raw name, in which a person reads "Importkarte<Ida", surname first. The contact
// store is fetched anew on each call, so the same check serves before and after the restart.
bool keptContact(const QString &name1)
{
    for (const Value &v : ClPerson::adr4c()->data().items())
        if (getPersName1Raw(v.toDict(), 0) == name1)
            return true;
    return false;
}

bool keptArticle(const QString &text)
{
    for (const Value &v : ClArtikel::adr4c()->data().items())
        if (dicString(v.toDict(), artkey::kBezeich) == text)
            return true;
    return false;
}

bool keptBooking(const QString &text)
{
    const ClBuchung &journal = *ClBuchung::adr4c();
    for (qint64 i = 0; i < journal.count(); ++i)
        if (dicString(journal.buchDic(i), QStringLiteral("Name")) == text)
            return true;
    return false;
}

// Deleted documents don't count. The id is the shop's own order number, 99177 in the sample order
// below.
bool keptOrder(const QString &id)
{
    const ClFaktur &documents = *ClFaktur::adr4c();
    for (qint64 i = 0; i < documents.count(); ++i)
        if (!documents.isDeleted(i) && dicString(documents.faktDic(i), QStringLiteral("OrderId")) == id)
            return true;
    return false;
}

// The first account of the demo firm of that kind, by its number.
qint32 firstDemoAccount(bool money)
{
    // Only numbers above 0 qualify, which leaves 0 free to mean that no such account was found;
    // the test stops on it.
    const ClKonto &konten = *ClKonto::adr4c();
    for (qint64 i = 0; i < konten.count(); ++i)
        if (!konten.konto(i).deleted() && konten.konto(i).geldkto() == money && konten.konto(i).datev_nr() > 0)
            return konten.konto(i).datev_nr();
    return 0;
}

// Two values here are tied to the test: OrderNumber is what keptOrder looks for, and the line's Id
// must equal the order number given to the article "Tasse". One piece at 19.99 makes up the grand
// total.
const QByteArray kKeptStratoOrder = R"(<?xml version="1.0" encoding="UTF-8"?>
<Orders><Order>
  <CustomerNumber>ST-9901</CustomerNumber><OrderNumber>99177</OrderNumber><GrandTotal>19.99</GrandTotal>
  <CreationDate>9. March 2026</CreationDate>
  <Addresses><BillingAddress><FirstName>Ida</FirstName><LastName>Importtest</LastName>
    <Street>Kanalstraße 4</Street><Zipcode>48143</Zipcode><City>Münster</City>
  </BillingAddress></Addresses>
  <LineItems><LineItem><Id>IMP-KEPT</Id><Name>Tasse</Name><Quantity>1</Quantity><UnitPrice>19.99</UnitPrice></LineItem>
    <LineItemPayment><Name>Bankeinzug</Name></LineItemPayment></LineItems>
</Order></Orders>
)";

} // namespace

// Each case writes its file, opens the list, readies the answers to the dialogs, picks the import
// and looks for the record twice, before and after the restart.
TEST_F(AppTest, EveryImportIsThereAfterAKillRightAfterIt)
{
    // With autosave on, a record could survive without the import having saved it, and the test
    // would prove nothing.
    ASSERT_EQ(prefLong(QStringLiteral("AutosaveAktiv"), 0), 0) << "the demo firm saves by hand";
    QTemporaryDir dir;
    // Both numbers go into the booking line of the table below, the counter account first and the
    // money account after it, so the booking names accounts that exist in the demo firm.
    const QString money = QString::number(firstDemoAccount(true));
    const QString counter = QString::number(firstDemoAccount(false));
    ASSERT_NE(money, QStringLiteral("0"));
    ASSERT_NE(counter, QStringLiteral("0"));
    QTemporaryDir book; // the address book's folder
    setPrefObject(QStringLiteral("AdressbuchOrdner"), Value(book.path()));
    // Separator means the separator question followed by the file panel, Panel the file panel
    // alone, and AllCards a message box with no panel, the file being placed in the address book's
    // folder.
    enum Asks { Separator, Panel, AllCards };
    const struct {
        const char *window;  // its name in the window menu
        const char *command; // the action menu's item
        Asks asks;
        QByteArray file;
        // Runs on both sides of the restart, so it must look the record up afresh and hold nothing
        // from the earlier run.
        std::function<bool()> there;
    } cases[] = {
        {"Personen",
         "importPersons",
         Separator,
         "Importtest Meier GmbH;;Hauptstr. 1;12345;Neustadt\r\n",
         [] { return keptContact(QStringLiteral("Importtest Meier GmbH")); }},
        {"Artikel",
         "importArtikel",
         Separator,
         "Importtest D\xc3\xbc"
         "bel;1,50;;;;;;19;IT-4711\r\n",
         [] { return keptArticle(QStringLiteral("Importtest Dübel")); }},
        {"Buchungen",
         "importBuchungen",
         Separator,
         QStringLiteral("2.3.2026;Importtest Miete;12,34;0;%1;%2;\r\n").arg(counter, money).toUtf8(),
         [] { return keptBooking(QStringLiteral("Importtest Miete")); }},
        {"Fakturierung", "importStrato", Panel, kKeptStratoOrder, [] { return keptOrder(QStringLiteral("99177")); }},
        {"Personen",
         "importAAB",
         AllCards,
         "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:kept\r\nFN:Ida Importkarte\r\nN:Importkarte;Ida;;;\r\nEND:VCARD\r\n",
         [] { return keptContact(QStringLiteral("Importkarte<Ida")); }},
    };
    // The cases run in order on the same firm, and each looks for a text of its own, so a record
    // from an earlier case can't satisfy a later one. A failed assertion ends the whole test, not
    // just its case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        TestPrompter boxes;
        if (QString::fromUtf8(c.command) == QLatin1String("importStrato")) {
            // The order's line finds its article by the supplier's order number.
            const Dict cup = newArtikelDic(Dict(), true, true);
            setDicStr(cup, artkey::kBezeich, QStringLiteral("Tasse"));
            // Must match the Id in the sample order, and has to be set before the import runs.
            setLiefString(cup, 0, artkey::kBestellNr, QStringLiteral("IMP-KEPT"));
        }
        // The card file goes where the preference set above points; the others are named after
        // their command, such as importPersons.txt.
        const QString file = c.asks == AllCards ? book.filePath(QStringLiteral("karte.vcf"))
                                                : dir.filePath(QString::fromUtf8(c.command) + QStringLiteral(".txt"));
        put(file, c.file);
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("open") + QString::fromUtf8(c.window));
        auto *list = qobject_cast<ClBase *>(controller()->window(QString::fromUtf8(c.window)));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        // Declared outside the callbacks because the panel's driver is created inside one of them
        // and must live on until the import is through.
        std::unique_ptr<ModalDriver> panel;
        const auto choosePanel = [&panel, &file] {
            panel = std::make_unique<ModalDriver>([&file](QWidget *p) { ModalDriver::chooseFile(p, file); });
        };
        std::unique_ptr<ModalDriver> separator;
        if (c.asks == Separator)
            separator = std::make_unique<ModalDriver>([&](QWidget *w) {
                // The panel's driver is made between the two clicks: it has to be waiting before
                // "but2" closes the question and the import goes on to ask for the file.
                ModalDriver::clickButton(w, QStringLiteral("trennMatrix2")); // ";"
                choosePanel();
                ModalDriver::clickButton(w, QStringLiteral("but2")); // "Neue"
            });
        else if (c.asks == Panel)
            choosePanel();
        else
            boxes.expect(QStringLiteral("Nur ausgewählte Datensätze importieren"), QStringLiteral("Alle"));
        // The menu is opened on the first row, or with -1 when the list is empty. The dialog
        // answers are set up before this call because the import asks its questions in the course
        // of it.
        chooseContextMenu(list->listView(), list->listView()->model()->rowCount() > 0 ? 0 : -1,
                          QString::fromUtf8(c.command));
        settle();
        // In the separator cases the panel's driver exists only if the separator question came up,
        // so this one check covers both dialogs. AllCards never creates it.
        if (c.asks != AllCards) {
            ASSERT_TRUE(panel && panel->acted());
        }
        // A step still pending means the question about the cards was never asked; the other cases
        // expect no box.
        EXPECT_EQ(boxes.pendingSteps(), 0);
        // Checked before the restart, so that an import that brought nothing in is not reported as
        // a record lost.
        ASSERT_TRUE(c.there()) << "not imported";

        // The list pointer is not used past this point; the next pass opens its window and looks
        // it up again.
        startAgain(); // as after a kill: no quit, no save of its own
        EXPECT_TRUE(c.there()) << "lost with the kill after the import";
    }
}
