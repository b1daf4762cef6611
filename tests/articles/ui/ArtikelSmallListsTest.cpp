/*
 * Runs the small list boxes for groups, info texts, websites and units through their modal open
 * calls. A ModalDriver callback works the open box and clicks a button; only then does the open
 * call return and the test look at the array and the store. The boxes edit the array they are
 * handed, so the results are read from the same array. A TestPrompter answers the questions raised
 * when a row is deleted. The last test skips the modal run to look at a box that stays open.
 */
#include "articles/ui/ClArtikelGroupBox.h"
#include "articles/ui/ClArtikelSmallLists.h"
#include "articles/ui/ClArtikelWindow.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/Fields.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

using namespace orv;
using test::ModalDriver;

namespace {

// Links count up from 1 in the order of the names, so entries({"Holz", "Metall"}) gives Holz 1 and
// Metall 2.
Array entries(std::initializer_list<const char *> names)
{
    const Array list = Array::make();
    qint64 link = 0;
    for (const char *name : names)
        list.append(Value(test::article({{"Link", Value(++link)}, {"Name", Value(QString::fromUtf8(name))}})));
    return list;
}

struct ArtikelSmallListsTest : ::testing::Test {
    void SetUp() override { test::freshArticleFirm(); }
    // Bound when the fixture is constructed, before SetUp() runs, so freshArticleFirm() has to
    // refill this same store object and not replace it.
    ClArtikel &store = *ClArtikel::adr4c();
};

} // namespace

