// The firm settings that once had no control, switched on the way a user
// does it: "Funktionen → Einstellungen …" on the demo firm, the page chosen
// in its list, fields typed into, boxes clicked, OK; and then their effect
// where the user meets it: the start article of a new document, the
// household half of a booking on its account, a scanned ISBN, and the
// import tables used by a shop order.

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ui/ClScanner.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/Konten.h"
#include "bookkeeping/ui/ClKontoList.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonStore.h"
#include "controller/ClOrVi.h"
#include "controller/ClOrViPrefs.h"
#include "controller/ClPrefTableBox.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "documents/ClFaktur.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "framework/ui/ListTableModel.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SettingsPages.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace orv;
using namespace orv::test;

namespace {

class SettingsReachTest : public AppTest {
protected:
    ClOrViPrefs *openPage(const QString &title)
    {
        chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
        auto *window = visibleWindow<ClOrViPrefs>();
        EXPECT_NE(window, nullptr) << "the settings window did not open";
        return window && choosePrefPage(window, title) ? window : nullptr;
    }
    static void tick(QWidget *window, const char *name)
    {
        auto *box = window->findChild<QCheckBox *>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        ASSERT_TRUE(box->isVisible()) << name;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        EXPECT_TRUE(box->isChecked()) << name;
    }
    static void clickOk(ClOrViPrefs *window)
    {
        QTest::mouseClick(window->okButton, Qt::LeftButton);
        settle();
    }
    // A new row of the small list, its cells typed with Tab between them
    // and Return after the last; where Tab leaves no cell open (after the
    // name, which the list takes at once), the next cell is double-clicked.
    static void typeRow(ClPrefTableBox *box, const QStringList &cells)
    {
        QAbstractItemView *view = box->listView();
        clickToolbar(box, QStringLiteral("New"));
        const int row = int(box->numberOfRows()) - 1;
        const QList<ColumnDef> columns = box->tableColumns();
        for (qsizetype c = 0; c < cells.size(); ++c) {
            auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()));
            if (!editor) {
                doubleClickRow(view, row, box->model()->columnOf(columns.at(c).ident));
                editor = qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()));
            }
            ASSERT_NE(editor, nullptr) << "no cell open for " << qPrintable(cells.at(c));
            QTest::keyClicks(editor, cells.at(c));
            QTest::keyClick(editor, c + 1 < cells.size() ? Qt::Key_Tab : Qt::Key_Return);
            QCoreApplication::processEvents();
        }
    }
    // The table's small list from its button, in front as a user's click makes it.
    static void onTable(ClOrViPrefs *window, const char *key, const std::function<void(ClPrefTableBox *)> &action)
    {
        auto *button = window->findChild<QPushButton *>(QString::fromLatin1(key) + QStringLiteral("Button"));
        ASSERT_NE(button, nullptr) << key;
        ModalDriver driver([&](QWidget *w) {
            auto *box = qobject_cast<ClPrefTableBox *>(w);
            ASSERT_NE(box, nullptr) << "no small list for " << key;
            ASSERT_TRUE(QTest::qWaitFor([box] {
                QApplication::setActiveWindow(box);
                return box->isActiveWindow();
            }));
            action(box);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        EXPECT_TRUE(driver.acted());
    }
    // The rows typed into the table's small list, OK.
    static void fillTable(ClOrViPrefs *window, const char *key, const QList<QStringList> &rows)
    {
        onTable(window, key, [&rows](ClPrefTableBox *box) {
            for (const QStringList &cells : rows)
                typeRow(box, cells);
            ModalDriver::clickButton(box, QStringLiteral("okButton"));
        });
    }
};

} // namespace

// A start article typed on the page "Formulare": an unknown number is
// refused there, a known one is the first line of the next new document.
TEST_F(SettingsReachTest, TheStartArticleTypedInTheSettingsOpensEveryNewDocument)
{
    ClOrViPrefs *window = openPage(QStringLiteral("Formulare"));
    ASSERT_NE(window, nullptr);
    typeIntoPrefField(window, "startArtklNrField", QStringLiteral("4711-X"));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Einen Artikel mit der Nummer „4711-X“ gibt es nicht"), QStringLiteral("OK"));
        clickOk(window);
    }
    EXPECT_TRUE(window->isVisible()) << "the window stays open for the correction";
    EXPECT_FALSE(prefHas(QStringLiteral("StartArtklNr")));
    typeIntoPrefField(window, "startArtklNrField", QStringLiteral("4000"));
    clickOk(window);
    ASSERT_FALSE(window->isVisible());

    ClFormular *document = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(document, nullptr);
    const Array lines = dicArray(ClFaktur::adr4c()->faktDic(document->f_pos()), line::kLines);
    ASSERT_EQ(lines.count(), 1);
    const Dict article = artklDicForLink(dicLong(lines.at(0).toDict(), line::kArtklLink));
    EXPECT_EQ(dicString(article, artkey::kNr), QStringLiteral("4000"));
}

