/*
 * Exercises the article editor through its widgets and checks both what the fields show and what
 * has reached the article record. The fixture fills the store with three articles, builds the
 * article list over it and opens editors from that list. Edits reach the record while the editor
 * is still open, so the tests can read them before OK; OK keeps them and Cancel has to bring the
 * old content back. Messages are announced to the prompter before the action that raises them, and
 * a modal box gets its driver before the click that opens it.
 */
#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClBundleListbox.h"
#include "articles/ui/ClEditArtikel.h"
#include "articles/ui/EditArtikelOpen.h"
#include "articles/ui/EkPriceTableModel.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"
#include "framework/ui/EditorRegistry.h"
#include "framework/ui/ListTableModel.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace orv;
using namespace orv::test;
using test::ModalDriver;

namespace {

struct EditArtikel : ::testing::Test {
    void SetUp() override
    {
        freshArticleFirm();
        // Amounts are typed and compared as text such as "9,52", so the tests depend on the comma
        // as decimal separator.
        g.decimalSeparator = QStringLiteral(",");
        ClArtikel &store = *ClArtikel::adr4c();
        store.setDeleteFlag = true;
        schraube = add(1, "100", "Holzschraube", 1190);
        // This is the first price of the first supplier, 10,00 net. The sale price of 11,90 gross
        // at 19 % is 10,00 net as well, so the margin of this article starts at zero and the
        // margin tests count up from there.
        setEkPreis(schraube, 0, 0, 1000);
        buch = add(2, "200", "Gartenbuch", 1990);
        feile = add(3, "300", "Feile", 500);
        list = std::make_unique<ClArtikelWindow>(&store);
        // In Fatal mode the tester ends the program as soon as the list model breaks a rule of
        // Qt's model interface, so such an error shows up in whichever test provokes it.
        tester = std::make_unique<QAbstractItemModelTester>(list->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        list->calcDisp(0);
    }
    void TearDown() override
    {
        // Also closes editors left open by a test that an ASSERT ended early. The editors were
        // opened with the list as their argument, so they go before the list does.
        for (ClDialog *d : EditorRegistry::openEditors())
            d->closeWin();
        // Tests still read dialogIsOpen and exitButton after an editor has closed, so the objects
        // have to outlive the closing. No event loop runs here to carry out deferred deletions,
        // hence they are forced before the list goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The tester watches the list's model and is therefore released before the list that owns
        // the view of it.
        tester.reset();
        list.reset();
    }
    // Puts one article into the store. The sale price vk1 goes into the first price row in
    // hundredths and counts as gross: 1190 is 11,90, or 10,00 net at the article's 19 %.
    static Dict add(qint64 link, const char *nr, const char *name, Amount vk1)
    {
        const Dict a = stored(article({{"Link", Value(link)},
                                       {"ArtklNr", Value(QString::fromUtf8(nr))},
                                       {"ArtklBezeich", Value(QString::fromUtf8(name))},
                                       {"MwstIdx", Value(qint64(2))},
                                       {"Euro", Value(true)}}));
        setVkPreis(a, 0, vk1);
        // The store has just gained a record, so the index from Link to record is dropped before
        // anything looks the new article up.
        ClArtikel::adr4c()->clearLinkIndex();
        return a;
    }
    ClEditArtikel *open(const Dict &a)
    {
        // The row is searched by the identity of the record, since the editor has to work on the
        // very record the list shows and not on one with equal content.
        return openEditArtikel(list.get(), a, list->disp().indexOfIdentical(Value(a)), false, false);
    }
    // Types over the field's text key by key, then ends the edit.
    static void type(QLineEdit *field, const char *text)
    {
        // Selecting and deleting first matters for an empty text: keyClicks types nothing then,
        // and the old content would stay. The field neither loses the focus nor gets a Return, so
        // editingFinished is emitted by hand to make the editor take the value.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QString::fromUtf8(text));
        Q_EMIT field->editingFinished();
    }

    // These are handles to the stored records, not copies. What the editor writes shows through
    // them at once, which is why a test that needs the earlier state takes a deep copy first.
    Dict schraube, buch, feile;
    std::unique_ptr<ClArtikelWindow> list;
    std::unique_ptr<QAbstractItemModelTester> tester;
    TestPrompter prompter;
};

} // namespace

TEST_F(EditArtikel, BoxesFollowTheKind)
{
    setPrefBool(QStringLiteral("PramselModul"), true); // the print-job kinds and fields are the print shop's
    ClEditArtikel *e = open(schraube);
    ASSERT_TRUE(e);
    const struct {
        qint64 kind;
        bool prices, publisher, stock;
    } cases[] = {
        {0, true, true, true}, {1, false, false, false}, {2, false, true, false}, {5, true, true, false},
        {6, true, true, true}, {8, false, false, false}, {9, true, true, true},
    };
    // One editor runs through the kinds in turn, so each step also has to bring back boxes the
    // step before has hidden: kind 1 hides everything checked here, kind 2 shows the publisher
    // fields again without the prices.
    for (const auto &c : cases) {
        // The pop-up is addressed by the kind stored with the entry, because the position of an
        // entry need not equal its kind.
        e->typePopup->setCurrentIndex(e->typePopup->findData(c.kind));
        e->changeType();
        // The new kind is in the record at once, before any OK.
        EXPECT_EQ(dicLong(schraube, artkey::kType), c.kind);
        // isHidden() reports whether the widget itself was hidden. isVisible() would also be false
        // for a box whose tab page or window is not showing, and this editor is never shown by the
        // test.
        for (QWidget *w : {e->mwstBox, e->preisBox, e->lieferantBox, e->massBox})
            EXPECT_EQ(w->isHidden(), !c.prices) << c.kind << " " << qPrintable(w->objectName());
        EXPECT_EQ(e->quandeltBox->isHidden(), !c.publisher) << c.kind;
        EXPECT_EQ(e->VGWortField->isHidden(), !c.publisher) << c.kind;
        EXPECT_EQ(e->lagerBox->isHidden(), !c.stock) << c.kind;
    }
    e->cancel();
    setPrefBool(QStringLiteral("PramselModul"), false);
}

TEST_F(EditArtikel, OkSavesAndMarksChangedCancelRestoresExactly)
{
    const Dict before = deepCopyDictionary(schraube);
    ClEditArtikel *e = open(schraube);
    type(e->bezeichnungField, "Spanplattenschraube");
    // The fixture filled only the first sale price, so this edit adds a second one. Cancel
    // therefore has to take away added entries, here a price, an info text and a supplier, and not
    // just put old values back.
    type(e->bruttotab[1], "9,52");
    type(e->anz_but[1], "10");
    type(e->remarkField, "Restposten");
    e->newInfotext();
    e->newLieferant();
    e->cancelButton->click();
    EXPECT_FALSE(e->dialogIsOpen);
    // The whole record is compared, so an empty entry left behind by the cancelled edit would fail
    // the test just as a wrong value would.
    EXPECT_TRUE(Value(schraube).deepEquals(Value(before)));

    e = open(schraube);
    type(e->bezeichnungField, "Spanplattenschraube");
    type(e->bruttotab[1], "9,52");
    type(e->anz_but[1], "10");
    e->okButton->click();
    EXPECT_FALSE(e->dialogIsOpen);
    EXPECT_EQ(dicString(schraube, artkey::kBezeich), QStringLiteral("Spanplattenschraube"));
    EXPECT_EQ(getVkPreis(schraube, 1), 952);
    // Sale quantities are stored in hundredths like the prices: 10 typed is 1000, as 9,52 is 952.
    EXPECT_EQ(getVkAnzahl(schraube, 1), 1000);
    EXPECT_TRUE(dicBool(schraube, QStringLiteral("Changed")));
    EXPECT_EQ(ClArtikel::adr4c()->sortTimer, 250);

    // Unchanged: nothing is marked.
    e = open(buch);
    e->okButton->click();
    EXPECT_FALSE(e->dialogIsOpen);
    EXPECT_FALSE(dicHas(buch, QStringLiteral("Changed")));
}

// An article in the second currency ("Euro" absent) stays in it: OK
// without a change neither sets "Euro" nor marks it changed, and its
// prices and margin are read in its own currency.
TEST_F(EditArtikel, SecondCurrencyArticleStaysInItsCurrency)
{
    // With a factor of 2 a conversion could not go unnoticed: the stored 500 would show as 2,50 or
    // 10,00 instead of 5,00.
    setPrefDouble(QStringLiteral("EuroFaktor"), 2.0);
    // The key is removed, not set to false, since its absence is what the test wants to find again
    // after OK.
    feile.remove(QStringLiteral("Euro"));
    const Dict before = deepCopyDictionary(feile);
    ClEditArtikel *e = open(feile);
    EXPECT_EQ(e->bruttotab[0]->text(), QStringLiteral("5,00"));
    e->okButton->click();
    EXPECT_FALSE(e->dialogIsOpen);
    EXPECT_FALSE(dicHas(feile, QStringLiteral("Euro")));
    EXPECT_FALSE(dicHas(feile, QStringLiteral("Changed")));
    EXPECT_TRUE(Value(feile).deepEquals(Value(before)));
}

// The page "Preise und Lieferanten" fits the editor at its default size:
// no box is squeezed below what its fields need, none overlaps another.
TEST_F(EditArtikel, PricePageFitsTheDefaultSize)
{
    ClEditArtikel *e = open(schraube);
    auto *tabs = e->findChild<QTabWidget *>();
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(1);
    // Sizes and positions mean something only after the layout has run, so the window is shown and
    // its pending events are handled before anything is measured.
    e->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(e->size(), QSize(900, 680)); // within a 1366×768 screen
    // The page sits in a scroll area: on a small screen it scrolls, never squeezes.
    auto *scroll = qobject_cast<QScrollArea *>(tabs->currentWidget());
    ASSERT_TRUE(scroll);
    QWidget *page = scroll->widget();
    EXPECT_GE(page->height(), page->minimumSizeHint().height());
    EXPECT_GE(page->width(), page->minimumSizeHint().width());
    const QList<QWidget *> boxes{e->mwstBox, e->preisBox, e->lieferantBox};
    for (QWidget *b : boxes) {
        EXPECT_GE(b->height(), b->minimumSizeHint().height()) << qPrintable(b->objectName());
        // geometry() is relative to the parent widget, so comparing two boxes this way requires
        // that they share one parent.
        for (QWidget *other : boxes) {
            if (other != b) {
                EXPECT_FALSE(b->geometry().intersects(other->geometry()))
                    << qPrintable(b->objectName()) << " " << qPrintable(other->objectName());
            }
        }
    }
    e->cancel();
}

// Return in the supplier search narrows the supplier list and leaves the
// editor open: the search is not the editor's OK.
TEST_F(EditArtikel, ReturnInTheSupplierSearchKeepsTheEditorOpen)
{
    ClEditArtikel *e = open(schraube);
    auto *tabs = e->findChild<QTabWidget *>();
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(1);
    e->show();
    e->searchwordField->setFocus();
    // The keys are sent directly and not through type(), whose hand-made editingFinished would
    // start the search before the Return under test.
    QTest::keyClicks(e->searchwordField, QStringLiteral("Holz"));
    // In a Qt dialog a Return that the field does not consume goes on to the default button, which
    // would close the editor.
    QTest::keyClick(e->searchwordField, Qt::Key_Return);
    EXPECT_TRUE(e->dialogIsOpen);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->searchwordField->text(), QStringLiteral("Holz"));
    e->cancel();
}

