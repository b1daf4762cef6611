#pragma once
// The intermediate form of every output: the rows placed by the engine, in
// placement order, each with its page, kind, owner, height and the items
// placed on it. The preview, printing and PDF draw it; nothing else reads
// a format after it has been placed.

#include "core/record/ValueKinds.h"

#include <QList>

namespace orv {

// How an item is positioned. The numbers are fixed: the drawing reads them.
enum class VarPlacement : int {
    Follow = 0,        // after the previous item on the row
    Column = 1,        // left edge at a column
    RightColumn = 2,   // right edge at a column
    AbsoluteXY = 3,    // x and y in points from the left and top margins
    AbsoluteX = 5,     // x in points from the left margin, on the row's line
    RightAbsolute = 6, // right edge at x points
    Rule = 7,          // horizontal rule across the text width
    Centred = 8,       // centred on a column
};

// Column results of a placeholder beside a real column number (a
// right-aligned column is negative: "R1" is -1). A column option is read
// within kMaxColumn, so no column is taken for one of these.
inline constexpr int kNoColumn = -666;      // no position: follows the text
inline constexpr int kRuleColumn = -667;    // a horizontal rule
inline constexpr int kNothingColumn = -668; // writes nothing (inline settings)
inline constexpr int kNoValueColumn = -669; // a rich text without text
inline constexpr int kMaxColumn = 665;

struct PrintItem {
    VarPlacement placement = VarPlacement::Follow;
    AttrString text;
    double x = 0.0; // column number, or points for absolute placements
    double y = 0.0; // points for absolute placements, else 0
};

struct RowRecord {
    qint64 page = 0;
    char16_t kind = u'=';    // chosen by the caller: '=' ordinary rows
    qint64 objectIndex = -1; // the record the row belongs to, -1 none
    qint64 position = 0;     // its index in the list when it was added
    double height = 0.0;     // points
    QList<PrintItem> items;  // none: a blank line of its height
};

using PrintData = QList<RowRecord>;

} // namespace orv
