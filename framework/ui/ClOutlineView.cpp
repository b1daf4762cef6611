/*
 * Turns keys, clicks and menu requests on the tree into calls on the controller or a popup of the
 * menu set, and can let a row painter draw the rows. The delegate asks the view for its painter at
 * each call, so a changed or cleared painter takes effect without a new delegate.
 */
#include "framework/ui/ClOutlineView.h"

#include "framework/ui/ListKeys.h"
#include "framework/ui/TableController.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

namespace orv {

namespace {

// Asks the outline's row painter for the height and the drawing of a row.
class PaintedRowDelegate : public QStyledItemDelegate {
public:
    explicit PaintedRowDelegate(ClOutlineView *view) : QStyledItemDelegate(view), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (const OutlineRowPainter *painter = view_->rowPainter()) {
            const int height = painter->rowHeight(index.row());
            if (height > 0)
                size.setHeight(height);
        }
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const OutlineRowPainter *rows = view_->rowPainter();
        if (!rows) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Text and icon are emptied so that the style draws just the cell's panel, such as the
        // selection, under the painter's row.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        view_->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, view_);
        // Each cell shows its part of the one drawing of the row.
        const QRect row(-view_->header()->offset(), option.rect.top(), view_->header()->length(), option.rect.height());
        painter->save();
        painter->setClipRect(option.rect);
        rows->paintRow(painter, row, index.row());
        painter->restore();
    }

private:
    ClOutlineView *view_;
};

} // namespace

ClOutlineView::ClOutlineView(QWidget *parent) : QTreeView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (myController)
            myController->doubleClick(this);
    });
}

void ClOutlineView::setRowPainter(OutlineRowPainter *painter)
{
    rowPainter_ = painter;
    if (!cellDelegate_) {
        cellDelegate_ = new PaintedRowDelegate(this);
        setItemDelegate(cellDelegate_);
    }
    // With uniform heights QTreeView takes one row's height for all rows, so a painter's own
    // heights need this off; the new layout then drops the heights measured before.
    setUniformRowHeights(painter == nullptr);
    doItemsLayout();
}

void ClOutlineView::keyPressEvent(QKeyEvent *event)
{
    if (handleListKey(this, myController, event, handleLetters))
        return;
    QTreeView::keyPressEvent(event);
}

void ClOutlineView::mousePressEvent(QMouseEvent *event)
{
    // The base goes first, so the selection already reflects the click when the controller hears
    // of it.
    QTreeView::mousePressEvent(event);
    if (myController)
        myController->singleClick(event);
}

void ClOutlineView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = altContextMenu ? altContextMenu.data() : contextMenu.data();
    if (menu)
        menu->popup(event->globalPos());
}

} // namespace orv
