// Mixture bundles on the demo firm: the article list's action menu opens the
// mixture dialog on the marked articles, and its OK makes the bundles.

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "modules/bundles/ui/ClQuilBundle.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <optional>

using namespace orv;
using namespace orv::test;

// Both tests drive the mixture dialog from the article list and then look at the article record
// that its OK adds. A ModalDriver is set up before the menu item is chosen, because its lambda has
// to act while the modal dialog is up. The first test marks one article and checks the bundle's
// name, member and quantity; the second marks two and checks the prices and the refusal of a typo.
// The new record is read at the index equal to the old count, so the count is taken beforehand and
// asserted to have grown by one.
TEST_F(AppTest, TheArticleListMakesAMixtureBundleFromTheMarkedArticle)
{
    TestPrompter boxes;
    ClArtikel *store = ClArtikel::adr4c();
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    auto *list = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(list, nullptr);
    // The context menu below is opened on this same row 0, so this is the record the bundle's
    // member has to link to.
    const Dict component = list->disp().at(0).toDict();
    const qsizetype before = store->data().count();

    ModalDriver mix([](QWidget *modal) {
        auto *dialog = qobject_cast<ClQuilBundle *>(modal);
        ASSERT_NE(dialog, nullptr) << "the action opened no mixture dialog";
        dialog->percentFields[0]->setText(QStringLiteral("40"));
        // setText() does not emit editingFinished(), which Qt sends when a user leaves the field,
        // so the test emits it by hand. The remaining share must then read 100 - 40 = 60.
        Q_EMIT dialog->percentFields[0]->editingFinished();
        EXPECT_EQ(dialog->percentFields[2]->text(), QStringLiteral("60"));
        dialog->createChecks[2]->setChecked(true); // 5 litres
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    setPrefBool(QStringLiteral("MischungenModul"), true); // the trade module is switched on
    chooseContextMenu(list->listView(), 0, QStringLiteral("newQuilBundle"));
    settle();
    // An ASSERT in the lambda leaves only the lambda, and without a dialog the lambda would not
    // run, so the test asks here whether it did.
    EXPECT_TRUE(mix.acted());
    ASSERT_EQ(store->data().count(), before + 1);
    const Dict bundle = store->data().at(before).toDict();
    EXPECT_TRUE(dicString(bundle, artkey::kBezeich).startsWith(QStringLiteral("5 l Kraftstoff, 40% ")));
    const Array members = dicObject(bundle, artkey::kBundleArray).toArray();
    ASSERT_TRUE(members);
    // One member although the shares are 40 and 60: no marked article stands behind the 60 %.
    ASSERT_EQ(members.count(), 1);
    EXPECT_EQ(dicLong(members.at(0).toDict(), artkey::kArtklLink), dicLong(component, artkey::kLink));
    // The quantity counts hundredths of a litre: 40 % of 5 l is 2 l, kept as 200.
    EXPECT_EQ(dicLong(members.at(0).toDict(), artkey::kAnzahl), 200); // 2 litres
    EXPECT_TRUE(boxes.unexpected().isEmpty());
}

// Marked paper (1000, 2,80 a piece from 1 piece on) and envelopes (1010,
// 1,90): the dialog reads their purchase prices and prices every size
// from them with the margin typed. By hand: 40 % and 60 % cost 2,26 a
// litre; 25 % margin on the sale price, gross at 19 %: 3,58 (1 l), 10,76
// (3 l), 17,92 (5 l), 35,85 (10 l), 71,71 (20 l), 107,58 (30 l). A typo in
// the margin is refused, at Tab as at OK with the field still open, and
// never prices a size.
TEST_F(AppTest, AMixtureIsPricedFromItsComponentsPurchasePrices)
{
    TestPrompter boxes;
    setPrefBool(QStringLiteral("MischungenModul"), true);
    ClArtikel *store = ClArtikel::adr4c();
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    auto *list = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(list, nullptr);
    // Looks the row up by article number, so the test does not depend on how the list is sorted;
    // -1 means the number is not listed.
    const auto rowOf = [list](const char *nr) {
        for (qsizetype r = 0; r < list->numberOfRows(); ++r)
            if (dicString(list->rowRecord(r), artkey::kNr) == QLatin1String(nr))
                return int(r);
        return -1;
    };
    const int paper = rowOf("1000"), envelopes = rowOf("1010");
    ASSERT_GE(paper, 0);
    ASSERT_GE(envelopes, 0);
    clickRow(list->listView(), paper);
    QAbstractItemView *view = list->listView();
    // Ctrl adds the envelopes to the selection; a plain click would drop the paper marked just
    // before.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(view->model()->index(envelopes, 0)).center());
    const qsizetype before = store->data().count();

    // The figures fit a net price cut to whole cents and a gross price rounded from it: 5 l cost
    // 11,30, / 0,75 = 15,066 gives 15,06, * 1,19 = 17,921 gives 17,92. Rounding the net price to
    // 15,07 would end at 17,93.
    const QStringList hand = {QStringLiteral("3,58"),  QStringLiteral("10,76"), QStringLiteral("17,92"),
                              QStringLiteral("35,85"), QStringLiteral("71,71"), QStringLiteral("107,58")};
    // Filled while the dialog is open and compared after it has closed.
    QStringList purchase, priced, afterTypo;
    bool openAfterTypo = false;
    ModalDriver mix([&](QWidget *modal) {
        const auto field = [modal](const char *name) {
            auto *f = modal->findChild<QLineEdit *>(QString::fromLatin1(name));
            // EXPECT, as ASSERT cannot be used in a function that returns a value.
            EXPECT_NE(f, nullptr) << name;
            return f;
        };
        // Replaces a field's text as a user does: Ctrl+A selects the old text and typing
        // overwrites it. With a key in end the field is left and its entry finished; with nullopt
        // the cursor stays in it, which the OK case needs.
        const auto typeOver = [](QLineEdit *f, const QString &text, std::optional<Qt::Key> end) {
            QApplication::setActiveWindow(f->window());
            f->setFocus();
            QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f, text);
            if (end)
                QTest::keyClick(f, *end);
        };
        // Reads the gross prices in the order of hand, from 1 l to 30 l.
        const auto sizes = [&field] {
            QStringList shown;
            for (const char *name :
                 {"saleField0", "saleField1", "saleField2", "saleField3", "saleField4", "saleField5"})
                shown << field(name)->text();
            return shown;
        };
        typeOver(field("percentField1"), QStringLiteral("40"), Qt::Key_Tab);
        typeOver(field("percentField2"), QStringLiteral("60"), Qt::Key_Tab);
        purchase = {field("purchaseField1")->text(), field("purchaseField2")->text()};
        // OK with a typo still open in the margin: refused, the dialog stays.
        typeOver(field("marginField"), QStringLiteral("2x"), std::nullopt);
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
        openAfterTypo = modal->isVisible();
        typeOver(field("marginField"), QStringLiteral("25"), Qt::Key_Tab);
        priced = sizes();
        // The same typo, now finished with Tab. The prices for 25 % are already shown, so a size
        // priced from "2x" would differ from hand.
        typeOver(field("marginField"), QStringLiteral("2x"), Qt::Key_Tab);
        afterTypo = sizes();
        modal->findChild<QCheckBox *>(QStringLiteral("createCheck2"))->setChecked(true); // 5 l
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    boxes.expect(QStringLiteral("Feld „Marge %“"), QStringLiteral("OK"));
    boxes.expect(QStringLiteral("„2x“ ist keine Zahl"), QStringLiteral("OK"));
    // Unlike chooseContextMenu() in the test above, this call names no row; the action has to take
    // both marked articles.
    chooseWindowMenu(list, QStringLiteral("contextMenu"), QStringLiteral("newQuilBundle"));
    settle();
    ASSERT_TRUE(mix.acted());
    EXPECT_EQ(purchase, (QStringList{QStringLiteral("2,80"), QStringLiteral("1,90")}));
    EXPECT_TRUE(openAfterTypo) << "OK took the typo";
    EXPECT_EQ(priced, hand);
    EXPECT_EQ(afterTypo, hand);
    // Nothing pending here and nothing unexpected below: both messages came, and no other.
    EXPECT_EQ(boxes.pendingSteps(), 0);
    EXPECT_TRUE(boxes.unexpected().isEmpty()) << qPrintable(boxes.unexpected().join(u'\n'));
    ASSERT_EQ(store->data().count(), before + 1);
    const Dict five = store->data().at(before).toDict();
    // In cents, the same 17,92 the dialog showed for 5 l, so the typo at the end did not reach the
    // record either.
    EXPECT_EQ(getVkPreis(five, 0), 1792);
    EXPECT_EQ(getEkPreis(five, 0, 0), 1130); // 2 l at 2,80 and 3 l at 1,90
}
