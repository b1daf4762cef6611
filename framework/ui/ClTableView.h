#pragma once
// The table of every list window: turns keys and clicks into calls on its
// list window (`myController`), shows the context menu, and keeps the list
// font and row height in the preferences under its autosave name. It draws
// the grid itself, as filled one-pixel rectangles where the table's own grid
// pen goes through the raster engine's line stroker pixel by pixel (a fifth
// of a list's repaint after a typed key); the pixels are the same.

#include <QPointer>
#include <QTableView>

#include <QMenu>

namespace orv {

class TableController;

class ClTableView : public QTableView {
    Q_OBJECT
public:
    explicit ClTableView(QWidget *parent = nullptr);

    TableController *myController = nullptr;
    QPointer<QMenu> contextMenu;
    QPointer<QMenu> altContextMenu;
    bool handleLetters = false;
    qint64 rowLines = 0;

    void setAutosaveName(const QString &name) { autosaveName_ = name; }
    const QString &autosaveName() const { return autosaveName_; }
    void setAltContextMenu(QMenu *menu) { altContextMenu = menu; }

    // Applies the stored font and row lines (or keeps the layout's font).
    void setFont();
    // A font chosen in the font panel: applied and stored.
    void changeFont(const QFont &font);
    QFont listFont() const { return font_; }
    int rowHeight() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Tab in a cell being changed goes on to the next cell that may be changed.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void applyFont(const QFont &font);
    // While rows are dragged over the table, the drop indicator is drawn
    // over the grid: the table then draws its grid itself, as it does
    // without us, since only it draws the indicator after the grid.
    void followDragState();
    void paintGrid(QPainter &painter, const QRegion &region) const;

    QString autosaveName_;
    QFont font_;
    bool tabbing_ = false;
};

} // namespace orv
