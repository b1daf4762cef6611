#pragma once
// The outline used instead of a table by list windows with nested or drawn
// rows: the same keys, clicks and context menus as ClTableView, without the
// font handling. Its rows may be drawn by someone else at heights of their
// own (the document window shows its printed rows this way).

#include <QPointer>
#include <QTreeView>

#include <QMenu>

namespace orv {

class TableController;

// Draws the rows of an outline, each at its own height.
class OutlineRowPainter {
public:
    virtual ~OutlineRowPainter() = default;
    // The row's height in pixels; 0 or less: the outline's own height.
    virtual int rowHeight(qsizetype row) const = 0;
    // Draws the row into rect (the whole row across all columns) over the
    // outline's selection background.
    virtual void paintRow(QPainter *painter, const QRect &rect, qsizetype row) const = 0;
};

class ClOutlineView : public QTreeView {
    Q_OBJECT
public:
    explicit ClOutlineView(QWidget *parent = nullptr);

    TableController *myController = nullptr;
    QPointer<QMenu> contextMenu;
    QPointer<QMenu> altContextMenu;
    bool handleLetters = false;

    void setAltContextMenu(QMenu *menu) { altContextMenu = menu; }

    // Rows drawn by the painter at their own heights (not owned); null
    // gives back the cells of the model at one height.
    void setRowPainter(OutlineRowPainter *painter);
    OutlineRowPainter *rowPainter() const { return rowPainter_; }
    // The painter's heights changed while the rows stayed.
    void rowHeightsChanged() { doItemsLayout(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    OutlineRowPainter *rowPainter_ = nullptr;
    QAbstractItemDelegate *cellDelegate_ = nullptr;
};

} // namespace orv
