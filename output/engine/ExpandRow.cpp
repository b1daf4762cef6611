// Expanding a row: literal text and placeholder values into the plain line
// and the row's record.
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "output/engine/OutputEngine.h"
#include "output/engine/Providers.h"
#include "output/engine/TextMetrics.h"
#include "output/engine/WrapText.h"

namespace orv {

namespace {

// The plain line starts as 128 blanks and grows by 64 at a time; expandRow cuts the unused blanks
// off at the end.
constexpr qsizetype kPlainLineStart = 128;
constexpr qsizetype kPlainLineGrowth = 64;
constexpr double kDefaultLinesPerInch = 6.0;

// Overwrites in place instead of inserting, so text already standing at later columns keeps its
// column. The column must not be negative. Five characters at column 126 end at 131, so the line
// first grows from 128 to 192.
void writePlain(QString &line, qsizetype column, const QString &text)
{
    const qsizetype end = column + text.size();
    while (line.size() < end)
        line += QString(kPlainLineGrowth, QLatin1Char(' '));
    line.replace(column, text.size(), text);
}

// Every run's font (and every image) enlarged by the zoom.
void zoomText(AttrString &text, double zoom)
{
    text = normalizedAttrString(text);
    for (AttrRun &run : text.runs) {
        // A run without a size counts as the default size; otherwise its zoomed size would be 0.
        // Image sizes are changed only where the run has them.
        const double size = dicDouble(run.attributes, attrkey::size);
        run.attributes.insert(attrkey::size, Value((size > 0 ? size : kDefaultFontSize) * zoom));
        for (const QString &key : {attrkey::attachmentWidth, attrkey::attachmentHeight})
            if (run.attributes.contains(key))
                run.attributes.insert(key, Value(dicDouble(run.attributes, key) * zoom));
    }
}

// "Jx" marks the two characters after it as superscript at 0.7 times their size.
void applySuperscriptMarker(AttrString &value)
{
    // Only the first marker is handled. "mJx2" becomes "m2" with the 2 raised; a marker at the
    // very end is just removed, as nothing follows it.
    const qsizetype at = value.text.indexOf(QLatin1String("Jx"));
    if (at < 0)
        return;
    AttrString cut = attrMid(value, 0, at);
    attrAppend(cut, attrMid(value, at + 2, value.text.size() - at - 2));
    value = cut;
    const qsizetype length = std::min<qsizetype>(2, value.text.size() - at);
    if (length <= 0)
        return;
    // The size is read once, at the first marked character, and its reduced value goes to both.
    // Where no size is set, only the superscript attribute is added.
    const Dict here = attributesAt(value, at);
    if (dicHas(here, attrkey::size))
        attrSetAttribute(value, at, length, attrkey::size, Value(dicDouble(here, attrkey::size) * 0.7));
    attrSetAttribute(value, at, length, attrkey::superscript, Value(qint64(1)));
}

// The height of a row by line density instead of by its text: 6 lines per inch give 12 points at
// zoom 1. A density of zero or less counts as 6.
double defaultLineHeight(const OutputState &o)
{
    return o.formZoom * 72.0 / (o.linesPerInch > 0 ? o.linesPerInch : kDefaultLinesPerInch);
}

QString maintenanceItem(const char *prefix, const RowRecord &r, double height)
{
    return QString::fromLatin1(prefix) + QStringLiteral("kind=%1 idx=%2 Height=%3")
                                             .arg(qint64(r.kind))
                                             .arg(r.objectIndex)
                                             .arg(QString::number(height, 'g', 6));
}

// Where a value with the column result goes, by the options just read
// (posX, posY, centreColumn); none for a value that places nothing.
std::optional<PrintItem> placedItem(const OutputState &o, int column)
{
    // Negative positions mean "not given"; expandPlaceholder sets both to -1 before the providers
    // run. A given Y wins over everything else, with a missing X taken as 0, and both win over
    // centring and the column.
    if (o.posX >= 0 && o.posY < 0)
        return PrintItem{VarPlacement::AbsoluteX, {}, o.posX * kPointsPerMm, 0.0};
    if (o.posY >= 0)
        return PrintItem{VarPlacement::AbsoluteXY, {}, std::max(0.0, o.posX) * kPointsPerMm, o.posY * kPointsPerMm};
    if (o.centreColumn)
        return PrintItem{VarPlacement::Centred, {}, double(column), 0.0};
    // The special column values have to be tested before the sign below, which would take them for
    // real columns.
    if (column == kNoColumn || column == kNoValueColumn)
        return PrintItem{VarPlacement::Follow, {}, 0.0, 0.0};
    if (column == kRuleColumn)
        return PrintItem{VarPlacement::Rule, {}, 0.0, 0.0};
    if (column == kNothingColumn)
        return std::nullopt;
    // A negative column is the right edge of the value: -40 places it right-aligned at column 40.
    if (column < 0)
        return PrintItem{VarPlacement::RightColumn, {}, double(-column), 0.0};
    return PrintItem{VarPlacement::Column, {}, double(column), 0.0};
}

// Writes a placeholder's plain value into the plain line by its column
// result; the text column after it.
qsizetype writePlainValue(QString &line, qsizetype col, qsizetype indent, int column, const QString &plain)
{
    // Values that write nothing here leave the text column where it was, so the text after them
    // closes up.
    if (column == kNothingColumn || column == kNoValueColumn)
        return col;
    if (column == kRuleColumn) {
        writePlain(line, col + indent, QString(83, QLatin1Char('-')));
        return col + 83;
    }
    if (column == kNoColumn) {
        writePlain(line, col + indent, plain);
        return col + plain.size();
    }
    // A right-aligned value ends at its column: "12,50" with -40 starts at 35 and the text goes on
    // at 40. One longer than its column starts at 0 and runs past it.
    const qsizetype at = column < 0 ? std::max<qsizetype>(0, -column - plain.size()) : column;
    writePlain(line, at, plain);
    return at + plain.size();
}

// A continuation line of a row whose values broke into lines: the next line
// of each, at its place and in its font, and nothing else of the row.
void expandWrappedLine(OutputState &o, QString &plainLine, qint64 recordIndex)
{
    // Collects the values that still have text left. The list replaces o.wrapped at the end, and
    // continueRow stays set until it is empty.
    QList<WrappedValue> still;
    for (WrappedValue &w : o.wrapped) {
        const WrappedLine next = wrapFirstLine(w.rest, w.attributes, w.columns, columnsWidth(w.columns));
        AttrString value;
        attrAppend(value, next.line, w.attributes);
        // Zooms the copy for this line; w.attributes stays as it is, so the following line is not
        // enlarged twice.
        if (o.formZoom > 1.0)
            zoomText(value, o.formZoom);
        writePlainValue(plainLine, 0, o.textIndentColumns, w.column, next.line);
        addRowItem(o, value, w.placement, recordIndex, w.x, w.y);
        w.rest = next.rest;
        if (!w.rest.isEmpty())
            still.append(w);
    }
    o.wrapped = still;
    o.continueRow = !still.isEmpty();
}

} // namespace

// Adds an item to a row's record and raises the row's line height to fit it. Empty texts and an
// index outside printData, such as the -1 of a plain expansion, change nothing, not even the
// height.
void addRowItem(OutputState &o, const AttrString &text, VarPlacement placement, qint64 recordIndex, double x, double y)
{
    if (text.text.isEmpty() || recordIndex < 0 || recordIndex >= o.printData.size())
        return;
    o.printData[recordIndex].items.append(PrintItem{placement, text, x, y});
    o.lineHeight = std::max(o.lineHeight, attrTextHeight(text) - 2.0);
}

// Expands the placeholder that starts at pos and returns the number of characters it used, or 0 if
// no provider knows it. The value and its column go back to the caller for the plain line; the
// item for the record is added here, when recordIndex is not negative.
qsizetype expandPlaceholder(OutputState &o, const AttrString &text, qsizetype pos, qint64 recordIndex,
                            AttrString &value, int &column)
{
    // The providers leave their options in the output state, so what the previous placeholder set
    // there must be cleared first.
    o.posX = o.posY = -1.0;
    o.centreColumn = false;
    o.placeholderAt = pos;
    // Restored after the providers ran, because a nested expansion sets the flag for itself.
    const bool outerIntoRow = o.expandingIntoRow; // a provider may expand a text of its own
    o.expandingIntoRow = recordIndex >= 0;
    o.wrapStarted.reset();
    Placeholder ph;
    ph.text = QStringView(text.text).mid(pos);
    ph.format = &text;
    ph.at = pos;
    const bool known = askProviders(o, ph);
    o.expandingIntoRow = outerIntoRow;
    if (!known)
        return 0;
    // A formatted value set by a provider takes the place of ph.value; ph.column and ph.length
    // still count. Otherwise the value takes the attributes of the "<" it replaces.
    if (o.valueOverride) {
        value = *o.valueOverride;
    } else {
        value = AttrString();
        attrAppend(value, ph.value, attributesAt(text, pos));
    }
    applySuperscriptMarker(value);
    if (o.formZoom > 1.0)
        zoomText(value, o.formZoom);
    o.valueOverride.reset();
    column = ph.column;
    std::optional<WrappedValue> wrap = std::move(o.wrapStarted);
    // A moved-from optional still holds a value, so it has to be emptied explicitly.
    o.wrapStarted.reset();
    if (recordIndex >= 0) {
        if (const std::optional<PrintItem> item = placedItem(o, column)) {
            addRowItem(o, value, item->placement, recordIndex, item->x, item->y);
            // The rest of a broken value remembers the place of its first line, so
            // expandWrappedLine can put the next lines under it. Without a record, or for a value
            // that places nothing, the rest is dropped.
            if (wrap) {
                wrap->column = column;
                wrap->placement = item->placement;
                wrap->x = item->x;
                wrap->y = item->y;
                o.wrapped.append(*wrap);
            }
        }
    }
    // At least 1, since 0 tells the caller that the placeholder is unknown.
    return std::max<qsizetype>(ph.length, 1);
}

// Expands length characters of text from start into plainLine and, if recordIndex names a row,
// into its items, height and the used page height. Such a row takes one of three ways: a
// description of the record in maintenance mode, the next line of values broken earlier, or the
// text itself. With -1 only the plain line is made and pending broken values stay untouched.
void expandRow(OutputState &o, const AttrString &text, qsizetype start, qsizetype length, QString &plainLine,
               qint64 recordIndex)
{
    o.lineHeight = 0.0;
    plainLine = QString(kPlainLineStart, QLatin1Char(' '));
    const bool withRecord = recordIndex >= 0 && recordIndex < o.printData.size();
    if (withRecord && g.master && g.optionKey) {
        const RowRecord &r = o.printData.at(recordIndex);
        AttrString info{maintenanceItem("", r, r.height), {}};
        // Appended directly and not through addRowItem, so the line height stays 0 and the row
        // gets the default height below.
        o.printData[recordIndex].items.append(PrintItem{VarPlacement::Follow, info, 0.0, 0.0});
    } else if (withRecord && !o.wrapped.isEmpty()) {
        expandWrappedLine(o, plainLine, recordIndex);
    } else {
        if (withRecord)
            o.wrapped.clear();
        // col counts within the row's own text; an indented text (an
        // additional text) stands textIndentColumns further right, also
        // after a value placed at a column of its own.
        qsizetype col = 0;
        const qsizetype indent = o.textIndentColumns;
        const qsizetype end = std::min(start + length, text.text.size());
        qsizetype pos = start;
        while (pos < end) {
            // The text that filledText points to is taken literally, so a "<" in it starts no
            // placeholder. The test goes by address: a copy of the text would be expanded.
            qsizetype lt = o.filledText == &text ? -1 : text.text.indexOf(QLatin1Char('<'), pos);
            if (lt < 0 || lt >= end)
                lt = end;
            if (lt > pos) {
                const AttrString literal = attrMid(text, pos, lt - pos);
                const qsizetype at = col + indent;
                writePlain(plainLine, at, literal.text);
                col += literal.text.size();
                if (withRecord) {
                    AttrString item = literal;
                    if (o.formZoom > 1.0)
                        zoomText(item, o.formZoom);
                    // Indented text needs its column spelled out; without an indent it simply
                    // follows the item before it.
                    if (indent != 0)
                        addRowItem(o, item, VarPlacement::Column, recordIndex, double(at), 0.0);
                    else
                        addRowItem(o, item, VarPlacement::Follow, recordIndex, 0.0, 0.0);
                }
            }
            if (lt >= end)
                break;
            AttrString value;
            int column = kNoColumn;
            const qsizetype used = expandPlaceholder(o, text, lt, withRecord ? recordIndex : -1, value, column);
            // An unknown placeholder is printed as it stands: the "<" becomes text and the scan
            // goes on right behind it, so the rest of the name follows as literal text.
            if (used == 0) {
                writePlain(plainLine, col + indent, QStringLiteral("<"));
                if (withRecord)
                    addRowItem(o, attrMid(text, lt, 1), indent != 0 ? VarPlacement::Column : VarPlacement::Follow,
                               recordIndex, double(col + indent), 0.0);
                ++col;
                pos = lt + 1;
                continue;
            }
            col = writePlainValue(plainLine, col, indent, column, value.text);
            // A placeholder may reach past the part of the text to be expanded; the position stays
            // within it.
            pos = std::min(lt + used, end);
        }
    }
    while (plainLine.endsWith(QLatin1Char(' ')))
        plainLine.chop(1);
    if (!withRecord)
        return;
    // Rows without a visible item, or with a fixed line distance, take the default height; the
    // others take that of their tallest item.
    if (o.lineHeight == 0.0 || o.sameLineDistance)
        o.lineHeight = defaultLineHeight(o);
    RowRecord &r = o.printData[recordIndex];
    r.height = o.lineHeight;
    o.usedHeight += o.lineHeight;
    // Added after the height is settled, so this note doesn't change the row's height.
    if (g.master && prefObject(QStringLiteral("showFormularIntern"), Value()).toBool())
        r.items.append(PrintItem{VarPlacement::Follow, AttrString{maintenanceItem("*", r, r.height), {}}, 0.0, 0.0});
}

// Expands a whole text to its plain line only: the index -1 keeps everything out of printData.
QString expandText(OutputState &o, const AttrString &text)
{
    QString plain;
    expandRow(o, text, 0, text.text.size(), plain, -1);
    return plain;
}

} // namespace orv
