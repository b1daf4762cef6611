#pragma once
// The printed rows of the open document as a one-column list: one item per
// row record (printData), not editable. The document window's view shows
// it through FormularRowDelegate.

#include "output/engine/PrintData.h"

#include <QAbstractListModel>
#include <functional>

namespace orv {

// The drag type of a list window's rows ("Artikel", "Personen", "Formular").
QString rowsMimeType(const QString &modulName);
// The rows that belong to a line: its own ('>'), its texts ('?') and its
// bundle members ('@').
bool isLineRow(const RowRecord &row);

class FormularRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RowKindRole = Qt::UserRole + 1, ObjectIndexRole, RowHeightRole };

    explicit FormularRowModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}
    // Replaces the rows (a model reset).
    void setRows(const PrintData &rows);
    const PrintData &rows() const { return rows_; }
    const RowRecord *row(int index) const;
    // The height of a row without its own: form zoom x 72 / "LinesZoll".
    void setDefaultHeight(double height) { defaultHeight_ = height; }
    double heightOf(int index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Drag and drop, answered by the window: the data of dragged rows, and
    // whether and how a drop before a row is taken.
    std::function<QMimeData *(const QList<int> &rows)> dragData;
    std::function<bool(const QMimeData *data, int row)> canDrop;
    std::function<bool(const QMimeData *data, int row, Qt::DropAction action)> drop;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }

private:
    PrintData rows_;
    double defaultHeight_ = 12.0;
};

} // namespace orv
