#pragma once
// The outline used instead of a table by list windows with nested rows:
// the same keys, clicks and context menus as ClTableView, without the font
// handling.

#include <QPointer>
#include <QTreeView>

#include <QMenu>

namespace orv {

class TableController;

class ClOutlineView : public QTreeView {
    Q_OBJECT
public:
    explicit ClOutlineView(QWidget *parent = nullptr);

    TableController *myController = nullptr;
    QPointer<QMenu> contextMenu;
    QPointer<QMenu> altContextMenu;
    bool handleLetters = false;

    void setAltContextMenu(QMenu *menu) { altContextMenu = menu; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace orv
