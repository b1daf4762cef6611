#pragma once
// The limits of amounts, quantities, rates and numbers that come from
// outside (a file, a peer, a field). Within them every product of a
// quantity and a price and every sum of up to ten million such values stays
// well inside 64 bits, so the arithmetic that combines them cannot
// overflow. Importers refuse a value beyond them with a message naming
// the line; docs/file-formats.md lists them.

#include <QtGlobal>

namespace orv {

// An amount in hundredths: ±999.999.999,99.
inline constexpr qint64 kMaxInputAmount = 99'999'999'999;
// A VAT rate in hundredths of a percent: 0 to 100,00 %.
inline constexpr qint64 kMaxInputVatRate = 10'000;
// A booking number: 1 to 999.999.999 (0: none given).
inline constexpr qint64 kMaxInputBookingNumber = 999'999'999;
// A quantity in hundredths: ±9.999.999,99.
inline constexpr qint64 kMaxInputQuantity = 999'999'999;
// A discount in hundredths of a percent: 0 to 100,00 %.
inline constexpr qint64 kMaxInputPercent = 10'000;

inline constexpr bool amountFits(qint64 hundredths)
{
    return hundredths >= -kMaxInputAmount && hundredths <= kMaxInputAmount;
}

inline constexpr bool quantityFits(qint64 hundredths)
{
    return hundredths >= -kMaxInputQuantity && hundredths <= kMaxInputQuantity;
}

// Whether a line of the quantity at the price (both in hundredths, each
// within its limit) comes to an amount within kMaxInputAmount; the product
// itself is taken in 128 bits.
inline constexpr bool lineAmountFits(qint64 quantity, qint64 price)
{
    const __int128 product = static_cast<__int128>(quantity) * price;
    const __int128 limit = static_cast<__int128>(kMaxInputAmount) * 100;
    return product >= -limit && product <= limit;
}

} // namespace orv
