#pragma once
// Drawing the placed rows (printData) of an output with a QPainter. One
// function draws every row wherever it appears: on a preview page, on the
// printer, in a PDF and in the document window's row cells. The painter's
// coordinates are points, y growing downwards, origin at the paper's
// top-left corner; the caller scales a device to that (a PDF writer or
// printer by its resolution / 72, a widget by its zoom).

#include "output/engine/PrintData.h"

#include <QtGlobal>

class QPainter;

namespace orv {

struct OutputState;

// What the drawing needs of the page and the preferences.
struct DrawGeometry {
    double formZoom = 1.0;
    double columnsPerInch = 12.0; // preference "SpaltenZoll"
    double paperWidth = 595.0;    // points
    double paperHeight = 842.0;   // points
    double borderLeft = 0.0;      // millimetres
    double borderRight = 0.0;
    double borderTop = 0.0;
    bool darkMode = false; // only a preview on a dark screen

    double columnWidth() const;
    double ruleWidth() const;
};

// The geometry of the output that placed the rows, with "SpaltenZoll" from
// the preferences.
DrawGeometry drawGeometryOf(const OutputState &o);

// Draws one row: leftX is the left margin, topY the page's top reference
// (absolute Y positions count from it), rowBottomY the bottom of the row.
// A text's baseline lies a quarter of the row's height above its bottom;
// images stand on the bottom. An unknown placement draws nothing and is
// reported ("drawOneLine: Typ fehlt").
void drawOneLine(QPainter &painter, const RowRecord &record, const DrawGeometry &geometry, double leftX, double topY,
                 double rowBottomY);

// Draws the rows of one page (counted from 0) in page coordinates.
void drawPage(QPainter &painter, const PrintData &rows, qint64 page, const DrawGeometry &geometry);

// The number of pages: the page of the last row + 1; 0 without rows.
qint64 pageCountOf(const PrintData &rows);

} // namespace orv
