#include "framework/ui/ClOutlineView.h"

#include "framework/ui/ListKeys.h"
#include "framework/ui/TableController.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace orv {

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

void ClOutlineView::keyPressEvent(QKeyEvent *event)
{
    if (handleListKey(this, myController, event, handleLetters))
        return;
    QTreeView::keyPressEvent(event);
}

void ClOutlineView::mousePressEvent(QMouseEvent *event)
{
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
