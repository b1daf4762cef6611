#include "documents/ui/FormularRowDelegate.h"

#include "core/Globals.h"
#include "documents/ui/FormularRowModel.h"

#include <QApplication>
#include <QPainter>

namespace orv {

void FormularRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    // The model holds its own copy of the rows: they are drawn while a box
    // is up too, so the document stays in sight behind it.
    const RowRecord *record = model_->row(index.row());
    if (!record)
        return;
    painter->save();
    painter->setClipRect(option.rect);
    DrawGeometry geometry = geometry_;
    geometry.darkMode = g.darkMode;
    const double top = option.rect.top();
    drawOneLine(*painter, *record, geometry, option.rect.left() + kLeftX, top, top + model_->heightOf(index.row()));
    painter->restore();
}

QSize FormularRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const double height = model_->heightOf(index.row());
    const int width = option.rect.width() > 0 ? option.rect.width() : int(geometry_.paperWidth);
    return QSize(width, std::max(1, int(height + 0.5)));
}

} // namespace orv