TEST_F(ArtikelSmallListsTest, GroupBoxKeepsTheFilterMode)
{
    const Array groups = store.groupArray();
    const Array made = entries({"Holz", "Metall"});
    for (const Value &v : made.items())
        groups.append(v);
    setDicLong(store.baseDic(), QStringLiteral("GroupFiltMode"), 1);
    ClArtikelGroupBox box(&store);
    // Declared after the box so that it is destroyed first, while the model it watches still
    // exists.
    QAbstractItemModelTester tester(box.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    int rebuilt = 0;
    box.onGroupsChanged = [&rebuilt] { ++rebuilt; };

    // From the article list: the stored mode is shown; OK stores the chosen one.
    bool shown = false;
    // No tag has been read yet; the 1 expected below can only come from the callback.
    qint64 modeShown = -1;
    {
        // The driver must exist before the open call, which blocks until the callback has clicked.
        // The braces end it before the next driver starts.
        ModalDriver driver([&](QWidget *) {
            shown = box.filterModePopup->isVisible();
            modeShown = selectedTag(box.filterModePopup);
            selectTag(box.filterModePopup, 0);
            ModalDriver::clickButton(&box, QStringLiteral("okButton"));
        });
        EXPECT_EQ(box.openArtklGroupBox(groups, false), 0);
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(modeShown, 1);
    EXPECT_EQ(dicLong(store.baseDic(), QStringLiteral("GroupFiltMode")), 0);
    EXPECT_EQ(rebuilt, 1);

    // From the article editor: no filter mode.
    {
        ModalDriver driver([&](QWidget *) {
            shown = box.filterModePopup->isVisible();
            ModalDriver::clickButton(&box, QStringLiteral("cancelButton"));
        });
        // The return value is 0 after OK and 1 after Cancel.
        EXPECT_EQ(box.openArtklGroupBox(groups, true), 1);
    }
    EXPECT_FALSE(shown);
    EXPECT_EQ(groups.count(), 2);

    // A new group is a change of the article file.
    store.setListChanged(false);
    {
        // The change flag was cleared just before, so finding it set afterwards is due to this
        // run.
        ModalDriver driver([&](QWidget *) {
            box.newEntry(nullptr);
            ModalDriver::clickButton(&box, QStringLiteral("okButton"));
        });
        box.openArtklGroupBox(groups, false);
    }
    EXPECT_EQ(groups.count(), 3);
    EXPECT_TRUE(store.listChanged());
}

TEST_F(ArtikelSmallListsTest, TheLastInfoTextStays)
{
    const Array texts = entries({"Infotext Name 1"});
    ClArtklTextListbox box;
    test::TestPrompter prompter;
    // Both steps are expected in this order: the deletion is confirmed first and refused
    // afterwards.
    prompter.expect(QStringLiteral("wirklich löschen"), QStringLiteral("Return"));
    prompter.expect(QStringLiteral("Es muss 1 Datensatz in der Liste bleiben"), QStringLiteral("OK"));
    {
        ModalDriver driver([&](QWidget *) {
            box.markRow(0, false);
            box.deleteEntry(nullptr);
            ModalDriver::clickButton(&box, QStringLiteral("okButton"));
        });
        EXPECT_FALSE(box.openArtklTextBox(texts, false));
    }
    EXPECT_EQ(texts.count(), 1);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(ArtikelSmallListsTest, NewWebsiteIsReadyForTyping)
{
    const Array websites = entries({"Hersteller"});
    ClWebsites box(&store);
    QAbstractItemModelTester tester(box.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    bool editing = false;
    {
        ModalDriver driver([&](QWidget *) {
            box.newEntry(nullptr);
            // Qt parents an open cell editor to the view's viewport. It has to be looked for
            // before OK closes the box.
            editing = box.tableview->viewport()->findChild<QLineEdit *>() != nullptr;
            ModalDriver::clickButton(&box, QStringLiteral("okButton"));
        });
        EXPECT_FALSE(box.openWebsiteBox(websites));
    }
    EXPECT_TRUE(editing);
    ASSERT_EQ(websites.count(), 2);
    // Hersteller already holds Link 1, so the new entry needs a higher one.
    EXPECT_GT(dicLong(websites.at(1).toDict(), QStringLiteral("Link")), 1);

    // Opening a list and confirming it without an edit must not mark the article file as changed.
    ClArtikelEinheit units(&store);
    store.setListChanged(false);
    {
        ModalDriver driver([&](QWidget *) { ModalDriver::clickButton(&units, QStringLiteral("okButton")); });
        units.openListbox(store.einheitArray());
    }
    EXPECT_FALSE(store.listChanged());
}

TEST_F(ArtikelSmallListsTest, SortingTheGroupsLeavesTheArticleListsSort)
{
    const Array groups = store.groupArray();
    // The starting order is neither ascending nor descending, so the order checked below must come
    // from the sort.
    const Array made = entries({"Glas", "Metall", "Holz"});
    for (const Value &v : made.items())
        groups.append(v);
    store.sortData(QStringLiteral("ArtklNr"), true); // the article list's own sort
    const auto sortShown = [](ClBase &list) {
        const QHeaderView *header = list.listHeader();
        // The header knows only a section number; the model turns it into the column's identifier.
        return std::make_pair(list.model()->identOf(header->sortIndicatorSection()),
                              header->sortIndicatorOrder() == Qt::AscendingOrder);
    };
    {
        ClArtikelGroupBox box(&store);
        ModalDriver driver([&](QWidget *) {
            box.tableViewSortDescriptorsDidChange(QStringLiteral("Name"), false);
            ModalDriver::clickButton(&box, QStringLiteral("okButton"));
        });
        box.openArtklGroupBox(groups, false);
    }
    QStringList names;
    for (const Value &v : groups.items())
        names << dicString(v.toDict(), QStringLiteral("Name"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Metall"), QStringLiteral("Holz"), QStringLiteral("Glas")}));
    EXPECT_EQ(store.sortKey(), QStringLiteral("ArtklNr"));
    EXPECT_TRUE(store.sortAscending());

    // The article list, reloaded, shows its own sort; the group list, made
    // anew, its own.
    ClArtikelWindow window(&store);
    window.reloadGroupsAndSort(store.groupArray(), 0);
    EXPECT_EQ(sortShown(window), std::make_pair(QStringLiteral("ArtklNr"), true));
    ClArtikelGroupBox again(&store);
    // Without the modal run the open call returns at once and the header can be read, but the box
    // then has to be closed by hand.
    again.noModal = true;
    again.openArtklGroupBox(groups, false);
    // This is a new box object, so the descending sort by Name was kept outside the first one.
    EXPECT_EQ(sortShown(again), std::make_pair(QStringLiteral("Name"), false));
    again.close();
}
