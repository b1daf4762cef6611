#pragma once
// Texts for the XML files the program writes (e-invoices, payment orders):
// element content with every character XML 1.0 forbids dropped and the
// markup characters escaped, and numbers as plain decimals with a point
// (never an exponent, never the user's locale), made from the integer
// units the program counts in.

#include "core/time/TimeBase.h"

#include <QString>

namespace orv {

// The text as element or attribute content.
QString xmlText(const QString &text);

// value counted in 10^-scale units as a decimal: trailing zeros cut down
// to minDecimals ("12.30" for 1230, 2, 2; "1.5" for 150, 2, 0).
QString decimalText(qint64 value, int scale, int minDecimals);

// The day as an XML schema date ("2026-03-02").
QString isoDateText(DayNumber day);

// a / b rounded to the nearest integer, exact halves away from zero; 0
// for b == 0.
qint64 dividedRounded(qint64 a, qint64 b);

} // namespace orv