// The margin in percent shows two places.
TEST_F(EditArtikel, MarginPercentShowsTwoPlaces)
{
    ClEditArtikel *e = open(schraube);
    // At 19 % this is 19,12 gross, which is 16,0672 net before rounding. A margin taken on that
    // unrounded value would show 37,76, so the expected 37,77 also proves that the rounded net
    // price is used.
    type(e->nettotab[0], "16,07"); // 6,07 on 16,07 = 37,7722… %
    EXPECT_EQ(e->spanneProzField->text(), QStringLiteral("37,77"));
    e->cancel();
}

TEST_F(EditArtikel, ChecksKeepTheEditorOpen)
{
    // The second number belongs to buch. The last two cases keep the article's own number, which
    // must not count as a duplicate, and so get as far as the price check, where the 11,90 of the
    // article is not allowed for these kinds.
    const struct {
        const char *nr;
        qint64 kind;
        const char *message;
    } cases[] = {
        {"", 0, "Artikelnummer fehlt"},
        {"200", 0, "Artikelnummer existiert schon"},
        {"100", 1, "Ein Trennfeld darf nichts kosten"},
        {"100", 8, "Eine Teilsumme darf nichts kosten"},
    };
    for (const auto &c : cases) {
        // The message appears inside ok(), which does not return until it is answered, so the
        // answer has to be ready beforehand.
        prompter.expect(QString::fromUtf8(c.message), QStringLiteral("OK"));
        ClEditArtikel *e = open(schraube);
        type(e->artklNrField, c.nr);
        e->typePopup->setCurrentIndex(e->typePopup->findData(c.kind));
        e->changeType();
        e->ok();
        EXPECT_TRUE(e->dialogIsOpen) << c.message;
        e->cancel();
        EXPECT_EQ(dicString(schraube, artkey::kNr), QStringLiteral("100"));
    }
}

