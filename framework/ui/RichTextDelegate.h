#pragma once
// Draws the cells that carry rich text (the model's RichTextRole, HTML) in
// the list tables; all other cells are drawn the usual way.

#include <QStyledItemDelegate>

namespace orv {

class RichTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace orv
