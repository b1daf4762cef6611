#include "framework/ui/RichTextDelegate.h"

#include "core/record/Value.h"
#include "core/ui/ColorConvert.h"

#include "framework/ListModelSource.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCommonStyle>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

namespace orv {

namespace {

// The common cell: one line of plain text, nothing beside it, not being
// changed or holding the focus, under a style that draws such a cell the
// common way. Its text is shaped once here; the style's own path lays it
// out three times (size, eliding, drawing), which is most of a repaint of
// a long list after every typed key.
bool isPlainLineCell(const QStyleOptionViewItem &opt, const QStyle *style)
{
    constexpr auto kOther = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator;
    if (!(opt.features & QStyleOptionViewItem::HasDisplay) || (opt.features & kOther))
        return false;
    if (opt.state & (QStyle::State_Editing | QStyle::State_HasFocus))
        return false;
    if (opt.direction != Qt::LeftToRight || opt.rect.height() >= 2 * opt.fontMetrics.lineSpacing())
        return false;
    if (opt.text.contains(QChar::LineSeparator) || opt.text.contains(u'\n'))
        return false;
    return qobject_cast<const QCommonStyle *>(style) && !style->inherits("QStyleSheetStyle");
}

QTextLine layOutLine(QTextLayout &layout, const QString &text, int width)
{
    layout.setText(text);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    layout.endLayout();
    return line;
}

// Whether the style leaves the panel of an item to the common style, which
// fills it as paintItemPanel does: the style's own call works out colours
// for every element it draws before it looks at which one it is, for
// every cell painted.
bool panelIsCommon(const QStyle *style)
{
    return style->metaObject()->className() == QByteArrayView("QFusionStyle");
}

// The panel of an unselected item or one selected whole (its background,
// or the highlight), as the common style fills it; false for the others.
bool paintItemPanel(QPainter *painter, const QStyleOptionViewItem &opt, const QStyle *style, const QWidget *widget)
{
    QPalette::ColorGroup group =
        (widget ? widget->isEnabled() : bool(opt.state & QStyle::State_Enabled)) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    if (opt.state & QStyle::State_Selected) {
        if (!style->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &opt, widget))
            return false;
        painter->fillRect(opt.rect, opt.palette.brush(group, QPalette::Highlight));
        return true;
    }
    if (opt.backgroundBrush.style() != Qt::NoBrush) {
        const QPointF origin = painter->brushOrigin();
        painter->setBrushOrigin(opt.rect.topLeft());
        painter->fillRect(opt.rect, opt.backgroundBrush);
        painter->setBrushOrigin(origin);
    }
    return true;
}

void paintPlainLine(QPainter *painter, const QStyleOptionViewItem &opt, const QStyle *style, const QWidget *widget,
                    ShapedLines &lines)
{
    if (!panelIsCommon(style) || !paintItemPanel(painter, opt, style, widget))
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (opt.text.isEmpty())
        return;
    QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    const int options = int(QStyle::visualAlignment(opt.direction, opt.displayAlignment)) |
                        (int(opt.direction) << 16) | (int(opt.textElideMode) << 20);
    const QTextLayout &layout = lines.line({opt.text, opt.font, textRect.width(), options});
    const QTextLine line = layout.lineAt(0);
    // Placed where the style places it, to the pixel.
    const int height = int(line.height());
    int top = (textRect.top() + textRect.bottom() - height) / 2;
    if (opt.displayAlignment & Qt::AlignTop)
        top = textRect.top();
    else if (opt.displayAlignment & Qt::AlignBottom)
        top = textRect.bottom() - height;
    // Only the pen changes (and the clip, seldom): it is put back alone,
    // which costs less than keeping the painter's whole state per cell.
    const bool clipped = height > opt.rect.height();
    if (clipped) {
        painter->save();
        painter->setClipRect(opt.rect, Qt::IntersectClip);
    }
    const QPen pen = painter->pen();
    painter->setPen(
        opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    layout.draw(painter, QPointF(textRect.x(), top));
    painter->setPen(pen);
    if (clipped)
        painter->restore();
}

} // namespace

void RichTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant html = index.data(RichTextRole);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (!html.isValid()) {
        if (isPlainLineCell(opt, style))
            paintPlainLine(painter, opt, style, widget, lines_);
        else
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    opt.text.clear();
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

const QTextLayout &ShapedLines::line(const Key &key)
{
    if (const auto kept = recent_.constFind(key); kept != recent_.cend())
        return *kept.value();
    std::shared_ptr<QTextLayout> layout;
    if (const auto older = older_.constFind(key); older != older_.cend()) {
        layout = older.value();
    } else {
        layout = std::make_shared<QTextLayout>(QString(), key.font);
        layout->setCacheEnabled(true); // the glyphs shaped for the width are drawn
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap); // one line, however long
        option.setTextDirection(Qt::LayoutDirection((key.options >> 16) & 0xF));
        option.setAlignment(Qt::Alignment(key.options & 0xFFFF));
        layout->setTextOption(option);
        const QTextLine line = layOutLine(*layout, key.text, key.width);
        if (line.naturalTextWidth() > key.width)
            layOutLine(*layout,
                       QFontMetrics(key.font).elidedText(key.text, Qt::TextElideMode((key.options >> 20) & 0xF),
                                                         key.width),
                       key.width);
    }
    if (recent_.size() >= kRecent) {
        older_ = std::move(recent_);
        recent_.clear();
    }
    return *recent_.insert(key, std::move(layout)).value();
}

size_t qHash(const ShapedLines::Key &key, size_t seed)
{
    return qHashMulti(seed, key.text, key.font, key.width, key.options);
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
