// Expanding a row: literal text and placeholder values into the plain line
// and the row's record.
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "output/engine/OutputEngine.h"
#include "output/engine/Providers.h"
#include "output/engine/TextMetrics.h"

namespace orv {

namespace {

constexpr qsizetype kPlainLineStart = 128;
constexpr qsizetype kPlainLineGrowth = 64;
constexpr double kDefaultLinesPerInch = 6.0;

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
    const qsizetype at = value.text.indexOf(QLatin1String("Jx"));
    if (at < 0)
        return;
    AttrString cut = attrMid(value, 0, at);
    attrAppend(cut, attrMid(value, at + 2, value.text.size() - at - 2));
    value = cut;
    const qsizetype length = std::min<qsizetype>(2, value.text.size() - at);
    if (length <= 0)
        return;
    const Dict here = attributesAt(value, at);
    if (dicHas(here, attrkey::size))
        attrSetAttribute(value, at, length, attrkey::size, Value(dicDouble(here, attrkey::size) * 0.7));
    attrSetAttribute(value, at, length, attrkey::superscript, Value(qint64(1)));
}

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

} // namespace

void addRowItem(OutputState &o, const AttrString &text, VarPlacement placement, qint64 recordIndex, double x, double y)
{
    if (text.text.isEmpty() || recordIndex < 0 || recordIndex >= o.printData.size())
        return;
    o.printData[recordIndex].items.append(PrintItem{placement, text, x, y});
    o.lineHeight = std::max(o.lineHeight, attrTextHeight(text) - 2.0);
}

qsizetype expandPlaceholder(OutputState &o, const AttrString &text, qsizetype pos, qint64 recordIndex,
                            AttrString &value, int &column)
{
    o.posX = o.posY = -1.0;
    o.centreColumn = false;
    o.placeholderAt = pos;
    Placeholder ph;
    ph.text = QStringView(text.text).mid(pos);
    ph.format = &text;
    ph.at = pos;
    if (!askProviders(o, ph))
        return 0;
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
    if (recordIndex >= 0) {
        if (o.posX >= 0 && o.posY < 0)
            addRowItem(o, value, VarPlacement::AbsoluteX, recordIndex, o.posX * kPointsPerMm, 0.0);
        else if (o.posY >= 0)
            addRowItem(o, value, VarPlacement::AbsoluteXY, recordIndex, std::max(0.0, o.posX) * kPointsPerMm,
                       o.posY * kPointsPerMm);
        else if (o.centreColumn)
            addRowItem(o, value, VarPlacement::Centred, recordIndex, column, 0.0);
        else if (column == kNoColumn)
            addRowItem(o, value, VarPlacement::Follow, recordIndex, 0.0, 0.0);
        else if (column == kRuleColumn)
            addRowItem(o, value, VarPlacement::Rule, recordIndex, 0.0, 0.0);
        else if (column < 0 && column != kNothingColumn && column != kNoValueColumn)
            addRowItem(o, value, VarPlacement::RightColumn, recordIndex, -column, 0.0);
        else if (column >= 0)
            addRowItem(o, value, VarPlacement::Column, recordIndex, column, 0.0);
        else if (column == kNoValueColumn)
            addRowItem(o, value, VarPlacement::Follow, recordIndex, 0.0, 0.0);
    }
    return std::max<qsizetype>(ph.length, 1);
}

void expandRow(OutputState &o, const AttrString &text, qsizetype start, qsizetype length, QString &plainLine,
               qint64 recordIndex)
{
    o.lineHeight = 0.0;
    plainLine = QString(kPlainLineStart, QLatin1Char(' '));
    const bool withRecord = recordIndex >= 0 && recordIndex < o.printData.size();
    if (withRecord && g.master && g.optionKey) {
        const RowRecord &r = o.printData.at(recordIndex);
        AttrString info{maintenanceItem("", r, r.height), {}};
        o.printData[recordIndex].items.append(PrintItem{VarPlacement::Follow, info, 0.0, 0.0});
    } else {
        // col counts within the row's own text; an indented text (an
        // additional text) stands textIndentColumns further right, also
        // after a value placed at a column of its own.
        qsizetype col = 0;
        const qsizetype indent = o.textIndentColumns;
        const qsizetype end = std::min(start + length, text.text.size());
        qsizetype pos = start;
        while (pos < end) {
            qsizetype lt = text.text.indexOf(QLatin1Char('<'), pos);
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
            if (used == 0) {
                writePlain(plainLine, col + indent, QStringLiteral("<"));
                if (withRecord)
                    addRowItem(o, attrMid(text, lt, 1), indent != 0 ? VarPlacement::Column : VarPlacement::Follow,
                               recordIndex, double(col + indent), 0.0);
                ++col;
                pos = lt + 1;
                continue;
            }
            QString plain = value.text;
            if (column == kNothingColumn || column == kNoValueColumn) {
                plain.clear();
            } else if (column == kRuleColumn) {
                writePlain(plainLine, col + indent, QString(83, QLatin1Char('-')));
                col += 83;
                plain.clear();
            } else if (column == kNoColumn) {
                writePlain(plainLine, col + indent, plain);
                col += plain.size();
            } else {
                const qsizetype at = column < 0 ? std::max<qsizetype>(0, -column - plain.size()) : column;
                writePlain(plainLine, at, plain);
                col = at + plain.size();
            }
            pos = std::min(lt + used, end);
        }
    }
    while (plainLine.endsWith(QLatin1Char(' ')))
        plainLine.chop(1);
    if (!withRecord)
        return;
    if (o.lineHeight == 0.0 || o.sameLineDistance)
        o.lineHeight = defaultLineHeight(o);
    RowRecord &r = o.printData[recordIndex];
    r.height = o.lineHeight;
    o.usedHeight += o.lineHeight;
    if (g.master && prefObject(QStringLiteral("showFormularIntern"), Value()).toBool())
        r.items.append(PrintItem{VarPlacement::Follow, AttrString{maintenanceItem("*", r, r.height), {}}, 0.0, 0.0});
}

QString expandText(OutputState &o, const AttrString &text)
{
    QString plain;
    expandRow(o, text, 0, text.text.size(), plain, -1);
    return plain;
}

} // namespace orv