TEST_F(EditArtikel, MarginEnteredAsPercentOnSaleOrPurchasePrice)
{
    // The purchase price is 10,00. A percentage of the sale price gives net = 10,00 / (1 - 0,25) =
    // 13,33; one of the purchase price gives 10,00 * 1,25 = 12,50 and may exceed 100. On the sale
    // price 100 % would divide by zero; at 99,99 % the net is 10,00 / 0,0001 = 100000,00.
    const struct {
        bool onEk;
        const char *percent;
        const char *margin, *net;
        const char *error;
    } cases[] = {
        {false, "25", "3,33", "13,33", nullptr},
        {true, "25", "2,50", "12,50", nullptr},
        {true, "150", "15,00", "25,00", nullptr},
        {false, "100", "99990,00", "100000,00", "muss < 100% sein"}, // clamped to 99,99 %
    };
    for (const auto &c : cases) {
        setPrefBool(QStringLiteral("GewinnProzAufEK"), c.onEk);
        if (c.error)
            prompter.expect(QString::fromUtf8(c.error), QStringLiteral("OK"));
        ClEditArtikel *e = open(schraube);
        type(e->spanneProzField, c.percent);
        EXPECT_EQ(e->spanneEuroField->text(), QString::fromUtf8(c.margin)) << c.percent;
        EXPECT_EQ(e->nettotab[0]->text(), QString::fromUtf8(c.net)) << c.percent;
        e->cancel();
    }
    // The margin read back as an amount from the net price.
    setPrefBool(QStringLiteral("GewinnProzAufEK"), false);
    ClEditArtikel *e = open(schraube);
    type(e->nettotab[0], "12,50");
    EXPECT_EQ(e->spanneEuroField->text(), QStringLiteral("2,50"));
    // 2,50 of 12,50 is 20 %. Places that are zero are dropped, so the field shows 20 and not
    // 20,00.
    EXPECT_EQ(e->spanneProzField->text(), QStringLiteral("20"));
    e->cancel();
}

