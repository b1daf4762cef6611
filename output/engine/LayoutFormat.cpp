/*
 * Reads a format's text by position: a row is found by its code, measured to its line end or to a
 * width, then cut before a comment. Starts count from the beginning of the text, lengths from the
 * start of the row.
 */
#include "output/engine/LayoutFormat.h"

#include "core/record/AttrText.h"
#include "output/engine/TextMetrics.h"

#include <QTextBoundaryFinder>

namespace orv {

bool isLineEnd(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\r' || u == u'\n' || u == u'\f' || u == 0x2028 || u == 0x2029;
}

qsizetype findRowCode(const QString &format, const QString &code, qsizetype from)
{
    if (code.isEmpty() || from < 0 || from >= format.size())
        return -1;
    return format.indexOf(code, from);
}

std::optional<RowRange> rowExtent(const AttrString &text, qsizetype start, qsizetype length, double width)
{
    RowRange r{start, 0, false};
    const qsizetype end = std::min(start + length, text.text.size());
    qsizetype i = start;
    while (i < end && !isLineEnd(text.text.at(i)))
        ++i;
    r.length = i - start;
    r.endedByLineEnd = i < end;
    if (!r.endedByLineEnd && r.length == 0)
        return std::nullopt;
    if (width <= 0 || r.length == 0 || attrTextWidth(attrMid(text, r.start, r.length)) < width)
        return r;
    const QString line = text.text.mid(r.start, r.length);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, line);
    finder.toEnd();
    // Boundaries are tried from the end backwards, so the first that fits is the longest. Position
    // 0 or -1 ends the search, and the row stays whole.
    for (qsizetype pos = finder.toPreviousBoundary(); pos > 0; pos = finder.toPreviousBoundary()) {
        if (attrTextWidth(attrMid(text, r.start, pos)) < width)
            return RowRange{r.start, pos, false};
    }
    return r;
}

qsizetype cutComment(const QString &format, qsizetype start, qsizetype length)
{
    // With start 10 and length 20, a match at 18 gives 8; one at 30 belongs to a later row.
    const qsizetype at = format.indexOf(QLatin1String("// "), start);
    return at >= 0 && at < start + length ? at - start : length;
}

} // namespace orv
