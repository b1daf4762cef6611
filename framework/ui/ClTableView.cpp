/*
 * Passes keys, clicks and double clicks to the controller, and ties the row height to the list
 * font and the lines per row. Fonts pass through applyFont, which sets the height anew; setFont
 * reads the stored values, changeFont hands a chosen one to the preferences. After the base has
 * painted, paintGrid adds the grid lines, except while a drag has handed them back to QTableView.
 * Tabbing between editable cells joins closeEditor and moveCursor through a flag that is set just
 * for the one call.
 */
#include "framework/ui/ClTableView.h"

#include "framework/ListFontPrefs.h"
#include "framework/ui/ListKeys.h"
#include "framework/ui/RichTextDelegate.h"
#include "framework/ui/TableController.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>

namespace orv {

ClTableView::ClTableView(QWidget *parent) : QTableView(parent), font_(QTableView::font())
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setAlternatingRowColors(true);
    setGridStyle(Qt::NoPen); // the grid is drawn by paintGrid; its room stays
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
    // Each line gets 2 pixels of room: a line spacing of 15 with two lines makes (15 + 2) * 2 = 34
    // pixels. A rowLines of 0 or less counts as one line.
    return int((QFontMetrics(font_).lineSpacing() + 2) * lines);
}

void ClTableView::applyFont(const QFont &font)
{
    // rowHeight measures font_, so it must be set before the header sizes are worked out.
    font_ = font;
    QTableView::setFont(font);
    verticalHeader()->setDefaultSectionSize(rowHeight());
    // The minimum is lowered but not raised: with a minimum of 21, rows of 17 bring it to 17,
    // while rows of 34 leave it at 21. Otherwise it could hold small rows too tall.
    verticalHeader()->setMinimumSectionSize(std::min(rowHeight(), verticalHeader()->minimumSectionSize()));
    viewport()->update();
}

void ClTableView::setFont()
{
    // Read before applyFont is called, as the row height depends on it; this is also why the
    // current font is applied again when none is stored.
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
    // The search is for Tab out of an open editor only; cursor keys and a target that is already
    // editable keep the base's answer.
    if (!tabbing_ || !next.isValid() || next.flags().testFlag(Qt::ItemIsEditable))
        return next;
    // Walks the cells in the order shown, row by row, to the next one that
    // may be changed; none found leaves the cursor where the view put it.
    const int step = cursorAction == MovePrevious ? -1 : 1;
    const int columns = horizontalHeader()->count();
    const int cells = model()->rowCount() * columns;
    // Cells are numbered by row and shown column: with 4 columns, row 1 and the last column give
    // 7, and a step forward gives 8, the first cell of row 2.
    int at = next.row() * columns + horizontalHeader()->visualIndex(next.column());
    for (int i = 0; i < cells; ++i) {
        // Adding cells before the remainder keeps it from going negative: with 12 cells, a step
        // back from 0 gives 11 and a step forward from 11 gives 0.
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
    // QTableView::closeEditor itself calls moveCursor to find the next cell to edit, so the flag
    // must be set before the call and cleared after it.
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

void ClTableView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // With any other grid style the base has already drawn the lines, and with the grid switched
    // off none are wanted.
    if (gridStyle() != Qt::NoPen || !showGrid())
        return;
    QPainter painter(viewport());
    paintGrid(painter, event->region());
}

// The lines QTableView::paintEvent draws with its grid pen, in each part of
// the region: below every row and right of every column shown, up to the
// last row and column, and left of the first column where the style asks
// for it without a row header.
void ClTableView::paintGrid(QPainter &painter, const QRegion &region) const
{
    const QHeaderView *rows = verticalHeader();
    const QHeaderView *columns = horizontalHeader();
    if (columns->count() == 0 || rows->count() == 0 || !itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool firstLines = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this);
    const bool rightToLeft = isRightToLeft();
    // The last pixel of the last column in the viewport: columns 300 long scrolled by 40 end at
    // 259. From right to left the value is a distance from the right edge, so nothing is taken
    // off.
    const int lastX = columns->length() - columns->offset() - (rightToLeft ? 0 : 1);
    const int lastY = rows->length() - rows->offset() - 1;
    for (QRect dirty : region) {
        dirty.setBottom(std::min(dirty.bottom(), lastY));
        if (rightToLeft)
            dirty.setLeft(std::max(dirty.left(), viewport()->width() - lastX));
        else
            dirty.setRight(std::min(dirty.right(), lastX));
        // A part wholly beyond the last row or column turns invalid by the clipping above and gets
        // no lines.
        if (!dirty.isValid())
            continue;
        int left = columns->visualIndexAt(dirty.left());
        int right = columns->visualIndexAt(dirty.right());
        if (rightToLeft)
            std::swap(left, right);
        // visualIndexAt gives -1 where no section lies; the column range then widens to the first
        // or last column.
        if (left == -1)
            left = 0;
        if (right == -1)
            right = columns->count() - 1;
        int bottom = rows->visualIndexAt(dirty.bottom());
        if (bottom == -1)
            bottom = rows->count() - 1;
        const int top = rows->visualIndexAt(dirty.top());
        if (top == -1 || top > bottom)
            continue;
        while (bottom > 0 && rows->isSectionHidden(rows->logicalIndex(bottom)))
            --bottom;
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = rows->logicalIndex(visual);
            if (rows->isSectionHidden(row))
                continue;
            // The class's own rowHeight without arguments hides the base's, hence the qualified
            // call. A row at 34 with a height of 17 gets its line at y 50, its last pixel.
            const int y = rowViewportPosition(row) + QTableView::rowHeight(row) - 1;
            painter.fillRect(QRect(dirty.left(), y, dirty.width(), 1), color);
        }
        for (int visual = left; visual <= right; ++visual) {
            const int column = columns->logicalIndex(visual);
            if (columns->isSectionHidden(column))
                continue;
            // From right to left the line sits on the column's left edge, where the next column
            // follows.
            const int x = columnViewportPosition(column) + (rightToLeft ? 0 : columnWidth(column) - 1);
            painter.fillRect(QRect(x, dirty.top(), 1, dirty.height()), color);
        }
        if (firstLines && columns->isHidden()) {
            const int y = rowViewportPosition(rows->logicalIndex(top));
            // The line belongs to the row's first pixel, so it is drawn only when this part begins
            // exactly there.
            if (y == dirty.top())
                painter.fillRect(QRect(dirty.left(), y, dirty.width(), 1), color);
        }
        if (firstLines && rows->isHidden()) {
            const int x = columnViewportPosition(columns->logicalIndex(left));
            if (x == dirty.left())
                painter.fillRect(QRect(x, dirty.top(), 1, dirty.height()), color);
        }
    }
}

// The base sets and clears DraggingState in its own drag handlers, so the three handlers below
// must call the base before this.
void ClTableView::followDragState() { setGridStyle(state() == DraggingState ? Qt::SolidLine : Qt::NoPen); }

void ClTableView::dragEnterEvent(QDragEnterEvent *event)
{
    QTableView::dragEnterEvent(event);
    followDragState();
}

void ClTableView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QTableView::dragLeaveEvent(event);
    followDragState();
}

void ClTableView::dropEvent(QDropEvent *event)
{
    QTableView::dropEvent(event);
    followDragState();
}

} // namespace orv