// The household bookings switched on the page "Buchhaltung": a booking
// marked "Haushalt" gives half its amount to the household account up to
// the change day; a date that does not exist is refused on the page.
TEST_F(SettingsReachTest, AHouseholdBookingGivesHalfToTheAccountChosenInTheSettings)
{
    ClBuchung &journal = *ClBuchung::adr4c();
    ClKonto &konten = *ClKonto::adr4c();
    // A cash booking of 100,00 € of today, marked "Haushalt".
    const qint64 booking = journal.newBuchung();
    ASSERT_GE(booking, 0);
    BuchStruct &b = journal.buch(booking);
    b.setEuro(true);
    b.setWert_brutto(10000);
    b.setDate(todayDayNumber());
    b.setHaushalt(true);
    qint64 household = -1;
    for (qint64 i = 0; i < konten.count() && household < 0; ++i) {
        const KontoStruct &k = konten.konto(i);
        if (!k.deleted() && k.geldkto() && k.ktoLink() != b.geldLinkNew() && k.ktoLink() != b.gegenLinkNew())
            household = i;
    }
    ASSERT_GE(household, 0) << "no second money account";
    recalcKonten(true);
    const qint64 before = konten.konto(household).stand();

    ClOrViPrefs *window = openPage(QStringLiteral("Buchhaltung"));
    ASSERT_NE(window, nullptr);
    tick(window, "haushaltBuchungenCheck");
    auto *account = window->findChild<QComboBox *>(QStringLiteral("haushaltKonto1Popup"));
    ASSERT_NE(account, nullptr);
    const int item = account->findData(qint64(konten.konto(household).ktoLink()));
    ASSERT_GT(item, 0) << "the money account is not offered";
    QTest::mouseClick(account, Qt::LeftButton);
    account->setCurrentIndex(item);
    Q_EMIT account->activated(item);
    typeIntoPrefField(window, "haushaltWechselTagField", QStringLiteral("31.02.2026"));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("„31.02.2026“ ist kein Datum"), QStringLiteral("OK"));
        clickOk(window);
    }
    ASSERT_TRUE(window->isVisible());
    EXPECT_FALSE(prefBool(QStringLiteral("HaushaltBuchungen"), false)) << "nothing is written while a field refuses";
    typeIntoPrefField(window, "haushaltWechselTagField", QStringLiteral("31.12.2080"));
    clickOk(window);
    ASSERT_FALSE(window->isVisible());

    recalcKonten(true);
    EXPECT_EQ(konten.konto(household).stand() - before, 5000);

    // "Brutto Haushalt" of the account list, from its menu.
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openKonten"));
    auto *list = qobject_cast<ClKontoList *>(controller()->window(QStringLiteral("Konten")));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->numberOfRows(), 0);
    chooseContextMenu(list->listView(), 0, QStringLiteral("toggleBruttoHaushalt"));
    EXPECT_TRUE(konten.bruttoHaushalt);
    EXPECT_EQ(list->showBruttoBut->text(), QStringLiteral("Brutto Haushalt"));
    chooseContextMenu(list->listView(), 0, QStringLiteral("toggleBruttoHaushalt"));
    EXPECT_FALSE(konten.bruttoHaushalt);
}

// "Scanner liest ISBN" ticked on the page "Artikel": the scanner says ISBN
// and finds the article by its supplier's order number.
TEST_F(SettingsReachTest, AnIsbnScannedAfterTheSwitchFindsTheBook)
{
    TestPrompter boxes;
    const Dict book = artklDicForLink(1);
    ASSERT_TRUE(book);
    setLiefString(book, 0, artkey::kBestellNr, QStringLiteral("9783161484100"));
    ClOrViPrefs *window = openPage(QStringLiteral("Artikel"));
    ASSERT_NE(window, nullptr);
    tick(window, "scannerIsbnCheck");
    clickOk(window);

    ClFormular *document = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(document, nullptr);
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("openScanner"));
    auto *scanner = visibleWindow<ClScanner>();
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(scanner->EAN_ISBNTxt->text(), QStringLiteral("ISBN:"));
    scanner->EAN_ISBNField->selectAll();
    QTest::keyClicks(scanner->EAN_ISBNField, QStringLiteral("9783161484100"));
    QTest::keyClick(scanner->EAN_ISBNField, Qt::Key_Return);
    EXPECT_EQ(scanner->artklBezeichField->text(), dicString(book, artkey::kBezeich));
    for (const QString &b : boxes.unexpected())
        ADD_FAILURE() << qPrintable(b);
}

namespace {

const QByteArray kShopOrder = R"(<?xml version="1.0" encoding="UTF-8"?>
<Orders><Order>
  <CustomerNumber>ST-5502</CustomerNumber><OrderNumber>99001</OrderNumber><GrandTotal>19.99</GrandTotal>
  <CreationDate>9. March 2026</CreationDate>
  <Addresses><BillingAddress><FirstName>Jonas</FirstName><LastName>Brinkmann</LastName>
    <Street>Hafenweg 2</Street><Zipcode>48155</Zipcode><City>Münster</City><EMail>jonas@brinkmann.example</EMail>
  </BillingAddress></Addresses>
  <LineItems><LineItem><Id>IMP-TASSE</Id><Name>Tasse</Name><Quantity>1</Quantity><UnitPrice>19.99</UnitPrice></LineItem>
    <LineItemPayment><Name>Bankeinzug</Name></LineItemPayment></LineItems>
</Order></Orders>
)";

