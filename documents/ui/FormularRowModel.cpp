#include "documents/ui/FormularRowModel.h"

namespace orv {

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

Qt::ItemFlags FormularRowModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

} // namespace orv
