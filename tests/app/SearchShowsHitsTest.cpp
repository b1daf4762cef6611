// A search typed into a long list that the user had scrolled down: the
// hits are shown from the first, not left above the view where the list
// would look empty or start in the middle of the hits.

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "contacts/ui/ClPersonList.h"
#include "core/record/Accessors.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// Whether the row shows in the view (in any of its shown columns).
bool rowInView(QAbstractItemView *view, int row)
{
    const QAbstractItemModel *m = view->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (const QRect r = view->visualRect(m->index(row, c)); !r.isEmpty())
            return view->viewport()->rect().intersects(r);
    return false;
}

} // namespace

TEST_F(AppTest, ASearchTypedInAScrolledListShowsItsFirstHit)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    for (int n = 1; n <= 300; ++n)
        setDicStr(persAdrEntry(newPersDic(Dict()), 0), QStringLiteral("Name1"),
                  QStringLiteral("Zeile %1").arg(n, 3, 10, QLatin1Char('0')));
    list->calcDisp(0);
    QAbstractItemView *view = list->listView();
    ASSERT_GT(list->numberOfRows(), 300);

    QApplication::setActiveWindow(list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    const struct {
        const char *how;
        QWidget *into;
        const char *search;
    } ways[] = {{"into the search field", list->searchField, "zeile"},
                {"into the list", view, "zeile"},
                {"one hit", list->searchField, "zeile 007"}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        list->setFilter(0);
        view->scrollToBottom();
        settle();
        ASSERT_FALSE(rowInView(view, 0)) << "the list is not scrolled";
        way.into->setFocus();
        QTest::keyClicks(way.into, QString::fromLatin1(way.search));
        settle();
        ASSERT_GE(list->numberOfRows(), 1);
        EXPECT_TRUE(rowInView(view, 0)) << "the first hit lies outside the view";
        EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    }
}
