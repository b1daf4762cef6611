#pragma once
// Amounts and quantities as the user reads and types them: the user's
// decimal separator (`decimalSeparator` of `g`), grouping by the shared
// number formatter (`numberFormatter` of `g`). Every text read back
// becomes hundredths through a named rounding, never by truncation.

#include "core/money/Money.h"

#include <QString>

namespace orv {

// Grouped: "1.234.567,89" (the formatter's grouping, two decimals);
// plain: "1234567,89". A non-empty prefix goes before it with a blank.
QString amountText(Amount amount, const QString &prefix = QString(), bool grouped = false);
// The typed text in hundredths, half away from zero; not a number gives 0.
Amount textAmount(const QString &text);
// A quantity or other hundredths value: value / 100 with up to 12
// significant digits and the user's separator; 0 gives "0".
QString quantityText(Quantity hundredths);
// A double with grouping and no fixed number of decimals.
QString numberTextGrouped(double value);

} // namespace orv
