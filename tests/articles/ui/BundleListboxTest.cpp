/*
 * Checks the member list of a bundle, an article that holds other articles. prepareBundleBox()
 * hands the box the member array and the owning article; addArtikel() and edits through the table
 * model then change that array, and the price label follows. finishBundleBox() writes the two
 * check boxes back at the end. Prices and quantities are whole numbers in hundredths, while cells
 * and labels show them with a decimal comma.
 */
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "articles/ui/ClBundleListbox.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "framework/ui/ListTableModel.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

struct BundleListbox : ::testing::Test {
    void SetUp() override
    {
        freshArticleFirm();
        // The comma is needed in both directions: "2,5" is typed into a cell and "15,00" is read
        // from the label.
        g.decimalSeparator = QStringLiteral(",");
        setPrefObject(QStringLiteral("SymbolEuro"), Value(QStringLiteral("€")));
        // The three articles get Links 1 to 3. Their prices are in cents, so 1000 is 10,00 for the
        // screw and 500 is 5,00 for the file.
        schraube = add(1, "100", "Holzschraube", 1000);
        feile = add(2, "200", "Feile", 500);
        set = add(3, "300", "Werkzeugset", 0);
        setDicBool(set, artkey::kNetto, true);
    }
    static Dict add(qint64 link, const char *nr, const char *name, Amount vk1)
    {
        const Dict a = stored(article({{"Link", Value(link)},
                                       {"ArtklNr", Value(QString::fromUtf8(nr))},
                                       {"ArtklBezeich", Value(QString::fromUtf8(name))},
                                       {"MwstIdx", Value(qint64(2))},
                                       {"Netto", Value(true)},
                                       {"Euro", Value(true)}}));
        setVkPreis(a, 0, vk1);
        // The link index is dropped after an addition so that a lookup by Link takes the new
        // article in.
        ClArtikel::adr4c()->clearLinkIndex();
        return a;
    }
    QStringList popupTitles(const ClBundleListbox &box) const
    {
        QStringList titles;
        // Starts at 1 because the pop-up's first item is no article; it stays even when no article
        // is listed.
        for (int i = 1; i < box.addArtikelPopup->count(); ++i)
            titles << box.addArtikelPopup->itemText(i);
        return titles;
    }
    bool setCell(ClBundleListbox &box, int row, const QString &ident, const QString &text)
    {
        // Goes through setData() with the edit role, as a cell editor does, so the text is parsed
        // and the price recalculated.
        return box.model()->setData(box.model()->index(row, box.model()->columnOf(ident)), text, Qt::EditRole);
    }
    QString cell(ClBundleListbox &box, int row, const QString &ident)
    {
        return box.model()->data(box.model()->index(row, box.model()->columnOf(ident))).toString();
    }
    Dict schraube, feile, set;
    TestPrompter prompter;
};

} // namespace

