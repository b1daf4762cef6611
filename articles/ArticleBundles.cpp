/*
 * Works on the member rows of a bundle, each of which names an article by link and carries a
 * quantity in hundredths of a piece. The walks resolve those links afresh in the shared ClArtikel
 * store, so the results follow the members' present records. The sums go back to the caller and
 * touch the rows only on request, while the stock pass writes into the store's bundles and marks
 * them changed. The containment test descends through nested bundles and belongs before a member
 * is added.
 */
#include "articles/ArticleBundles.h"

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "articles/PriceLookup.h"
#include "core/record/Accessors.h"

#include <QSet>

namespace orv {

namespace {

const QString kArtklVK = artkey::kBundleVK;
const QString kGewicht = QStringLiteral("Gewicht");

Dict memberArticle(const Dict &row) { return ClArtikel::adr4c()->dic4sortLink(dicLong(row, artkey::kArtklLink)); }

// Searches depth first. The visited set is shared by the whole descent, so a bundle reached twice
// is walked once and a ring such as A, B, A ends instead of recursing forever.
bool containsLink(const Dict &article, qint64 link, QSet<qint64> &visited)
{
    const qint64 own = dicLong(article, artkey::kLink);
    if (own == link)
        return true;
    if (visited.contains(own))
        return false;
    visited.insert(own);
    for (const Value &v : dicObject(article, artkey::kBundleArray).toArray().items()) {
        const Dict row = v.toDict();
        // Compared before the lookup, so a row still counts when its article is gone from the
        // store.
        if (dicLong(row, artkey::kArtklLink) == link)
            return true;
        if (const Dict member = memberArticle(row); member && containsLink(member, link, visited))
            return true;
    }
    return false;
}

} // namespace

BundleSums calcBundleSumme(const Dict &bundle, bool wantEuro, bool wantNet, double discount, qint64 customerLink,
                           bool writeBack)
{
    BundleSums sums;
    qint64 pe = dicLong(bundle, artkey::kPreiseinheit);
    if (pe == 0)
        pe = 1;
    const Array lief = dicObject(bundle, artkey::kLiefArray).toArray();
    qsizetype liefRow = dicLong(bundle, artkey::kAktLiefPos);
    // A position past the last supplier row falls back to the first.
    if (liefRow >= lief.count())
        liefRow = 0;
    qint64 lpe = lief.count() > 0 ? dicLong(lief.at(liefRow).toDict(), artkey::kLiefPE) : 0;
    if (lpe == 0)
        lpe = 1;
    const double factor = 1.0 - discount / 100.0;
    for (const Value &v : dicObject(bundle, artkey::kBundleArray).toArray().items()) {
        const Dict row = v.toDict();
        const Dict member = memberArticle(row);
        if (!member)
            continue;
        const Quantity q = dicLong(row, artkey::kAnzahl);
        Amount value;
        if (dicHas(row, kArtklVK)) {
            // A price kept in the row is taken as net per piece: 1250 at quantity 300 gives 3750,
            // and tax is added only for a gross sum.
            value = cutToInteger(double(dicLong(row, kArtklVK)) * double(q) / 100.0);
            if (!wantNet)
                value = grossFromNet(value, articleVatRate(member));
        } else {
            value = calcVkPreis(member, q, wantEuro, writeBack ? 100 : q * pe, -1, customerLink, wantNet);
        }
        // At 25 percent the factor is 0.75, so 2000 becomes 1500; the purchase sum below takes no
        // discount.
        const Amount discounted = discount != 0.0 && !dicBool(member, QStringLiteral("NoRabatt"))
                                      ? cutToInteger(double(value) * factor)
                                      : value;
        if (writeBack)
            setDicLong(row, kArtklVK, value);
        sums.sale += discounted;
        sums.purchase += applyLiefFaktor(member, calcEkNetto(member, wantEuro, -1, q, double(q * lpe) / 100.0));
        sums.weight += double(q) * dicDouble(member, kGewicht) / 100.0;
    }
    return sums;
}

qint64 calcBundleBestand(const Dict &bundle)
{
    qint64 least = kUnlimitedBundleStock;
    for (const Value &v : dicObject(bundle, artkey::kBundleArray).toArray().items()) {
        const Dict row = v.toDict();
        const Quantity q = dicLong(row, artkey::kAnzahl);
        const Dict member = memberArticle(row);
        if (!member || q <= 0 || dicLong(member, artkey::kSollMan) <= 0)
            continue;
        // Both sides are hundredths, so the quotient is whole bundles: stock 1000 at quantity 300
        // allows 3.
        least = qMin(least, dicLong(member, artkey::kBestand) / q);
    }
    return least;
}

void calcAllBundleBestand()
{
    ClArtikel &store = *ClArtikel::adr4c();
    for (const Value &v : store.data().items()) {
        const Dict article = v.toDict();
        if (dicObject(article, artkey::kBundleArray).toArray().count() == 0 || dicLong(article, artkey::kSollMan) <= 0)
            continue;
        // Back to hundredths, the unit of "Bestand": 3 bundles are stored as 300.
        const qint64 stock = 100 * calcBundleBestand(article);
        if (dicLong(article, artkey::kBestand) == stock)
            continue;
        setDicLong(article, artkey::kBestand, stock);
        store.setChanged(article);
    }
}

bool bundleWouldContainItself(qint64 bundleLink, qint64 memberLink)
{
    if (bundleLink == memberLink)
        return true;
    const Dict member = ClArtikel::adr4c()->dic4sortLink(memberLink);
    if (!member)
        return false;
    QSet<qint64> visited;
    return containsLink(member, bundleLink, visited);
}

} // namespace orv
