#pragma once
// Paints a row of the document window with the output's own row painter,
// so the window shows the document exactly as it prints.

#include "output/draw/RowPainter.h"

#include <QStyledItemDelegate>

namespace orv {

class FormularRowModel;

class FormularRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    FormularRowDelegate(const FormularRowModel *model, QObject *parent) : QStyledItemDelegate(parent), model_(model) {}
    void setGeometry(const DrawGeometry &geometry) { geometry_ = geometry; }

    // The left edge of the rows in the cell.
    static constexpr double kLeftX = 10.0;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const FormularRowModel *model_;
    DrawGeometry geometry_;
};

} // namespace orv
