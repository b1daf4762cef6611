#include "framework/ui/RichTextDelegate.h"

#include "core/record/Value.h"
#include "core/ui/ColorConvert.h"

#include "framework/ListModelSource.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>

namespace orv {

void RichTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant html = index.data(RichTextRole);
    if (!html.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QTextDocument doc;
    doc.setDefaultFont(opt.font);
    doc.setHtml(html.toString());
    doc.setTextWidth(opt.rect.width());
    painter->save();
    painter->translate(opt.rect.topLeft());
    painter->setClipRect(QRect(QPoint(0, 0), opt.rect.size()));
    QAbstractTextDocumentLayout::PaintContext ctx;
    if (opt.state & QStyle::State_Selected)
        ctx.palette.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
    doc.documentLayout()->draw(painter, ctx);
    painter->restore();
}

QString colouredRunsHtml(const AttrString &text)
{
    QString html;
    qsizetype at = 0;
    for (const AttrRun &run : text.runs) {
        html += text.text.mid(at, run.start - at).toHtmlEscaped();
        const QString part = text.text.mid(run.start, run.length).toHtmlEscaped();
        const Value colour = run.attributes.value(QStringLiteral("Color"));
        html += colour.kind() == Value::Kind::Color
                    ? QStringLiteral("<span style=\"color:%1\">%2</span>").arg(toQColor(colour.toColor()).name(), part)
                    : part;
        at = run.start + run.length;
    }
    html += text.text.mid(at).toHtmlEscaped();
    return html;
}

} // namespace orv
