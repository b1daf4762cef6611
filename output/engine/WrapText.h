#pragma once
// Breaking a text value into the lines of its column ("<ATEXT,17,U34>"):
// each line holds at most as many characters as the column is wide in
// columns, so that the plain text stays inside it, and is no wider on paper
// than those columns, so that the drawn text does too.

#include "core/record/ValueKinds.h"

#include <QString>

namespace orv {

struct WrappedLine {
    QString line; // the text of this line, without the blanks at the break
    QString rest; // what follows on the next lines; empty when none
};

// The width of a number of columns on paper in points, before any zoom
// (the preference "SpaltenZoll" gives the columns per inch).
double columnsWidth(qsizetype columns);

// The first line of text within maxChars characters and maxWidth points in
// the font of the attributes: broken at a line end, else at the last word
// boundary that fits, else (one word longer than the column) hard at the
// last character that fits. Each line takes at least one character of the
// text, so the rest always gets shorter.
WrappedLine wrapFirstLine(const QString &text, const Dict &attributes, qsizetype maxChars, double maxWidth);

} // namespace orv
