/*
 * Presents the rows of a ListModelSource to Qt's views. The model stores only the column
 * definitions; row count, cell values, flags and dragged rows are asked from the source at each
 * call. Columns are passed on by ident and not by position, so the source does not depend on their
 * order. The source must outlive the model's use, as its pointer is neither owned nor checked.
 */
#include "framework/ui/ListTableModel.h"

#include "framework/ListModelSource.h"

#include <QMimeData>
#include <algorithm>

namespace orv {

ListTableModel::ListTableModel(ListModelSource *source, QObject *parent) : QAbstractTableModel(parent), source_(source)
{}

void ListTableModel::setColumns(const QList<ColumnDef> &columns)
{
    // The number of columns may change, so views have to drop all they know of the old ones.
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

int ListTableModel::columnOf(const QString &ident) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).ident == ident)
            return i;
    return -1;
}

QString ListTableModel::identOf(int column) const
{
    return column >= 0 && column < columns_.size() ? columns_.at(column).ident : QString();
}

void ListTableModel::setColumnTitle(const QString &ident, const QString &title)
{
    const int c = columnOf(ident);
    if (c < 0 || columns_.at(c).title == title)
        return;
    columns_[c].title = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
}

// Announces new contents, not a new number of rows. An empty table is left out because it has no
// first and last cell to name.
void ListTableModel::refreshAll()
{
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int ListTableModel::rowCount(const QModelIndex &parent) const
{
    // Rows of a table have no children, so a valid parent gets 0.
    if (parent.isValid())
        return 0;
    return int(std::min<qsizetype>(source_->numberOfRows(), std::numeric_limits<int>::max()));
}

int ListTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant ListTableModel::data(const QModelIndex &index, int role) const
{
    // No index is a fair question (the view's copy key with no current
    // row asks for it): no data, and no warning.
    if (!index.isValid())
        return {};
    // This also compares the row with the present rowCount, so an index left over from a longer
    // list does not reach the source.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return source_->cellData(columns_.at(index.column()).ident, index.row(), role);
}

void ListTableModel::multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const
{
    // The caller reads each role after the call, so all must be cleared and not left with old
    // values.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        for (QModelRoleData &roleData : roleDataSpan)
            roleData.clearData();
        return;
    }
    const QString &ident = columns_.at(index.column()).ident;
    for (QModelRoleData &roleData : roleDataSpan)
        roleData.setData(source_->cellData(ident, index.row(), roleData.role()));
}

bool ListTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    if (!source_->setCellData(columns_.at(index.column()).ident, index.row(), value, role))
        return false;
    // The whole row is announced, so other cells that depend on the changed one are read again.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

QVariant ListTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_.at(section).title;
    // Gives the ident of the column at this position, whatever its title says.
    if (role == Qt::UserRole)
        return columns_.at(section).ident;
    return {};
}

Qt::ItemFlags ListTableModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space outside the rows. Dropping is allowed there only if
    // the source can move rows; the rows themselves get the drag flag below.
    if (!index.isValid())
        return source_->movesRows() ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags f = source_->cellFlags(columns_.at(index.column()).ident, index.row());
    if (source_->movesRows())
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList ListTableModel::mimeTypes() const { return source_->rowMimeTypes(); }

QMimeData *ListTableModel::mimeData(const QModelIndexList &indexes) const
{
    // A view passes one index per selected cell. Cells in rows 5, 2 and 5 become rows 2 and 5,
    // each once and in list order.
    QList<qsizetype> rows;
    for (const QModelIndex &i : indexes)
        if (!rows.contains(i.row()))
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    return source_->rowsMimeData(rows);
}

// Position plays no part: a move that carries one of the source's own formats is accepted
// anywhere.
bool ListTableModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int, const QModelIndex &) const
{
    if (action != Qt::MoveAction || !data)
        return false;
    for (const QString &t : source_->rowMimeTypes())
        if (data->hasFormat(t))
            return true;
    return false;
}

bool ListTableModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                  const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // Every drop goes above a row: onto a row means above it, below the
    // last row means at the end.
    qsizetype target = row;
    // With ten rows, row -1 on parent row 4 gives 4, and row -1 without a parent gives 10, the
    // end.
    if (target < 0)
        target = parent.isValid() ? parent.row() : rowCount();
    source_->dropRows(data, target);
    // The source has recalculated; the view must not remove dragged rows itself.
    return false;
}

} // namespace orv
