#pragma once
// Customer and supplier numbers ("Nr"): texts that usually begin with a
// decimal number. Read, compared and given out here.

#include "core/record/Value.h"

#include <QString>

namespace orv {

// The integer a text begins with (blanks skipped, optional sign); 0 when
// it begins with none ("A12" reads 0, "15a" 15).
qint64 leadingInteger(const QString &text);

// The list order of two numbers: by their leading integers when both are
// non-zero, else as texts ignoring case. -1, 0 or 1.
int compareKundNr(const QString &a, const QString &b);

// The next free number among the contacts not deleted: with a start value
// the smallest from it on that no number's leading integer uses, else one
// more than the largest leading integer.
qint64 nextKundNr(const Array &persons, qint64 start);

} // namespace orv
