/*
 * Rounds each sum's discount on its own, then corrects one share so the shares match the rounded
 * discount of the total.
 */
#include "documents/DocumentDiscount.h"

#include <cstdlib>

namespace orv {

QList<Amount> documentDiscountShares(const QList<Amount> &sums, double percent)
{
    QList<Amount> shares;
    shares.reserve(sums.size());
    Amount total = 0, given = 0;
    qsizetype largest = -1;
    for (qsizetype i = 0; i < sums.size(); ++i) {
        const Amount share = roundRappen(percentOfAmount(sums.at(i), percent));
        shares.append(share);
        total += sums.at(i);
        given += share;
        if (sums.at(i) != 0 && (largest < 0 || std::llabs(sums.at(i)) > std::llabs(sums.at(largest))))
            largest = i;
    }
    // Without Rappen rounding, 104, 104, 104 at 10 % give 10 each but 31 overall, so the first
    // becomes 11.
    if (largest >= 0)
        shares[largest] += roundRappen(percentOfAmount(total, percent)) - given;
    return shares;
}

} // namespace orv
