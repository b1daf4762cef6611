/*
 * Cuts one line off the front of a text and hands back the remainder; calling it again with that
 * remainder until it is empty yields the lines one by one. wrapFirstLine isolates the piece up to
 * the first line end, tests it against both limits, and searches for an earlier break if it is too
 * long. The blanks around the cut are trimmed last.
 */
#include "output/engine/WrapText.h"

#include "core/record/PrefAccessors.h"
#include "output/engine/LayoutFormat.h"
#include "output/engine/TextMetrics.h"

#include <QTextBoundaryFinder>

namespace orv {

namespace {

QString withoutTrailingBlanks(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

QString withoutLeadingBlanks(const QString &text)
{
    qsizetype i = 0;
    // Stops at a line end, even one that counts as a space, so that an empty line after the break
    // is kept.
    while (i < text.size() && text.at(i).isSpace() && !isLineEnd(text.at(i)))
        ++i;
    return text.mid(i);
}

} // namespace

double columnsWidth(qsizetype columns)
{
    const double perInch = prefDouble(QStringLiteral("SpaltenZoll"), 12.0);
    // 17 columns at 12 per inch give 17 * 72 / 12 = 102 points.
    return double(columns) * 72.0 / (perInch > 0 ? perInch : 12.0);
}

WrappedLine wrapFirstLine(const QString &text, const Dict &attributes, qsizetype maxChars, double maxWidth)
{
    const auto fits = [&](const QString &piece) {
        const QString shown = withoutTrailingBlanks(piece);
        return shown.size() <= maxChars &&
               attrTextWidth(AttrString{shown, {AttrRun{0, shown.size(), attributes}}}) <= maxWidth;
    };

    qsizetype lineEnd = 0;
    while (lineEnd < text.size() && !isLineEnd(text.at(lineEnd)))
        ++lineEnd;
    // A CR LF pair ends one line.
    qsizetype restStart = lineEnd;
    if (restStart < text.size())
        restStart +=
            text.at(restStart) == u'\r' && restStart + 1 < text.size() && text.at(restStart + 1) == u'\n' ? 2 : 1;

    const QString line = text.left(lineEnd);
    qsizetype cut = lineEnd;
    if (!fits(line)) {
        cut = 0;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, line);
        finder.toEnd();
        for (qsizetype pos = finder.toPreviousBoundary(); pos > 0; pos = finder.toPreviousBoundary()) {
            if (pos < lineEnd && fits(line.left(pos))) {
                cut = pos;
                break;
            }
        }
        if (cut == 0) {
            // The first character is taken untested, so even a column too narrow for it makes
            // progress.
            cut = 1;
            while (cut < lineEnd && fits(line.left(cut + 1)))
                ++cut;
        }
        // The line end was not reached, so it stays in the rest.
        restStart = cut;
    }
    return WrappedLine{withoutTrailingBlanks(text.left(cut)), withoutLeadingBlanks(text.mid(restStart))};
}

} // namespace orv
