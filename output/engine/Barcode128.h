#pragma once
// Code 128 (code set B) as the output engine writes it: a text of barcode
// characters (start 209, the data characters, the check character, stop
// 211) that the output draws as bars with its own painter, so no barcode
// font is needed.

#include <QList>
#include <QString>

class QPainter;
class QPointF;

namespace orv {

struct Barcode128 {
    QString symbols;  // start, data, check and stop characters
    QString rejected; // characters of the text that Code 128-B cannot hold (left out)
};

Barcode128 makeBarcode128(const QString &text);

// The symbol values (0 to 106) of a barcode text; characters that are no
// barcode character are skipped.
QList<int> barcode128Values(const QString &symbols);

// Width in points of the bars at a size (the bar height); one module is
// size / 40 points.
double barcode128Width(const QString &symbols, double size);

// Draws the bars with their top left corner at the point.
void drawBarcode128(QPainter &painter, const QPointF &topLeft, double size, const QString &symbols);

} // namespace orv
