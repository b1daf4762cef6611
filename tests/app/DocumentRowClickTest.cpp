// A click into a document window's line selects the line under the mouse,
// wherever on its text it lands: the hit area of a row is where its text
// is painted, at every zoom of the window and scrolled as far as it goes;
// a double-click just off a line opens that line.

#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/FormularRowModel.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QtWarnings.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

using namespace orv;
using namespace orv::test;

namespace {

struct PaintedLine {
    int row = -1;
    int lowest = -1; // the lowest pixel row of its text, in the viewport
};

// The line rows in sight with the lowest pixel row of their text: the run
// of pixel rows with dark pixels that begins in the row, followed as far
// down as it goes (text drawn lower than its row shows up there).
QList<PaintedLine> paintedLines(QListView *view)
{
    const QImage shown = view->viewport()->grab().toImage();
    const double ratio = shown.devicePixelRatio();
    const int width = view->viewport()->width();
    const auto dark = [&](int y) {
        for (int x = 0; x < width; ++x)
            if (qGray(shown.pixel(int(x * ratio), int(y * ratio))) < 100)
                return true;
        return false;
    };
    const QAbstractItemModel *model = view->model();
    QList<PaintedLine> lines;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, 0);
        if (index.data(FormularRowModel::RowKindRole).toString() != QStringLiteral(">"))
            continue;
        const QRect rect = view->visualRect(index);
        const int end = rect.bottom() + rect.height();
        if (rect.top() < 0 || end >= view->viewport()->height())
            continue;
        int y = rect.top();
        while (y <= rect.bottom() && !dark(y))
            ++y;
        if (y > rect.bottom())
            continue;
        while (y < end && dark(y + 1))
            ++y;
        lines << PaintedLine{r, y};
    }
    return lines;
}

} // namespace

TEST_F(AppTest, AClickOnTheLowerPartOfALineSelectsThatLine)
{
    TestPrompter boxes;
    ClFormular *w = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(w, nullptr);
    for (int round = 0; round < 3; ++round)
        for (const char *nr : {"1000", "1010", "2000", "4000", "9000"})
            takeArticle(QString::fromLatin1(nr));
    for (QWidget *other : QApplication::topLevelWidgets())
        if (other != w && other->isVisible())
            other->hide();
    w->show();
    w->raise();
    QListView *view = w->outlineView();
    int clicked = 0;

    for (const double zoom : {1.0, 1.5, 2.0}) {
        setPrefDouble(QStringLiteral("FormZoomFaktor"), zoom);
        g.formZoom = zoom;
        w->calcDisp();
        settle();
        // From the top, then a wheel turn at a time to the end.
        for (int turn = 0; turn < 12; ++turn) {
            view->clearSelection();
            settle();
            for (const PaintedLine &line : paintedLines(view)) {
                // Through the window, as the window system hands a click on.
                const QPoint at = view->viewport()->mapTo(w, QPoint(120, line.lowest));
                QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
                const QModelIndexList selected = view->selectionModel()->selectedRows();
                ASSERT_EQ(selected.size(), 1) << "zoom " << zoom << ", row " << line.row;
                EXPECT_EQ(selected.first().row(), line.row) << "zoom " << zoom << ", a click at y " << line.lowest;
                view->clearSelection();
                ++clicked;
            }
            const QPoint middle = view->viewport()->rect().center();
            QWheelEvent wheel(middle, view->viewport()->mapToGlobal(QPointF(middle)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &wheel);
            settle();
        }
    }
    EXPECT_GT(clicked, 40) << "too few lines were in sight";
}

// A double-click slightly off a line (on the rule above the first line or
// below the last, a pixel above or below a line) opens that line's editor,
// not the header or the text below, wherever the window stands; Qt has
// nothing to warn about.
TEST_F(AppTest, ADoubleClickSlightlyOffALineOpensTheLine)
{
    TestPrompter boxes;
    QtWarnings warnings;
    for (const QPoint &place : {QPoint(40, 40), QPoint(300, 120)}) {
        ClFormular *w = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
        ASSERT_NE(w, nullptr);
        for (const char *nr : {"1000", "2000"})
            takeArticle(QString::fromLatin1(nr));
        for (QWidget *other : QApplication::topLevelWidgets())
            if (other != w && other->isVisible())
                other->hide();
        w->move(place);
        w->show();
        w->raise();
        settle();
        QListView *view = w->outlineView();
        const QAbstractItemModel *model = view->model();
        QList<int> lines;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data(FormularRowModel::RowKindRole).toString() == QStringLiteral(">"))
                lines << r;
        ASSERT_EQ(lines.size(), 2);
        const QRect first = view->visualRect(model->index(lines.first(), 0));
        const QRect last = view->visualRect(model->index(lines.last(), 0));
        const struct {
            const char *where;
            int y;
        } cases[] = {{"on the rule above the first line", first.top() - 4},
                     {"a pixel above the first line", first.top() - 1},
                     {"a pixel below the last line", last.bottom() + 1},
                     {"on the rule below the last line", last.bottom() + 5}};
        for (const auto &c : cases) {
            QString opened;
            ModalDriver editor([&opened](QWidget *modal) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            });
            const QPoint at = view->viewport()->mapTo(w, QPoint(120, c.y));
            QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            settle();
            EXPECT_TRUE(editor.acted()) << c.where;
            EXPECT_EQ(opened.toStdString(), "orv::ClEditArtikelAnzahl") << c.where;
        }
        w->close();
        settle();
    }
    for (const QString &text : warnings.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("edit"))) << qPrintable(text);
}