TEST_F(EditArtikel, NextWalksTheListAndEndsAsOk)
{
    // The expected sequence is read from the list, because Next follows the order shown there and
    // not the order in which the articles were added.
    const Array shown = list->disp();
    ClEditArtikel *e = open(shown.at(0).toDict());
    e->next();
    ClEditArtikel *second = editArtikelFor(shown.at(1).toDict());
    ASSERT_TRUE(second);
    second->next();
    ClEditArtikel *third = editArtikelFor(shown.at(2).toDict());
    ASSERT_TRUE(third);
    // The third article is the last one shown. With nothing to go on to, next() closes the editor
    // with the result of OK, and the registry must be empty, so the two earlier editors have
    // closed as well.
    third->next();
    EXPECT_FALSE(third->dialogIsOpen);
    EXPECT_EQ(third->exitButton, ClDialog::ExitOk);
    EXPECT_TRUE(EditorRegistry::openEditors().isEmpty());
}

TEST_F(EditArtikel, PurchasePriceTableShowsTheStoredSideAndKeepsTheFirstRow)
{
    setEkPreis(schraube, 0, 1, 800);
    // The quantity of a purchase price is written as the plain number 10 and shows as 10, unlike
    // the sale quantities, which are kept in hundredths.
    setDicLong(dicObject(dicObject(schraube, artkey::kLiefArray).toArray().at(0).toDict(), artkey::kEkArray)
                   .toArray()
                   .at(1)
                   .toDict(),
               artkey::kEkAnzahl, 10);
    ClEditArtikel *e = open(schraube);
    QAbstractItemModelTester modelTester(e->liefPreisModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EkPriceTableModel &m = *e->liefPreisModel;
    const auto cell = [&m](int row, int column) { return m.data(m.index(row, column)).toString(); };
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(cell(0, EkPriceTableModel::Name), QStringLiteral("EK 1"));
    EXPECT_EQ(cell(0, EkPriceTableModel::Netto), QStringLiteral("10,00"));
    EXPECT_EQ(cell(0, EkPriceTableModel::Brutto), QStringLiteral("11,90"));
    EXPECT_EQ(cell(0, EkPriceTableModel::Anzahl), QString());
    EXPECT_EQ(cell(1, EkPriceTableModel::Anzahl), QStringLiteral("10"));
    // The first row is the base price: its quantity stays empty and cannot be edited.
    EXPECT_FALSE(m.flags(m.index(0, EkPriceTableModel::Anzahl)) & Qt::ItemIsEditable);

    // The stored 10,00 is read as gross once the row keeps gross prices.
    e->ekSaveBruttoCheck->click();
    EXPECT_EQ(cell(0, EkPriceTableModel::Brutto), QStringLiteral("10,00"));
    EXPECT_EQ(cell(0, EkPriceTableModel::Netto), QStringLiteral("8,40"));
    // A net price entered is stored gross; the supplier pop-up follows.
    ASSERT_TRUE(m.setData(m.index(0, EkPriceTableModel::Netto), QStringLiteral("20")));
    EXPECT_EQ(getEkPreis(schraube, 0, 0), 2380);
    EXPECT_TRUE(e->aktLieferantPopup->itemText(0).startsWith(QStringLiteral("23,80")));
    // The net cell handed back as it showed (passed through with Tab) keeps
    // the gross price: 1.234,50 shows net 1.037,39, whose gross is 1.234,49.
    setEkPreis(schraube, 0, 0, 123450);
    ASSERT_TRUE(m.setData(m.index(0, EkPriceTableModel::Netto), cell(0, EkPriceTableModel::Netto)));
    EXPECT_EQ(getEkPreis(schraube, 0, 0), 123450);

    e->addPreisButton->click();
    EXPECT_EQ(m.rowCount(), 3);
    prompter.expect(QStringLiteral("Bitte erst einen Preis markieren"), QStringLiteral("OK"));
    e->removePreisButton->click();
    e->liefPreisTV->selectRow(0);
    // With the question before deleting switched off, removing the third row below needs no
    // prompter step. The first row is refused all the same.
    setPrefBool(QStringLiteral("AskDelete"), false);
    prompter.expect(QStringLiteral("Der erste Preis kann nicht gelöscht werden"), QStringLiteral("OK"));
    e->removePreisButton->click();
    e->liefPreisTV->selectRow(2);
    e->removePreisButton->click();
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(prompter.pendingSteps(), 0);
    e->cancel();
    // Cancel brings back the 10,00 from before the editor opened, although the test also wrote to
    // the record directly while it was open.
    EXPECT_EQ(getEkPreis(schraube, 0, 0), 1000);
}

TEST_F(EditArtikel, TheBundleButtonTakesTheMembersSums)
{
    setPrefBool(QStringLiteral("BundleCalcPrice"), true);
    // Together with the 10,00 of schraube this makes the purchase sum of 19,00. Only buch gets a
    // weight, so the sum of weights is its 0,4.
    setEkPreis(buch, 0, 0, 900);
    setDicDouble(buch, QStringLiteral("Gewicht"), 0.4);
    const Dict set = add(4, "400", "Set", 0);
    ClEditArtikel *e = open(set);
    bool added = false;
    {
        // The click on the bundle button returns only when the modal box is closed. The driver
        // must therefore exist before the click, and its function works the box from inside that
        // call.
        ModalDriver driver([&](QWidget *) {
            auto *box = e->findChild<ClBundleListbox *>();
            // An ASSERT in here leaves only this function, not the test. That is why the result is
            // carried out in added and checked again after the block.
            ASSERT_TRUE(box);
            added = box->addArtikel(1) && box->addArtikel(2);
            ModalDriver::clickButton(box, QStringLiteral("okButton"));
        });
        e->bundleButton->click();
    }
    ASSERT_TRUE(added);
    EXPECT_EQ(e->bundleButton->text(), QStringLiteral("2 Bundle-Mitglieder"));
    EXPECT_EQ(e->bruttotab[0]->text(), QStringLiteral("31,80")); // 11,90 + 19,90
    EXPECT_EQ(getEkPreis(set, 0, 0), 1900);
    EXPECT_EQ(e->gewichtField->text(), QStringLiteral("0,4"));
    e->okButton->click();
    EXPECT_EQ(getVkPreis(set, 0), 3180);
    EXPECT_EQ(dicObject(set, artkey::kBundleArray).toArray().count(), 2);

    // Cancel throws the members away again.
    e = open(set);
    {
        ModalDriver driver([&](QWidget *) {
            auto *box = e->findChild<ClBundleListbox *>();
            ASSERT_TRUE(box);
            box->addArtikel(3);
            ModalDriver::clickButton(box, QStringLiteral("okButton"));
        });
        e->bundleButton->click();
    }
    // The third member is already in the record while the editor is open. Cancel goes back to the
    // two members saved by the OK before, not to an empty bundle.
    EXPECT_EQ(dicObject(set, artkey::kBundleArray).toArray().count(), 3);
    e->cancel();
    EXPECT_EQ(dicObject(set, artkey::kBundleArray).toArray().count(), 2);
}

TEST_F(EditArtikel, SupplierSearchPriceUnitAndUnitFactor)
{
    iniPersonStore();
    const auto supplier = [](qint64 link, const char *name) {
        const Dict p = Dict::make();
        setDicLong(p, QStringLiteral("Link"), link);
        setDicStr(p, QStringLiteral("Nr"), QString::number(link));
        const Dict e = Dict::make();
        setDicStr(e, QStringLiteral("Name1"), QString::fromUtf8(name));
        dicArray(p, QStringLiteral("PersAdrArray")).append(Value(e));
        const IndexSet groups = IndexSet::make();
        groups.add(2);
        setDicObject(p, QStringLiteral("GroupIdxSet"), Value(groups));
        ClPerson::adr4c()->data().append(Value(p));
        ClPerson::adr4c()->clearLinkIndex();
    };
    supplier(41, "Papier Nord GmbH");
    supplier(42, "Schrauben Süd KG");
    supplier(43, "Nordlicht Werkzeuge");
    // The supplier is set before the editor opens and is the one whose name lacks the search word,
    // so the test can see that the selected supplier survives the filter.
    setLiefLong(schraube, 0, artkey::kLiefLink, 42);
    setLiefDouble(schraube, 0, artkey::kLiefFaktor, 2.5);

    ClEditArtikel *e = open(schraube);
    const auto items = [e] {
        QStringList names;
        for (int i = 0; i < e->lieferant1Popup->count(); ++i)
            names << e->lieferant1Popup->itemText(i);
        return names;
    };
    // One empty entry for no supplier, then the three contacts.
    EXPECT_EQ(items().size(), 4);
    // The word narrows the list; the row's own supplier stays selected.
    type(e->searchwordField, "nord");
    // The same choices as the list's supplier menu: number and name.
    EXPECT_EQ(items(), (QStringList{QString(), QStringLiteral("42 Schrauben Süd KG"),
                                    QStringLiteral("41 Papier Nord GmbH"), QStringLiteral("43 Nordlicht Werkzeuge")}));
    EXPECT_EQ(e->lieferant1Popup->currentData().toLongLong(), 42);

    // A price unit of 100 divides the purchase price and so the margin.
    const QString margin = e->spanneEuroField->text();
    type(e->liefPEField, "100");
    EXPECT_EQ(getLiefLong(schraube, 0, artkey::kLiefPE), 100);
    EXPECT_NE(e->spanneEuroField->text(), margin);
    // A unit factor of 0 removes it instead of storing a zero.
    type(e->liefFaktorField, "0");
    // The key itself has to be gone; reading the value could not tell a missing factor from a
    // stored zero.
    EXPECT_FALSE(dicHas(dicObject(schraube, artkey::kLiefArray).toArray().at(0).toDict(), artkey::kLiefFaktor));
    type(e->liefFaktorField, "1,5");
    EXPECT_EQ(getLiefDouble(schraube, 0, artkey::kLiefFaktor), 1.5);
    e->cancel();
}

// With the author's commission on, the second supplier row's number field
// holds the author's percentage: a percentage beyond 0 to 100 % or with
// more than two decimals is refused and the stored commission stays.
TEST_F(EditArtikel, TheAuthorsCommissionKeepsToAPercentage)
{
    setPrefBool(QStringLiteral("AutorProvision"), true);
    ClEditArtikel *e = open(buch);
    e->newLieferant();
    e->newLieferant();
    // Positions count from zero, so after two new suppliers the second row is the current one.
    ASSERT_EQ(e->aktLiefPos, 1);
    EXPECT_EQ(e->bestellNrTxt->text(), QStringLiteral("Prov. in %:"));
    type(e->bestellNrField, "12,5");
    e->changeAktLieferant(0);
    // The percentage is kept in hundredths, 12,5 % as 1250. A third decimal has no place there:
    // 2,555 % would be 255,5.
    EXPECT_EQ(dicLong(buch, QStringLiteral("AutorProz")), 1250);
    const struct {
        const char *typed;
        const char *refusal;
    } cases[] = {{"150", "außerhalb"}, {"2,555", "mehr als zwei Nachkommastellen"}, {"-1", "außerhalb"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        e->changeAktLieferant(1);
        prompter.expect(QString::fromUtf8(c.refusal), QStringLiteral("OK"));
        type(e->bestellNrField, c.typed);
        e->changeAktLieferant(0);
        EXPECT_EQ(dicLong(buch, QStringLiteral("AutorProz")), 1250);
    }
    // Coming back to the row shows the stored percentage again and not the refused -1 typed last.
    e->changeAktLieferant(1);
    EXPECT_EQ(e->bestellNrField->text(), QStringLiteral("12,5"));
    e->cancel();
    setPrefBool(QStringLiteral("AutorProvision"), false);
}
