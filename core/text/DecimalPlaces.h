#pragma once
// Whether a decimal number read from a file fits its field without being
// rounded: a rate of "7,005" % would become 7,01 % in hundredths.

#include <QString>

namespace orv {

// True when the number in the text ("," or "." as decimal mark, thousands
// points before a comma) has no digit other than 0 beyond the given number
// of decimal places; an empty text or one without decimals fits.
bool decimalPlacesFit(const QString &text, int places);

} // namespace orv
