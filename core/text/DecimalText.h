#pragma once
// Numbers as the user types and reads them: with comma or point as the
// decimal mark on input, with the user's decimal separator (`decimalSeparator`
// of `g`) on output. No grouping on output; on input a German amount with
// thousands points before its comma ("1.234,56") is understood as such.

#include <QString>

namespace orv {

// The leading number of the text; 0 for no text or no number.
double parseDecimal(const QString &text);

// Up to 12 significant digits, no trailing zeros, the user's separator.
QString decimalText(double value);

// A count of hundredths (a quantity, a VAT rate) as decimalText writes the
// hundredth part of it: "1234,5", "-0,05", "19". Made from the integer,
// which a list cell asks for many times per repaint.
QString decimalTextOfHundredths(qint64 hundredths);

// Every "." replaced by the user's decimal separator.
QString localizeDecimalPoint(const QString &text);

} // namespace orv