TEST_F(BundleListbox, MembersAreAddedByLinkEditedAndSummed)
{
    ClBundleListbox box;
    QAbstractItemModelTester tester(box.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const Array members = dicArray(set, artkey::kBundleArray);
    box.prepareBundleBox(members, true, set, true);
    box.calcDisp(0);
    EXPECT_TRUE(box.insertMemberSeparateCheck->isVisibleTo(&box));
    // The owner itself is on offer here; it is addArtikel() that refuses it.
    ASSERT_EQ(popupTitles(box), (QStringList{"100 Holzschraube", "200 Feile", "300 Werkzeugset"}));

    // The items carry Links: a re-sort of the store after the pop-up was
    // filled still adds the article that was chosen.
    const qint64 feileLink = box.addArtikelPopup->itemData(2).toLongLong();
    ClArtikel::adr4c()->sortData(artkey::kNr, true);
    ASSERT_TRUE(box.addArtikel(feileLink));
    ASSERT_TRUE(box.addArtikel(dicLong(schraube, artkey::kLink)));
    ASSERT_EQ(members.count(), 2);
    const Dict first = members.at(0).toDict();
    EXPECT_EQ(dicString(first, artkey::kBezeich), QStringLiteral("Feile"));
    // A new member starts with one piece, stored as 100.
    EXPECT_EQ(dicLong(first, artkey::kAnzahl), 100);
    // One file at 5,00 and one screw at 10,00 make 15,00.
    EXPECT_EQ(box.bundlePreisTxt->text(), QStringLiteral("Bundle-Preis: € 15,00"));

    // 2,5 pieces of the file; a fixed price, then 0 to remove it again.
    ASSERT_TRUE(setCell(box, 0, artkey::kAnzahl, QStringLiteral("2,5")));
    EXPECT_EQ(dicLong(first, artkey::kAnzahl), 250);
    // 2.5 files at 5,00 are 12,50, and the screw adds 10,00.
    EXPECT_EQ(box.bundlePreisTxt->text(), QStringLiteral("Bundle-Preis: € 22,50"));
    ASSERT_TRUE(setCell(box, 0, QStringLiteral("Preis"), QStringLiteral("4")));
    EXPECT_EQ(dicLong(first, QStringLiteral("ArtklVK")), 400);
    EXPECT_EQ(cell(box, 0, QStringLiteral("Preis")), QStringLiteral("4,00"));
    // The fixed price replaces the article's own: 2.5 times 4,00 is 10,00, plus 10,00 for the
    // screw.
    EXPECT_EQ(box.bundlePreisTxt->text(), QStringLiteral("Bundle-Preis: € 20,00"));
    ASSERT_TRUE(setCell(box, 0, QStringLiteral("Preis"), QStringLiteral("0")));
    // Typing 0 removes the key instead of storing a zero, so a missing key means that the
    // article's own price counts.
    EXPECT_FALSE(dicHas(first, QStringLiteral("ArtklVK")));
    EXPECT_EQ(cell(box, 1, QStringLiteral("VK1")), QStringLiteral("10,00"));
    // The member's purchase price: its supplier's price per piece.
    setEkPreis(schraube, 0, 0, 640);
    EXPECT_EQ(cell(box, 1, QStringLiteral("EK")), QStringLiteral("6,40"));

    // A member whose article is gone shows "NV" and counts nothing.
    setDicLong(first, artkey::kArtklLink, 99);
    EXPECT_EQ(cell(box, 0, artkey::kNr), QStringLiteral("NV"));
    // The Link was changed in the record and not through the model, so the sum has to be asked
    // for. Only the screw's 10,00 is left.
    box.calcBundlePreis();
    EXPECT_EQ(box.bundlePreisTxt->text(), QStringLiteral("Bundle-Preis: € 10,00"));

    // After the run the two checks go to the preference and the owner.
    box.calcPriceCheck->setChecked(true);
    box.insertMemberSeparateCheck->setChecked(true);
    box.finishBundleBox();
    EXPECT_TRUE(prefBool(QStringLiteral("BundleCalcPrice"), false));
    EXPECT_TRUE(dicBool(set, QStringLiteral("MemberSeparate")));
}

TEST_F(BundleListbox, ABundleCannotContainItselfAndGoneArticlesAreRefused)
{
    // The set holds the file; a second bundle holds the set.
    ClBundleListbox box;
    // The last argument decides whether the check box for separate members is visible; the pop-up
    // test passes false and finds it hidden.
    box.prepareBundleBox(dicArray(set, artkey::kBundleArray), true, set, true);
    ASSERT_TRUE(box.addArtikel(dicLong(feile, artkey::kLink)));
    const Dict koffer = add(4, "400", "Koffer", 0);
    const Array kofferMembers = dicArray(koffer, artkey::kBundleArray);
    ClBundleListbox outer;
    outer.prepareBundleBox(kofferMembers, true, koffer, true);
    ASSERT_TRUE(outer.addArtikel(dicLong(set, artkey::kLink)));
    // A bundle taken as member brings its own members along.
    EXPECT_EQ(dicObject(kofferMembers.at(0).toDict(), artkey::kBundleArray).toArray().count(), 1);

    box.prepareBundleBox(dicArray(set, artkey::kBundleArray), true, set, true);
    // The set is refused directly, the case indirectly: it already holds the set, so taking it in
    // would close a circle.
    for (const Dict &refused : {set, koffer}) {
        prompter.expect(QStringLiteral("Ein Bundle kann sich nicht selbst enthalten"), QStringLiteral("OK"));
        EXPECT_FALSE(box.addArtikel(dicLong(refused, artkey::kLink)));
    }
    // Both refusals left the array alone; the file is still its only member.
    EXPECT_EQ(dicObject(set, artkey::kBundleArray).toArray().count(), 1);

    removeArtikel(schraube, false, true, false);
    prompter.expect(QStringLiteral("Der Artikel ist nicht mehr vorhanden"), QStringLiteral("OK"));
    // Link 1 belonged to the screw that was just removed.
    EXPECT_FALSE(box.addArtikel(1));
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(BundleListbox, ThePopupWaitsForAFilterAboveAThousandArticles)
{
    // Inactive articles stay out of the pop-up until the preference set below lets them in.
    setDicBool(feile, artkey::kInaktiv, true);
    ClBundleListbox box;
    box.prepareBundleBox(dicArray(set, artkey::kBundleArray), true, set, false);
    EXPECT_FALSE(box.insertMemberSeparateCheck->isVisibleTo(&box));
    EXPECT_EQ(popupTitles(box), (QStringList{"100 Holzschraube", "300 Werkzeugset"}));
    setPrefBool(QStringLiteral("ShowInaktiveArtikel"), true);
    // Changing the text refills the pop-up, which also picks up the new preference. "feil" finds
    // "Feile", so case does not matter.
    box.popupFilterField->setText(QStringLiteral("feil"));
    EXPECT_EQ(popupTitles(box), QStringList{"200 Feile"});

    box.popupFilterField->clear();
    // Three articles exist already, so 997 are added with Links 10 to 1006. Link 5000 below is
    // therefore still free.
    for (qint64 link = 10; ClArtikel::adr4c()->data().count() < 1000; ++link)
        add(link, qPrintable(QString::number(link * 10)), "Teil", 100);
    box.setMenu();
    // A thousand articles are still listed, plus the first item.
    EXPECT_EQ(box.addArtikelPopup->count(), 1001);
    add(5000, "50000", "Schlüssel", 100);
    box.setMenu();
    // With article 1001 and no filter text only the first item remains.
    EXPECT_EQ(box.addArtikelPopup->count(), 1);
    box.popupFilterField->setText(QStringLiteral("schlüssel"));
    EXPECT_EQ(popupTitles(box), QStringList{"50000 Schlüssel"});
}
