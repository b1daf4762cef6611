/*
 * Serves a copy of the printed rows to the view and hands drag and drop on to the window through
 * callbacks. The copy is swapped whole in a model reset, so row pointers and model indexes from
 * before it must not be kept. Lookups go through row(), which answers null outside the range. A
 * drop changes nothing here: the window edits the document and supplies new rows.
 */
#include "documents/ui/FormularRowModel.h"

#include <QMimeData>
#include <algorithm>

namespace orv {

QString rowsMimeType(const QString &modulName) { return QStringLiteral("application/x-orvidan-") + modulName; }

void FormularRowModel::setRows(const PrintData &rows)
{
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

const RowRecord *FormularRowModel::row(int index) const
{
    return index >= 0 && index < rows_.size() ? &rows_[index] : nullptr;
}

// A height of 0 or less counts as unset, so such a row gets the default, 12.0 until
// setDefaultHeight is called.
double FormularRowModel::heightOf(int index) const
{
    const RowRecord *r = row(index);
    return r && r->height > 0 ? r->height : defaultHeight_;
}

int FormularRowModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant FormularRowModel::data(const QModelIndex &index, int role) const
{
    const RowRecord *r = index.isValid() ? row(index.row()) : nullptr;
    if (!r)
        return {};
    switch (role) {
    case RowKindRole: return QString(QChar(r->kind));
    case ObjectIndexRole: return r->objectIndex;
    case RowHeightRole: return heightOf(index.row());
    case Qt::DisplayRole: {
        QString text;
        for (const PrintItem &item : r->items)
            text += item.text.text;
        return text;
    }
    default: return {};
    }
}

bool isLineRow(const RowRecord &row) { return row.kind == u'>' || row.kind == u'?' || row.kind == u'@'; }

Qt::ItemFlags FormularRowModel::flags(const QModelIndex &index) const
{
    // Drops go between rows, never onto one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Rows outside the lines can be selected but not dragged.
    if (const RowRecord *r = row(index.row()); r && isLineRow(*r))
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList FormularRowModel::mimeTypes() const
{
    return {rowsMimeType(QStringLiteral("Formular")), rowsMimeType(QStringLiteral("Artikel")),
            rowsMimeType(QStringLiteral("Personen"))};
}

QMimeData *FormularRowModel::mimeData(const QModelIndexList &indexes) const
{
    // Indexes may come in any order and repeat a row; dragData gets each row once, ascending.
    QList<int> rows;
    for (const QModelIndex &i : indexes)
        if (!rows.contains(i.row()))
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    return dragData ? dragData(rows) : nullptr;
}

bool FormularRowModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int,
                                       const QModelIndex &parent) const
{
    // Qt passes row -1 for a drop on an item or on empty space. On an item, the item's own row is
    // used; on empty space below 5 rows, the target is 5, the end. dropMimeData must work this out
    // the same way.
    return data && canDrop && canDrop(data, row >= 0 ? row : (parent.isValid() ? parent.row() : rowCount()));
}

bool FormularRowModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                    const QModelIndex &parent)
{
    if (!data || !drop)
        return false;
    drop(data, row >= 0 ? row : (parent.isValid() ? parent.row() : rowCount()), action);
    // The window has rebuilt the rows; the view must not remove dragged ones.
    return false;
}

} // namespace orv
