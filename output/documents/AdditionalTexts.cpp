/*
 * Builds a document's starting text out of its print format. A scan finds each row code in turn
 * and copies the rest of that row with its attributes.
 */
#include "output/documents/AdditionalTexts.h"

#include "core/record/AttrText.h"
#include "output/engine/LayoutFormat.h"
#include "output/engine/OutputState.h"

namespace orv {

std::optional<AttrString> defaultAdditionalText(const OutputState &o, bool above)
{
    if (!o.formatLoaded)
        return std::nullopt;
    const QString code = above ? QStringLiteral("#OZ") : QStringLiteral("#Z");
    const QString &format = o.attriLayout.text;
    AttrString text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = findRowCode(format, code, from);
        if (found < 0)
            break;
        const qsizetype start = found + code.size();
        const std::optional<RowRange> row = rowExtent(o.attriLayout, start, format.size() - start, 0.0);
        if (!row)
            break;
        attrAppend(text, attrMid(o.attriLayout, row->start, row->length));
        attrAppend(text, QStringLiteral("\n"), attributesAt(o.attriLayout, row->start));
        // Going on right behind the code, not behind the row, moves each pass forward even when
        // the rest of the row is empty.
        from = start;
    }
    return text;
}

} // namespace orv
