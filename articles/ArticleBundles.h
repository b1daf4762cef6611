#pragma once
// Bundles: articles whose "ArtklBundleArray" lists member articles with a
// quantity each. Their sale value, purchase value and weight are summed
// from the members, their stock follows from the members' stock, and no
// bundle may contain itself, directly or through another bundle. Used by
// the article editor, the document lines and the stock value.

#include "core/money/Money.h"
#include "core/record/Value.h"

namespace orv {

struct BundleSums {
    Amount sale = 0;
    Amount purchase = 0;
    double weight = 0.0;
};

// The sums of the bundle (any dictionary with "ArtklBundleArray", also a
// document line's copy). Members are looked up by Link; a member that is
// gone counts nothing. discount in percent (members with "NoRabatt" keep
// their value); customerLink -1 for none. With writeBack every member row
// gets its value (before the discount) as "ArtklVK".
BundleSums calcBundleSumme(const Dict &bundle, bool wantEuro, bool wantNet, double discount, qint64 customerLink,
                           bool writeBack);

// Whole bundles in stock: the least quotient member stock / quantity over
// the members that exist, are stock-kept ("SollMan" > 0) and have a
// quantity; 999999 when none of them limits it.
qint64 calcBundleBestand(const Dict &bundle);
inline constexpr qint64 kUnlimitedBundleStock = 999999;

// Sets "Bestand" of every stock-kept bundle of the store (marked changed
// when it differs).
void calcAllBundleBestand();

// Whether the article with the Link contains the bundle with `bundleLink`
// (or is it), directly or through nested bundles. Adding it as a member
// would make the bundle contain itself.
bool bundleWouldContainItself(qint64 bundleLink, qint64 memberLink);

} // namespace orv