bool inGroup(const Dict &contact, const QString &name)
{
    for (const Value &v : ClPerson::adr4c()->groupArray().items())
        if (dicString(v.toDict(), QStringLiteral("Name")) == name)
            return dicIndexSet(contact, QStringLiteral("GroupIdxSet"))
                .contains(quint64(dicLong(v.toDict(), QStringLiteral("Link"))));
    return false;
}

} // namespace

// The order import's tables typed into their small lists on the page
// "Aufträge": the shop's new customer joins the group every imported
// customer joins and the group its customer number's prefix names.
TEST_F(SettingsReachTest, TheImportTablesTypedInTheSettingsSortAShopCustomerIntoItsGroups)
{
    ClOrViPrefs *window = openPage(QStringLiteral("Aufträge"));
    ASSERT_NE(window, nullptr);
    fillTable(window, "ImportContactGroups", {{QStringLiteral("Interessent")}});
    fillTable(window, "ImportGroupRules", {{QStringLiteral("ST-"), QStringLiteral("Kunde")}});
    clickOk(window);
    ASSERT_EQ(prefArray(QStringLiteral("ImportContactGroups")).count(), 1);

    const Dict cup = newArtikelDic(Dict(), true, true);
    setDicStr(cup, artkey::kNr, QStringLiteral("T-1"));
    setDicStr(cup, artkey::kBezeich, QStringLiteral("Tasse"));
    setVkPreis(cup, 0, 1999);
    setLiefString(cup, 0, artkey::kBestellNr, QStringLiteral("IMP-TASSE"));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("strato.xml"));
    put(file, kShopOrder);
    ModalDriver panel([&file](QWidget *modal) { ModalDriver::chooseFile(modal, file); });
    chooseContextMenu(list->listView(), 0, QStringLiteral("importStrato"));
    settle();
    ASSERT_TRUE(panel.acted());
    const Dict customer = findPersByNr(QStringLiteral("ST-5502"), Dict());
    ASSERT_TRUE(customer) << "the order made no customer";
    EXPECT_TRUE(inGroup(customer, QStringLiteral("Interessent")));
    EXPECT_TRUE(inGroup(customer, QStringLiteral("Kunde")));
    EXPECT_FALSE(inGroup(customer, QStringLiteral("Lieferant")));
}

// A shipping row whose weight is no number is refused in its small list,
// which stays open; the dictionaries of the colour and packaging articles
// are edited as rows and stored as the import reads them.
TEST_F(SettingsReachTest, TheImportTablesStoreWhatTheImportReads)
{
    ClOrViPrefs *window = openPage(QStringLiteral("Aufträge"));
    ASSERT_NE(window, nullptr);
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("„schwer“ ist kein Gewicht"), QStringLiteral("OK"));
        onTable(window, "ImportVersandTable", [this](ClPrefTableBox *box) {
            typeRow(box, {QStringLiteral("DHL"), QStringLiteral("schwer"), QStringLiteral("Versand")});
            ModalDriver::clickButton(box, QStringLiteral("okButton"));
            EXPECT_TRUE(box->isVisible()) << "the list stays open for the correction";
            const int weight = box->model()->columnOf(QStringLiteral("Gewicht"));
            ASSERT_GE(weight, 0);
            doubleClickRow(box->listView(), 0, weight);
            auto *editor = qobject_cast<QLineEdit *>(box->listView()->indexWidget(box->listView()->currentIndex()));
            ASSERT_NE(editor, nullptr) << "the weight cell does not open";
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QStringLiteral("31,5"));
            QTest::keyClick(editor, Qt::Key_Return);
            ModalDriver::clickButton(box, QStringLiteral("okButton"));
        });
    }
    const Array shipping = prefArray(QStringLiteral("ImportVersandTable"));
    ASSERT_EQ(shipping.count(), 1);
    EXPECT_EQ(dicString(shipping.at(0).toDict(), QStringLiteral("Gewicht")), QStringLiteral("31,5"));

    fillTable(window, "ImportColourArticles",
              {{QStringLiteral("P-100"), QStringLiteral("Rot"), QStringLiteral("P-100R")},
               {QStringLiteral("P-100"), QStringLiteral("Blau"), QStringLiteral("P-100B")}});
    fillTable(window, "ImportPackagingArticles", {{QStringLiteral("Karton"), QStringLiteral("K-1")}});
    const Dict colours = dicDic(prefDic(QStringLiteral("ImportColourArticles")), QStringLiteral("P-100"));
    EXPECT_EQ(dicString(colours, QStringLiteral("Rot")), QStringLiteral("P-100R"));
    EXPECT_EQ(dicString(colours, QStringLiteral("Blau")), QStringLiteral("P-100B"));
    EXPECT_EQ(dicString(prefDic(QStringLiteral("ImportPackagingArticles")), QStringLiteral("Karton")),
              QStringLiteral("K-1"));
    window->cancelButton->click();
}
