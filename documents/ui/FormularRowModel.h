#pragma once
// The printed rows of the open document as a one-column list: one item per
// row record (printData), not editable. The document window's view shows
// it through FormularRowDelegate.

#include "output/engine/PrintData.h"

#include <QAbstractListModel>

namespace orv {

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

private:
    PrintData rows_;
    double defaultHeight_ = 12.0;
};

} // namespace orv
