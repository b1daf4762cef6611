/*
 * Drives a list window whose rows appear in an outline, and checks that selection, sorting,
 * typing, column widths and row heights work there. The fixture fills the global mandant list
 * first, then builds the store, the window on that store, and a model tester on the window's
 * model. The tests act on the outline widget and read the result back through the window's display
 * list, selection and model.
 */
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "framework/MandantStore.h"
#include "framework/ui/ClBase.h"
#include "framework/ui/ClOutlineView.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "tests/support/FakeClock.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace orv;

namespace {

// A list window that shows its rows in an outline.
class OutlineList : public ClBase {
public:
    explicit OutlineList(MandantStore *store)
    {
        // Names, store and outline choice are set before awakeFromNib, and calcDisp comes last, so
        // a built list has its rows and column widths without being shown.
        modulName = QStringLiteral("OutlineTest");
        showNameKey = QStringLiteral("Name");
        setStore(store);
        useOutline();
        awakeFromNib();
        calcDisp(1);
    }
    QStringList calls;
    void editEntry(QObject *sender) override
    {
        calls << QStringLiteral("edit");
        EXPECT_EQ(sender, outlineView);
    }
};

// Rows drawn at their own heights; remembers what it drew.
class DrawnRows : public OutlineRowPainter {
public:
    QList<int> heights;
    mutable QList<qsizetype> painted;
    mutable QRect lastRect;
    // A row past the end of the list gets 0 from value(), which the view takes as leave to use its
    // own height.
    int rowHeight(qsizetype row) const override { return heights.value(row); }
    void paintRow(QPainter *, const QRect &rect, qsizetype row) const override
    {
        painted << row;
        lastRect = rect;
    }
};

class OutlineListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs = Dict::make();
        g.mandantList = Array::make();
        for (const char *name : {"Anton", "Berta", "Cäsar", "Dora"}) {
            const Dict d = Dict::make();
            // The count is read before the append, so links run from 1 (Anton) to 4 (Dora).
            setDicLong(d, QStringLiteral("Link"), g.mandantList.count() + 1);
            setDicStr(d, QStringLiteral("Name"), QString::fromUtf8(name));
            g.mandantList.append(d);
        }
        store = std::make_unique<MandantStore>();
        list = std::make_unique<OutlineList>(store.get());
        tester = std::make_unique<QAbstractItemModelTester>(list->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    QStringList shown() const
    {
        QStringList names;
        for (const Value &v : list->disp().items())
            names << dicString(v.toDict(), QStringLiteral("Name"));
        return names;
    }
    int column(const char *ident) const { return list->model()->columnOf(QString::fromLatin1(ident)); }

    test::FakeClock clock;
    // Destroyed in reverse order: the tester goes before the list whose model it watches, and the
    // list before the store it was given.
    std::unique_ptr<MandantStore> store;
    std::unique_ptr<OutlineList> list;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(OutlineListTest, OperationsOfTheBaseGoToTheOutline)
{
    list->show();
    ASSERT_NE(list->outlineView, nullptr);
    EXPECT_TRUE(list->outlineView->isVisible());
    EXPECT_FALSE(list->tableview->isVisible());
    EXPECT_EQ(list->outlineView->model(), list->model());

    list->markRow(1, false);
    EXPECT_EQ(list->outlineView->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list->selectedRows(), QList<qsizetype>{1});
    EXPECT_TRUE(list->markInfo->text().startsWith(QStringLiteral("Markiert: 1")));

    // The outline's header sorts the store; the mark follows its record.
    list->outlineView->header()->setSortIndicator(column("Name"), Qt::DescendingOrder);
    EXPECT_EQ(shown(), (QStringList{"Dora", "Cäsar", "Berta", "Anton"}));
    // Berta was row 1 in ascending order and is row 2 of Dora, Cäsar, Berta, Anton.
    EXPECT_EQ(list->selectedRows(), QList<qsizetype>{2});

    // Keys reach the list window as from the table.
    QTest::keyClick(list->outlineView, Qt::Key_Return);
    EXPECT_EQ(list->calls, QStringList{"edit"});
    QTest::keyClicks(list->outlineView, QStringLiteral("dor"));
    EXPECT_EQ(shown(), QStringList{"Dora"});
    QTest::keyClick(list->outlineView, Qt::Key_Escape);
    EXPECT_EQ(shown().size(), 4);

    // Column widths are kept from the outline's header.
    list->outlineView->header()->resizeSection(column("Pos"), 77);
    // The first window still exists, so the width must have been stored when the section was
    // resized, not on closing.
    OutlineList second(store.get());
    EXPECT_EQ(second.outlineView->header()->sectionSize(column("Pos")), 77);
}

TEST_F(OutlineListTest, DrawnRowsHaveHeightsOfTheirOwn)
{
    list->resize(400, 400);
    list->show();
    ClOutlineView *view = list->outlineView;
    const int usual = view->visualRect(list->model()->index(2, 0)).height();
    DrawnRows rows;
    rows.heights = {20, 60, 0, 45};
    view->setRowPainter(&rows);
    const auto height = [&](int row) { return view->visualRect(list->model()->index(row, 0)).height(); };
    EXPECT_EQ(height(0), 20);
    EXPECT_EQ(height(1), 60);
    EXPECT_EQ(height(2), usual); // 0: the outline's own height
    EXPECT_EQ(height(3), 45);

    view->grab();
    for (qsizetype row = 0; row < 4; ++row)
        EXPECT_TRUE(rows.painted.contains(row)) << row;
    EXPECT_EQ(rows.lastRect.width(), view->header()->length()); // the whole row, whatever the cell

    rows.heights[1] = 30;
    // heights is a plain list and signals nothing, so the view has to be told to ask again.
    view->rowHeightsChanged();
    EXPECT_EQ(height(1), 30);
    // A recalculation asks again.
    rows.heights[0] = 25;
    list->calcDisp(0);
    EXPECT_EQ(height(0), 25);

    // The view outlives rows, a local, so the painter is taken away before it goes out of scope;
    // the rows fall back to the usual height.
    view->setRowPainter(nullptr);
    EXPECT_EQ(height(1), usual);
}
