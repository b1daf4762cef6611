#pragma once
// The one table model of our record lists: its rows are the displayed rows
// of its source (no copy of the store, no proxy), its columns are named by
// string identifier, and every cell is asked of the source by identifier
// and role. Recalculations wrap the source's rebuild in a model reset.

#include "framework/ColumnSettings.h"

#include <QAbstractTableModel>

namespace orv {

class ListModelSource;

class ListTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ListTableModel(ListModelSource *source, QObject *parent = nullptr);

    void setColumns(const QList<ColumnDef> &columns);
    const QList<ColumnDef> &columns() const { return columns_; }
    int columnOf(const QString &ident) const; // -1 when absent
    QString identOf(int column) const;
    void setColumnTitle(const QString &ident, const QString &title);

    // Around a rebuild of the source's rows.
    void beginRebuild() { beginResetModel(); }
    void endRebuild() { endResetModel(); }
    // Every cell changed, the row set did not (colours, fonts, marks).
    void refreshAll();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The roles a delegate asks before it paints a cell, in one call: the
    // cell is checked and its column named once, not once per role.
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    ListModelSource *source_;
    QList<ColumnDef> columns_;
};

} // namespace orv
