#pragma once
// Making bundles from articles and recomputing their prices from their
// members: the two bundle actions of the article list, without the window.

#include "core/record/Value.h"

#include <QList>

namespace orv {

// The member row of one piece of the article: its Link, name and kind, and
// a copy of its own members when it is a bundle.
Dict bundleMemberRow(const Dict &article);

// A new article (with a Link and a number) whose members are the articles,
// one piece each, in the given order: VK1, purchase price and weight are
// their sums, the info texts are joined, VAT and net mode come from the
// first priced article. Each priced article at another VAT rate is reported
// in an error box; the bundle is made all the same.
Dict buildBundleFrom(const QList<Dict> &articles);

// VK1 (unless the firm keeps it, "BundleVkBehalten"), purchase price and
// weight of every bundle among the articles from its members; each is
// marked changed. Articles without members are left alone.
void recalcBundlePrices(const QList<Dict> &articles);

} // namespace orv
