#pragma once
// Money, VAT rates and quantities as integers of hundredths, and every
// conversion between them. Each function names how it rounds; doubles
// appear only inside a computation that ends in such a rounding. Used by
// the articles, documents, output and bookkeeping alike.

#include <QtGlobal>

namespace orv {

using Amount = qint64;   // hundredths of the currency unit (1234 is 12,34)
using VatRate = qint64;  // hundredths of a percent (1900 is 19 %), valid up to 22767
using Quantity = qint64; // hundredths of a unit (150 is 1,5)

// x rounded to the nearest whole number, an exact half away from zero;
// not-a-number gives 0 and values beyond the 64-bit range are clamped.
qint64 roundHalfAway(double x);
// The same with the sign taken from `sign` instead of x.
qint64 roundHalfAwaySigned(double x, double sign);
// x truncated towards zero, with the same guards.
qint64 cutToInteger(double x);

// A decimal number (an amount or a percentage typed or imported as a
// double) in hundredths, rounded half away from zero on its shortest
// decimal form, so that 19.99 gives 1999, 4.1 gives 410 and 12.345 gives
// 1235 although their binary products with 100 lie just below.
qint64 hundredthsFromDouble(double value);

// Gross to net: the nearest hundredth (half away from zero); the rate 0 gives a.
Amount netFromGross(Amount gross, VatRate rate);
// The VAT in a gross amount: gross minus netFromGross, so net + VAT = gross.
Amount vatOfGross(Amount gross, VatRate rate);
// Net to gross: the VAT alone rounded half away from zero, or while the
// document totals run with Swiss rounding to 5 hundredths (rappenRundenActive).
Amount grossFromNet(Amount net, VatRate rate);
// Amount times a factor in ten-thousandths (10000 is 1, so a discount d in
// hundredths of a percent takes 10000 - d): the nearest hundredth, an
// exact half going towards zero.
Amount amountTimesQuantity(Amount amount, Quantity quantity);
// The amount raised by percent % (a commission), the percent taken to
// hundredths of a percent as written, cut towards zero; exact in integers.
Amount amountPlusPercentCut(Amount amount, double percent);
// percent % of the amount: (a × p ± 49.99) / 100 cut, so a half goes towards zero.
Amount percentOfAmount(Amount amount, double percent);
// The nearest multiple of 5 hundredths when the preference "RappenRunden"
// is on (remainders 1 and 2 towards zero, 3 and 4 away); else unchanged.
Amount roundRappen(Amount amount);
// The same rounding whatever the preference says.
Amount roundToFive(Amount amount);

// The Swiss rounding of grossFromNet while the document totals compute.
bool rappenRundenActive();
void setRappenRundenActive(bool active);

} // namespace orv
