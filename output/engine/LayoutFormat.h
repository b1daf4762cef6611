#pragma once
// Reading a print format: finding the rows of a row code, the extent of a
// row (to its line end, or as much as fits a width) and the comment cut.

#include "core/record/ValueKinds.h"

#include <optional>

namespace orv {

struct RowRange {
    qsizetype start = 0;
    qsizetype length = 0;
    bool endedByLineEnd = false; // the caller skips that one character
};

bool isLineEnd(QChar c);

// The next occurrence of the code at or after `from` (plain substring
// search, so "#A" also finds "#A1"); -1 when there is none.
qsizetype findRowCode(const QString &format, const QString &code, qsizetype from);

// The first line of [start, start + length): up to the first line end, and
// with a width above 0 (points) cut back at a word boundary so that it fits
// (the whole range when no shorter one fits). None for an empty range
// without a line end.
std::optional<RowRange> rowExtent(const AttrString &text, qsizetype start, qsizetype length, double width);

// The length of a row cut before its first "// ".
qsizetype cutComment(const QString &format, qsizetype start, qsizetype length);

} // namespace orv
