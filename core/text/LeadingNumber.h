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
// The whole number a text begins with ("15a" is 15, " -3 kg" is -3): white
// space skipped, optional sign, digits up to the first other character;
// 0 when there is none, clamped to the range of qint64.
qint64 textIntegerValue(const QString &text);

} // namespace orv
