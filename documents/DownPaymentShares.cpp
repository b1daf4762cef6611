#include "documents/DownPaymentShares.h"

#include "core/money/VatTable.h"
#include "documents/ClFaktur.h"

namespace orv {

namespace {

// amount x part / whole to the hundredth, an exact half away from zero (in
// 128 bits: amounts and sums of a document may be large); whole > 0.
Amount shareOf(Amount amount, Amount part, Amount whole)
{
    const __int128 product = static_cast<__int128>(amount) * part;
    const __int128 quotient = product / whole, remainder = product % whole;
    const __int128 twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    return Amount(twice >= whole ? quotient + (product < 0 ? -1 : 1) : quotient);
}

} // namespace

QList<Amount> downPaymentShares(const QList<Amount> &grosses, Amount downPayments)
{
    QList<Amount> shares(grosses.size(), 0);
    if (grosses.isEmpty())
        return shares;
    // Weighed by the positive amounts: a negative rate (goods taken back)
    // takes no share of a payment.
    Amount whole = 0;
    for (Amount gross : grosses)
        whole += qMax<Amount>(gross, 0);
    if (whole == 0) {
        shares[0] = downPayments;
        return shares;
    }
    // Each rate takes the rounded share of the running sum less what the
    // rates before it took: the shares add up to the down payments, none
    // is negative and, while the down payments do not exceed the
    // document, none exceeds its rate's amount.
    Amount running = 0, before = 0;
    for (qsizetype j = 0; j < grosses.size(); ++j) {
        running += qMax<Amount>(grosses[j], 0);
        const Amount upTo = j + 1 < grosses.size() ? shareOf(downPayments, running, whole) : downPayments;
        shares[j] = upTo - before;
        before = upTo;
    }
    return shares;
}

Amount downPaymentShareOfSlot(const Dict &faktDic, int slot)
{
    QList<Amount> grosses;
    qsizetype at = -1;
    for (int s = 0; s < kVatSlots; ++s) {
        const Amount gross = ClFaktur::getMwstBrutto(faktDic, s);
        if (gross == 0)
            continue;
        if (s == slot)
            at = grosses.size();
        grosses.append(gross);
    }
    if (at < 0)
        return 0;
    return downPaymentShares(grosses, ClFaktur::sumAnzahlung(faktDic)).at(at);
}

Amount downPaymentNet(const Dict &faktDic)
{
    if (ClFaktur::sumAnzahlung(faktDic) == 0)
        return 0;
    Amount net = 0;
    for (int slot = 0; slot < kVatSlots; ++slot)
        net += netFromGross(downPaymentShareOfSlot(faktDic, slot), vatRateOfSlot(slot));
    return net;
}

} // namespace orv
