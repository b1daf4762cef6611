#pragma once
// Draws the cells that carry rich text (the model's RichTextRole, HTML) in
// the list tables; all other cells are drawn the usual way.

#include "core/record/ValueKinds.h"

#include <QStyledItemDelegate>

namespace orv {

// The HTML of a cell whose text runs carry colours (group names each in
// their group's colour); everything else plain.
QString colouredRunsHtml(const AttrString &text);

class RichTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace orv
