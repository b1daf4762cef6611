#pragma once
// Draws the cells that carry rich text (the model's RichTextRole, HTML) in
// the list tables; all other cells are drawn the usual way.

#include "core/record/ValueKinds.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <QStyledItemDelegate>
#include <memory>

class QTextLayout;

namespace orv {

// The HTML of a cell whose text runs carry colours (group names each in
// their group's colour); everything else plain.
QString colouredRunsHtml(const AttrString &text);

// The shaped lines of the plain cells painted lately, by what shapes them:
// a repaint after a typed key mostly shows texts shown a key before (the
// same rows, the same towns), and shaping is most of what a cell costs.
// Drawn again, a kept line gives the same pixels as a new one.
class ShapedLines {
public:
    struct Key {
        QString text;
        QFont font;
        int width = 0;
        int options = 0; // alignment, direction, elide mode
        bool operator==(const Key &other) const = default;
    };
    // The line of `key.text` (elided to the width where it does not fit),
    // shaped now or kept from an earlier paint.
    const QTextLayout &line(const Key &key);
    qsizetype size() const { return recent_.size() + older_.size(); }

private:
    using Lines = QHash<Key, std::shared_ptr<QTextLayout>>;
    // Two generations: the lines of recent paints, and those of the ones
    // before, dropped when the recent ones are many.
    static constexpr qsizetype kRecent = 512;
    Lines recent_;
    Lines older_;
};

size_t qHash(const ShapedLines::Key &key, size_t seed = 0);

class RichTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    mutable ShapedLines lines_;
};

} // namespace orv
