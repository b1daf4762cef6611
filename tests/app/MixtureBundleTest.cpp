// Mixture bundles on the demo firm: the article list's action menu opens the
// mixture dialog on the marked article, and its OK makes the bundle.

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
#include <QCheckBox>
#include <QLineEdit>

using namespace orv;
using namespace orv::test;

TEST_F(AppTest, TheArticleListMakesAMixtureBundleFromTheMarkedArticle)
{
    TestPrompter boxes;
    ClArtikel *store = ClArtikel::adr4c();
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    auto *list = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(list, nullptr);
    const Dict component = list->disp().at(0).toDict();
    const qsizetype before = store->data().count();

    ModalDriver mix([](QWidget *modal) {
        auto *dialog = qobject_cast<ClQuilBundle *>(modal);
        ASSERT_NE(dialog, nullptr) << "the action opened no mixture dialog";
        dialog->percentFields[0]->setText(QStringLiteral("40"));
        Q_EMIT dialog->percentFields[0]->editingFinished();
        EXPECT_EQ(dialog->percentFields[2]->text(), QStringLiteral("60"));
        dialog->createChecks[2]->setChecked(true); // 5 litres
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    setPrefBool(QStringLiteral("MischungenModul"), true); // the trade module is switched on
    chooseContextMenu(list->listView(), 0, QStringLiteral("newQuilBundle"));
    settle();
    EXPECT_TRUE(mix.acted());
    ASSERT_EQ(store->data().count(), before + 1);
    const Dict bundle = store->data().at(before).toDict();
    EXPECT_TRUE(dicString(bundle, artkey::kBezeich).startsWith(QStringLiteral("5 l Kraftstoff, 40% ")));
    const Array members = dicObject(bundle, artkey::kBundleArray).toArray();
    ASSERT_TRUE(members);
    ASSERT_EQ(members.count(), 1);
    EXPECT_EQ(dicLong(members.at(0).toDict(), artkey::kArtklLink), dicLong(component, artkey::kLink));
    EXPECT_EQ(dicLong(members.at(0).toDict(), artkey::kAnzahl), 200); // 2 litres
    EXPECT_TRUE(boxes.unexpected().isEmpty());
}
