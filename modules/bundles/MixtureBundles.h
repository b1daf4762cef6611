#pragma once
// Mixture bundles: a dealer of motor spirits makes, in one go, one bundle
// article per container size (1, 3, 5, 10, 20, 30 litres and a free size)
// from up to five components given in percent, with optional container,
// tap and postage articles. The members hold the litres of each component
// in hundredths; the sale price comes from the components' chosen prices
// or from a margin on their purchase prices, rounded up to ten cents.
// Plain logic over the article store; the mixture dialog shows it.

#include "articles/PriceLookup.h"
#include "core/money/Money.h"
#include "core/record/Value.h"

#include <QList>
#include <QPair>
#include <QString>
#include <array>

namespace orv {

inline constexpr int kMixtureComponents = 5;
inline constexpr int kMixtureSizes = 7; // six containers and the free size
inline constexpr int kFreeSize = 6;

struct MixtureComponent {
    Dict article;                  // none: the component is not used
    double percent = 0.0;          // of the mixture
    qint64 priceTag = kNoQuantity; // the chosen sale price, or kNoQuantity for purchase price plus margin
    Amount purchase = 0;           // net purchase price of one litre
};

struct MixtureState {
    std::array<double, kMixtureSizes> litres{1, 3, 5, 10, 20, 30, 99};
    std::array<MixtureComponent, kMixtureComponents> components{};
    QString name = QStringLiteral(" l Kraftstoff"); // proposed from the components
    QString ownName;                                // typed over the proposal; empty: the proposal
    QString prefix;
    qint64 groupLink = 0;
    bool container = false, tap = false, postage = false, netPrices = false;
    qint64 margin = 0; // hundredths of a percent
    std::array<bool, kMixtureSizes> create{};
    std::array<Amount, kMixtureSizes> salePrice{};
    std::array<QString, kMixtureSizes> articleNr;
    std::array<QString, kMixtureSizes> profitText;
    // Working sums: the sale sum of the size being built, the purchase sum per size.
    Amount vkx = 0;
    std::array<Amount, kMixtureSizes> ekLiter{};
};

// The sale-price choices of a component: "VK = EK + Marge" (kNoQuantity),
// each sale-price row, each purchase scale row of each supplier, and
// "Ohne Berechnung" (0); the tag is the price.
QList<QPair<QString, qint64>> mixturePriceChoices(const Dict &article, bool netPrices);
// The net purchase price of one piece of the article (its current supplier row).
Amount mixturePurchase(const Dict &article);

// The members of size s into `members`, the sums of s and the name; with
// setArtklNr the size's article number. The collected info text.
QString fillBundleArray(MixtureState &m, const Array &members, int s, bool setArtklNr);
// Recomputes every size's members and sale price, then the profits.
void calcVk(MixtureState &m);
void calcGewinn(MixtureState &m);
// The sale prices from the margin on the purchase sums (a margin of 0 or
// of 100 % and more: from the components again).
void setGewinnProz(MixtureState &m);
// The bundle article of size s; null when it could not be made.
Dict createOneBundle(MixtureState &m, int s);
// Every size whose box is on becomes an article; the components' purchase
// prices go to their current supplier rows. The new articles.
QList<Dict> createMixtureBundles(MixtureState &m);

} // namespace orv
