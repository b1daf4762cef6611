/*
 * Fills in the mixture dialog field by field and reads back what it computes, then calls ok() and
 * looks for the new bundle in the article store. The order matters: percentages and prefix give
 * numbers and prices, the margin replaces the prices, and ok() writes articles.
 */
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "core/record/Accessors.h"
#include "modules/bundles/ui/ClQuilBundle.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/TestPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// The name equals the number, hence "124 124" in the popup. The sale price is twice the purchase
// price, so 24,00 of purchase sells for 48,00 before a margin is set.
Dict liquid(const char *nr, Amount ek)
{
    const Dict a = newArtikelDic(Dict(), true, true);
    setDicStr(a, artkey::kNr, QString::fromLatin1(nr));
    setDicStr(a, artkey::kBezeich, QString::fromLatin1(nr));
    setDicBool(a, artkey::kNetto, true);
    setVkPreis(a, 0, ek * 2);
    setEkPreis(a, 0, 0, ek);
    return a;
}

} // namespace

TEST(MixtureWindows, TheDialogComputesTheSizesAndKeepsThePurchasePrices)
{
    freshArticleFirm();
    const Dict methanol = liquid("123", 200);
    const Dict nitro = liquid("124", 1000);
    const Dict oil = liquid("125", 500);
    ClQuilBundle dialog;
    dialog.prepare({methanol, nitro, oil});
    EXPECT_EQ(dialog.componentPopups[1]->currentText(), QStringLiteral("124 124"));
    EXPECT_EQ(dialog.purchaseFields[1]->text(), QStringLiteral("10,00"));
    EXPECT_EQ(dialog.pricePopups[0]->itemText(0), QStringLiteral("VK = EK + Marge"));
    EXPECT_EQ(dialog.pricePopups[0]->itemText(dialog.pricePopups[0]->count() - 1), QStringLiteral("Ohne Berechnung"));
    dialog.percentFields[0]->setText(QStringLiteral("40"));
    dialog.percentFields[1]->setText(QStringLiteral("20"));
    dialog.prefixField->setText(QStringLiteral("M"));
    dialog.saveNettoCheck->setChecked(true);
    // The last component takes the rest: 100 - 40 - 20 = 40.
    EXPECT_EQ(dialog.percentFields[2]->text(), QStringLiteral("40"));
    EXPECT_EQ(dialog.numberFields[2]->text(), QStringLiteral("M123,05402040"));
    // 2 l at 4,00, 1 l at 20,00, 2 l at 10,00 (the first sale prices).
    EXPECT_EQ(dialog.saleFields[2]->text(), QStringLiteral("48,00"));
    // A margin of 25 % on 24,00 of purchase.
    dialog.marginField->setText(QStringLiteral("25"));
    dialog.setGewinnProz();
    // The margin is a share of the sale price, not of the purchase: 24,00 / 0,75 = 32,00, of which
    // 8,00 are 25 %.
    EXPECT_EQ(dialog.saleFields[2]->text(), QStringLiteral("32,00"));
    EXPECT_EQ(dialog.profitTexts[2]->text(), QStringLiteral("€ 8,00 = 25 %"));

    // OK: the 5-litre bundle; a changed purchase price goes to the component.
    dialog.purchaseFields[2]->setText(QStringLiteral("6,00"));
    dialog.createChecks[2]->setChecked(true);
    // The count before ok() is also the index of the bundle that ok() appends.
    const qsizetype before = ClArtikel::adr4c()->data().count();
    dialog.ok();
    ASSERT_EQ(ClArtikel::adr4c()->data().count(), before + 1);
    EXPECT_EQ(getEkPreis(oil, 0, 0), 600);
    const Dict made = ClArtikel::adr4c()->data().at(before).toDict();
    EXPECT_EQ(dicString(made, artkey::kNr), QStringLiteral("M123,05402040"));
    // 2 l at 2,00, 1 l at 10,00 and 2 l at the new 6,00: the bundle must already use the changed
    // purchase price.
    EXPECT_EQ(getEkPreis(made, 0, 0), 400 + 1000 + 1200);
}
