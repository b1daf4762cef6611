// The document's preview zooms the way a Linux program does: Strg++ and
// Strg+- step, Strg+0 fits the page to the window's width, and the same
// three items stand in the preview's toolbar with the zoom shown beside.

#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "output/ui/ClGraphic.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace orv;
using namespace orv::test;

TEST_F(AppTest, TheDocumentPreviewZoomsByKeysAndToolbar)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *documents = visibleWindow<ClFakturList>();
    ASSERT_NE(documents, nullptr);
    doubleClickRow(documents->listView(), 0);
    auto *document = visibleWindow<ClFormular>();
    ASSERT_NE(document, nullptr);
    chooseWindowMenu(document, QStringLiteral("ActionMenu"), QStringLiteral("grafikVorschau"));
    settle();
    ClGraphic *preview = document->previewWindow();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isVisible());
    (void)QTest::qWaitFor([preview] {
        QApplication::setActiveWindow(preview);
        return QApplication::activeWindow() == preview;
    }, 5000);
    QWidget *pages = preview->graphicView();
    auto *shown = preview->findChild<QLabel *>(QStringLiteral("zoomLabel"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), QStringLiteral("100 %"));
    const int width = pages->width();

    QTest::keyClick(preview, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(pages->width(), qRound(width * 1.25)) << "Strg++ did not zoom in";
    EXPECT_EQ(shown->text(), QStringLiteral("125 %"));
    QTest::keyClick(preview, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(preview, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(pages->width(), qRound(width * 0.8)) << "Strg+- did not zoom out";

    // Strg+0: the page as wide as the window shows it.
    preview->resize(900, preview->height());
    settle();
    QTest::keyClick(preview, Qt::Key_0, Qt::ControlModifier);
    const int room = preview->scrollView()->viewport()->width();
    EXPECT_LE(pages->width(), room);
    EXPECT_GT(pages->width(), room - 40) << "Strg+0 did not fit the page to the window";

    // The toolbar's items do the same.
    auto *bar = preview->findChild<QToolBar *>(QStringLiteral("zoomToolbar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    QAction *zoomIn = preview->findChild<QAction *>(QStringLiteral("zoomIn"));
    ASSERT_NE(zoomIn, nullptr);
    const int before = pages->width();
    QTest::mouseClick(bar->widgetForAction(zoomIn), Qt::LeftButton);
    EXPECT_GT(pages->width(), before);
    preview->close();
    for (const QString &b : boxes.unexpected())
        ADD_FAILURE() << qPrintable(b);
}
