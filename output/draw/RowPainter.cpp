/*
 * Paints laid-out rows onto a QPainter in points. drawPage picks the rows of one page and stacks
 * their heights down from the top margin; drawOneLine turns the placement of each item into an x
 * and a baseline; drawText then paints the runs as an image, a barcode or text. Widths come from
 * attrTextWidth throughout, so an item that follows another starts where the measure says the last
 * one ended. Zoom, margins and dark mode travel in DrawGeometry, which the callers pass down
 * unchanged.
 */
#include "output/draw/RowPainter.h"

#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "output/engine/Barcode128.h"
#include "output/engine/OutputState.h"
#include "output/engine/TextMetrics.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>

namespace orv {

// At a zoom of 1.5 and 12 columns per inch a column is 1.5 * 72 / 12 = 9 points wide. A zero or
// negative setting counts as 12, which also avoids a division by zero.
double DrawGeometry::columnWidth() const { return formZoom * 72.0 / (columnsPerInch > 0 ? columnsPerInch : 12.0); }

// The borders are converted by kPointsPerMm before they are taken from the paper width, which is
// in points already.
double DrawGeometry::ruleWidth() const { return (paperWidth - (borderLeft + borderRight) * kPointsPerMm) * formZoom; }

DrawGeometry drawGeometryOf(const OutputState &o)
{
    DrawGeometry geometry;
    geometry.formZoom = o.formZoom;
    geometry.columnsPerInch = prefDouble(QStringLiteral("SpaltenZoll"), 12.0);
    geometry.paperWidth = o.paperWidth;
    geometry.paperHeight = o.paperHeight;
    geometry.borderLeft = o.borderLeft;
    geometry.borderRight = o.borderRight;
    geometry.borderTop = o.borderTop;
    return geometry;
}

// Pages count from 0 and only the last row is looked at, so the rows must be in page order.
qint64 pageCountOf(const PrintData &rows) { return rows.isEmpty() ? 0 : rows.constLast().page + 1; }

namespace {

// The colour for text and rules where the text names none or a system
// colour: black on paper, the screen's text colour in a dark preview.
QColor textColour(const DrawGeometry &geometry)
{
    // The palette belongs to a GUI application; under a plain QCoreApplication, or with no
    // instance, the cast gives null and black is used.
    if (geometry.darkMode && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::WindowText);
    return Qt::black;
}

QColor runColour(const Dict &attributes, const DrawGeometry &geometry)
{
    if (!dicHas(attributes, attrkey::color))
        return textColour(geometry);
    const Color c = dicColor(attributes, attrkey::color);
    if (c.isSymbolic())
        return textColour(geometry);
    // Black stays readable on a dark preview only as the text colour.
    if (geometry.darkMode && c.r + c.g + c.b == 0.0)
        return textColour(geometry);
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a));
}

// A run's font for this device: the painter works in points, so the size
// is given for a device of 72 dots per inch whatever the device's own.
QFont deviceFont(const Dict &attributes, const QPaintDevice *device)
{
    QFont font = fontOfAttributes(attributes);
    const int dpi = device ? device->logicalDpiY() : 72;
    // On a 96 dpi device 12 points become 12 * 72 / 96 = 9, which Qt scales up again to 12 painter
    // units.
    if (dpi > 0 && dpi != 72)
        font.setPointSizeF(font.pointSizeF() * 72.0 / dpi);
    return font;
}

bool isImage(const AttrString &text)
{
    // One run with an attachment is enough to make the whole text count as an image, which drops
    // the baseline shift in drawOneLine.
    for (const AttrRun &run : text.runs)
        if (run.attributes && run.attributes.contains(attrkey::attachment))
            return true;
    return false;
}

QImage decodedImage(const QByteArray &bytes)
{
    // A format shows the same logo on every page: decode it once.
    static QHash<QByteArray, QImage> cache;
    auto it = cache.constFind(bytes);
    if (it == cache.cend()) {
        // Bounds the memory: a new image that finds 33 entries empties the cache first. Bytes that
        // cannot be decoded are kept as a null image and so are not tried again.
        if (cache.size() > 32)
            cache.clear();
        it = cache.insert(bytes, QImage::fromData(bytes));
    }
    return *it;
}

