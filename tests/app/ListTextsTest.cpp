// What a list window says to its user, on the demo firm: the question of the
// column-header menu in proper spelling and the framework's info line in German.

#include "contacts/ui/ClPersonList.h"
#include "controller/ClMandantBox.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace orv;
using namespace orv::test;

TEST_F(AppTest, AListSpeaksGermanInItsInfoLineAndItsHeaderMenu)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);

    // A right click on the column titles opens their menu.
    QHeaderView *header = list->listHeader();
    Q_EMIT header->customContextMenuRequested(QPoint(10, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->headerMenu->isVisible(); }, 5000));
    auto *clearAll = list->headerMenu->findChild<QAction *>(QStringLiteral("clearAllColumnSettings"));
    ASSERT_NE(clearAll, nullptr);
    EXPECT_EQ(clearAll->text(), QStringLiteral("Alle Spalteneinstellungen löschen …"));
    boxes.expect(QStringLiteral("Alle Spalteneinstellungen löschen?"), QStringLiteral("Abbrechen"));
    clearAll->trigger();
    list->headerMenu->close();
    EXPECT_TRUE(boxes.unexpected().isEmpty());

    // A list with the framework's own info line: the firm list.
    QString info;
    ModalDriver firms([&info](QWidget *w) {
        auto *box = qobject_cast<ClMandantBox *>(w);
        ASSERT_NE(box, nullptr) << "no firm list";
        info = box->markInfo->text();
        box->close();
    });
    chooseMenu(QStringLiteral("Mandant"), QStringLiteral("mandantAnpassen"));
    ASSERT_TRUE(firms.acted());
    EXPECT_TRUE(info.startsWith(QStringLiteral("Markiert: 0    Angezeigt: 1    Alle: 1"))) << info.toStdString();
}
