#include "framework/ui/ClTableView.h"

#include "framework/ListFontPrefs.h"
#include "framework/ui/ListKeys.h"
#include "framework/ui/RichTextDelegate.h"
#include "framework/ui/TableController.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>

namespace orv {

ClTableView::ClTableView(QWidget *parent) : QTableView(parent), font_(QTableView::font())
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    // Fixed row heights keep a list of 100,000 rows quick to scroll.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    setItemDelegate(new RichTextDelegate(this));
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (myController)
            myController->doubleClick(this);
    });
}

int ClTableView::rowHeight() const
{
    const qint64 lines = rowLines > 0 ? rowLines : 1;
    return int((QFontMetrics(font_).lineSpacing() + 2) * lines);
}

void ClTableView::applyFont(const QFont &font)
{
    font_ = font;
    QTableView::setFont(font);
    verticalHeader()->setDefaultSectionSize(rowHeight());
    verticalHeader()->setMinimumSectionSize(std::min(rowHeight(), verticalHeader()->minimumSectionSize()));
    viewport()->update();
}

void ClTableView::setFont()
{
    rowLines = listRowLines(autosaveName_);
    const std::optional<ListFont> stored = orv::listFont(autosaveName_);
    if (!stored) {
        applyFont(font_);
        return;
    }
    QFont font(stored->family);
    font.setPointSizeF(stored->pointSize);
    applyFont(font);
}

void ClTableView::changeFont(const QFont &font)
{
    applyFont(font);
    setListFont(autosaveName_, model() && model()->columnCount() > 0
                                   ? std::optional<ListFont>(ListFont{font.family(), font.pointSizeF()})
                                   : std::nullopt);
}

void ClTableView::keyPressEvent(QKeyEvent *event)
{
    if (handleListKey(this, myController, event, handleLetters))
        return;
    QTableView::keyPressEvent(event);
}

QModelIndex ClTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if (!tabbing_ || !next.isValid() || next.flags().testFlag(Qt::ItemIsEditable))
        return next;
    // Walks the cells in the order shown, row by row, to the next one that
    // may be changed; none found leaves the cursor where the view put it.
    const int step = cursorAction == MovePrevious ? -1 : 1;
    const int columns = horizontalHeader()->count();
    const int cells = model()->rowCount() * columns;
    int at = next.row() * columns + horizontalHeader()->visualIndex(next.column());
    for (int i = 0; i < cells; ++i) {
        at = (at + step + cells) % cells;
        const int column = horizontalHeader()->logicalIndex(at % columns);
        if (isColumnHidden(column))
            continue;
        const QModelIndex cell = model()->index(at / columns, column);
        if (cell.flags().testFlag(Qt::ItemIsEditable))
            return cell;
    }
    return next;
}

void ClTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    tabbing_ = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, hint);
    tabbing_ = false;
}

void ClTableView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    if (myController)
        myController->singleClick(event);
}

void ClTableView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = altContextMenu ? altContextMenu.data() : contextMenu.data();
    if (menu)
        menu->popup(event->globalPos());
}

} // namespace orv