// Draws the text's first line with its baseline at y; returns nothing, the
// width is the engine's measure so that drawing and placement agree.
void drawText(QPainter &painter, const AttrString &text, double x, double baseline, const DrawGeometry &geometry)
{
    // Text without runs is treated as one run without attributes, or nothing of it would be drawn.
    const QList<AttrRun> runs = text.runs.isEmpty() ? QList<AttrRun>{AttrRun{0, text.text.size(), Dict()}} : text.runs;
    double runX = x;
    for (const AttrRun &run : runs) {
        QString part = text.text.mid(run.start, run.length);
        const qsizetype lineBreak = part.indexOf(QLatin1Char('\n'));
        const bool lastPart = lineBreak >= 0;
        if (lastPart)
            part.truncate(lineBreak);
        const Dict &a = run.attributes;
        // Measured after the cut at the line break, and with the run rebased to 0 because part is
        // a string of its own.
        const AttrString piece{part, {AttrRun{0, part.size(), a}}};
        const double width = attrTextWidth(piece);
        // The image stands on the baseline and reaches up by its height. If it cannot be drawn,
        // runX still moves on by the measured width, so the later runs keep their place.
        if (a && a.contains(attrkey::attachment) && part == QString(kAttachmentChar)) {
            const double w = dicDouble(a, attrkey::attachmentWidth);
            const double h = dicDouble(a, attrkey::attachmentHeight);
            const QImage image = decodedImage(a.value(attrkey::attachment).toData());
            if (!image.isNull() && w > 0 && h > 0)
                painter.drawImage(QRectF(runX, baseline - h, w, h), image);
        } else if (dicBool(a, kBarcodeAttribute)) {
            const double size = dicDouble(a, attrkey::size);
            painter.setBrush(runColour(a, geometry));
            drawBarcode128(painter, QPointF(runX, baseline - size), size, part);
        } else if (!part.isEmpty()) {
            double shift = dicDouble(a, attrkey::baseline);
            const qint64 superscript = dicLong(a, attrkey::superscript);
            if (superscript != 0) {
                const double size = dicDouble(a, attrkey::size);
                // A superscript of 1 at size 12 lifts the text by 12 / 3 = 4 points and -1 lowers
                // it by 4. The shift is subtracted from the baseline below because y grows
                // downwards.
                shift += (size > 0 ? size : kDefaultFontSize) / 3.0 * double(superscript);
            }
            painter.setFont(deviceFont(a, painter.device()));
            painter.setPen(runColour(a, geometry));
            painter.drawText(QPointF(runX, baseline - shift), part);
        }
        runX += width;
        if (lastPart)
            break;
    }
}

} // namespace

void drawOneLine(QPainter &painter, const RowRecord &record, const DrawGeometry &geometry, double leftX, double topY,
                 double rowBottomY)
{
    const double column = geometry.columnWidth();
    // Text sits a quarter of the row height above the row's bottom to leave room for descenders: 4
    // points in a row of 16. Images stand on the bottom itself.
    const double quarter = record.height / 4.0;
    // Carries the end of the last item to the next one, which Follow relies on; a case that moves
    // x affects the items after it.
    double x = leftX;
    for (const PrintItem &item : record.items) {
        const AttrString &text = item.text;
        const double shift = isImage(text) ? 0.0 : quarter;
        const double baseline = rowBottomY - shift;
        const auto width = [&] { return attrTextWidth(text); };
        switch (item.placement) {
        case VarPlacement::Follow:
            drawText(painter, text, x, baseline, geometry);
            x += width();
            break;
        case VarPlacement::Column:
            x = leftX + item.x * column;
            drawText(painter, text, x, baseline, geometry);
            x += width();
            break;
        // item.x names the right edge: with columns of 6 points, column 10 ends the text at leftX
        // + 60. x stays on that edge, so a following item begins there.
        case VarPlacement::RightColumn:
            x = leftX + item.x * column;
            drawText(painter, text, x - width(), baseline, geometry);
            break;
        // Here y counts from the top margin of the page, not from the row, and is the baseline
        // itself without the quarter shift.
        case VarPlacement::AbsoluteXY:
            x = leftX + item.x;
            drawText(painter, text, x, topY + item.y, geometry);
            x += width();
            break;
        case VarPlacement::AbsoluteX:
            x = leftX + item.x;
            drawText(painter, text, x, baseline, geometry);
            x += width();
            break;
        case VarPlacement::RightAbsolute:
            x = leftX + item.x;
            drawText(painter, text, x - width(), baseline, geometry);
            break;
        case VarPlacement::Rule: {
            const double zoom = geometry.formZoom;
            // In a row 16 high at zoom 1 the bar starts 2 * 4 + 1 = 9 points above the bottom and
            // is 1 thick, so its lower edge lies at mid-height. It begins at the current x and
            // leaves x as it was.
            const double y = rowBottomY - 2.0 * shift - zoom;
            painter.fillRect(QRectF(x, y, geometry.ruleWidth(), zoom), textColour(geometry));
            break;
        }
        case VarPlacement::Centred: {
            const double centre = leftX + item.x * column;
            const double w = width();
            drawText(painter, text, centre - w / 2.0, baseline, geometry);
            // Moves x to the right end of the centred text, so that a following item does not
            // start in its middle.
            x = centre + w / 2.0;
            break;
        }
        default:
            errorBox(
                QStringLiteral("Ein Eintrag des Formulars hat eine unbekannte Platzierung und wird nicht gedruckt."));
            break;
        }
    }
}

void drawPage(QPainter &painter, const PrintData &rows, qint64 page, const DrawGeometry &geometry)
{
    const double k = geometry.formZoom * kPointsPerMm;
    const double leftX = geometry.borderLeft * k;
    const double topY = geometry.borderTop * k;
    double used = 0.0;
    for (const RowRecord &record : rows) {
        if (record.page != page)
            continue;
        // Only rows of this page add to the sum, so each page starts again at the top margin.
        // Heights are added as stored, without formZoom, and the sum comes before the drawing
        // because drawOneLine wants the row's bottom.
        used += record.height;
        drawOneLine(painter, record, geometry, leftX, topY, topY + used);
    }
}

} // namespace orv
