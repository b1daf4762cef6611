#pragma once
// The document discount ("RabProz") as a document takes it off the sums of
// its VAT rates. The printed totals, the e-invoice's allowances and the
// profit all split it with this one function, so that the discount row, the
// rates' VAT and the booking agree.

#include "core/money/Money.h"

#include <QList>

namespace orv {

// The part of the discount each sum gives. The whole discount is the
// percentage of all sums together, rounded as amounts are (to Rappen where
// the firm rounds so): the row reads as its percentage of the rows above
// it. Each sum gives its own rounded share, and the cent or two the shares'
// rounding leaves over goes to the largest sum as a rounding rest, so the
// shares always add up to the whole discount.
QList<Amount> documentDiscountShares(const QList<Amount> &sums, double percent);

} // namespace orv
