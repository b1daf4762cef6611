#pragma once
// The number a text begins with, as a plain decimal reader sees it: the
// double value of a text stored in a record and the base of the number
// parser for typed input.

#include <QString>

namespace orv {

// Leading white space skipped, optional sign, digits with at most one
// point, an optional exponent; reading stops at the first character that
// does not fit. 0 when the text begins with no number.
double textDoubleValue(const QString &text);

} // namespace orv
