#pragma once
// The down payments of a document spread over its VAT rates: the share by
// which the booking of each rate is lowered and which the final invoice
// prints with its net and VAT, so that the paper, the e-invoice and the
// journal name the same figures.

#include "core/money/Money.h"
#include "core/record/Value.h"

#include <QList>

namespace orv {

// The down payments spread over the slots in proportion to their gross
// amounts (negative ones take no share), each rounded to the hundredth,
// the last slot taking the remainder: they add up to the down payments,
// and no slot's share exceeds its amount while the down payments do not
// exceed the document.
QList<Amount> downPaymentShares(const QList<Amount> &grosses, Amount downPayments);

// The share of the document's down payments ("AnzahlungArray") that falls
// on the VAT slot, spread as above over the slots that hold an amount
// ("MwstArray", in slot order); 0 for a slot without one.
Amount downPaymentShareOfSlot(const Dict &faktDic, int slot);

// The net of the document's down payments: each slot's share less its VAT,
// as the final invoice prints them.
Amount downPaymentNet(const Dict &faktDic);

} // namespace orv
