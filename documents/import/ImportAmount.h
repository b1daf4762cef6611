#pragma once
// Amounts, prices, quantities and percentages of imported orders: decimal
// texts with "," or "." as separator ("19.99", "1.234,56", "10,00 EUR")
// read digit by digit into hundredths, never through a binary double, so
// that 19.99 is 1999 and a shop's 100,004 is cut to 100,00 exactly.

#include "core/money/Money.h"

#include <QString>
#include <optional>

namespace orv {

enum class ImportRounding { HalfAway, Cut };

// The leading decimal number of the text in hundredths; none for a text
// without digits or a number beyond what an amount holds.
std::optional<qint64> importHundredths(const QString &text, ImportRounding rounding);

// Whether reading the text drops a digit other than 0 after the
// hundredths ("1,005", "10,555"): such a value is refused, not rounded or
// cut, as the article import refuses it.
bool importDropsDecimals(const QString &text);

// Hundredths rounded half away from zero; -1 for an empty text (a line then
// takes the article's own value), and for a text that holds no number.
qint64 parseImportAmount(const QString &text);

} // namespace orv
